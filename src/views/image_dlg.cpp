#include "views/image_dlg.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimerEvent>

#include "platform/desktop_services.h"

namespace {

const QColor kBackground(0xFB, 0xFB, 0xFB);
const QColor kLineColour(0x79, 0x79, 0x79);
const QColor kLinkColour(0x5B, 0x5B, 0x5B);
constexpr int kStripHeight = 30;
// Out of 255, so the strip is about 39% opaque.
constexpr int kStripOpacity = 100;
// Has to hold what PlacePopup puts below the picture: the links end 34 + 20 = 54 pixels down. The
// rule in paintEvent, 25 above the bottom, falls at 30, between the size text ending at 25 and the
// links starting at 34.
constexpr int kFooterHeight = 55;

const QString& NoPictureResource() {
    static const QString path = QStringLiteral(":/images/no_picture.png");
    return path;
}

// Fit into the box, never enlarging; sizes are cut to whole pixels.
QSize FittedSize(const QSize& natural) {
    double scale = 1.0;
    if (natural.width() > CImageDlg::kBoxSide) {
        scale = double(CImageDlg::kBoxSide) / natural.width();
    }
    // The tighter side decides: a picture twice the box wide and four times the box high is scaled
    // by 1/4.
    if (natural.height() > CImageDlg::kBoxSide &&
        double(CImageDlg::kBoxSide) / natural.height() < scale) {
        scale = double(CImageDlg::kBoxSide) / natural.height();
    }
    // The lower bound of 1 keeps a very thin picture visible; one pixel of height at scale 0.5
    // would be cut to 0.
    return {std::max(1, int(natural.width() * scale)), std::max(1, int(natural.height() * scale))};
}

}  // namespace

CImageDlg::CImageDlg(IDesktopServices& services) : services_(services) {
    setAccessibleName(tr("图片预览"));
    setMouseTracking(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    colours.setColor(QPalette::WindowText, kLineColour);
    colours.setColor(QPalette::Link, kLinkColour);
    setPalette(colours);

    sizeLabel_ = new QLabel(tr("尺寸:"), this);
    sizeLabel_->setAccessibleName(tr("尺寸"));
    // the program's style sheet would give it the common text colour over the palette
    sizeLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(kLineColour.name()));
    AddLink(tr("查看大图"), &CImageDlg::OpenFile);
    AddLink(tr("设为壁纸"), &CImageDlg::SetWallpaper);
    AddLink(tr("定位此图"), &CImageDlg::RevealFile);
    AddLink(tr("复制网址"), &CImageDlg::CopyAddress);
}

void CImageDlg::AddLink(const QString& text, void (CImageDlg::*action)()) {
    // a button drawn as a link: reached by Tab, pressed by Space, named and pressable for a
    // screen reader
    auto* link = new QPushButton(text, this);
    link->setObjectName(text);
    link->setProperty("link", true);
    link->setAutoDefault(false);
    link->setFocusPolicy(Qt::StrongFocus);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("color: %1;").arg(kLinkColour.name()));
    connect(link, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    linkButtons_.append(link);
}

void CImageDlg::CreatePopup(QWidget* owner) {
    // a tool-tip window is placed exactly where asked and never takes the focus from the list
    setParent(owner, Qt::ToolTip | Qt::FramelessWindowHint);
    hide();
    // A repeated call keeps the running timer, as timerEvent knows only one id.
    if (hideTimer_ == 0) {
        hideTimer_ = startTimer(kHideIntervalMs);
    }
}

bool CImageDlg::ShowImageFile(const std::u16string& caption, const std::u16string& filePath,
                              const std::u16string& webAddress, QWidget* anchor, bool links) {
    if (filePath.empty()) {
        return false;
    }
    links_ = links;
    caption_ = QString::fromStdU16String(caption);
    filePath_ = QString::fromStdU16String(filePath);
    webAddress_ = QString::fromStdU16String(webAddress);
    if (anchor_ != anchor) {
        if (anchor_) {
            anchor_->removeEventFilter(this);
        }
        anchor_ = anchor;
        if (anchor_) {
            anchor_->installEventFilter(this);
        }
    }
    LoadPicture(filePath_);
    update();
    return true;
}

