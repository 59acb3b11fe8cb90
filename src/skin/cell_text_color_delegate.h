#pragma once

#include <QColor>
#include <QHash>
#include <QStyledItemDelegate>

// Draws a cell's text in a colour chosen by the text itself: a cell whose display text equals one
// of the given texts is drawn in that text's colour, any other cell as usual.
class CellTextColorDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CellTextColorDelegate)

public:
    explicit CellTextColorDelegate(QObject* parent = nullptr);

    void SetTextColor(const QString& text, const QColor& colour);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    QHash<QString, QColor> colours_;
};
