#pragma once

#include <string_view>

#include "download/album_record_log.h"
#include "download/fetch_policy.h"
#include "download/queue_journal.h"
#include "download/queue_monitor.h"
#include "download/queue_rows.h"
#include "download/run_control.h"

class PausedTasks;

// What a download task reaches of its queue: the rows it reports into, the monitor it reports to,
// the queue's requests, how it fetches, and the journal that stores its work. Outlives every task
// of the queue. Without a policy a task fetches as described: one request, nothing skipped,
// nothing paced.
struct DownloadHost {
    QueueRows& rows;
    IQueueMonitor& monitor;
    RunControl& control;
    FetchPolicy* policy = nullptr;
    // null when the queue keeps nothing
    QueueJournal* journal = nullptr;
    // the album.json records, written when the policy asks for them
    AlbumRecordLog* albumRecords = nullptr;
    // where a task waiting on its host when a pause comes goes, for the resume to offer again
    PausedTasks* paused = nullptr;

    // A cancel, or the queue being destroyed, which stops transfers as a cancel does.
    bool StopRequested() const { return control.IsClosing() || control.IsCancelRequested(); }
    // Waits for the limiter to let one more request go; false when a stop came first.
    bool AwaitRequestSlot() const {
        return policy == nullptr ||
               policy->Limiter().AwaitRequest([this] { return StopRequested(); });
    }
    // Waits while the limiter holds host; false as soon as a stop or a pause comes.
    bool AwaitHeldHost(std::u16string_view host) const;
    bool AwaitBytesSlot(int64_t bytes) const {
        return policy == nullptr ||
               policy->Limiter().AwaitBytes(bytes, [this] { return StopRequested(); });
    }
    // Stores what the journal holds now and the album records filled; a run does so before it
    // says it ended.
    void SaveProgress() const {
        if (journal != nullptr) {
            journal->Flush();
        }
        if (albumRecords != nullptr) {
            albumRecords->Write();
        }
    }
};
