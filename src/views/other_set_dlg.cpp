/*
 * Builds the dialog for the remaining download settings and moves one StoreOptions between values_
 * and the widgets. The constructor creates the widgets, BuildLayout places them, and ShowValues
 * writes values_ into them, as it does again after each SetValues. Edits stay in the widgets until
 * accept has checked them; only then does values_ change, so GetValues after a cancel still
 * answers the earlier settings.
 */
#include "views/other_set_dlg.h"

#include <initializer_list>
#include <optional>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "skin/norm_button.h"

namespace {

// Eleven characters hold any 32-bit int, sign included: -2147483648 is exactly that long. The
// range itself is not checked here but when accept reads the field.
QLineEdit* MakeNumberEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(11);
    edit->setFixedWidth(80);
    return edit;
}

QCheckBox* MakeCheck(const QString& text, const QString& name, QWidget* parent) {
    auto* check = new QCheckBox(text, parent);
    check->setObjectName(name);
    return check;
}

// The checks arrive as children of the dialog; adding them to the group's layout makes the group
// their parent. They appear from top to bottom in the order of the list.
QGroupBox* CheckGroup(const QString& title, std::initializer_list<QCheckBox*> checks,
                      QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    layout->setSpacing(8);
    for (QCheckBox* check : checks) {
        layout->addWidget(check);
    }
    return group;
}

}  // namespace

COtherSetDlg::COtherSetDlg(QWidget* parent)
    : CGrayDialogEx(parent),
      restoreCheck_(MakeCheck(tr("启动时恢复下载队列"), QStringLiteral("restoreCheck"), this)),
      skipCheck_(MakeCheck(tr("跳过已下载过的图片"), QStringLiteral("skipCheck"), this)),
      retriesEdit_(MakeNumberEdit(QStringLiteral("retriesEdit"), this)),
      requestsEdit_(MakeNumberEdit(QStringLiteral("requestsEdit"), this)),
      kilobytesEdit_(MakeNumberEdit(QStringLiteral("kilobytesEdit"), this)),
      confirmClearCheck_(
          MakeCheck(tr("清空列表前确认未完成的下载"), QStringLiteral("confirmClearCheck"), this)),
      resumeCheck_(MakeCheck(tr("启动时继续未完成的下载"), QStringLiteral("resumeCheck"), this)),
      followCheck_(MakeCheck(tr("跟随下载"), QStringLiteral("followCheck"), this)),
      siteFields_(this),
      writeInfoCheck_(MakeCheck(tr("保存相册信息"), QStringLiteral("writeInfoCheck"), this)) {
    setWindowTitle(tr("其他设置"));
    BuildLayout();
    ShowValues();
}

void COtherSetDlg::BuildLayout() {
    QGroupBox* queue =
        CheckGroup(tr("下载队列"), {restoreCheck_, skipCheck_, writeInfoCheck_}, this);

    auto* network = new QGroupBox(tr("网络设置"), this);
    auto* grid = new QGridLayout(network);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    // Each row pairs a label with its field. The retry limit is put into the label from
    // kMaxRetries, the same constant accept checks against, so the two cannot drift apart.
    const struct {
        QString text;
        QLineEdit* edit;
    } rows[] = {
        {tr("失败重试次数(0-%1)").arg(kMaxRetries), retriesEdit_},
        {tr("每秒请求数(0为不限)"), requestsEdit_},
        {tr("总速度KB/s(0为不限)"), kilobytesEdit_},
    };
    int row = 0;
    for (const auto& [text, edit] : rows) {
        auto* label = new QLabel(text, network);
        // The field has no caption of its own; as the label's buddy it gets its name from the
        // label for assistive tools.
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        ++row;
    }
    // After the loop row is 3, the first free grid row, so the site fields start below the three
    // number fields.
    siteFields_.AddRows(*grid, row);
    // The empty third column takes the spare width, which keeps the fixed-width fields beside
    // their labels.
    grid->setColumnStretch(2, 1);

    QGroupBox* page =
        CheckGroup(tr("队列页面"), {confirmClearCheck_, resumeCheck_, followCheck_}, this);
    // only a restored queue has anything to go on with
    connect(restoreCheck_, &QCheckBox::toggled, resumeCheck_, &QWidget::setEnabled);

    const OkCancelRow buttons = MakeOkCancelRow();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 10, 14, 12);
    layout->setSpacing(12);
    layout->addWidget(queue);
    layout->addWidget(network);
    layout->addWidget(page);
    layout->addLayout(buttons.layout);
    setMinimumWidth(360);

    // Without a chain Tab would follow the order of creation, which puts writeInfoCheck_ last
    // although it stands in the first group.
    SetTabChain({restoreCheck_, skipCheck_, writeInfoCheck_, retriesEdit_, requestsEdit_,
                 kilobytesEdit_, confirmClearCheck_, resumeCheck_, followCheck_, buttons.ok,
                 buttons.cancel});
    // The site fields are not in the chain above; the two ends named here are the neighbours they
    // stand between on screen.
    siteFields_.ChainTabs(kilobytesEdit_, confirmClearCheck_);
}

void COtherSetDlg::SetValues(const StoreOptions& values) {
    values_ = values;
    ShowValues();
}

void COtherSetDlg::ShowValues() {
    restoreCheck_->setChecked(values_.restoreQueue);
    skipCheck_->setChecked(values_.skipFetched);
    retriesEdit_->setText(QString::number(values_.retries));
    requestsEdit_->setText(QString::number(values_.requestsPerSecond));
    kilobytesEdit_->setText(QString::number(values_.kilobytesPerSecond));
    confirmClearCheck_->setChecked(values_.confirmClear);
    resumeCheck_->setChecked(values_.resumeAtStart);
    // Needed besides the toggled connection, because setChecked signals only a change: a new box
    // is unchecked, so restoreQueue false would emit nothing and leave resumeCheck_ enabled.
    resumeCheck_->setEnabled(values_.restoreQueue);
    followCheck_->setChecked(values_.followDownloads);
    siteFields_.Show(values_.network);
    writeInfoCheck_->setChecked(values_.writeInfo);
}

// Everything is read into locals before values_ is touched. With retries 3 and requests -1 the
// second check returns, the dialog stays open and values_.retries keeps its old number.
void COtherSetDlg::accept() {
    const std::optional<int> retries = ReadIntField(*retriesEdit_, 0, kMaxRetries);
    if (!retries) {
        return;
    }
    const std::optional<int> requests = ReadIntField(*requestsEdit_, 0, kMaxRequestsPerSecond);
    if (!requests) {
        return;
    }
    const std::optional<int> kilobytes = ReadIntField(*kilobytesEdit_, 0, kMaxKilobytesPerSecond);
    if (!kilobytes) {
        return;
    }
    const std::optional<NetworkOptions> network = siteFields_.Read(*this);
    if (!network) {
        return;
    }
    values_.restoreQueue = restoreCheck_->isChecked();
    values_.skipFetched = skipCheck_->isChecked();
    values_.retries = *retries;
    values_.requestsPerSecond = *requests;
    values_.kilobytesPerSecond = *kilobytes;
    values_.confirmClear = confirmClearCheck_->isChecked();
    // isChecked ignores whether the box is enabled, so a tick made earlier is kept while restoring
    // the queue is off.
    values_.resumeAtStart = resumeCheck_->isChecked();
    values_.followDownloads = followCheck_->isChecked();
    values_.network = *network;
    values_.writeInfo = writeInfoCheck_->isChecked();
    // Comes last, so that values_ is complete for whatever reads GetValues on acceptance.
    CGrayDialogEx::accept();
}
