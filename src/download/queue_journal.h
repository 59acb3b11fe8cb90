#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "download/download_entry_list.h"
#include "store/archive_record.h"

class VantrelStore;

// Carries the queue's changes into the store in batches: every quarter second at most, on a
// writer thread of its own, and whenever Flush is called. Recording a change costs an atomic
// exchange, and a short lock only the first time a row changes after a batch, so workers may
// record every received block. Any thread may record; a batch that fails to be written is tried
// again with the next one. The destructor writes what is left.
class QueueJournal {
public:
    static constexpr std::chrono::milliseconds kBatchInterval{250};

    explicit QueueJournal(VantrelStore& store);
    QueueJournal(const QueueJournal&) = delete;
    QueueJournal& operator=(const QueueJournal&) = delete;
    ~QueueJournal();

    // An entry appended to the list: stored whole with the next batch.
    void EntryAdded(DownloadEntryList::EntryRef entry);
    // Its state or row changed for the first time since it was saved (MarkUnsaved answered true).
    void RowChanged(DownloadEntryList::EntryRef entry);
    // The list was emptied and now fills generation; earlier entries are no longer stored.
    void ListCleared(uint64_t generation);
    // Recorded in the archive with the batch that first shows the entry finished, or before it.
    void PictureFetched(ArchiveRecord record);
    // Writes everything recorded so far, on the caller's thread; true when it was stored.
    bool Flush();

    VantrelStore& Store() { return store_; }

private:
    struct Pending {
        bool cleared = false;
        std::vector<DownloadEntryList::EntryRef> added;
        std::vector<DownloadEntryList::EntryRef> changed;
        std::vector<ArchiveRecord> fetched;
    };

    void WriteEvery();
    // Back into the pending changes, ahead of those recorded meanwhile.
    void GiveBack(Pending taken);

    VantrelStore& store_;
    std::mutex mutex_;
    Pending pending_;
    uint64_t generation_ = 0;
    // one batch at a time, so batches reach the store in the order they were taken
    std::mutex flushMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread writer_;
};
