#include "download/queue_journal.h"

#include "download/stored_rows.h"
#include "store/vantrel_store.h"

QueueJournal::QueueJournal(VantrelStore& store)
    : store_(store), writer_([this] { WriteEvery(); }) {}

QueueJournal::~QueueJournal() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    Flush();
}

void QueueJournal::WriteEvery() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (wake_.wait_for(lock, kBatchInterval, [this] { return stopping_; })) {
            break;
        }
        lock.unlock();
        Flush();
        lock.lock();
    }
}

void QueueJournal::EntryAdded(DownloadEntryList::EntryRef entry) {
    // later changes before the batch need no record of their own: the batch reads the entry then
    entry->Row().MarkUnsaved();
    std::lock_guard lock(mutex_);
    if (entry->Generation() == generation_) {
        pending_.added.push_back(std::move(entry));
    }
}

void QueueJournal::RowChanged(DownloadEntryList::EntryRef entry) {
    std::lock_guard lock(mutex_);
    if (entry->Generation() == generation_) {
        pending_.changed.push_back(std::move(entry));
    }
}

void QueueJournal::ListCleared(uint64_t generation) {
    std::lock_guard lock(mutex_);
    generation_ = generation;
    pending_.cleared = true;
    pending_.added.clear();
    pending_.changed.clear();
}

void QueueJournal::PictureFetched(ArchiveRecord record) {
    std::lock_guard lock(mutex_);
    pending_.fetched.push_back(std::move(record));
}

bool QueueJournal::Flush() {
    std::lock_guard flushing(flushMutex_);
    Pending taken;
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        taken.cleared = pending_.cleared;
        taken.added.swap(pending_.added);
        taken.changed.swap(pending_.changed);
        pending_.cleared = false;
        generation = generation_;
    }
    StoreBatch batch;
    batch.clearQueue = taken.cleared;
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
    {
        std::lock_guard lock(mutex_);
        taken.fetched.swap(pending_.fetched);
    }
    batch.fetched = taken.fetched;
    if (store_.Write(batch)) {
        return true;
    }
    GiveBack(std::move(taken));
    return false;
}

void QueueJournal::GiveBack(Pending taken) {
    std::lock_guard lock(mutex_);
    pending_.cleared = pending_.cleared || taken.cleared;
    for (auto* list : {&taken.added, &taken.changed}) {
        for (const auto& entry : *list) {
            entry->Row().MarkUnsaved();
        }
    }
    taken.added.insert(taken.added.end(), pending_.added.begin(), pending_.added.end());
    taken.changed.insert(taken.changed.end(), pending_.changed.begin(), pending_.changed.end());
    taken.fetched.insert(taken.fetched.end(), pending_.fetched.begin(), pending_.fetched.end());
    pending_.added = std::move(taken.added);
    pending_.changed = std::move(taken.changed);
    pending_.fetched = std::move(taken.fetched);
}
