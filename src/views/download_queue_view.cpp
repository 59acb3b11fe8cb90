#include "views/download_queue_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QThread>

#include "download/download_queue.h"
#include "download/download_settings.h"
#include "skin/line_color_list_ctrl.h"
#include "skin/norm_button.h"
#include "views/plain_text_delegate.h"
#include "views/preview_popup.h"
#include "views/progress_delegate.h"
#include "views/queue_table_model.h"
#include "views/status_line.h"

namespace {

enum ButtonIndex { kStart, kPause, kResume, kCancel, kClear };

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 30;
constexpr int kButtonGap = 2;
constexpr int kMargin = 10;
constexpr int kListTop = 50;
constexpr std::uint32_t kFailedColour = 0x0000FF;

struct ColumnWidth {
    int column;
    int width;
};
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
    setAccessibleName(QStringLiteral("下载队列"));
    CreateButtons();
    CreateList();
    queue_->SetSink(this);
    queue_->SetThreadCount(CurrentThreadCount());
    ApplyButtons();
}

CDownloadQueueView::~CDownloadQueueView() {
    list_->setModel(nullptr);
    // the queue's workers and runs report into this page until the queue has ended them
    queue_.reset();
}

void CDownloadQueueView::CreateButtons() {
    const QString labels[] = {QStringLiteral("开始下载"), QStringLiteral("暂停"),
                              QStringLiteral("继续"), QStringLiteral("取消"),
                              QStringLiteral("清空列表")};
    void (CDownloadQueueView::*actions[])() = {
        &CDownloadQueueView::StartDownloads, &CDownloadQueueView::PauseDownloads,
        &CDownloadQueueView::ResumeDownloads, &CDownloadQueueView::CancelDownloads,
        &CDownloadQueueView::ClearList};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* button = new CNormButton(labels[i], this);
        button->setObjectName(labels[i]);
        button->setAutoDefault(false);
        button->setGeometry(kMargin + int(i) * (kButtonWidth + kButtonGap), kMargin, kButtonWidth,
                            kButtonHeight);
        connect(button, &QPushButton::clicked, this,
                [this, action = actions[i]] { (this->*action)(); });
        buttons_[i] = button;
    }
}

void CDownloadQueueView::CreateList() {
    list_ = new CLineColorListCtrl(this);
    list_->setObjectName(QStringLiteral("queueList"));
    list_->setAccessibleName(QStringLiteral("下载任务列表"));
    list_->setModel(model_.get());
    for (const ColumnWidth& column : kColumnWidths) {
        list_->setColumnWidth(column.column, column.width);
    }
    list_->setItemDelegate(new PlainTextDelegate(list_));
    list_->SetColumnColor(kProgressColumn, QueueTableModel::kRowStatusRole,
                          static_cast<int>(RowStatus::Failed), kFailedColour);
    list_->setItemDelegateForColumn(
        kProgressColumn,
        new ProgressDelegate(QueueTableModel::kRowProgressRole,
                             list_->itemDelegateForColumn(kProgressColumn), list_));
    list_->setMouseTracking(true);
    list_->viewport()->setMouseTracking(true);
    list_->viewport()->installEventFilter(this);
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] { hotRow_ = -1; });
    list_->installEventFilter(this);

    rowMenu_ = new QMenu(this);
    rowMenu_->addAction(QStringLiteral("重新下载"), this,
                        qOverload<>(&CDownloadQueueView::Redownload));
    rowMenu_->addAction(QStringLiteral("重试失败的图片"), this, &CDownloadQueueView::RetryFailed);
}

void CDownloadQueueView::resizeEvent(QResizeEvent* event) {
    CGrayDialogEx::resizeEvent(event);
    list_->setGeometry(kMargin, kListTop, width() - 2 * kMargin, height() - kListTop - kMargin);
}

void CDownloadQueueView::AddEntry(const QueuedPicture& queued) {
    queue_->AddEntry(queued);
}

void CDownloadQueueView::StartDownloads() {
    queue_->StartDownloads();
}

void CDownloadQueueView::PauseDownloads() {
    queue_->PauseDownloads();
    statusLine_.SetStatusText(u"暂停....");
}

void CDownloadQueueView::ResumeDownloads() {
    queue_->ResumeDownloads();
}

void CDownloadQueueView::CancelDownloads() {
    queue_->CancelDownloads();
    statusLine_.SetStatusText(u"取消....");
}

void CDownloadQueueView::ClearList() {
    queue_->ClearList();
}

void CDownloadQueueView::SetThreadCount(int threadCount) {
    queue_->SetThreadCount(threadCount);
}

int CDownloadQueueView::BusyCount() {
    return queue_->BusyCount();
}

void CDownloadQueueView::Redownload() {
    queue_->Redownload(selectedRow_);
}

void CDownloadQueueView::RetryFailed() {
    queue_->RetryFailed();
}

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

void CDownloadQueueView::ButtonsChanged() {
    if (QThread::currentThread() == thread()) {
        ApplyButtons();
        return;
    }
    QMetaObject::invokeMethod(this, &CDownloadQueueView::ApplyButtons, Qt::QueuedConnection);
}

void CDownloadQueueView::ApplyButtons() {
    const QueueButtons states = queue_->Buttons();
    buttons_[kStart]->setEnabled(states.start);
    buttons_[kPause]->setEnabled(states.pause);
    buttons_[kResume]->setEnabled(states.resume);
    buttons_[kCancel]->setEnabled(states.cancel);
    buttons_[kClear]->setEnabled(states.clear);
}

bool CDownloadQueueView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_->viewport() && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        HotRow(list_->indexAt(move->position().toPoint()).row());
    } else if (watched == list_->viewport() && event->type() == QEvent::Leave) {
        // coming back onto the same row previews it again
        hotRow_ = -1;
    } else if (event->type() == QEvent::ContextMenu &&
               (watched == list_->viewport() || watched == list_)) {
        const auto* request = static_cast<QContextMenuEvent*>(event);
        if (request->reason() == QContextMenuEvent::Keyboard) {
            const QModelIndex current = list_->currentIndex();
            const QRect cell = list_->visualRect(current);
            OpenRowMenu(current.row(), list_->viewport()->mapToGlobal(cell.center()));
        } else if (watched == list_->viewport()) {
            OpenRowMenu(list_->indexAt(request->pos()).row(), request->globalPos());
        }
        return true;
    }
    return CGrayDialogEx::eventFilter(watched, event);
}

void CDownloadQueueView::HotRow(int row) {
    if (row == hotRow_) {
        return;
    }
    hotRow_ = row;
    if (row < 0) {
        return;
    }
    const auto index = std::size_t(row);
    const std::u16string description = queue_->CellText(index, kTaskColumn);
    const std::u16string target = queue_->CellText(index, kTargetColumn);
    if (target.empty()) {
        preview_.ShowPreview({}, {}, {}, list_, true);
        return;
    }
    preview_.ShowPreview(description, target, queue_->PictureUrl(index), list_, true);
}

void CDownloadQueueView::OpenRowMenu(int row, const QPoint& globalPos) {
    if (row < 0) {
        return;
    }
    selectedRow_ = row;
    rowMenu_->popup(globalPos);
}
