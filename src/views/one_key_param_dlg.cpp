/*
 * Runs a small frameless popup that asks for a count and announces the start of a download. The
 * start button and Enter in the field both go through TakeCount, which stores a count only if it
 * is in range; OnStart then hides the popup and emits startOneKey. The popup also hides when it
 * loses activation, except while prompting_ is set. count_ outlives each showing, and showEvent
 * writes it back into the field.
 */
#include "views/one_key_param_dlg.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWindow>

#include "skin/draw_button.h"
#include "skin/norm_button.h"

namespace {

constexpr Qt::WindowFlags kPopupFlags = Qt::Tool | Qt::FramelessWindowHint;

// The band across the popup's top: drawn, not a picture, so it is as sharp as the screen is
// dense. A light gradient, the download sign and the title.
class Banner final : public QWidget {
public:
    // The fixed width also sets the popup's least width: 240 plus the 1-pixel margins makes 242.
    static constexpr QSize kSize{240, 40};

    explicit Banner(QWidget* parent) : QWidget(parent) { setFixedSize(kSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient band(0, 0, width(), 0);
        band.setColorAt(0, QColor(0xDD, 0xF0, 0xFA));
        band.setColorAt(1, QColor(0xF0, 0xFB, 0xFF));
        painter.fillRect(rect(), band);

        painter.setPen(
            QPen(QColor(0x4A, 0x9F, 0xD8), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Shaft, arrowhead and open tray, all centred on x = 21; the title starts at 41, ten
        // pixels right of the tray.
        painter.drawLine(QPointF(21, 10), QPointF(21, 24));
        painter.drawPolyline(QPolygonF({{15.5, 18.5}, {21, 24}, {26.5, 18.5}}));
        painter.drawPolyline(QPolygonF({{11, 23}, {11, 30}, {31, 30}, {31, 23}}));

        QFont title = font();
        title.setBold(true);
        title.setPixelSize(15);
        painter.setFont(title);
        painter.setPen(QColor(0x23, 0x5E, 0x8C));
        painter.drawText(QRect(41, 0, width() - 41, height()), Qt::AlignLeft | Qt::AlignVCenter,
                         QCoreApplication::translate("COneKeyParamDlg", "一键下载"));
    }
};

QWidget* MakeBanner(QWidget* parent, CDrawButton* closeButton) {
    auto* banner = new Banner(parent);
    banner->setObjectName(QStringLiteral("banner"));
    banner->setAccessibleName(QCoreApplication::translate("COneKeyParamDlg", "一键下载"));
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(0, 4, 6, 0);
    layout->addStretch();
    // Adding the button to this layout makes the banner its parent, in place of the dialog it was
    // created with. The stretch before it pushes it to the right edge.
    layout->addWidget(closeButton, 0, Qt::AlignTop);
    return banner;
}

}  // namespace

COneKeyParamDlg::COneKeyParamDlg()
    : CGrayDialogEx(nullptr, kPopupFlags),
      countEdit_(new QLineEdit(this)),
      startButton_(new CNormButton(tr("开始"), this)),
      closeButton_(new CDrawButton(QStringLiteral("X"), this)) {
    SetBackgroundColor(0xFFFBF0);
    SetBorderColor(0xFFFBF0);
    SetBorderFrameColor(0xF1DCAF);
    closeButton_->LoadBitmaps(
        QStringLiteral(":/skin/close_up.png"), QStringLiteral(":/skin/close_down.png"),
        QStringLiteral(":/skin/close_focus.png"), QStringLiteral(":/skin/close_up.png"));
    closeButton_->setToolTip(tr("关闭"));
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    startButton_->setObjectName(QStringLiteral("startButton"));
    countEdit_->setObjectName(QStringLiteral("countEdit"));
    countEdit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Enough characters for an int written in full with its sign.
    countEdit_->setMaxLength(11);
    countEdit_->setText(QString::number(count_));

    auto* countLabel = new QLabel(tr("数量"), this);
    // The buddy label names the field for a screen reader.
    countLabel->setBuddy(countEdit_);
    auto* line = new QLabel(this);
    line->setPixmap(QPixmap(QStringLiteral(":/images/line.png")));
    line->setScaledContents(true);
    line->setFixedHeight(1);

    auto* countRow = new QHBoxLayout();
    countRow->setSpacing(8);
    countRow->addWidget(countLabel);
    countRow->addWidget(countEdit_, 1);
    auto* buttonRow = new QHBoxLayout();
    buttonRow->addStretch();
    buttonRow->addWidget(startButton_);

    auto* body = new QVBoxLayout();
    body->setContentsMargins(14, 10, 14, 12);
    body->setSpacing(10);
    body->addLayout(countRow);
    body->addWidget(line);
    body->addLayout(buttonRow);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(MakeBanner(this, closeButton_));
    layout->addLayout(body);

    setAccessibleName(tr("一键下载"));
    // Ties the window to the size its contents ask for, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    SetTabChain({countEdit_, startButton_, closeButton_});

    connect(startButton_, &QPushButton::clicked, this, &COneKeyParamDlg::OnStart);
    connect(closeButton_, &QAbstractButton::clicked, this, &QWidget::hide);
}

void COneKeyParamDlg::Create(QWidget* owner) {
    // The flags are passed again because setting a parent without them would turn the popup into a
    // child embedded in the owner.
    setParent(owner, kPopupFlags);
    hide();
}

bool COneKeyParamDlg::TakeCount() {
    // While ReadIntField runs, a message it shows may take the activation; the flag stops
    // changeEvent from hiding the popup under it.
    prompting_ = true;
    const std::optional<int> count = ReadIntField(*countEdit_, kMinimumCount, kMaximumCount);
    prompting_ = false;
    if (!count) {
        // Takes the activation back, so that the field can be corrected and a later loss of
        // activation is noticed again. count_ keeps its old value.
        activateWindow();
        return false;
    }
    count_ = *count;
    return true;
}

void COneKeyParamDlg::OnStart() {
    if (!TakeCount()) {
        return;
    }
    // count_ is already stored and the popup hidden when the slots run, so they can read the new
    // count.
    hide();
    emit startOneKey();
}

// Keeps the popup open on a bad count; otherwise the closing is left to the base class.
// startOneKey comes from OnStart, not from here.
void COneKeyParamDlg::accept() {
    if (TakeCount()) {
        CGrayDialogEx::accept();
    }
}

void COneKeyParamDlg::showEvent(QShowEvent* event) {
    CGrayDialogEx::showEvent(event);
    // Drops text that was typed but not taken: with count_ at 50, typing 80 and closing shows 50
    // next time. The text is then selected so that typing replaces it.
    countEdit_->setText(QString::number(count_));
    activateWindow();
    countEdit_->setFocus(Qt::PopupFocusReason);
    countEdit_->selectAll();
}

void COneKeyParamDlg::changeEvent(QEvent* event) {
    CGrayDialogEx::changeEvent(event);
    // This event comes for gaining activation as well as losing it; isActiveWindow tells the two
    // apart.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
        !prompting_) {
        hide();
    }
}

void COneKeyParamDlg::keyPressEvent(QKeyEvent* event) {
    // with no default button QDialog would drop Enter typed in the field
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == countEdit_) {
        accept();
        return;
    }
    CGrayDialogEx::keyPressEvent(event);
}

// Presses on the banner and the labels arrive here too, since those widgets leave them unhandled
// and Qt passes them to the parent.
void COneKeyParamDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CGrayDialogEx::mousePressEvent(event);
        return;
    }
    // the whole surface is the caption: let the window system move it, or follow the mouse
    if (windowHandle() != nullptr && windowHandle()->startSystemMove()) {
        return;
    }
    // Used when the platform cannot move the window itself. A press at (510, 320) on a frame at
    // (500, 300) stores (10, 20); dragging to (530, 340) then moves the frame to (520, 320).
    dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void COneKeyParamDlg::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the set of held buttons is tested.
    if (event->buttons() & Qt::LeftButton) {
        move(event->globalPosition().toPoint() - dragOffset_);
    }
}