void CImageDlg::LoadPicture(const QString& path) {
    const QFileInfo file(path);
    const QDateTime stamp = file.exists() ? file.lastModified() : QDateTime();
    if (!shown_.isNull() && path == decodedPath_ && stamp == decodedStamp_ && stamp.isValid() &&
        shown_.devicePixelRatio() == devicePixelRatioF()) {
        return;
    }
    decodedPath_ = path;
    decodedStamp_ = stamp;
    const QImage picture(path);
    decoded_ = !picture.isNull();
    if (!decoded_) {
        shown_ = QImage(NoPictureResource());
        naturalSize_ = shown_.size();
        displaySize_ = shown_.size();
        return;
    }
    naturalSize_ = picture.size();
    displaySize_ = FittedSize(naturalSize_);
    // at the screen's resolution, so a large picture stays sharp on a high-density screen
    const qreal ratio = devicePixelRatioF();
    shown_ = picture.scaled(displaySize_ * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    shown_.setDevicePixelRatio(ratio);
}

QRect CImageDlg::PopupRect() const {
    const int width = std::max(displaySize_.width(), kMinWidth);
    const int height =
        OffersActions() ? displaySize_.height() + kFooterHeight : displaySize_.height();
    QRect rect(0, 0, width, height);
    if (!anchor_) {
        return rect.translated(pos());
    }
    const QRect anchor(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size());
    rect.moveTopLeft({anchor.left() - width, anchor.top()});
    const QScreen* screen = anchor_->screen();
    if (screen == nullptr) {
        return rect;
    }
    const QRect available = screen->availableGeometry();
    if (rect.left() < available.left()) {
        rect.moveLeft(anchor.right() + 1);
    }
    if (rect.right() <= available.right()) {
        // beside the list, so it covers none of it; up where the screen ends below
        rect.moveBottom(std::min(rect.bottom(), available.bottom()));
        rect.moveTop(std::max(rect.top(), available.top()));
        return rect;
    }
    // no room on either side: over the list's far end, above or below the row being looked at
    rect.moveRight(std::min(anchor.right(), available.right()));
    rect.moveLeft(std::max(rect.left(), available.left()));
    const QRect row = HoveredRow(anchor);
    if (row.bottom() + height <= available.bottom()) {
        rect.moveTop(row.bottom() + 1);
    } else {
        rect.moveBottom(row.top() - 1);
        rect.moveTop(std::max(rect.top(), available.top()));
    }
    return rect;
}

QRect CImageDlg::HoveredRow(const QRect& anchor) const {
    const QPoint pointer = QCursor::pos();
    if (auto* view = qobject_cast<QAbstractItemView*>(anchor_.data())) {
        // The cell spans a single column, so only its top and height are used, with the anchor's
        // full width.
        const QRect cell =
            view->visualRect(view->indexAt(view->viewport()->mapFromGlobal(pointer)));
        if (cell.isValid()) {
            const QPoint top = view->viewport()->mapToGlobal(cell.topLeft());
            return {anchor.left(), top.y(), anchor.width(), cell.height()};
        }
    }
    // Away from any cell, a band around the pointer stands in for the row: with a font height of
    // 16 and the pointer at 300 it covers 284 to 315.
    const int half = fontMetrics().height();
    return {anchor.left(), pointer.y() - half, anchor.width(), 2 * half};
}

void CImageDlg::PlacePopup() {
    const int pictureHeight = displaySize_.height();
    sizeLabel_->setGeometry(5, pictureHeight + 9, 200, 16);
    sizeLabel_->setText(tr("尺寸:%1x%2").arg(naturalSize_.width()).arg(naturalSize_.height()));
    constexpr int linkX[] = {5, 70, 135, 200};
    for (int i = 0; i < linkButtons_.size(); ++i) {
        linkButtons_[i]->setGeometry(linkX[i], pictureHeight + 34, 60, 20);
    }
    sizeLabel_->setVisible(OffersActions());
    for (QPushButton* link : linkButtons_) {
        link->setVisible(OffersActions());
    }
    const QRect target = PopupRect();
    if (geometry() != target) {
        setGeometry(target);
    }
}

void CImageDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
    if (OffersActions()) {
        painter.setPen(kLineColour);
        painter.drawLine(5, height() - 25, width() - 6, height() - 25);
    }
    if (shown_.isNull()) {
        return;
    }
    const QSize picture = shown_.deviceIndependentSize().toSize();
    const int pictureHeight = picture.height();
    painter.drawImage((width() - picture.width()) / 2, 0, shown_);
    painter.setOpacity(kStripOpacity / 255.0);
    painter.fillRect(0, pictureHeight - kStripHeight, width(), kStripHeight, Qt::black);
    painter.setOpacity(1.0);
    painter.setPen(Qt::white);
    const QRect captionRect(0, pictureHeight - 23, width(), 16);
    const QString caption =
        painter.fontMetrics().elidedText(caption_, Qt::ElideRight, captionRect.width() - 8);
    painter.drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop, caption);
    painter.setPen(kLineColour);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // follow the anchor; moving the window inside its own paint would recurse
    QMetaObject::invokeMethod(this, &CImageDlg::PlacePopup, Qt::QueuedConnection);
}

