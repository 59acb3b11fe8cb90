/*
 * Presents the download queue as a page with buttons, a table, a choice of states and a picture
 * preview. Commands go to the DownloadQueue, which reports back to this object as its sink, and
 * the table model reads its rows through this object as well. The list shows the model either
 * directly or through a filter, so a row taken from the list must pass through SourceRow before
 * the queue is asked about it. Mouse moves, scrolling and row changes all end in HotRow or
 * RefreshHover, which keep the preview in step with the row under the pointer.
 */
#include "views/download_queue_view.h"

#include <algorithm>

#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QThread>

#include "download/download_queue.h"
#include "download/download_settings.h"
#include "skin/line_color_list_ctrl.h"
#include "skin/norm_button.h"
#include "views/plain_text_delegate.h"
#include "views/preview_popup.h"
#include "views/progress_delegate.h"
#include "views/queue_follower.h"
#include "views/queue_table_model.h"
#include "views/status_line.h"

namespace {

// The popup's links from the keyboard, for the list's current row: Enter opens the picture,
// Ctrl+Enter shows it in its folder, Ctrl+C copies its address.
std::optional<PreviewAction> KeyedPreviewAction(const QKeyEvent& key) {
    if (key.matches(QKeySequence::Copy)) {
        return PreviewAction::kCopyAddress;
    }
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) {
        return std::nullopt;
    }
    // Enter on the number pad carries KeypadModifier; without removing it that key would match
    // neither case. Other combinations, such as Shift+Enter, give nothing and go on to the list.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
        return PreviewAction::kOpen;
    }
    return modifiers == Qt::ControlModifier ? std::optional(PreviewAction::kReveal) : std::nullopt;
}

// The values index buttons_ and follow the order of the labels and actions in CreateButtons; the
// three must change together.
enum ButtonIndex { kStart, kPause, kResume, kCancel, kClear };

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 2;
constexpr int kMargin = 10;
constexpr int kListTop = 50;
constexpr std::uint32_t kFailedColour = 0x0000FF;
constexpr int kChoiceGap = 16;
constexpr int kChoiceLabelWidth = 36;
constexpr int kChoiceWidth = 100;

struct ColumnWidth {
    int column;
    int width;
};
// Each width is applied by its column id, so the order of the entries does not matter.
constexpr ColumnWidth kColumnWidths[] = {
    {kAlbumColumn, 150},    {kTaskColumn, 150}, {kSizeColumn, 100},     {kSpeedColumn, 100},
    {kProgressColumn, 100}, {kTimeColumn, 100}, {kSequenceColumn, 100}, {kTargetColumn, 300},
};

}  // namespace

CDownloadQueueView::CDownloadQueueView(IStatusLine& statusLine, IPreviewPopup& preview,
                                       IQueueMonitor& queueMonitor, IFolderOpener& folders,
                                       QWidget* parent, VantrelStore* store)
    : CGrayDialogEx(parent, Qt::Widget),
      statusLine_(statusLine),
      preview_(preview),
      queue_(std::make_unique<DownloadQueue>(queueMonitor, folders, store)),
      model_(std::make_unique<QueueTableModel>(static_cast<QueueRowSource&>(*this))) {
    setAccessibleName(tr("下载队列"));
    // The controls are made before SetSink, since a report through the sink ends in ApplyButtons,
    // which uses buttons_ and follower_. CreateStateChoice comes after the other two because it
    // places itself by the number of buttons and its handler uses the filter and the list.
    CreateButtons();
    CreateList();
    CreateStateChoice();
    queue_->SetSink(this);
    queue_->SetThreadCount(CurrentThreadCount());
    follower_->SetEnabled(queue_->Options().followDownloads);
    ApplyButtons();
}

CDownloadQueueView::~CDownloadQueueView() {
    // The list is a child widget and is destroyed only after this class's members, so it lets go
    // of the model first.
    list_->setModel(nullptr);
    // the queue's workers and runs report into this page until the queue has ended them
    queue_.reset();
}

