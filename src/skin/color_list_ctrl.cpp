/*
 * Runs an icon view and a report view over one item model and one selection model. The setters
 * write to cells, and the model's rowsInserted and dataChanged signals lead to OnNMCustomdraw for
 * each row concerned. An override can call SetRowColors there, which stores the colours in column
 * 0, and RowColorModel hands them to the other columns when a view paints. Notices that carry only
 * colour roles are dropped in OnCellsChanged, so colouring a row does not start the step again.
 */
#include "skin/color_list_ctrl.h"

#include <algorithm>

#include <QHeaderView>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QStackedLayout>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "skin/skin_color.h"

namespace {

constexpr int kReportIconSide = 16;

bool IsColourRole(int role) {
    return role == Qt::ForegroundRole || role == Qt::BackgroundRole;
}

// Every cell of a row answers the colours its first cell holds, so the delegates paint from
// data() alone.
class RowColorModel final : public QStandardItemModel {
public:
    using QStandardItemModel::QStandardItemModel;

    // Column 0 answers for itself, which ends the redirection. Code that reads a QStandardItem
    // directly bypasses this override, so a row's colours must be read from its first cell.
    QVariant data(const QModelIndex& index, int role) const override {
        if (index.isValid() && index.column() != 0 && IsColourRole(role)) {
            return QStandardItemModel::data(index.siblingAtColumn(0), role);
        }
        return QStandardItemModel::data(index, role);
    }
};

// Report cells with optional grid lines along their right and bottom edges.
class GridDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void SetGridLines(bool on) { gridLines_ = on; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        // Drawn after the base class so that the cell's background does not cover the lines.
        // QRect's right and bottom edges are inclusive: a cell 100 wide at x = 0 gets its vertical
        // line at x = 99, inside itself.
        if (gridLines_) {
            painter->save();
            painter->setPen(ColorFromBgr(skin::kGrid));
            painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
            painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
            painter->restore();
        }
    }

private:
    bool gridLines_ = false;
};

}  // namespace

CColorListCtrl::CColorListCtrl(QWidget* parent)
    : QWidget(parent),
      model_(new RowColorModel(this)),
      iconView_(new QListView(this)),
      reportView_(new QTreeView(this)),
      stack_(new QStackedLayout(this)) {
    iconView_->setModel(model_);
    iconView_->setViewMode(QListView::IconMode);
    iconView_->setMovement(QListView::Static);
    iconView_->setResizeMode(QListView::Adjust);
    iconView_->setWrapping(true);
    iconView_->setWordWrap(true);
    iconView_->setUniformItemSizes(true);
    iconView_->setSpacing(4);
    iconView_->setSelectionMode(QAbstractItemView::SingleSelection);
    iconView_->setEditTriggers(QAbstractItemView::NoEditTriggers);

    reportView_->setModel(model_);
    // Must follow both setModel calls, because setModel gives a view a new selection model and
    // would undo the sharing.
    reportView_->setSelectionModel(iconView_->selectionModel());
    reportView_->setRootIsDecorated(false);
    reportView_->setItemsExpandable(false);
    reportView_->setUniformRowHeights(true);
    reportView_->setAllColumnsShowFocus(true);
    reportView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    reportView_->setSelectionMode(QAbstractItemView::SingleSelection);
    reportView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    reportView_->setIconSize(QSize(kReportIconSide, kReportIconSide));
    // SetGridLines casts this delegate back to GridDelegate, so the report view has to keep a
    // delegate of that type.
    reportView_->setItemDelegate(new GridDelegate(reportView_));
    reportView_->header()->setStretchLastSection(false);
    reportView_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(iconView_);
    stack_->addWidget(reportView_);
    setFocusProxy(iconView_);
    SetIconSize(QSize(32, 32));

    ConnectView(iconView_);
    ConnectView(reportView_);
    connect(model_, &QStandardItemModel::dataChanged, this, &CColorListCtrl::OnCellsChanged);
    connect(model_, &QStandardItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                for (int row = first; row <= last; ++row) {
                    OnNMCustomdraw(row);
                }
            });
}

// The views and the model go first: while QWidget's destructor deletes children, this object is no
// longer a CColorListCtrl and must not be told of changed cells.
CColorListCtrl::~CColorListCtrl() {
    // The report view goes before the icon view because it borrows the icon view's selection
    // model, and the model goes after both of its readers.
    delete reportView_;
    delete iconView_;
    delete model_;
}