bool CImageDlg::InPictureArea(const QPoint& point) const {
    return decoded_ && point.y() < displaySize_.height();
}

void CImageDlg::mouseMoveEvent(QMouseEvent* event) {
    if (InPictureArea(event->position().toPoint())) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    QWidget::mouseMoveEvent(event);
}

void CImageDlg::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && InPictureArea(event->position().toPoint())) {
        OpenFile();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool CImageDlg::PointerAway() const {
    const QPoint pointer = QCursor::pos();
    if (frameGeometry().contains(pointer)) {
        return false;
    }
    // The anchor counts as inside, so the popup stays while the pointer moves over the list or
    // crosses from it into the popup.
    if (anchor_ && QRect(anchor_->mapToGlobal(QPoint(0, 0)), anchor_->size()).contains(pointer)) {
        return false;
    }
    return true;
}

void CImageDlg::HideIfPointerAway() {
    if (isVisible() && PointerAway()) {
        hide();
    }
}

bool CImageDlg::eventFilter(QObject* watched, QEvent* event) {
    // the two touch: a pointer that left one for the other is over the other by now
    if (watched == anchor_ && event->type() == QEvent::Leave) {
        HideIfPointerAway();
    }
    return QWidget::eventFilter(watched, event);
}

void CImageDlg::leaveEvent(QEvent* event) {
    HideIfPointerAway();
    QWidget::leaveEvent(event);
}

void CImageDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() != hideTimer_) {
        QWidget::timerEvent(event);
        return;
    }
    HideIfPointerAway();
}

void CImageDlg::Act(PreviewAction action, const QString& filePath, const QString& webAddress) {
    switch (action) {
        case PreviewAction::kOpen:
            services_.OpenWithProgram(filePath.toStdU16String(),
                                      RefusalSaying(tr("无法打开图片：没有可以打开它的程序")));
            return;
        case PreviewAction::kReveal:
            services_.RevealInFileManager(
                filePath.toStdU16String(),
                RefusalSaying(tr("无法定位图片：没有可以显示它的文件管理器")));
            return;
        case PreviewAction::kCopyAddress:
            services_.CopyText(webAddress.toStdU16String());
            return;
    }
}

void CImageDlg::OpenFile() {
    Act(PreviewAction::kOpen, filePath_, webAddress_);
}

void CImageDlg::SetWallpaper() {
    services_.SetWallpaper(filePath_.toStdU16String());
}

void CImageDlg::RevealFile() {
    Act(PreviewAction::kReveal, filePath_, webAddress_);
}

DesktopRefusal CImageDlg::RefusalSaying(const QString& text) {
    return [popup = QPointer<CImageDlg>(this), text] {
        if (popup) {
            emit popup->actionRefused(text);
        }
    };
}

void CImageDlg::CopyAddress() {
    Act(PreviewAction::kCopyAddress, filePath_, webAddress_);
}
