#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>

#include <QColor>
#include <QDialog>
#include <QMessageBox>

class CNormButton;
class QHBoxLayout;
class QLineEdit;
class QPainter;
class QRect;

// Base of every dialog and of both tab pages. It paints the skin background, an optional border
// band and frame line, and carries the skinned message box and the whole-number field exchange
// with its range prompt. A tab page passes Qt::Widget as flags; note that QDialog then still
// maps Enter and Escape to accept() and reject(), which a page overrides.
class CGrayDialogEx : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CGrayDialogEx)

public:
    explicit CGrayDialogEx(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Dialog);

    void SetBackgroundColor(std::uint32_t bgr);
    void SetBorderColor(std::uint32_t bgr);
    void SetBorderFrameColor(std::uint32_t bgr);
    QColor BackgroundColor() const { return background_; }

    // Paints the skin background over a rectangle of this window.
    void EraseBkgnd(QPainter& painter, const QRect& rect) const;

    // The skinned modal message box; answers the button pressed. Without a default button, Enter
    // presses the first.
    QMessageBox::StandardButton MessageBoxW(
        const QString& text, const QString& caption = QString(),
        QMessageBox::Icon icon = QMessageBox::NoIcon,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Reads a whole number from the field. A text that is not one, or one outside the bounds,
    // gets the standard prompt; the field then takes the focus with its text selected.
    std::optional<int> ReadIntField(QLineEdit& edit, int minimum, int maximum);
    std::optional<int> ReadIntField(QLineEdit& edit);
    // Tells why the field's text is refused in a warning; the field then takes the focus with its
    // text selected.
    void RefuseEntry(QLineEdit& edit, const QString& prompt);

protected:
    struct OkCancelRow {
        QHBoxLayout* layout;
        CNormButton* ok;
        CNormButton* cancel;
    };
    // The dialog's closing row, pushed to the right: "确定" is the default button and accepts,
    // "取消" rejects. The caller lays the row out and puts the buttons in the tab order.
    OkCancelRow MakeOkCancelRow();
    // Tab moves through the controls in the order given.
    static void SetTabChain(std::initializer_list<QWidget*> chain);

    // A fixed-size dialog keeps the size it first shows with: no resizing, no maximising.
    void SetFixedSizeDialog();
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QColor background_;
    QColor border_;
    QColor borderFrame_;
    bool fixedSize_ = false;
};
