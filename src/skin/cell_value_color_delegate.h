#pragma once

#include <QColor>
#include <QList>
#include <QStyledItemDelegate>
#include <QVariant>

// Draws a cell's text in a colour chosen by one of the cell's values: a cell whose data under a
// given role equals the given value is drawn in that value's colour, any other cell as usual.
class CellValueColorDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CellValueColorDelegate)

public:
    explicit CellValueColorDelegate(QObject* parent = nullptr);

    void SetValueColor(int role, const QVariant& value, const QColor& colour);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    struct ValueColor {
        int role;
        QVariant value;
        QColor colour;
    };
    QList<ValueColor> colours_;
};
