/*
 * Gathers the queue's changes under mutex_ and writes them to the store in batches, from the
 * writer thread or from a caller that flushes. A flush moves the pending changes out under the
 * lock, reads the rows and writes without it, then either publishes how far the list is stored or
 * puts the changes back. flushMutex_ is held for the whole batch and is taken before mutex_, not
 * after it. The generation tells entries of the current list from those of a cleared one, which
 * are dropped.
 */
#include "download/queue_journal.h"

#include <algorithm>

#include "download/stored_rows.h"
#include "store/vantrel_store.h"

// The thread uses the other members as soon as it starts, so writer_ must stay the last one
// declared: by then they are all constructed.
QueueJournal::QueueJournal(VantrelStore& store)
    : store_(store), writer_([this] { WriteEvery(); }) {}

QueueJournal::~QueueJournal() {
    {
        // Set under the mutex, or the writer could test its condition, miss the wake-up and sleep
        // on for the rest of the interval.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    // The writer leaves its loop without writing, so what is still pending goes out here, after
    // the join.
    Flush();
}

void QueueJournal::WriteEvery() {
    std::unique_lock lock(mutex_);
    bool failed = false;
    while (!stopping_) {
        // after a failure the changes wait the whole interval: a broken store is not hammered
        wake_.wait_for(lock, kBatchInterval,
                       [this, failed] { return stopping_ || (!failed && BatchDue()); });
        if (stopping_) {
            break;
        }
        // FlushTaking locks mutex_ itself, so keeping it here would deadlock; recorders also stay
        // free during the write.
        lock.unlock();
        // a run waiting to store the entries it fetches next waits for one batch, not the queue
        failed = !FlushTaking(kBatchChanges, true);
        lock.lock();
    }
}

// A clearing is not counted: with no other changes it waits for the interval or for a flush.
std::size_t QueueJournal::PendingChanges() const {
    return pending_.added.size() + pending_.changed.size() + pending_.fetched.size();
}

bool QueueJournal::BatchDue() const {
    return PendingChanges() >= kBatchChanges;
}

void QueueJournal::WakeWriterWhenDue() {
    // once, as the bound is reached; the writer keeps going while a batch stays due
    if (PendingChanges() == kBatchChanges) {
        wake_.notify_one();
    }
}

void QueueJournal::EntryAdded(DownloadEntryList::EntryRef entry) {
    // later changes before the batch need no record of their own: the batch reads the entry then
    entry->Row().MarkUnsaved();
    std::lock_guard lock(mutex_);
    if (entry->Generation() == generation_) {
        pending_.added.push_back(std::move(entry));
        UpdateStoredBelow();
        WakeWriterWhenDue();
    }
}

void QueueJournal::RowChanged(DownloadEntryList::EntryRef entry) {
    std::lock_guard lock(mutex_);
    if (entry->Generation() == generation_) {
        pending_.changed.push_back(std::move(entry));
        WakeWriterWhenDue();
    }
}

// The fetched records stay pending, since they belong to the archive and not to the list being
// emptied.
void QueueJournal::ListCleared(uint64_t generation) {
    std::lock_guard lock(mutex_);
    generation_ = generation;
    pending_.cleared = true;
    pending_.added.clear();
    pending_.changed.clear();
    UpdateStoredBelow();
}

void QueueJournal::PictureFetched(ArchiveRecord record) {
    std::lock_guard lock(mutex_);
    // Copied here before the move below, because lookups need the record until its batch is
    // stored.
    unstored_.insert_or_assign(record.pictureUrl, record);
    pending_.fetched.push_back(std::move(record));
    WakeWriterWhenDue();
}

// A record leaves unstored_ only after its batch is written, so asking here first and the store
// second cannot miss it in between.
std::optional<ArchiveRecord> QueueJournal::FindFetched(std::u16string_view pictureUrl) {
    {
        std::lock_guard lock(mutex_);
        const auto unstored = unstored_.find(pictureUrl);
        if (unstored != unstored_.end()) {
            return unstored->second;
        }
    }
    return store_.FindInArchive(pictureUrl);
}

// Runs under mutex_. If a picture's record is being written with one file while a later fetch has
// put another file under the same address, the comparison fails and the newer record stays until
// its own batch.
void QueueJournal::Stored(const std::vector<ArchiveRecord>& written) {
    for (const ArchiveRecord& record : written) {
        const auto unstored = unstored_.find(record.pictureUrl);
        if (unstored != unstored_.end() && unstored->second.file == record.file &&
            unstored->second.fetchedAt == record.fetchedAt) {
            unstored_.erase(unstored);
        }
    }
}

bool QueueJournal::Flush() {
    return FlushTaking(kNone, true);
}

bool QueueJournal::FlushAdded(std::size_t count) {
    return FlushTaking(count, false);
}

bool QueueJournal::FlushTaking(std::size_t addedLimit, bool everything) {
    std::lock_guard flushing(flushMutex_);
    Pending taken;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        taken.cleared = pending_.cleared;
        pending_.cleared = false;
        // kNone is the largest size, so a full flush takes this branch. With 1500 entries waiting
        // and a limit of 1000, the other branch takes the oldest 1000 and leaves 500 in order.
        if (addedLimit >= pending_.added.size()) {
            taken.added.swap(pending_.added);
        } else {
            const auto end = pending_.added.begin() + static_cast<std::ptrdiff_t>(addedLimit);
            taken.added.assign(std::make_move_iterator(pending_.added.begin()),
                               std::make_move_iterator(end));
            pending_.added.erase(pending_.added.begin(), end);
        }
        if (everything) {
            taken.changed.swap(pending_.changed);
        }
        // Entries being written have left pending_ but are not stored yet. With 0 to 999 in the
        // batch and 1000 added meanwhile, this 0 keeps StoredBelow from rising to 1000 too early.
        writingFrom_ = taken.added.empty() ? kNone : taken.added.front()->Index();
        writing_ = true;
        generation = generation_;
    }
    StoreBatch batch;
    batch.clearQueue = taken.cleared;
    batch.added.reserve(taken.added.size());
    batch.reports.reserve(taken.changed.size());
    // the row is read after its flag is cleared, so a change meanwhile is recorded again
    for (const auto& entry : taken.added) {
        entry->Row().ClearUnsaved();
        if (entry->Generation() == generation) {
            batch.added.push_back(StoredEntryOf(*entry));
        }
    }
    for (const auto& entry : taken.changed) {
        entry->Row().ClearUnsaved();
        if (entry->Generation() == generation) {
            batch.reports.push_back(StoredReportOf(*entry));
        }
    }
    // taken after the rows: a row read as finished has its picture already recorded here
    if (everything) {
        std::lock_guard lock(mutex_);
        taken.fetched.swap(pending_.fetched);
    }
    batch.fetched = std::move(taken.fetched);
    const bool written = store_.Write(batch);
    if (!written) {
        taken.fetched = std::move(batch.fetched);
        // Given back before writingFrom_ is reset below; the other way round, StoredBelow could
        // pass entries whose write failed.
        GiveBack(std::move(taken));
    }
    {
        std::lock_guard lock(mutex_);
        if (written) {
            Stored(batch.fetched);
        }
        writingFrom_ = kNone;
        writing_ = false;
        UpdateStoredBelow();
    }
    batchWritten_.notify_all();
    return written;
}

