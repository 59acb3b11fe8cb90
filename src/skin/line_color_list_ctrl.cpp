#include "skin/line_color_list_ctrl.h"

#include <QFontMetrics>
#include <QHeaderView>

#include "skin/cell_value_color_delegate.h"
#include "skin/skin_color.h"

CLineColorListCtrl::CLineColorListCtrl(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as in any list; the arrows move between rows
    setTabKeyNavigation(false);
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

void CLineColorListCtrl::SetColumnColor(int column, int role, const QVariant& value,
                                        std::uint32_t bgr) {
    CellValueColorDelegate*& delegate = delegates_[column];
    if (delegate == nullptr) {
        delegate = new CellValueColorDelegate(this);
        setItemDelegateForColumn(column, delegate);
    }
    delegate->SetValueColor(role, value, ColorFromBgr(bgr));
    viewport()->update();
}
