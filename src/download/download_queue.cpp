#include "download/download_queue.h"

#include <algorithm>

#include "download/download_settings.h"
#include "download/restore_queue.h"
#include "store/vantrel_store.h"
#include "tasks/i_monitor.h"

namespace {

// The number of workers until SetThreadCount is called.
constexpr std::uint32_t kInitialThreads = 5;

}  // namespace

DownloadQueue::DownloadQueue(IQueueMonitor& monitor, IFolderOpener& folders, VantrelStore* store)
    : DownloadQueue(monitor, folders, kPoolCapacity, store) {}

DownloadQueue::DownloadQueue(IQueueMonitor& monitor, IFolderOpener& folders,
                             std::uint32_t poolCapacity, VantrelStore* store)
    : monitor_(monitor),
      journal_(store != nullptr ? std::make_unique<QueueJournal>(*store) : nullptr),
      host_{rows_, monitor, control_, &policy_, journal_.get(), &albumRecords_, &paused_},
      pool_(kInitialThreads, poolCapacity),
      runs_(host_, pool_, paused_, buttons_, folders) {
    policy_.Outage().SetWorkers(static_cast<int>(kInitialThreads));
    if (store == nullptr) {
        return;
    }
    const StoreOptions options = store->LoadOptions();
    policy_.SetOptions(options);
    if (options.restoreQueue) {
        RestoreQueue(*store, rows_);
    }
    // restored rows can be cleared before any run, as after one
    if (rows_.Count() > 0) {
        buttons_.Set(QueueButtons::Idle());
    }
    rows_.SetJournal(journal_.get());
    if (!options.restoreQueue) {
        rows_.Clear();
    }
}

DownloadQueue::~DownloadQueue() {
    control_.Close();
    runThreads_.JoinAll();
    for (IMonitor* task : pool_.shutdown()) {
        delete task;
    }
}

void DownloadQueue::SetSink(IQueueSink* sink) {
    rows_.SetSink(sink);
    buttons_.SetSink(sink);
}

void DownloadQueue::SetThreadCount(int threadCount) {
    pool_.setThreadCount(static_cast<std::uint32_t>(threadCount));
    policy_.Outage().SetWorkers(threadCount);
}

void DownloadQueue::SetHostProbeInterval(std::chrono::milliseconds interval) {
    policy_.Outage().SetProbeInterval(interval);
}

int DownloadQueue::BusyCount() {
    return pool_.busyCount();
}

void DownloadQueue::AddEntry(const QueuedPicture& queued) {
    const PictureRecord& picture = queued.picture;
    rows_.Add({picture.mediumUrl, picture.pictureUrl, picture.description, picture.albumTitle,
               queued.barName, queued.referer});
    if (!queued.albumId.empty()) {
        albumRecords_.NoteAlbum(queued.barName, picture.albumTitle, queued.albumId);
    }
    intake_.EntryAdded();
}

void DownloadQueue::StartDownloads() {
    buttons_.Set(QueueButtons::Running());
    std::u16string folder = CurrentDownloadFolder();
    BeginRun();
    runThreads_.Launch([this, folder = std::move(folder)] { runs_.StartRun(folder); });
}

void DownloadQueue::StartOpenDownloads() {
    buttons_.Set(QueueButtons::Running());
    std::u16string folder = CurrentDownloadFolder();
    BeginRun();
    intake_.Open();
    runThreads_.Launch([this, folder = std::move(folder)] { runs_.OpenRun(folder, intake_); });
}

void DownloadQueue::BeginRun() {
    control_.ClearRequests();
    monitor_.NotifyRunBegins();
}

void DownloadQueue::CloseIntake() {
    intake_.Close();
}

void DownloadQueue::PauseDownloads() {
    control_.RequestPause();
}

void DownloadQueue::ResumeDownloads() {
    if (paused_.Empty()) {
        return;
    }
    buttons_.Set(QueueButtons::Running());
    BeginRun();
    runThreads_.Launch([this] { runs_.ResumeRun(); });
}

void DownloadQueue::CancelDownloads() {
    control_.RequestCancel();
}

void DownloadQueue::ClearList() {
    paused_.DiscardAll();
    rows_.Clear();
}

void DownloadQueue::Redownload(int row) {
    if (row < 0) {
        return;
    }
    Redownload(std::vector<std::size_t>{static_cast<std::size_t>(row)});
}

void DownloadQueue::Redownload(std::vector<std::size_t> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::u16string folder = CurrentDownloadFolder();
    runThreads_.Launch([this, rows = std::move(rows), folder = std::move(folder)] {
        runs_.RedownloadRun(rows, folder);
    });
}

void DownloadQueue::RetryFailed() {
    RetryFailed(std::vector<std::size_t>{});
}

void DownloadQueue::RetryFailed(const std::vector<std::size_t>& rows) {
    std::vector<QueueRows::EntryRef> among;
    for (std::size_t row : rows) {
        if (QueueRows::EntryRef entry = rows_.At(row)) {
            among.push_back(std::move(entry));
        }
    }
    // chosen rows that are all gone leave nothing to retry, not every failed row
    if (!rows.empty() && among.empty()) {
        return;
    }
    buttons_.Set(QueueButtons::Running());
    std::u16string folder = CurrentDownloadFolder();
    BeginRun();
    runThreads_.Launch([this, folder = std::move(folder), among = std::move(among)] {
        runs_.RetryFailedRun(folder, among);
    });
}

void DownloadQueue::SetOptions(const StoreOptions& options) {
    policy_.SetOptions(options);
}

std::u16string DownloadQueue::CellText(std::size_t row, int column) const {
    return rows_.CellText(row, column);
}

std::u16string DownloadQueue::PictureUrl(std::size_t row) const {
    // The reference keeps the entry alive while its text is read, even if the list is cleared
    // meanwhile; a row that does not exist gives an empty text.
    QueueRows::EntryRef entry = rows_.At(row);
    return entry ? entry->Texts().pictureUrl : std::u16string();
}

RowTally DownloadQueue::CountRows() const {
    RowTally tally;
    const std::size_t count = rows_.Count();
    for (std::size_t row = 0; row < count; ++row) {
        tally.Add(rows_.Progress(row).status);
    }
    return tally;
}

RowChanges DownloadQueue::TakeRowChanges() {
    return rows_.TakeChanges();
}