// True says only that a batch ended, not that it was stored, so the caller has to look at
// StoredBelow again.
bool QueueJournal::AwaitBatchWritten() {
    std::unique_lock lock(mutex_);
    if (!writing_) {
        return false;
    }
    batchWritten_.wait(lock, [this] { return !writing_; });
    return true;
}

// An empty side counts as kNone and drops out of the minimum: writing from 40 with 90 pending
// gives 40, then 90 once written, and kNone when nothing is left.
void QueueJournal::UpdateStoredBelow() {
    const std::size_t pendingFrom =
        pending_.added.empty() ? kNone : pending_.added.front()->Index();
    storedBelow_.store(std::min(writingFrom_, pendingFrom), std::memory_order_release);
}

void QueueJournal::GiveBack(Pending taken) {
    std::lock_guard lock(mutex_);
    pending_.cleared = pending_.cleared || taken.cleared;
    for (auto* list : {&taken.added, &taken.changed}) {
        // entries of a list cleared meanwhile are stored no more
        std::erase_if(*list,
                      [this](const auto& entry) { return entry->Generation() != generation_; });
        for (const auto& entry : *list) {
            // The flag was lowered when the batch read the row; it is raised again because the
            // entry is pending once more.
            entry->Row().MarkUnsaved();
        }
    }
    // The older entries go in front, since UpdateStoredBelow takes the front entry's index as the
    // lowest one not stored.
    taken.added.insert(taken.added.end(), pending_.added.begin(), pending_.added.end());
    taken.changed.insert(taken.changed.end(), pending_.changed.begin(), pending_.changed.end());
    taken.fetched.insert(taken.fetched.end(), pending_.fetched.begin(), pending_.fetched.end());
    pending_.added = std::move(taken.added);
    pending_.changed = std::move(taken.changed);
    pending_.fetched = std::move(taken.fetched);
}