void CDownloadQueueView::CreateButtons() {
    const QString labels[] = {tr("开始下载"), tr("暂停"), tr("继续"), tr("取消"), tr("清空列表")};
    // The clear button goes to the method that asks first; ClearList itself empties the list
    // without a question.
    void (CDownloadQueueView::*actions[])() = {
        &CDownloadQueueView::StartDownloads, &CDownloadQueueView::PauseDownloads,
        &CDownloadQueueView::ResumeDownloads, &CDownloadQueueView::CancelDownloads,
        &CDownloadQueueView::ClearListAsked};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* button = new CNormButton(labels[i], this);
        button->setObjectName(labels[i]);
        // In a dialog, an auto-default button can answer Enter, a key that here belongs to the
        // list's current row.
        button->setAutoDefault(false);
        // Buttons stand 75 + 2 = 77 pixels apart: the third, with i = 2, starts at 10 + 2 * 77 =
        // 164.
        button->setGeometry(kMargin + int(i) * (kButtonWidth + kButtonGap), kMargin, kButtonWidth,
                            kButtonHeight);
        // The member pointer is copied into the handler because the actions array is gone when
        // this method returns.
        connect(button, &QPushButton::clicked, this,
                [this, action = actions[i]] { (this->*action)(); });
        buttons_[i] = button;
    }
}

void CDownloadQueueView::CreateList() {
    list_ = new CLineColorListCtrl(this);
    list_->setObjectName(QStringLiteral("queueList"));
    list_->setAccessibleName(tr("下载任务列表"));
    list_->setModel(model_.get());
    for (const ColumnWidth& column : kColumnWidths) {
        list_->setColumnWidth(column.column, column.width);
    }
    list_->setItemDelegate(new PlainTextDelegate(list_));
    list_->SetColumnColor(kProgressColumn, QueueTableModel::kRowStatusRole,
                          static_cast<int>(RowStatus::Failed), kFailedColour);
    // The delegate this column has so far is handed to the new one, so it has to be fetched before
    // the replacement and after SetColumnColor.
    list_->setItemDelegateForColumn(
        kProgressColumn,
        new ProgressDelegate(QueueTableModel::kRowProgressRole,
                             list_->itemDelegateForColumn(kProgressColumn), list_));
    // Without tracking, move events arrive only while a mouse button is held, and hovering would
    // preview nothing.
    list_->setMouseTracking(true);
    list_->viewport()->setMouseTracking(true);
    // Mouse events reach the viewport and key presses the list itself, so both are watched.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    follower_ = new QueueFollower(*list_);

    filter_ = new QueueStateFilter(this);
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
        // the previewed row went with the others
        hotRow_ = -1;
        hotTarget_.clear();
        HidePreview();
        RefreshHover();
    });
    connect(model_.get(), &QAbstractItemModel::dataChanged, this,
            &CDownloadQueueView::RefreshHover);
    connect(model_.get(), &QAbstractItemModel::rowsInserted, this,
            &CDownloadQueueView::RefreshHover);
    // When the filter drops or reorders rows, another row may slide under a pointer that has not
    // moved.
    connect(filter_, &QAbstractItemModel::rowsRemoved, this, &CDownloadQueueView::RefreshHover);
    connect(filter_, &QAbstractItemModel::layoutChanged, this, &CDownloadQueueView::RefreshHover);
    connect(list_->verticalScrollBar(), &QAbstractSlider::valueChanged, this,
            &CDownloadQueueView::RefreshHover);

    // The actions carry no rows; they use those OpenRowMenu last stored in menuRows_.
    rowMenu_ = new QMenu(this);
    rowMenu_->addAction(tr("重新下载"), this, qOverload<>(&CDownloadQueueView::Redownload));
    rowMenu_->addAction(tr("重试失败的图片"), this, qOverload<>(&CDownloadQueueView::RetryFailed));
}

void CDownloadQueueView::CreateStateChoice() {
    // With five buttons this is 10 + 5 * 77 + 16 = 411, and the box follows the label at 411 + 36
    // = 447.
    const int left = kMargin + int(buttons_.size()) * (kButtonWidth + kButtonGap) + kChoiceGap;
    auto* label = new QLabel(tr("显示"), this);
    label->setGeometry(left, kMargin, kChoiceLabelWidth, kButtonHeight);
    stateChoice_ = new QComboBox(this);
    stateChoice_->setObjectName(QStringLiteral("stateChoice"));
    stateChoice_->setAccessibleName(tr("显示"));
    label->setBuddy(stateChoice_);
    const std::pair<QString, QueueShown> choices[] = {
        {tr("全部"), QueueShown::All},     {tr("下载中"), QueueShown::Downloading},
        {tr("失败"), QueueShown::Failed},  {tr("完成"), QueueShown::Done},
        {tr("跳过"), QueueShown::Skipped},
    };
    for (const auto& [text, shown] : choices) {
        stateChoice_->addItem(text, QVariant::fromValue(int(shown)));
    }
    stateChoice_->setGeometry(left + kChoiceLabelWidth, kMargin, kChoiceWidth, kButtonHeight);
    // Connected after the items are in, because adding the first one changes the current index and
    // would already call ShowRows.
    connect(stateChoice_, &QComboBox::currentIndexChanged, this,
            [this](int index) { ShowRows(QueueShown(stateChoice_->itemData(index).toInt())); });
}

