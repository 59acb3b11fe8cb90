#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "download/download_host.h"
#include "download/download_task.h"
#include "download/folder_opener.h"
#include "download/paused_tasks.h"
#include "download/queue_buttons.h"
#include "download/run_intake.h"
#include "download/run_tally.h"

class ThreadPool;

// The bodies of the queue's background runs: each hands tasks to the pool, waits on the queue's
// run control until the pool is idle or the user pauses or cancels, then reports its end, sets
// the buttons and may open a folder. Each run is called on its own run thread; several may run at
// once. Once the queue is closing, waits end and nothing more is reported or opened.
class DownloadRuns {
public:
    // The pool tells the host's run control of its changes from now on; both outlive the runs.
    DownloadRuns(DownloadHost& host, ThreadPool& pool, PausedTasks& paused,
                 QueueButtonStates& buttons, IFolderOpener& folders);

    void StartRun(const std::u16string& downloadFolder);
    // A start run that stays open: it also fetches the entries added after it began, in list
    // order, until the intake closes, and then ends as a start run once every entry it took has
    // ended. A pause or a cancel ends it as it ends a start run.
    void OpenRun(const std::u16string& downloadFolder, RunIntake& intake);
    void ResumeRun();
    // Fetches the entries of rows (ascending) again whatever their states, skipping a row that
    // does not exist or whose entry's task is still queued or running; nothing when none is left.
    void RedownloadRun(const std::vector<std::size_t>& rows, const std::u16string& downloadFolder);
    // Fetches every entry whose row reads "失败" again, reporting as a start run without opening a
    // folder. With among, only those of its entries.
    void RetryFailedRun(const std::u16string& downloadFolder,
                        const std::vector<QueueRows::EntryRef>& among = {});

private:
    // How one run makes its tasks: whether they may skip, and the tally they count into.
    struct RunTasks {
        FetchMode mode;
        std::shared_ptr<RunTally> tally = std::make_shared<RunTally>();
    };
    bool Closing() const;
    // Hands a task to the pool; false when the entry already has one.
    bool Offer(QueueRows::EntryRef entry, int sequenceNumber, const std::u16string& folder,
               const RunTasks& tasks);
    // An entry that a task of another run still held when this run came to it.
    struct HeldEntry {
        QueueRows::EntryRef entry;
        int sequenceNumber;
    };
    using HeldEntries = std::vector<HeldEntry>;
    // Hands the entry's task to the pool if the entry is still wanted once claimed, waiting while
    // the pool's queue is full: true once the pool took it, when it is no longer wanted, or when
    // another task holds it, which adds it to held; false when the run stopped waiting first, and
    // the entry stays Waiting.
    bool OfferAsRoomFrees(QueueRows::EntryRef entry, int sequenceNumber,
                          const std::u16string& folder, const RunTasks& tasks,
                          const std::function<bool(const DownloadEntry&)>& wanted,
                          HeldEntries& held);
    // Offers each held entry once its task lets go of it: a task that saw a stop puts its entry
    // back as Waiting, and a run that took that as done would end with the entry never fetched.
    // False when the run stopped waiting first.
    bool OfferOnceReleased(HeldEntries held, const std::u16string& folder, const RunTasks& tasks,
                           const std::function<bool(const DownloadEntry&)>& wanted);
    // Offers every entry that is wanted, in list order, as room frees; false when the run
    // stopped waiting first.
    bool OfferEvery(const std::function<bool(const DownloadEntry&)>& wanted,
                    const std::u16string& downloadFolder, const RunTasks& tasks);
    // Offers every Waiting entry, in list order, as room frees and as entries are added, until the
    // intake closes; false when the run stopped waiting first.
    bool OfferAsAdded(const std::u16string& downloadFolder, RunIntake& intake,
                      const RunTasks& tasks);
    enum class Intake { kEntry, kClosed, kStopped };
    // The entry of index, waiting for it while the intake is open: kClosed when it closed without
    // it, kStopped when the run stopped waiting first.
    Intake AwaitAdded(std::size_t index, RunIntake& intake, QueueRows::EntryRef& entry);
    // Until no task is queued or running, or the run stops waiting.
    void WaitForPool(bool cancelEndsWait);
    // Until ready() holds (true) or the run stops waiting (false).
    bool Await(const std::function<bool()>& ready, bool cancelEndsWait);
    // False when the run stops waiting: closing, a pause, which takes the queued tasks back, or a
    // cancel when it ends the wait.
    bool StillWaiting(bool cancelEndsWait);
    // The folder a finished start run opens: the last entry's bar folder; empty after a cancel.
    std::u16string LastBarFolder(const std::u16string& downloadFolder) const;
    // The rows stored, the report with the tally's counts, the buttons, the folder (when one is
    // given), then the stop notice.
    void ReportEnd(const std::u16string& folderToOpen, const RunTally& tally);

    DownloadHost& host_;
    ThreadPool& pool_;
    PausedTasks& paused_;
    QueueButtonStates& buttons_;
    IFolderOpener& folders_;
};
