/*
 * Makes the network rows of a dialog, fills them from NetworkOptions and reads them back. Show and
 * Read mirror each other: an unset site address is shown as the default URL, and that URL is read
 * back as unset. Read goes through the fields from the top and stops at the first one refused; the
 * helper for that field has by then told the dialog why. The widgets belong to the parent given to
 * the constructor, so this object must not be used once that parent is destroyed.
 */
#include "views/site_address_fields.h"

#include <variant>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "net/typed_address.h"
#include "platform/to_qstring.h"
#include "site/site_urls.h"
#include "skin/gray_dialog_ex.h"

namespace {

// Says which kind of address a fault belongs to: the scheme and user-info faults are worded
// differently for a site and for a proxy.
enum class Field { Site, Proxy };

QLineEdit* MakeAddressEdit(const QString& name, const QString& placeholder, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setMinimumWidth(280);
    return edit;
}

QString FaultText(AddressFault fault, Field field) {
    switch (fault) {
        case AddressFault::Empty:
            return QCoreApplication::translate("SiteAddressFields", "地址不能为空。");
        case AddressFault::Character:
            return QCoreApplication::translate("SiteAddressFields", "地址中不能有空格或控制字符。");
        case AddressFault::Scheme:
            return field == Field::Site
                       ? QCoreApplication::translate("SiteAddressFields",
                                                     "地址须以 http:// 或 https:// 开头。")
                       : QCoreApplication::translate(
                             "SiteAddressFields",
                             "代理地址须以 http://、socks5:// 或 socks5h:// 开头。");
        case AddressFault::Host:
            return QCoreApplication::translate(
                "SiteAddressFields", "主机名无效：只能是域名、IPv4 地址或方括号中的 IPv6 地址。");
        case AddressFault::Port:
            return QCoreApplication::translate("SiteAddressFields",
                                               "端口须是 1 到 65535 之间的整数。");
        case AddressFault::Path:
            return QCoreApplication::translate("SiteAddressFields",
                                               "地址只能包含协议、主机名和端口，不能带路径。");
        case AddressFault::UserInfo:
            return field == Field::Site
                       ? QCoreApplication::translate("SiteAddressFields",
                                                     "网站地址中不能带用户名和密码。")
                       : QCoreApplication::translate(
                             "SiteAddressFields",
                             "代理的用户名和密码不会保存：请用 http_proxy 等环境变量给出。");
    }
    // A fault without a case gives an empty text; the message then shows just the field's name,
    // which the caller puts in front.
    return {};
}

// The kept form of a site address, empty for the build's own; nothing when refused.
std::optional<std::u16string> ReadSite(CGrayDialogEx& dialog, QLineEdit& edit, const QString& name,
                                       const std::u16string& builtIn) {
    // Trimming comes first, so a field holding only blanks counts as empty and a pasted address
    // may have blanks around it.
    const std::u16string typed = edit.text().trimmed().toStdU16String();
    if (typed.empty()) {
        // An empty text is a valid answer, the built-in address, and differs from nullopt, which
        // means the entry was refused.
        return std::u16string();
    }
    const auto parsed = TypedAddress::ParseSite(typed);
    if (const auto* fault = std::get_if<AddressFault>(&parsed)) {
        dialog.RefuseEntry(edit, name + QCoreApplication::translate("SiteAddressFields", "：") +
                                     FaultText(*fault, Field::Site));
        return std::nullopt;
    }
    const std::u16string kept = std::get<TypedAddress>(parsed).Text();
    // The built-in address is kept as empty, so a field left as Show() filled it does not fix
    // today's default in the settings. The comparison uses the parsed form, so builtIn matches
    // only if it is written in that form too.
    return kept == builtIn ? std::u16string() : kept;
}

// Works like ReadSite() but has no built-in address to compare with: an empty field simply means
// that no proxy was entered.
std::optional<std::string> ReadProxy(CGrayDialogEx& dialog, QLineEdit& edit) {
    const std::u16string typed = edit.text().trimmed().toStdU16String();
    if (typed.empty()) {
        return std::string();
    }
    const auto parsed = TypedAddress::ParseProxy(typed);
    if (const auto* fault = std::get_if<AddressFault>(&parsed)) {
        dialog.RefuseEntry(edit, QCoreApplication::translate("SiteAddressFields", "代理服务器：") +
                                     FaultText(*fault, Field::Proxy));
        return std::nullopt;
    }
    return ToQString(std::get<TypedAddress>(parsed).Text()).toStdString();
}

// An absolute path to a file that is there; a relative one is taken from the working folder.
std::optional<std::string> ReadCertificateFile(CGrayDialogEx& dialog, QLineEdit& edit) {
    const QString typed = edit.text().trimmed();
    if (typed.isEmpty()) {
        return std::string();
    }
    const QFileInfo file(typed);
    // isFile() is false for a missing path and for a folder, and both get the same message.
    // Presence and read access are checked here, not the contents.
    if (!file.isFile() || !file.isReadable()) {
        dialog.RefuseEntry(edit, QCoreApplication::translate("SiteAddressFields",
                                                             "找不到证书文件，或无法读取：\n%1")
                                     .arg(typed));
        return std::nullopt;
    }
    // Kept as absolute, so the entry still points to the same file when the program is later
    // started from another working folder.
    return file.absoluteFilePath().toStdString();
}

}  // namespace

