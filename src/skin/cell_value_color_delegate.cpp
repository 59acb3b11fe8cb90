#include "skin/cell_value_color_delegate.h"

#include <QPalette>

CellValueColorDelegate::CellValueColorDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CellValueColorDelegate::SetValueColor(int role, const QVariant& value, const QColor& colour) {
    colours_.append({role, value, colour});
}

void CellValueColorDelegate::initStyleOption(QStyleOptionViewItem* option,
                                             const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    for (const ValueColor& colour : colours_) {
        if (index.data(colour.role) == colour.value) {
            option->palette.setColor(QPalette::Text, colour.colour);
            option->palette.setColor(QPalette::HighlightedText, colour.colour);
            return;
        }
    }
}