// An empty role list means that anything may have changed, so it must not count as colours only;
// std::all_of alone would answer true for it. For a tick, OnNMCustomdraw runs before checkChanged,
// so listeners find the row's colours already up to date.
void CColorListCtrl::OnCellsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles) {
    // the colours the custom-draw step sets change nothing it reads
    if (!roles.isEmpty() && std::all_of(roles.begin(), roles.end(), IsColourRole)) {
        return;
    }
    const bool ticks = topLeft.column() == 0 && roles.contains(Qt::CheckStateRole);
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        OnNMCustomdraw(row);
        if (ticks) {
            emit checkChanged(row, GetCheck(row));
        }
    }
}

void CColorListCtrl::ConnectView(QAbstractItemView* view) {
    connect(view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { emit itemClicked(index.row()); });
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit itemDoubleClicked(index.row()); });
}

// An index past the end appends: with three columns, 9 becomes 3, and 3 is returned. The width is
// set last because the report view has no such section until the model has the column.
int CColorListCtrl::InsertColumn(int index, const QString& heading, int width) {
    if (index > model_->columnCount()) {
        index = model_->columnCount();
    }
    model_->insertColumn(index);
    model_->setHorizontalHeaderItem(index, new QStandardItem(heading));
    reportView_->setColumnWidth(index, width);
    return index;
}

void CColorListCtrl::SetView(View view) {
    // Set first, since currentView() chooses by it.
    view_ = view;
    QAbstractItemView* shown = currentView();
    // Read before the switch, because hiding the focused view takes the focus away from it; the
    // view now shown then receives it.
    const bool hadFocus = stack_->currentWidget() != nullptr && stack_->currentWidget()->hasFocus();
    stack_->setCurrentWidget(shown);
    setFocusProxy(shown);
    if (hadFocus) {
        shown->setFocus();
    }
}

QAbstractItemView* CColorListCtrl::currentView() const {
    if (view_ == View::Report) {
        return reportView_;
    }
    return iconView_;
}

void CColorListCtrl::SetCheckBoxes(bool on) {
    // Remembered so that rows inserted later follow the same setting.
    checkBoxes_ = on;
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (QStandardItem* item = Cell(row, 0)) {
            item->setCheckable(on);
        }
    }
}

void CColorListCtrl::SetGridLines(bool on) {
    static_cast<GridDelegate*>(reportView_->itemDelegate())->SetGridLines(on);
    // The view is not told of a change inside its delegate, so the repaint is asked for here.
    reportView_->viewport()->update();
}

// Each grid cell leaves room for the picture and two lines of text. A 32 x 32 picture with a font
// height of 16 gives 60 x 78. The font is measured at the time of the call.
void CColorListCtrl::SetIconSize(const QSize& size) {
    iconView_->setIconSize(size);
    const int textHeight = 2 * iconView_->fontMetrics().height();
    iconView_->setGridSize(QSize(size.width() + 28, size.height() + textHeight + 14));
}

int CColorListCtrl::GetItemCount() const {
    return model_->rowCount();
}

int CColorListCtrl::InsertItem(int row, const QString& text) {
    // Rows out of range are pulled in: with three rows, -1 becomes 0 and 99 becomes 3, so callers
    // should go on with the returned index.
    row = std::clamp(row, 0, model_->rowCount());
    QList<QStandardItem*> cells;
    // At least one cell is made even before any column exists, since the code below relies on
    // cells.first().
    const int columns = std::max(1, model_->columnCount());
    for (int column = 0; column < columns; ++column) {
        auto* cell = new QStandardItem();
        cell->setEditable(false);
        cells.append(cell);
    }
    // The first cell is filled before it joins the model, so these settings raise no dataChanged;
    // the custom-draw step runs through rowsInserted instead.
    cells.first()->setText(text);
    cells.first()->setCheckable(checkBoxes_);
    if (checkBoxes_) {
        cells.first()->setCheckState(Qt::Unchecked);
    }
    cells.first()->setData(qint64{0}, Qt::UserRole);
    model_->insertRow(row, cells);
    return row;
}

bool CColorListCtrl::DeleteItem(int row) {
    return model_->removeRow(row);
}

void CColorListCtrl::DeleteAllItems() {
    model_->removeRows(0, model_->rowCount());
}

// Answers null for a position outside the model and for one that holds no item yet, so callers
// must test the result.
QStandardItem* CColorListCtrl::Cell(int row, int column) const {
    return model_->item(row, column);
}

// Adds columns but never rows: with two columns, asking for column 4 widens the model to five,
// while a row that does not exist gives null and the calling setter does nothing. The model owns
// the new cell.
QStandardItem* CColorListCtrl::EnsureCell(int row, int column) {
    if (row < 0 || row >= model_->rowCount() || column < 0) {
        return nullptr;
    }
    if (column >= model_->columnCount()) {
        model_->setColumnCount(column + 1);
    }
    QStandardItem* cell = model_->item(row, column);
    if (cell == nullptr) {
        cell = new QStandardItem();
        cell->setEditable(false);
        model_->setItem(row, column, cell);
    }
    return cell;
}

