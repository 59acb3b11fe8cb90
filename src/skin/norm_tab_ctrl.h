#pragma once

#include <cstdint>

#include <QTabWidget>

// The skinned tab control: a tab bar over the pages, on a background of its own colour.
class CNormTabCtrl final : public QTabWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CNormTabCtrl)

public:
    explicit CNormTabCtrl(QWidget* parent = nullptr);

    int InsertItem(int index, QWidget* page, const QString& text);
    void SetBackgroundColor(std::uint32_t bgr);
};