// Switches the list between the model and the filter, keeping column widths and the choice box in
// step. It may be called by the box or by code, with the same result.
void CDownloadQueueView::ShowRows(QueueShown shown) {
    filter_->SetShown(shown);
    // all rows go straight to the list, so a long queue pays for no filtering
    QAbstractItemModel* wanted = model_.get();
    if (shown != QueueShown::All) {
        if (filter_->sourceModel() != model_.get()) {
            filter_->setSourceModel(model_.get());
        }
        wanted = filter_;
    }
    if (list_->model() != wanted) {
        // A new model makes the header build its columns afresh, so the widths, including those
        // the user has dragged, are saved and put back.
        std::array<int, kColumnCount> widths{};
        for (int column = 0; column < kColumnCount; ++column) {
            widths[std::size_t(column)] = list_->columnWidth(column);
        }
        // setModel gives the list a new selection model but does not delete the old one, so it is
        // deleted here, after the list has stopped using it.
        QItemSelectionModel* replaced = list_->selectionModel();
        list_->setModel(wanted);
        delete replaced;
        for (int column = 0; column < kColumnCount; ++column) {
            list_->setColumnWidth(column, widths[std::size_t(column)]);
        }
        follower_->ModelChanged();
    }
    // Unhooked only after the list has moved to the model; from then on the filter no longer
    // follows the queue's changes.
    if (shown == QueueShown::All) {
        filter_->setSourceModel(nullptr);
    }
    const int index = stateChoice_->findData(int(shown));
    // Setting the index calls this method again through the box's signal. That inner call finds
    // the index already right and goes no deeper.
    if (stateChoice_->currentIndex() != index) {
        stateChoice_->setCurrentIndex(index);
    }
    RefreshHover();
}

void CDownloadQueueView::resizeEvent(QResizeEvent* event) {
    CGrayDialogEx::resizeEvent(event);
    // At 800 by 600 the list gets 780 by 540: 10 pixels free at the left, right and bottom, and 50
    // at the top for the buttons.
    list_->setGeometry(kMargin, kListTop, width() - 2 * kMargin, height() - kListTop - kMargin);
}

void CDownloadQueueView::AddEntry(const QueuedPicture& queued) {
    queue_->AddEntry(queued);
}

void CDownloadQueueView::StartDownloads() {
    queue_->StartDownloads();
}

// The request's word first: the run's report may follow at once, and must stay the latest.
void CDownloadQueueView::PauseDownloads() {
    statusLine_.SetStatusText(tr("暂停....").toStdU16String());
    queue_->PauseDownloads();
}

void CDownloadQueueView::ResumeDownloads() {
    queue_->ResumeDownloads();
}

void CDownloadQueueView::CancelDownloads() {
    statusLine_.SetStatusText(tr("取消....").toStdU16String());
    queue_->CancelDownloads();
}

void CDownloadQueueView::ClearList() {
    queue_->ClearList();
}

void CDownloadQueueView::ClearListAsked() {
    const RowTally tally = queue_->CountRows();
    // The question comes only when the option asks for it and the tally has unfinished pictures;
    // otherwise the list is cleared at once.
    if (queue_->Options().confirmClear && tally.Unfinished() > 0) {
        QStringList parts;
        const std::pair<int, QString> counts[] = {{tally.waiting, tr("未下载 %1")},
                                                  {tally.failed, tr("失败 %1")},
                                                  {tally.active, tr("下载中 %1")}};
        for (const auto& [count, text] : counts) {
            // Counts of zero are left out: 3 waiting, 0 failed and 1 active gives "未下载 3，下载中 1".
            if (count > 0) {
                parts.append(text.arg(count));
            }
        }
        const QString question =
            tr("列表中还有 %1 张图片没有下载完成（%2），清空后它们将从列表中移除。\n"
               "确定要清空列表吗？")
                .arg(tally.Unfinished())
                .arg(parts.join(tr("，")));
        // Enter must not clear what the user has not fetched yet
        if (MessageBoxW(question, QString(), QMessageBox::Question,
                        QMessageBox::Ok | QMessageBox::Cancel,
                        QMessageBox::Cancel) != QMessageBox::Ok) {
            return;
        }
    }
    ClearList();
}

