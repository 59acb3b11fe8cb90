/*
 * Shows one of four pictures, centred and unscaled, according to the button's state at paint time.
 * Disabled wins over pressed, and pressed over focused or hovered. Entering and leaving ask for a
 * repaint because the hover state is read only while painting.
 */
#include "skin/draw_button.h"

#include <QPainter>

CDrawButton::CDrawButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

bool CDrawButton::LoadBitmaps(const QString& up, const QString& down, const QString& focus,
                              const QString& disabled) {
    // Loading stops at the first failure, leaving the later pictures as they were. The up picture
    // sets the size hint, so the layout is told even then.
    const bool loaded =
        up_.load(up) && down_.load(down) && focus_.load(focus) && disabled_.load(disabled);
    updateGeometry();
    update();
    return loaded;
}

QSize CDrawButton::sizeHint() const {
    return up_.isNull() ? QSize(16, 16) : up_.size();
}

const QPixmap& CDrawButton::CurrentPicture() const {
    if (!isEnabled()) {
        return disabled_;
    }
    if (isDown()) {
        return down_;
    }
    if (hasFocus() || underMouse()) {
        return focus_;
    }
    return up_;
}

void CDrawButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPixmap& picture = CurrentPicture();
    if (!picture.isNull()) {
        QRect target(QPoint(0, 0), picture.size());
        target.moveCenter(rect().center());
        painter.drawPixmap(target, picture);
    }
}

void CDrawButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void CDrawButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}
