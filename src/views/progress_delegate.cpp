/*
 * Paints a progress bar between a cell's panel and its text, choosing per cell by asking the model
 * for a RowProgress under progressRole_. Without a fraction to show, the whole cell goes to
 * otherCells_, or to the base class when that is null. With one, the order is panel, bar, text, so
 * that the bar covers the panel and the text stays readable on top.
 */
#include "views/progress_delegate.h"

#include <optional>

#include <QApplication>
#include <QPainter>

#include "views/queue_table_model.h"

namespace {

const QColor kTrack(0xE8, 0xEC, 0xF0);
const QColor kBar(0x9F, 0xD4, 0x9A);
const QColor kBarEdge(0x6C, 0xB8, 0x66);
constexpr int kInset = 3;

}  // namespace

// otherCells is kept as a plain pointer and not adopted, so it has to stay alive for as long as
// this delegate paints.
ProgressDelegate::ProgressDelegate(int progressRole, QAbstractItemDelegate* otherCells,
                                   QObject* parent)
    : QStyledItemDelegate(parent), progressRole_(progressRole), otherCells_(otherCells) {}

void ProgressDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    const std::optional<double> fraction =
        index.data(progressRole_).value<RowProgress>().ShownFraction();
    if (!fraction) {
        if (otherCells_ != nullptr) {
            otherCells_->paint(painter, option, index);
        } else {
            QStyledItemDelegate::paint(painter, option, index);
        }
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget* widget = cell.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    PaintBar(painter, cell, *fraction);
    // the text keeps the place it has in the cells without a bar
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                               .adjusted(margin, 0, -margin, 0);
    painter->save();
    painter->setFont(cell.font);
    style->drawItemText(painter, textRect, int(cell.displayAlignment), cell.palette, true,
                        cell.text, QPalette::Text);
    painter->restore();
}

void ProgressDelegate::PaintBar(QPainter* painter, const QStyleOptionViewItem& option,
                                double fraction) const {
    // The inset comes off both sides: a cell 6 pixels high leaves a track of height 0, and no bar
    // is drawn.
    const QRect track = option.rect.adjusted(kInset, kInset, -kInset, -kInset);
    if (track.width() <= 0 || track.height() <= 0) {
        return;
    }
    painter->save();
    painter->fillRect(track, kTrack);
    // The width is cut down to whole pixels: a track of 94 at 0.5 fills 47, and at 0.005 it fills
    // 0, which draws neither bar nor edge.
    const int filled = int(track.width() * fraction);
    if (filled > 0) {
        const QRect bar(track.left(), track.top(), filled, track.height());
        painter->fillRect(bar, kBar);
        painter->setPen(kBarEdge);
        painter->drawLine(bar.topRight(), bar.bottomRight());
    }
    painter->restore();
}
