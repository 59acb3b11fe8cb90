#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A button drawn from four pictures: up, down, focused (or hovered) and disabled. Its text is
// not drawn but names it for keyboard and assistive use.
class CDrawButton final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CDrawButton)

public:
    explicit CDrawButton(const QString& text, QWidget* parent = nullptr);

    // Picture paths, e.g. resource paths ":/skin/close_up.png"; answers false if one is missing.
    bool LoadBitmaps(const QString& up, const QString& down, const QString& focus,
                     const QString& disabled);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const QPixmap& CurrentPicture() const;

    QPixmap up_;
    QPixmap down_;
    QPixmap focus_;
    QPixmap disabled_;
};