SiteAddressFields::SiteAddressFields(QWidget* parent)
    : forumEdit_(MakeAddressEdit(QStringLiteral("forumEdit"), QString(), parent)),
      imageEdit_(MakeAddressEdit(QStringLiteral("imageEdit"), QString(), parent)),
      proxyEdit_(MakeAddressEdit(
          QStringLiteral("proxyEdit"),
          QCoreApplication::translate("SiteAddressFields", "不填则按 http_proxy 等环境变量"),
          parent)),
      caCertEdit_(MakeAddressEdit(
          QStringLiteral("caCertEdit"),
          QCoreApplication::translate("SiteAddressFields", "PEM 文件，不填则只信任系统的证书"),
          parent)),
      reuseCheck_(
          new QCheckBox(QCoreApplication::translate("SiteAddressFields", "复用连接"), parent)) {
    // The default address shows as a grey hint once the field is emptied, which tells the user
    // what an empty entry stands for.
    forumEdit_->setPlaceholderText(ToQString(DefaultForumUrl()));
    imageEdit_->setPlaceholderText(ToQString(DefaultImageUrl()));
    reuseCheck_->setObjectName(QStringLiteral("reuseCheck"));
    // The three states stand for the optional bool: checked is true, unchecked is false, and
    // partly checked is unset.
    reuseCheck_->setTristate(true);
    reuseCheck_->setToolTip(QCoreApplication::translate(
        "SiteAddressFields",
        "勾选：每个下载线程与主机保持连接；不勾选：每张图片一个新连接；\n"
        "半选：https:// 地址复用，http:// 地址不复用"));
}

// Each label and edit pair takes one row and the check box the row after them. Starting at row 2,
// the edits fill rows 2 to 5, the box row 6, and the answer is 7. The grid is taken to have three
// columns, with the edits spanning the last two.
int SiteAddressFields::AddRows(QGridLayout& grid, int row) {
    const struct {
        QString text;
        QLineEdit* edit;
    } rows[] = {
        {QCoreApplication::translate("SiteAddressFields", "论坛地址"), forumEdit_},
        {QCoreApplication::translate("SiteAddressFields", "图片服务器地址"), imageEdit_},
        {QCoreApplication::translate("SiteAddressFields", "代理服务器"), proxyEdit_},
        {QCoreApplication::translate("SiteAddressFields", "额外信任的证书"), caCertEdit_},
    };
    for (const auto& [text, edit] : rows) {
        auto* label = new QLabel(text, edit->parentWidget());
        // The buddy link needs both widgets in one window, hence the edit's own parent for the
        // label.
        label->setBuddy(edit);
        grid.addWidget(label, row, 0);
        grid.addWidget(edit, row, 1, 1, 2);
        ++row;
    }
    grid.addWidget(reuseCheck_, row, 0, 1, 3);
    return row + 1;
}

// setTabOrder() links one pair at a time, so the pairs are made from front to back: before to
// forum, forum to image, and on to after. The order repeats the rows of AddRows(), and a new row
// needs a place in both. All widgets must already be in the same window, or Qt does not link them.
void SiteAddressFields::ChainTabs(QWidget* before, QWidget* after) {
    QWidget* previous = before;
    for (QWidget* next : {static_cast<QWidget*>(forumEdit_), static_cast<QWidget*>(imageEdit_),
                          static_cast<QWidget*>(proxyEdit_), static_cast<QWidget*>(caCertEdit_),
                          static_cast<QWidget*>(reuseCheck_), after}) {
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

// The site fields get the default URL as real text, ready to be edited. The proxy and certificate
// fields stay empty when unset, so their hints show.
void SiteAddressFields::Show(const NetworkOptions& options) {
    forumEdit_->setText(ToQString(options.forumUrl.empty() ? DefaultForumUrl() : options.forumUrl));
    imageEdit_->setText(ToQString(options.imageUrl.empty() ? DefaultImageUrl() : options.imageUrl));
    proxyEdit_->setText(QString::fromStdString(options.proxyUrl));
    caCertEdit_->setText(QString::fromStdString(options.caCertFile));
    // An unset optional has to be tested first, since reading its value would be undefined.
    reuseCheck_->setCheckState(!options.reuseConnections   ? Qt::PartiallyChecked
                               : *options.reuseConnections ? Qt::Checked
                                                           : Qt::Unchecked);
}

// Each refusal returns at once, so the user sees one message per attempt and the focus stays in
// the field at fault. The options are filled after the last check, and no partly read record gets
// out.
std::optional<NetworkOptions> SiteAddressFields::Read(CGrayDialogEx& dialog) const {
    NetworkOptions options;
    const std::optional<std::u16string> forum =
        ReadSite(dialog, *forumEdit_, QCoreApplication::translate("SiteAddressFields", "论坛地址"),
                 DefaultForumUrl());
    if (!forum) {
        return std::nullopt;
    }
    const std::optional<std::u16string> image = ReadSite(
        dialog, *imageEdit_, QCoreApplication::translate("SiteAddressFields", "图片服务器地址"),
        DefaultImageUrl());
    if (!image) {
        return std::nullopt;
    }
    const std::optional<std::string> proxy = ReadProxy(dialog, *proxyEdit_);
    if (!proxy) {
        return std::nullopt;
    }
    const std::optional<std::string> caCert = ReadCertificateFile(dialog, *caCertEdit_);
    if (!caCert) {
        return std::nullopt;
    }
    options.forumUrl = *forum;
    options.imageUrl = *image;
    options.proxyUrl = *proxy;
    options.caCertFile = *caCert;
    // Partly checked assigns nothing, so the choice stays unset and Show() brings back the same
    // partly checked box.
    if (reuseCheck_->checkState() != Qt::PartiallyChecked) {
        options.reuseConnections = reuseCheck_->checkState() == Qt::Checked;
    }
    return options;
}