void CDownloadQueueView::ApplyOptions(const StoreOptions& options) {
    queue_->SetOptions(options);
    // The follower has a switch of its own, so it has to be told besides the queue.
    follower_->SetEnabled(options.followDownloads);
}

void CDownloadQueueView::SetThreadCount(int threadCount) {
    queue_->SetThreadCount(threadCount);
}

int CDownloadQueueView::BusyCount() {
    return queue_->BusyCount();
}

void CDownloadQueueView::Redownload() {
    queue_->Redownload(menuRows_);
}

void CDownloadQueueView::RetryFailed() {
    // A menu opened on several selected rows passes exactly those rows. With a single row the
    // queue is called without any, so the clicked row does not limit the retry.
    if (menuRows_.size() > 1) {
        queue_->RetryFailed(menuRows_);
    } else {
        queue_->RetryFailed();
    }
}

// Here, as in the other row methods, row is the queue's own number, never a position in the
// filtered list.
std::u16string CDownloadQueueView::CellText(std::size_t row, int column) const {
    return queue_->CellText(row, column);
}

RowProgress CDownloadQueueView::Progress(std::size_t row) const {
    return queue_->Progress(row);
}

FailureReason CDownloadQueueView::Failure(std::size_t row) const {
    return queue_->Failure(row);
}

RowChanges CDownloadQueueView::TakeRowChanges() {
    return queue_->TakeRowChanges();
}

void CDownloadQueueView::RowChangesPending() {
    model_->ChangesPending();
}

// May be called from a worker thread, where widgets must not be touched. The call is queued
// without waiting, so a worker is not held up by the window. ApplyButtons asks for the states when
// it runs, so several queued calls still end with the latest ones.
void CDownloadQueueView::ButtonsChanged() {
    if (QThread::currentThread() == thread()) {
        ApplyButtons();
        return;
    }
    QMetaObject::invokeMethod(this, &CDownloadQueueView::ApplyButtons, Qt::QueuedConnection);
}

void CDownloadQueueView::ApplyButtons() {
    const QueueButtons states = queue_->Buttons();
    // An enabled pause button is the sign of a run in progress. Only the change from off to on
    // reports a beginning: off, on, on calls RunBegins once, and after another off the next on
    // calls it again.
    if (states.pause && !running_) {
        follower_->RunBegins();
    }
    running_ = states.pause;
    buttons_[kStart]->setEnabled(states.start);
    buttons_[kPause]->setEnabled(states.pause);
    buttons_[kResume]->setEnabled(states.resume);
    buttons_[kCancel]->setEnabled(states.cancel);
    buttons_[kClear]->setEnabled(states.clear);
}

bool CDownloadQueueView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseMove) {
        // The position is kept so that RefreshHover can look up the row again when the rows move
        // and the mouse does not.
        pointer_ = static_cast<QMouseEvent*>(event)->position().toPoint();
        HotRow(SourceRow(list_->indexAt(*pointer_)));
    } else if (watched == list_->viewport() && event->type() == QEvent::Leave) {
        // coming back onto the same row previews it again
        pointer_.reset();
        // previewRow_ is left alone: the preview stays up after the pointer leaves, and
        // RefreshHover takes it down once its row is no longer shown.
        hotRow_ = -1;
        hotTarget_.clear();
    } else if (watched == list_ && event->type() == QEvent::KeyPress) {
        if (const auto action = KeyedPreviewAction(*static_cast<QKeyEvent*>(event))) {
            ActOnCurrentRow(*action);
            // Keeps the key from the list even when there is no current row to act on.
            return true;
        }
    } else if (event->type() == QEvent::ContextMenu &&
               (watched == list_->viewport() || watched == list_)) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        // The menu key has no mouse position, so the menu opens at the middle of the current cell.
        // With no current cell, OpenRowMenu returns without a menu.
        if (request->reason() == QContextMenuEvent::Keyboard) {
            const QModelIndex current = list_->currentIndex();
            const QRect cell = list_->visualRect(current);
            OpenRowMenu(current, list_->viewport()->mapToGlobal(cell.center()));
        } else if (watched == list_->viewport()) {
            OpenRowMenu(list_->indexAt(request->pos()), request->globalPos());
        }
        return true;
    }
    return CGrayDialogEx::eventFilter(watched, event);
}

