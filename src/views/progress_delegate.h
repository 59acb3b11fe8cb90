#pragma once

#include <QStyledItemDelegate>

// Draws a bar behind a cell's text for as long as the RowProgress the cell answers for the
// progress role shows a fraction; other cells are painted by the delegate it was given.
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
