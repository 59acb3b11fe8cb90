#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "download/download_entry_list.h"
#include "store/archive_record.h"

class VantrelStore;

// Carries the queue's changes into the store in batches, on a writer thread of its own: a quarter
// second after the last batch, or sooner once kBatchChanges changes wait (taking no more added
// entries than that), and whenever Flush is called. Recording a change costs an atomic exchange,
// and a short lock only the first time a row changes after a batch, so workers may record every
// received block. Any thread may record; a batch that fails to be written is tried again with the
// next one. The destructor writes what is left.
class QueueJournal {
public:
    static constexpr std::chrono::milliseconds kBatchInterval{250};
    // A run's last batch is written before it reports its end: a bound on the changes waiting
    // keeps that batch short when thousands of pictures finish in a quarter second.
    static constexpr std::size_t kBatchChanges = 1000;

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
    // The picture's record, from those fetched but not yet stored, or else from the store: a
    // second entry of one picture finds the first one's fetch before its batch is written.
    std::optional<ArchiveRecord> FindFetched(std::u16string_view pictureUrl);
    // Writes everything recorded so far, on the caller's thread; true when it was stored.
    bool Flush();
    // Writes the oldest added entries not yet stored, at most count of them, and a clearing
    // before them; the other changes wait for the next batch.
    bool FlushAdded(std::size_t count);
    // Every entry of the list below this index is stored.
    std::size_t StoredBelow() const { return storedBelow_.load(std::memory_order_acquire); }
    // Waits until the batch being written, if one is, has been; answers whether one was.
    bool AwaitBatchWritten();

    VantrelStore& Store() { return store_; }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct Pending {
        bool cleared = false;
        std::vector<DownloadEntryList::EntryRef> added;
        std::vector<DownloadEntryList::EntryRef> changed;
        std::vector<ArchiveRecord> fetched;
    };

    void WriteEvery();
    // Under mutex_.
    std::size_t PendingChanges() const;
    bool BatchDue() const;
    void WakeWriterWhenDue();
    // Takes the pending changes, no more than addedLimit added entries, and writes them.
    bool FlushTaking(std::size_t addedLimit, bool everything);
    // Back into the pending changes, ahead of those recorded meanwhile.
    void GiveBack(Pending taken);
    // Under mutex_: the first added entry neither stored nor being written.
    void UpdateStoredBelow();
    // The written records leave unstored_, unless a later fetch of the picture replaced them.
    void Stored(const std::vector<ArchiveRecord>& written);

    VantrelStore& store_;
    std::mutex mutex_;
    Pending pending_;
    uint64_t generation_ = 0;
    // the list index of the first added entry of the batch being written
    std::size_t writingFrom_ = kNone;
    std::atomic<std::size_t> storedBelow_{kNone};
    // under mutex_: the last fetch of each picture pending or being written, by its address
    std::map<std::u16string, ArchiveRecord, std::less<>> unstored_;
    // one batch at a time, so batches reach the store in the order they were taken
    std::mutex flushMutex_;
    // under mutex_: a batch was taken and is being written
    bool writing_ = false;
    std::condition_variable batchWritten_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread writer_;
};
