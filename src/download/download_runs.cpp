#include "download/download_runs.h"

#include <chrono>
#include <functional>
#include <unordered_set>
#include <vector>

#include "download/download_task.h"
#include "download/naming_rules.h"
#include "download/picture_temporaries.h"
#include "tasks/thread_pool.h"

namespace {

constexpr auto kRedownloadDelay = std::chrono::seconds(1);

bool IsWaiting(const DownloadEntry& entry) {
    return entry.State() == EntryState::Waiting;
}

}  // namespace

DownloadRuns::DownloadRuns(DownloadHost& host, ThreadPool& pool, PausedTasks& paused,
                           QueueButtonStates& buttons, IFolderOpener& folders)
    : host_(host), pool_(pool), paused_(paused), buttons_(buttons), folders_(folders) {
    // the waits look again whenever room frees or the pool may have become idle
    pool_.setChangeListener([&control = host_.control] { control.Wake(); });
}

void DownloadRuns::StartRun(const std::u16string& downloadFolder) {
    BeginPictureRun();
    paused_.DiscardAll();
    if (host_.rows.Count() == 0) {
        ReportEnd({});
        return;
    }
    const bool waiting = OfferEvery(IsWaiting, downloadFolder, FetchMode::SkipFetched);
    if (waiting) {
        WaitForPool(true);
    }
    if (Closing()) {
        return;
    }
    ReportEnd(LastBarFolder(downloadFolder));
}

void DownloadRuns::OpenRun(const std::u16string& downloadFolder, RunIntake& intake) {
    BeginPictureRun();
    paused_.DiscardAll();
    if (OfferAsAdded(downloadFolder, intake)) {
        WaitForPool(true);
    }
    if (!Closing()) {
        ReportEnd(LastBarFolder(downloadFolder));
    }
}

bool DownloadRuns::OfferAsAdded(const std::u16string& downloadFolder, RunIntake& intake) {
    // as in a start run, each entry is stored before it is fetched, with those added meanwhile
    StoreAhead ahead;
    HeldEntries held;
    for (std::size_t i = 0;; ++i) {
        QueueRows::EntryRef entry;
        const Intake next = AwaitAdded(i, intake, entry);
        if (next != Intake::kEntry) {
            return next == Intake::kClosed && OfferOnceReleased(std::move(held), downloadFolder,
                                                                FetchMode::SkipFetched, IsWaiting);
        }
        if (!IsWaiting(*entry)) {
            continue;
        }
        host_.rows.StoreBefore(i, ahead);
        if (!OfferAsRoomFrees(std::move(entry), static_cast<int>(i) + 1, downloadFolder,
                              FetchMode::SkipFetched, IsWaiting, held)) {
            return false;
        }
    }
}

DownloadRuns::Intake DownloadRuns::AwaitAdded(std::size_t index, RunIntake& intake,
                                              QueueRows::EntryRef& entry) {
    if (Closing()) {
        return Intake::kStopped;
    }
    bool closed = false;
    const bool arrived = host_.control.WaitUntil(
        [&] {
            // asked before the rows: every entry added before the close is in them then
            closed = intake.IsClosed();
            entry = host_.rows.At(index);
            return entry || closed;
        },
        [this] { return !StillWaiting(true); });
    if (!arrived) {
        return Intake::kStopped;
    }
    return entry ? Intake::kEntry : Intake::kClosed;
}

bool DownloadRuns::OfferEvery(const std::function<bool(const DownloadEntry&)>& wanted,
                              const std::u16string& downloadFolder, FetchMode mode) {
    bool waiting = true;
    StoreAhead ahead;
    HeldEntries held;
    for (std::size_t i = 0; waiting && !Closing(); ++i) {
        QueueRows::EntryRef entry = host_.rows.At(i);
        if (!entry) {
            break;
        }
        if (wanted(*entry)) {
            host_.rows.StoreBefore(i, ahead);
            waiting = OfferAsRoomFrees(std::move(entry), static_cast<int>(i) + 1, downloadFolder,
                                       mode, wanted, held);
        }
    }
    return waiting && OfferOnceReleased(std::move(held), downloadFolder, mode, wanted);
}

std::u16string DownloadRuns::LastBarFolder(const std::u16string& downloadFolder) const {
    const std::size_t count = host_.rows.Count();
    if (host_.control.IsCancelRequested() || count == 0) {
        return {};
    }
    QueueRows::EntryRef last = host_.rows.At(count - 1);
    return last ? PictureFolderText(downloadFolder, BarFolderText(last->Text(EntryText::BarName)))
                : std::u16string();
}

void DownloadRuns::ResumeRun() {
    BeginPictureRun();
    std::vector<std::unique_ptr<DownloadTask>> tasks = paused_.TakeAll();
    const std::u16string folder = tasks.empty() ? std::u16string() : tasks.front()->TaskFolder();
    const auto count = static_cast<int>(tasks.size());
    for (auto& task : tasks) {
        pool_.execute(task.release());
    }
    host_.monitor.ReportCount(count);
    WaitForPool(false);
    if (Closing()) {
        return;
    }
    ReportEnd(folder);
}

