#pragma once

#include <QStyledItemDelegate>

// Draws a bar behind a cell's text for as long as the cell answers a fraction (0 to 1) for the
// progress role; other cells are painted by the delegate it was given.
class ProgressDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressDelegate)

public:
    ProgressDelegate(int progressRole, QAbstractItemDelegate* otherCells, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    void PaintBar(QPainter* painter, const QStyleOptionViewItem& option, double fraction) const;

    int progressRole_;
    QAbstractItemDelegate* otherCells_;
};
