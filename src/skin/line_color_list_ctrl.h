#pragma once

#include <cstdint>

#include <QHash>
#include <QTableView>

class CellTextColorDelegate;

// A report list over a model of rows and columns, with grid lines and full-row selection, that
// draws chosen cell texts of a column in a colour of their own.
class CLineColorListCtrl final : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLineColorListCtrl)

public:
    explicit CLineColorListCtrl(QWidget* parent = nullptr);

    // Every cell of the column whose text equals the text is drawn in the colour.
    void SetColumnColor(int column, const QString& text, std::uint32_t bgr);

private:
    QHash<int, CellTextColorDelegate*> delegates_;
};