void DownloadRuns::RedownloadRun(const std::vector<std::size_t>& rows,
                                 const std::u16string& downloadFolder) {
    BeginPictureRun();
    StoreAhead ahead;
    bool offered = false;
    for (std::size_t row : rows) {
        QueueRows::EntryRef entry = host_.rows.At(row);
        host_.rows.StoreBefore(row, ahead);
        offered = (entry && Offer(std::move(entry), static_cast<int>(row) + 1, downloadFolder,
                                  FetchMode::Always)) ||
                  offered;
    }
    if (!offered) {
        return;
    }
    if (!host_.control.SleepFor(kRedownloadDelay, [this] { return Closing(); })) {
        return;
    }
    WaitForPool(true);
    if (!Closing()) {
        ReportEnd({});
    }
}

void DownloadRuns::RetryFailedRun(const std::u16string& downloadFolder,
                                  const std::vector<QueueRows::EntryRef>& among) {
    paused_.DiscardAll();
    // the run holds the chosen entries, so no address among them is taken by a later entry
    std::unordered_set<const DownloadEntry*> chosen;
    for (const QueueRows::EntryRef& entry : among) {
        chosen.insert(entry.get());
    }
    const bool waiting = OfferEvery(
        [&chosen](const DownloadEntry& entry) {
            return entry.State() == EntryState::Finished &&
                   entry.Row().LastReport().status == RowStatus::Failed &&
                   (chosen.empty() || chosen.contains(&entry));
        },
        downloadFolder, FetchMode::Always);
    if (waiting) {
        WaitForPool(true);
    }
    if (!Closing()) {
        ReportEnd({});
    }
}

bool DownloadRuns::Closing() const {
    return host_.control.IsClosing();
}

bool DownloadRuns::Offer(QueueRows::EntryRef entry, int sequenceNumber,
                         const std::u16string& folder, FetchMode mode) {
    std::unique_ptr<DownloadTask> task =
        DownloadTask::Claim(host_, std::move(entry), sequenceNumber, folder, mode);
    if (!task) {
        return false;
    }
    pool_.execute(task.release());
    return true;
}

bool DownloadRuns::OfferAsRoomFrees(QueueRows::EntryRef entry, int sequenceNumber,
                                    const std::u16string& folder, FetchMode mode,
                                    const std::function<bool(const DownloadEntry&)>& wanted,
                                    HeldEntries& held) {
    const DownloadEntry& claimed = *entry;
    std::unique_ptr<DownloadTask> task =
        DownloadTask::Claim(host_, entry, sequenceNumber, folder, mode);
    if (!task) {
        held.push_back({std::move(entry), sequenceNumber});
        return true;
    }
    // Asked again under the claim: another run's task may have finished the entry since it was
    // first asked, and fetching it again would take it twice.
    if (!wanted(claimed)) {
        return true;
    }
    // A full queue would drop the task and the run would end with its entry never taken.
    if (!Await([&] { return pool_.offer(task.get()) != ThreadPool::kNoRoom; }, true)) {
        return false;
    }
    // the pool holds it now
    static_cast<void>(task.release());
    return true;
}

bool DownloadRuns::OfferOnceReleased(HeldEntries held, const std::u16string& folder, FetchMode mode,
                                     const std::function<bool(const DownloadEntry&)>& wanted) {
    while (!held.empty()) {
        HeldEntries stillHeld;
        for (HeldEntry& entry : held) {
            if (!Await([&] { return !entry.entry->IsClaimed(); }, true)) {
                return false;
            }
            if (!OfferAsRoomFrees(std::move(entry.entry), entry.sequenceNumber, folder, mode,
                                  wanted, stillHeld)) {
                return false;
            }
        }
        held = std::move(stillHeld);
    }
    return true;
}

void DownloadRuns::WaitForPool(bool cancelEndsWait) {
    Await([this] { return pool_.isIdle(); }, cancelEndsWait);
}

bool DownloadRuns::Await(const std::function<bool()>& ready, bool cancelEndsWait) {
    return host_.control.WaitUntil(ready, [&] { return !StillWaiting(cancelEndsWait); });
}

bool DownloadRuns::StillWaiting(bool cancelEndsWait) {
    if (Closing()) {
        return false;
    }
    if (host_.control.IsPauseRequested()) {
        std::vector<IMonitor*> queued;
        pool_.moveQueuedInto(queued);
        paused_.Append(queued);
        return false;
    }
    return !(cancelEndsWait && host_.control.IsCancelRequested());
}

void DownloadRuns::ReportEnd(const std::u16string& folderToOpen) {
    // stored before anything tells of the end
    host_.SaveProgress();
    const bool cancelled = host_.control.IsCancelRequested();
    const bool paused = !cancelled && host_.control.IsPauseRequested();
    host_.monitor.ReportRunEnd(cancelled ? RunEnded{RunEnd::Cancelled, u"下载取消"}
                               : paused  ? RunEnded{RunEnd::Paused, u"下载暂停"}
                                         : RunEnded{RunEnd::Done, u"下载完毕"});
    // a pause that came too late to hold any task back leaves nothing to resume
    buttons_.Set(paused && !paused_.Empty() ? QueueButtons::Paused() : QueueButtons::Idle());
    // opened before the stop notice, so a stopped run has done all it will do
    if (!folderToOpen.empty()) {
        folders_.OpenFolder(folderToOpen);
    }
    host_.monitor.NotifyQueueStopped();
}
