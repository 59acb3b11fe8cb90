#pragma once

#include <cstdint>

#include <QHash>
#include <QTableView>
#include <QVariant>

class CellValueColorDelegate;

// A report list over a model of rows and columns, with grid lines and full-row selection, that
// draws the cells of a column that hold a chosen value in a colour of their own.
class CLineColorListCtrl final : public QTableView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLineColorListCtrl)

public:
    explicit CLineColorListCtrl(QWidget* parent = nullptr);

    // Every cell of the column whose data under role equals value is drawn in the colour.
    void SetColumnColor(int column, int role, const QVariant& value, std::uint32_t bgr);

private:
    QHash<int, CellValueColorDelegate*> delegates_;
};
