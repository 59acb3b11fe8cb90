/*
 * Draws a view cell from a single text layout when its filled style option qualifies, and passes
 * the rest to QStyledItemDelegate. paint works on a copy of the option filled from the index,
 * because HoldsPlainText judges features and text that are set only then. A qualifying cell gets
 * its panel from the style, its text measured by LaidOut and shortened if too wide, and its pen
 * from TextColour.
 */
#include "views/plain_text_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

namespace {

bool HoldsPlainText(const QStyleOptionViewItem& option) {
    constexpr auto kOthers = QStyleOptionViewItem::HasCheckIndicator |
                             QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    constexpr auto kStates =
        QStyle::State_HasFocus | QStyle::State_Editing | QStyle::State_Selected;
    return !(option.features & kOthers) && !(option.state & kStates) && !option.text.isEmpty() &&
           option.direction == Qt::LeftToRight &&
           option.displayAlignment == (Qt::AlignLeft | Qt::AlignVCenter);
}

QColor TextColour(const QStyleOptionViewItem& option) {
    QPalette::ColorGroup group =
        option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active)) {
        group = QPalette::Inactive;
    }
    return option.palette.color(
        group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
}

// ManualWrap breaks only at explicit line breaks, so the line keeps its natural width even beyond
// the given one, which lets paint compare the two. The returned line refers into the layout and
// must not outlive it.
QTextLine LaidOut(QTextLayout& layout, int width) {
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    layout.endLayout();
    return line;
}

}  // namespace

PlainTextDelegate::PlainTextDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    if (!HoldsPlainText(cell)) {
        // The base class fills a copy of its own, so it gets the option as it came.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = cell.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    painter->save();
    painter->setClipRect(cell.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = cell.rect.adjusted(margin, 0, -margin, 0);
    QTextLayout layout(cell.text, cell.font);
    QTextLine line = LaidOut(layout, textRect.width());
    if (line.naturalTextWidth() > textRect.width()) {
        // setText discards the lines laid out so far, so the shortened text needs a new line
        // before its height is read.
        layout.setText(
            QFontMetrics(cell.font).elidedText(cell.text, cell.textElideMode, textRect.width()));
        line = LaidOut(layout, textRect.width());
    }
    // In a cell 30 pixels high, a line of 17 starts 6.5 pixels below the top.
    const qreal top = textRect.top() + (textRect.height() - line.height()) / 2;
    painter->setPen(TextColour(cell));
    layout.draw(painter, QPointF(textRect.left(), top));
    painter->restore();
}
