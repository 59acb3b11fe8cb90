/*
 * Sets up a read-only table with whole-row selection and colours chosen texts column by column.
 * Each coloured column gets one delegate, made on first use and owned by the table.
 */
#include "skin/line_color_list_ctrl.h"

#include <QFontMetrics>
#include <QHeaderView>

#include "skin/cell_text_color_delegate.h"
#include "skin/skin_color.h"

CLineColorListCtrl::CLineColorListCtrl(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
}

void CLineColorListCtrl::SetColumnColor(int column, const QString& text, std::uint32_t bgr) {
    // A column not seen before gets a null entry, filled through this reference; a second text for
    // the same column reuses its delegate.
    CellTextColorDelegate*& delegate = delegates_[column];
    if (delegate == nullptr) {
        delegate = new CellTextColorDelegate(this);
        setItemDelegateForColumn(column, delegate);
    }
    delegate->SetTextColor(text, ColorFromBgr(bgr));
    viewport()->update();
}