// Turns a list index into the queue's row. If the filter shows only rows 4 and 9, the list's row 1
// becomes 9; without the filter the number stays as it is. An invalid index gives -1, which
// callers take as no row.
int CDownloadQueueView::SourceRow(const QModelIndex& index) const {
    if (!index.isValid()) {
        return -1;
    }
    return index.model() == filter_ ? filter_->mapToSource(index).row() : index.row();
}

bool CDownloadQueueView::RowShown(int sourceRow) const {
    if (sourceRow < 0 || sourceRow >= model_->rowCount()) {
        return false;
    }
    // A row the filter hides maps to an invalid index; with the model directly in the list, each
    // existing row is shown.
    return list_->model() != filter_ ||
           filter_->mapFromSource(model_->index(sourceRow, 0)).isValid();
}

void CDownloadQueueView::HotRow(int row) {
    const std::u16string target =
        row < 0 ? std::u16string() : queue_->CellText(std::size_t(row), kTargetColumn);
    // The target is compared as well as the row, because it can change under a resting pointer: a
    // row hovered without a saved file shows nothing, and once its target is filled in, the next
    // refresh previews it.
    if (row == hotRow_ && target == hotTarget_) {
        return;
    }
    hotRow_ = row;
    hotTarget_ = target;
    if (target.empty()) {
        // no row, or one without a saved file: nothing stale stays up beside it
        HidePreview();
        return;
    }
    const auto index = std::size_t(row);
    previewRow_ = row;
    preview_.ShowPreview(queue_->CellText(index, kTaskColumn), target, queue_->PictureUrl(index),
                         list_, true);
}

// With the pointer on the list, the row beneath it decides. With the pointer gone, only a preview
// left standing is checked, and it is hidden when its row has vanished or been filtered out.
void CDownloadQueueView::RefreshHover() {
    if (pointer_) {
        HotRow(SourceRow(list_->indexAt(*pointer_)));
    } else if (previewRow_ >= 0 && !RowShown(previewRow_)) {
        HidePreview();
    }
}

// Empty texts take the preview down. hotRow_ is not touched, so a caller that wants the same row
// to be previewed again has to reset it itself.
void CDownloadQueueView::HidePreview() {
    previewRow_ = -1;
    preview_.ShowPreview({}, {}, {}, list_, true);
}

void CDownloadQueueView::ActOnCurrentRow(PreviewAction action) {
    const int row = SourceRow(list_->currentIndex());
    if (row < 0) {
        return;
    }
    const auto index = std::size_t(row);
    const std::u16string target = queue_->CellText(index, kTargetColumn);
    // Opening and revealing need a saved file; copying the address works from the picture's URL
    // and is allowed without one.
    if (target.empty() && action != PreviewAction::kCopyAddress) {
        statusLine_.SetStatusText(tr("这张图片还没有保存的文件").toStdU16String());
        return;
    }
    preview_.RunPreviewAction(action, target, queue_->PictureUrl(index));
}

void CDownloadQueueView::OpenRowMenu(const QModelIndex& index, const QPoint& globalPos) {
    const int row = SourceRow(index);
    if (row < 0) {
        return;
    }
    // popup returns at once and the action runs later, so the rows are kept in a member, as queue
    // rows and not as list positions.
    menuRows_.clear();
    const QItemSelectionModel* selection = list_->selectionModel();
    // a row of the selection stands for all of it; any other row for itself
    if (selection->isRowSelected(index.row(), index.parent())) {
        for (const QModelIndex& selected : selection->selectedRows()) {
            menuRows_.push_back(std::size_t(SourceRow(selected)));
        }
        // The selection lists rows in no promised order, so they are sorted into queue order: rows
        // 7 and 2 are passed on as 2, 7.
        std::sort(menuRows_.begin(), menuRows_.end());
    } else {
        menuRows_.push_back(std::size_t(row));
    }
    rowMenu_->popup(globalPos);
}
