#pragma once

#include <QPushButton>

// The skinned push button; its look comes from the program's style.
class CNormButton final : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CNormButton)

public:
    explicit CNormButton(const QString& text, QWidget* parent = nullptr);
};
