#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "download/album_record_log.h"
#include "download/download_host.h"
#include "download/download_runs.h"
#include "download/fetch_policy.h"
#include "download/folder_opener.h"
#include "download/paused_tasks.h"
#include "download/queue_buttons.h"
#include "download/queue_journal.h"
#include "download/queue_monitor.h"
#include "download/queue_rows.h"
#include "download/queue_sink.h"
#include "download/queued_picture.h"
#include "download/row_tally.h"
#include "download/run_control.h"
#include "download/run_intake.h"
#include "download/run_threads.h"
#include "store/store_options.h"
#include "tasks/thread_pool.h"

class VantrelStore;

// The download queue: its entries and rows, the download pool, the tasks a pause took back, and
// the runs that the five buttons start.
//
// Thread rules: every operation may be called from any thread. The button operations return at
// once; the start, resume and redownload runs go on, each on a background thread of its own.
// Pool workers write the rows meanwhile. The view learns of changes through the sink, whose calls
// come from any of these threads, and then reads rows, cells and buttons on its own thread.
// The monitor, the folder opener, the sink and the store must outlive the queue. The destructor
// ends the runs' waits, joins the run threads, abandons queued tasks, waits for running ones (each
// stops at its next received block) and stores the last changes.
//
// With a store the queue takes its options from it, restores the stored entries when they ask for
// it (otherwise empties the stored queue) and keeps every entry and row in it; without one it
// keeps nothing and its options start off.
class DownloadQueue {
public:
    static constexpr std::uint32_t kPoolCapacity = 100000;

    // poolCapacity bounds the tasks the pool holds at once; runs offer the rest as room frees.
    DownloadQueue(IQueueMonitor& monitor, IFolderOpener& folders,
                  std::uint32_t poolCapacity = kPoolCapacity, VantrelStore* store = nullptr);
    DownloadQueue(IQueueMonitor& monitor, IFolderOpener& folders, VantrelStore* store);
    DownloadQueue(const DownloadQueue&) = delete;
    DownloadQueue& operator=(const DownloadQueue&) = delete;
    ~DownloadQueue();

    void SetSink(IQueueSink* sink);
    void SetThreadCount(int threadCount);
    // How often a host that no worker reaches is tried again (HostOutage::kProbeInterval).
    void SetHostProbeInterval(std::chrono::milliseconds interval);
    // Workers busy with a task; closing the window waits for none.
    int BusyCount();

    // Appends a Waiting entry and its row.
    void AddEntry(const QueuedPicture& queued);
    // Discards paused tasks and fetches every Waiting entry that has no task yet into the
    // download folder of now; reports, then opens the last entry's bar folder unless cancelled.
    void StartDownloads();
    // The same, except that the run stays open: it also fetches the entries added after it began,
    // until CloseIntake, and ends only once every entry it took has ended. One open run at a time;
    // the window does not use it.
    void StartOpenDownloads();
    // Tells the open run that no more entries are coming; nothing when none is open.
    void CloseIntake();
    // Raise the queue's requests; the running run and its tasks notice them at once.
    void PauseDownloads();
    void CancelDownloads();
    bool IsCancelRequested() const { return control_.IsCancelRequested(); }
    // Offers the paused tasks again, ahead of later ones; nothing when none are paused.
    void ResumeDownloads();
    // Discards paused tasks and empties the list; tasks still running keep their entries.
    void ClearList();
    // Fetches the entry of row (from 0) again whatever its state; nothing for a row that does
    // not exist or whose entry still has a task.
    void Redownload(int row);
    // The same for several rows (from 0) in one run.
    void Redownload(std::vector<std::size_t> rows);
    // Fetches every entry whose row reads "失败" again, as a start run does its Waiting ones.
    void RetryFailed();
    // The same for the failed ones among rows (from 0).
    void RetryFailed(const std::vector<std::size_t>& rows);

    // Skipping, retries and pacing take effect with the next task; the store is not written.
    void SetOptions(const StoreOptions& options);
    StoreOptions Options() const { return policy_.Options(); }

    // What the view shows.
    QueueButtons Buttons() const { return buttons_.Get(); }
    std::size_t RowCount() const { return rows_.Count(); }
    std::u16string CellText(std::size_t row, int column) const;
    RowProgress Progress(std::size_t row) const { return rows_.Progress(row); }
    FailureReason Failure(std::size_t row) const { return rows_.Failure(row); }
    std::u16string PictureUrl(std::size_t row) const;
    // The rows as they stand now, by state.
    RowTally CountRows() const;
    RowChanges TakeRowChanges();

private:
    // Lowers the requests and tells the monitor, before a run is launched.
    void BeginRun();

    IQueueMonitor& monitor_;
    // before everything that waits on it or wakes it
    RunControl control_;
    // before everything that records into it, so it is gone after them
    std::unique_ptr<QueueJournal> journal_;
    AlbumRecordLog albumRecords_;
    QueueRows rows_;
    FetchPolicy policy_;
    QueueButtonStates buttons_;
    PausedTasks paused_;
    RunIntake intake_{control_};
    DownloadHost host_;
    // after everything its tasks reach, so it is gone before them
    ThreadPool pool_;
    DownloadRuns runs_;
    RunThreads runThreads_;
};
