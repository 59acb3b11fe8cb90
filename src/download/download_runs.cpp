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

std::u16string RunEndText(RunEnd end) {
    switch (end) {
        case RunEnd::Cancelled:
            return u"下载取消";
        case RunEnd::Paused:
            return u"下载暂停";
        case RunEnd::Done:
            break;
    }
    return u"下载完毕";
}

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
    const RunTasks tasks{FetchMode::SkipFetched};
    BeginPictureRun();
    paused_.DiscardAll();
    if (host_.rows.Count() == 0) {
        ReportEnd({}, *tasks.tally);
        return;
    }
    const bool waiting = OfferEvery(IsWaiting, downloadFolder, tasks);
    if (waiting) {
        WaitForPool(true);
    }
    if (Closing()) {
        return;
    }
    ReportEnd(LastBarFolder(downloadFolder), *tasks.tally);
}

void DownloadRuns::OpenRun(const std::u16string& downloadFolder, RunIntake& intake) {
    BeginPictureRun();
    paused_.DiscardAll();
    const RunTasks tasks{FetchMode::SkipFetched};
    if (OfferAsAdded(downloadFolder, intake, tasks)) {
        WaitForPool(true);
    }
    if (!Closing()) {
        ReportEnd(LastBarFolder(downloadFolder), *tasks.tally);
    }
}

bool DownloadRuns::OfferAsAdded(const std::u16string& downloadFolder, RunIntake& intake,
                                const RunTasks& tasks) {
    // as in a start run, each entry is stored before it is fetched, with those added meanwhile
    StoreAhead ahead;
    HeldEntries held;
    for (std::size_t i = 0;; ++i) {
        QueueRows::EntryRef entry;
        const Intake next = AwaitAdded(i, intake, entry);
        if (next != Intake::kEntry) {
            return next == Intake::kClosed &&
                   OfferOnceReleased(std::move(held), downloadFolder, tasks, IsWaiting);
        }
        if (!IsWaiting(*entry)) {
            continue;
        }
        host_.rows.StoreBefore(i, ahead);
        if (!OfferAsRoomFrees(std::move(entry), static_cast<int>(i) + 1, downloadFolder, tasks,
                              IsWaiting, held)) {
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
                              const std::u16string& downloadFolder, const RunTasks& tasks) {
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
                                       tasks, wanted, held);
        }
    }
    return waiting && OfferOnceReleased(std::move(held), downloadFolder, tasks, wanted);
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
    // the paused run's tally: the resumed run tells what the run has done since it began
    std::shared_ptr<RunTally> tally = tasks.empty() ? nullptr : tasks.front()->Tally();
    if (!tally) {
        tally = std::make_shared<RunTally>();
    }
    const auto count = static_cast<int>(tasks.size());
    for (auto& task : tasks) {
        pool_.execute(task.release());
    }
    host_.monitor.ReportCount(count);
    WaitForPool(false);
    if (Closing()) {
        return;
    }
    ReportEnd(folder, *tally);
}

void DownloadRuns::RedownloadRun(const std::vector<std::size_t>& rows,
                                 const std::u16string& downloadFolder) {
    BeginPictureRun();
    const RunTasks tasks{FetchMode::Always};
    StoreAhead ahead;
    bool offered = false;
    for (std::size_t row : rows) {
        QueueRows::EntryRef entry = host_.rows.At(row);
        host_.rows.StoreBefore(row, ahead);
        offered =
            (entry && Offer(std::move(entry), static_cast<int>(row) + 1, downloadFolder, tasks)) ||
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
        ReportEnd({}, *tasks.tally);
    }
}

void DownloadRuns::RetryFailedRun(const std::u16string& downloadFolder,
                                  const std::vector<QueueRows::EntryRef>& among) {
    paused_.DiscardAll();
    const RunTasks tasks{FetchMode::Always};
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
        downloadFolder, tasks);
    if (waiting) {
        WaitForPool(true);
    }
    if (!Closing()) {
        ReportEnd({}, *tasks.tally);
    }
}

bool DownloadRuns::Closing() const {
    return host_.control.IsClosing();
}

bool DownloadRuns::Offer(QueueRows::EntryRef entry, int sequenceNumber,
                         const std::u16string& folder, const RunTasks& tasks) {
    std::unique_ptr<DownloadTask> task = DownloadTask::Claim(
        host_, std::move(entry), sequenceNumber, folder, tasks.mode, tasks.tally);
    if (!task) {
        return false;
    }
    pool_.execute(task.release());
    return true;
}

bool DownloadRuns::OfferAsRoomFrees(QueueRows::EntryRef entry, int sequenceNumber,
                                    const std::u16string& folder, const RunTasks& tasks,
                                    const std::function<bool(const DownloadEntry&)>& wanted,
                                    HeldEntries& held) {
    const DownloadEntry& claimed = *entry;
    std::unique_ptr<DownloadTask> task =
        DownloadTask::Claim(host_, entry, sequenceNumber, folder, tasks.mode, tasks.tally);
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

bool DownloadRuns::OfferOnceReleased(HeldEntries held, const std::u16string& folder,
                                     const RunTasks& tasks,
                                     const std::function<bool(const DownloadEntry&)>& wanted) {
    while (!held.empty()) {
        HeldEntries stillHeld;
        for (HeldEntry& entry : held) {
            if (!Await([&] { return !entry.entry->IsClaimed(); }, true)) {
                return false;
            }
            if (!OfferAsRoomFrees(std::move(entry.entry), entry.sequenceNumber, folder, tasks,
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

void DownloadRuns::ReportEnd(const std::u16string& folderToOpen, const RunTally& tally) {
    // stored before anything tells of the end
    host_.SaveProgress();
    const bool cancelled = host_.control.IsCancelRequested();
    const bool paused = !cancelled && host_.control.IsPauseRequested();
    RunEnded ended;
    ended.end = cancelled ? RunEnd::Cancelled : paused ? RunEnd::Paused : RunEnd::Done;
    ended.text = RunEndText(ended.end);
    ended.counts = tally.Counts();
    ended.failures = tally.Failures();
    host_.monitor.ReportRunEnd(ended);
    // a pause that came too late to hold any task back leaves nothing to resume
    buttons_.Set(paused && !paused_.Empty() ? QueueButtons::Paused() : QueueButtons::Idle());
    // opened before the stop notice, so a stopped run has done all it will do
    if (!folderToOpen.empty()) {
        folders_.OpenFolder(folderToOpen);
    }
    host_.monitor.NotifyQueueStopped();
}
