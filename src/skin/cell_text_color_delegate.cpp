/*
 * Colours the text of a cell whose displayed text exactly equals one registered through
 * SetTextColor.
 */
#include "skin/cell_text_color_delegate.h"

#include <QPalette>

CellTextColorDelegate::CellTextColorDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CellTextColorDelegate::SetTextColor(const QString& text, const QColor& colour) {
    colours_.insert(text, colour);
}

void CellTextColorDelegate::initStyleOption(QStyleOptionViewItem* option,
                                            const QModelIndex& index) const {
    // Must run first: it fills in the text looked up below and the palette changed there.
    QStyledItemDelegate::initStyleOption(option, index);
    const auto found = colours_.constFind(option->text);
    if (found != colours_.constEnd()) {
        option->palette.setColor(QPalette::Text, *found);
        // Keeps the colour while the cell is selected.
        option->palette.setColor(QPalette::HighlightedText, *found);
    }
}
