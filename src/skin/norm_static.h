/*
 * A QLabel whose text colour can be changed with a BGR value.
 */
#pragma once

#include <cstdint>

#include <QLabel>

// The skinned static text.
class CNormStatic final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CNormStatic)

public:
    explicit CNormStatic(const QString& text = QString(), QWidget* parent = nullptr);

    void SetTextColor(std::uint32_t bgr);
};
