/*
 * Holds the entry list and passes its changes on to two takers: the change set the view empties,
 * and the journal, when one is set. A report is first written into the row and then recorded for
 * both through Changed; the view later takes the row numbers and rereads the cells. Appends and
 * clears hold journalOrder_ across list and journal, and StoreBefore takes the same lock to wait
 * for an append still under way. Restored entries bypass the journal.
 */
#include "download/queue_rows.h"

#include <algorithm>

#include "download/queue_journal.h"

std::size_t QueueRows::Add(const EntryTextViews& texts) {
    std::size_t index = 0;
    {
        std::lock_guard order(journalOrder_);
        // a fresh row already holds the waiting report: nothing to write
        index = list_.Append(texts);
        if (journal_ != nullptr) {
            journal_->EntryAdded(list_.At(index));
        }
        // Raised only once the journal has the entry: whoever reads 8 here knows that StoredBelow
        // already takes account of index 7.
        journaled_.store(index + 1, std::memory_order_release);
    }
    changes_.RowsAppended();
    return index;
}

void QueueRows::StoreBefore(std::size_t index, StoreAhead& ahead) {
    if (journal_ == nullptr || ahead.failed) {
        return;
    }
    if (index >= journaled_.load(std::memory_order_acquire)) {
        // the entry is in the list, its add still on its way to the journal: it is there once
        // the adding thread lets go
        std::lock_guard order(journalOrder_);
    }
    while (!ahead.failed && index >= journal_->StoredBelow()) {
        // the batch being written holds the oldest entries not stored; a batch of the run's own
        // would queue behind the writer, which may take batch after batch before it gets a turn
        if (journal_->AwaitBatchWritten()) {
            continue;
        }
        ahead.failed = !journal_->FlushAdded(ahead.chunk);
        // With nothing stored and index 100 wanted, the first save covers 0 to 63 and the second,
        // of 128, reaches it. The size doubles up to 4096 and then stays there.
        ahead.chunk = std::min(ahead.chunk * 2, StoreAhead::kLargestChunk);
    }
}

std::size_t QueueRows::Restore(const EntryTextViews& texts, EntryState state,
                               const DownloadRow::Report& report, const std::u16string& target,
                               const FailureReason& failure) {
    const std::size_t index = list_.Append(texts);
    EntryRef entry = list_.At(index);
    entry->SetState(state);
    entry->Row().Restore(report, target, failure);
    changes_.RowsAppended();
    return index;
}

void QueueRows::Clear() {
    {
        std::lock_guard order(journalOrder_);
        list_.Clear();
        journaled_.store(0, std::memory_order_release);
        if (journal_ != nullptr) {
            // Read after the clear, so the journal gets the generation that the next entries will
            // carry.
            journal_->ListCleared(list_.Generation());
        }
    }
    changes_.ListCleared();
}

void QueueRows::Changed(DownloadEntry& entry) {
    changes_.RowChanged(entry);
    // The view is told each time, but the journal only when the row was not already marked as
    // unsaved, which keeps frequent reports cheap.
    if (journal_ == nullptr || !entry.Row().MarkUnsaved()) {
        return;
    }
    // the entry's own place, unless the list was cleared since
    EntryRef ref = list_.At(entry.Index());
    if (ref.get() == &entry) {
        journal_->RowChanged(std::move(ref));
    }
}

void QueueRows::UpdateRow(DownloadEntry& entry, int64_t bytesDone, int64_t totalBytes,
                          RowStatus status, const std::u16string& target, double elapsedSeconds) {
    // The row is written before it is recorded: a batch lowers the flag and then reads the row, so
    // a mark set first could be spent on the old numbers.
    entry.Row().Write({bytesDone, totalBytes, status, elapsedSeconds}, target);
    Changed(entry);
}

void QueueRows::UpdateRow(int sequenceNumber, int64_t bytesDone, int64_t totalBytes,
                          RowStatus status, const std::u16string& target, double elapsedSeconds) {
    // Sequence numbers start at 1, for index 0; a zero or negative one would turn into a huge
    // index below.
    if (sequenceNumber < 1) {
        return;
    }
    if (EntryRef entry = list_.At(static_cast<std::size_t>(sequenceNumber) - 1)) {
        UpdateRow(*entry, bytesDone, totalBytes, status, target, elapsedSeconds);
    }
}

void QueueRows::FailRow(DownloadEntry& entry, int64_t bytesDone, int64_t totalBytes,
                        const std::u16string& target, double elapsedSeconds,
                        const FailureReason& reason) {
    entry.Row().Fail({bytesDone, totalBytes, RowStatus::Failed, elapsedSeconds}, target, reason);
    Changed(entry);
}

void QueueRows::ResetRow(DownloadEntry& entry) {
    entry.Row().Reset();
    Changed(entry);
}

void QueueRows::ShowRetry(DownloadEntry& entry, int attempt, int attempts, double elapsedSeconds) {
    // Starting from the last report keeps its byte counts. Reading and writing back is sound
    // because one task at a time writes an entry's row.
    DownloadRow::Report report = entry.Row().LastReport();
    report.status = RowStatus::Retrying;
    report.attempt = attempt;
    report.attempts = attempts;
    report.elapsedSeconds = elapsedSeconds;
    entry.Row().Write(report, {});
    Changed(entry);
}

std::u16string QueueRows::CellText(std::size_t row, int column) const {
    EntryRef entry = list_.At(row);
    return entry ? entry->CellText(column) : std::u16string();
}

RowProgress QueueRows::Progress(std::size_t row) const {
    EntryRef entry = list_.At(row);
    return entry ? entry->Row().Progress() : RowProgress();
}

FailureReason QueueRows::Failure(std::size_t row) const {
    EntryRef entry = list_.At(row);
    return entry ? entry->Row().Failure() : FailureReason();
}

RowChanges QueueRows::TakeChanges() {
    RowChangeSet::Taken taken = changes_.Take();
    RowChanges result;
    result.reset = taken.reset;
    list_.ForEach(taken.rows, [&result](DownloadEntry& entry) {
        // Lowered before the view reads the cells, so a change made after this is recorded for the
        // next take.
        entry.Row().ClearDirty();
        result.changedRows.push_back(entry.Index());
    });
    result.rowCount = list_.Count();
    return result;
}
