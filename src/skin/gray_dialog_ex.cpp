#include "skin/gray_dialog_ex.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>

#include "skin/norm_button.h"
#include "skin/skin_color.h"
#include "skin/skinned_message_box.h"

namespace {

// the frame line is the outermost pixel; the border band lies inside it
constexpr int kBorderWidth = 2;

}  // namespace

CGrayDialogEx::CGrayDialogEx(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), background_(ColorFromBgr(skin::kWindow)) {}

void CGrayDialogEx::SetBackgroundColor(std::uint32_t bgr) {
    background_ = ColorFromBgr(bgr);
    update();
}

void CGrayDialogEx::SetBorderColor(std::uint32_t bgr) {
    border_ = ColorFromBgr(bgr);
    update();
}

void CGrayDialogEx::SetBorderFrameColor(std::uint32_t bgr) {
    borderFrame_ = ColorFromBgr(bgr);
    update();
}

CGrayDialogEx::OkCancelRow CGrayDialogEx::MakeOkCancelRow() {
    auto* ok = new CNormButton(tr("确定"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    auto* cancel = new CNormButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QHBoxLayout();
    layout->addStretch();
    layout->addWidget(ok);
    layout->addWidget(cancel);
    return {layout, ok, cancel};
}

void CGrayDialogEx::SetTabChain(std::initializer_list<QWidget*> chain) {
    QWidget* previous = nullptr;
    for (QWidget* next : chain) {
        if (previous != nullptr) {
            setTabOrder(previous, next);
        }
        previous = next;
    }
}

void CGrayDialogEx::SetFixedSizeDialog() {
    // Only recorded here; showEvent locks the size, so call this before the dialog is shown.
    fixedSize_ = true;
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setSizeGripEnabled(false);
}

void CGrayDialogEx::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // by now the style and the layout have settled the size
    if (fixedSize_) {
        setFixedSize(size());
    }
}

void CGrayDialogEx::EraseBkgnd(QPainter& painter, const QRect& rect) const {
    painter.fillRect(rect, background_);
}

void CGrayDialogEx::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    EraseBkgnd(painter, event->rect());
    const QRect whole = rect();
    // A default-constructed QColor is invalid, so the band and the frame line stay off until their
    // setters are called.
    if (border_.isValid()) {
        painter.setPen(QPen(border_, kBorderWidth));
        painter.setBrush(Qt::NoBrush);
        // The two-pixel pen is centred on the rectangle's edge. In a dialog 100 wide the band
        // covers columns 1 and 2 on the left and 97 and 98 on the right, leaving 0 and 99 to the
        // frame line.
        painter.drawRect(whole.adjusted(kBorderWidth / 2 + 1, kBorderWidth / 2 + 1,
                                        -kBorderWidth / 2 - 1, -kBorderWidth / 2 - 1));
    }
    if (borderFrame_.isValid()) {
        painter.setPen(QPen(borderFrame_, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(whole.adjusted(0, 0, -1, -1));
    }
}

QMessageBox::StandardButton CGrayDialogEx::MessageBoxW(const QString& text, const QString& caption,
                                                       QMessageBox::Icon icon,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton) {
    return SkinnedMessageBox::Show(this, {text, caption, icon, buttons, defaultButton});
}

std::optional<int> CGrayDialogEx::ReadIntField(QLineEdit& edit, int minimum, int maximum) {
    bool ok = false;
    const int value = edit.text().trimmed().toInt(&ok, 10);
    if (ok && value >= minimum && value <= maximum) {
        return value;
    }
    RefuseEntry(edit, tr("请输入一个介于 %1 和 %2 之间的整数。").arg(minimum).arg(maximum));
    return std::nullopt;
}

std::optional<int> CGrayDialogEx::ReadIntField(QLineEdit& edit) {
    bool ok = false;
    const int value = edit.text().trimmed().toInt(&ok, 10);
    if (ok) {
        return value;
    }
    RefuseEntry(edit, tr("请输入一个整数。"));
    return std::nullopt;
}

void CGrayDialogEx::RefuseEntry(QLineEdit& edit, const QString& prompt) {
    MessageBoxW(prompt, QString(), QMessageBox::Warning);
    edit.setFocus(Qt::OtherFocusReason);
    edit.selectAll();
}
