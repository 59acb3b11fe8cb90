/*
 * Rows and the reset flag gather under mutex_ until Take swaps them out, while pending_ holds
 * Notify to one sink call between takes.
 */
#include "download/row_change_set.h"

void RowChangeSet::SetSink(IQueueSink* sink) {
    sink_.store(sink, std::memory_order_release);
    // A Notify that found no sink has already raised pending_, so later changes would stay silent
    // without this call.
    if (sink != nullptr && pending_.load(std::memory_order_seq_cst)) {
        sink->RowChangesPending();
    }
}

void RowChangeSet::RowChanged(DownloadEntry& entry) {
    if (!entry.Row().MarkDirty()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // The generation goes along because an index can belong to another entry after a clear.
        rows_.push_back({entry.Index(), entry.Generation()});
    }
    Notify();
}

void RowChangeSet::ListCleared() {
    {
        std::lock_guard lock(mutex_);
        reset_ = true;
    }
    Notify();
}

RowChangeSet::Taken RowChangeSet::Take() {
    // lowered first: a change recorded from here on asks the view again
    pending_.store(false, std::memory_order_seq_cst);
    Taken taken;
    std::lock_guard lock(mutex_);
    taken.rows.swap(rows_);
    taken.reset = reset_;
    reset_ = false;
    return taken;
}

void RowChangeSet::Notify() {
    if (pending_.exchange(true, std::memory_order_seq_cst)) {
        return;
    }
    if (IQueueSink* sink = sink_.load(std::memory_order_acquire)) {
        sink->RowChangesPending();
    }
}