void CColorListCtrl::SetItemText(int row, int column, const QString& text) {
    if (QStandardItem* cell = EnsureCell(row, column)) {
        cell->setText(text);
    }
}

QString CColorListCtrl::GetItemText(int row, int column) const {
    const QStandardItem* cell = Cell(row, column);
    return cell == nullptr ? QString() : cell->text();
}

void CColorListCtrl::SetItemImage(int row, const QPixmap& image) {
    if (QStandardItem* cell = EnsureCell(row, 0)) {
        cell->setData(image, Qt::DecorationRole);
    }
}

void CColorListCtrl::SetCheck(int row, bool checked) {
    if (QStandardItem* cell = EnsureCell(row, 0)) {
        cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
}

bool CColorListCtrl::GetCheck(int row) const {
    const QStandardItem* cell = Cell(row, 0);
    return cell != nullptr && cell->checkState() == Qt::Checked;
}

void CColorListCtrl::SetItemData(int row, qint64 value) {
    if (QStandardItem* cell = EnsureCell(row, 0)) {
        cell->setData(value, Qt::UserRole);
    }
}

qint64 CColorListCtrl::GetItemData(int row) const {
    const QStandardItem* cell = Cell(row, 0);
    return cell == nullptr ? 0 : cell->data(Qt::UserRole).toLongLong();
}

// Scrolls only the view being shown; a row that does not exist gives an invalid index and is
// ignored.
void CColorListCtrl::EnsureVisible(int row) {
    const QModelIndex index = model_->index(row, 0);
    if (index.isValid()) {
        currentView()->scrollTo(index);
    }
}

// Naming DecorationRole gets the notice past the colour filter in OnCellsChanged, so
// RedrawItems(2, 4) runs OnNMCustomdraw for rows 2, 3 and 4 as well as repainting them.
// CheckStateRole is left out, so no checkChanged follows.
void CColorListCtrl::RedrawItems(int first, int last) {
    const int columns = model_->columnCount();
    if (first > last || columns == 0) {
        return;
    }
    emit model_->dataChanged(model_->index(first, 0), model_->index(last, columns - 1),
                             {Qt::DecorationRole, Qt::ForegroundRole, Qt::BackgroundRole});
}

void CColorListCtrl::SetRowColors(int row, const RowColors& colours) {
    QStandardItem* first = Cell(row, 0);
    // A row without stored colours yields nullopt, which never equals a value, so its first
    // colours are always written; repeating the same ones costs no repaint.
    if (first == nullptr || GetRowColors(row) == colours) {
        return;
    }
    first->setData(ColorFromBgr(colours.text), Qt::ForegroundRole);
    first->setData(ColorFromBgr(colours.background), Qt::BackgroundRole);
    // the other cells of the row read their colours from the first
    EmitColoursChanged(row, row);
}

std::optional<CColorListCtrl::RowColors> CColorListCtrl::GetRowColors(int row) const {
    const QStandardItem* first = Cell(row, 0);
    if (first == nullptr) {
        return std::nullopt;
    }
    const QVariant text = first->data(Qt::ForegroundRole);
    const QVariant background = first->data(Qt::BackgroundRole);
    // Both colours must be present; a row with just one counts as uncoloured.
    if (!text.isValid() || !background.isValid()) {
        return std::nullopt;
    }
    return RowColors{BgrFromColor(text.value<QColor>()), BgrFromColor(background.value<QColor>())};
}

// Invalid variants make the views fall back to their own colours. The custom-draw step is not run
// here, so rows stay plain until a cell changes or RedrawItems is called.
void CColorListCtrl::ClearRowColors() {
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (QStandardItem* first = Cell(row, 0)) {
            first->setData(QVariant(), Qt::ForegroundRole);
            first->setData(QVariant(), Qt::BackgroundRole);
        }
    }
    EmitColoursChanged(0, model_->rowCount() - 1);
}

void CColorListCtrl::EmitColoursChanged(int first, int last) {
    const int columns = model_->columnCount();
    // Clearing an empty list arrives here as 0 to -1, which must not become a notice with invalid
    // indexes.
    if (first <= last && columns > 0) {
        emit model_->dataChanged(model_->index(first, 0), model_->index(last, columns - 1),
                                 {Qt::ForegroundRole, Qt::BackgroundRole});
    }
}

void CColorListCtrl::SetAccessibleName(const QString& name) {
    setAccessibleName(name);
    // The views take the keyboard focus through the focus proxy, so they need the name as well as
    // the outer widget.
    iconView_->setAccessibleName(name);
    reportView_->setAccessibleName(name);
}

void CColorListCtrl::OnNMCustomdraw(int) {}
