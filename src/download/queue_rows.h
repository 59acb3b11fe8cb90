#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "download/download_entry_list.h"
#include "download/queue_sink.h"
#include "download/row_change_set.h"
#include "download/row_progress.h"
#include "download/row_status.h"
#include "net/transfer_failure.h"

// What the view learns at one take: after a reset it rereads every row; otherwise rows below
// rowCount that it does not know yet were appended and changedRows were rewritten.
struct RowChanges {
    bool reset = false;
    std::size_t rowCount = 0;
    std::vector<std::size_t> changedRows;
};

// The entries with their rows, and the record of which rows the view has still to repaint.
// Thread rules: any thread may add, read and update; a row is written by the one task working on
// its entry (and by the thread that adds it); only the view takes changes.
class QueueJournal;

// What one run has stored ahead of its fetches: the next chunk's size, and whether a save failed,
// after which the run fetches without waiting for the store, as it would without one.
struct StoreAhead {
    static constexpr std::size_t kLargestChunk = 4096;
    std::size_t chunk = 64;
    bool failed = false;
};

class QueueRows {
public:
    using EntryRef = DownloadEntryList::EntryRef;

    void SetSink(IQueueSink* sink) { changes_.SetSink(sink); }
    // Set before the rows are shared, never changed after; null keeps nothing.
    void SetJournal(QueueJournal* journal) { journal_ = journal; }

    std::size_t Add(const EntryTextViews& texts);
    // Appends an entry as it was stored, without recording it as a change.
    std::size_t Restore(const EntryTextViews& texts, EntryState state,
                        const DownloadRow::Report& report, const std::u16string& target,
                        const FailureReason& failure);
    EntryRef At(std::size_t index) const { return list_.At(index); }
    std::size_t Count() const { return list_.Count(); }
    void Clear();
    // Stores the entry at index and every entry added before it, unless they are stored: a run
    // calls it before it fetches the entry. The oldest unstored entries go in chunks that grow
    // with each save of the same run, so the first fetch waits for a few entries, not the queue.
    void StoreBefore(std::size_t index, StoreAhead& ahead);

    // The row report: rewrites cells 2 to 6, and cell 7 for Done and Failed.
    void UpdateRow(DownloadEntry& entry, int64_t bytesDone, int64_t totalBytes, RowStatus status,
                   const std::u16string& target, double elapsedSeconds);
    // The same for the row of a sequence number; nothing when the row does not exist.
    void UpdateRow(int sequenceNumber, int64_t bytesDone, int64_t totalBytes, RowStatus status,
                   const std::u16string& target, double elapsedSeconds);
    // A final Failed report; the row keeps the reason until its next final report or reset.
    void FailRow(DownloadEntry& entry, int64_t bytesDone, int64_t totalBytes,
                 const std::u16string& target, double elapsedSeconds, const FailureReason& reason);
    void ResetRow(DownloadEntry& entry);
    // "重试 attempt/attempts" in the progress cell; the other cells keep the last report's.
    void ShowRetry(DownloadEntry& entry, int attempt, int attempts, double elapsedSeconds);

    // Empty for a row that does not exist.
    std::u16string CellText(std::size_t row, int column) const;
    // A Waiting row's numbers for a row that does not exist.
    RowProgress Progress(std::size_t row) const;
    // None for a row that does not exist or has not failed.
    FailureReason Failure(std::size_t row) const;
    RowChanges TakeChanges();

private:
    void Changed(DownloadEntry& entry);

    DownloadEntryList list_;
    RowChangeSet changes_;
    QueueJournal* journal_ = nullptr;
    // an append and a clear reach the journal in the order they reached the list
    std::mutex journalOrder_;
    // entries of the list whose add has reached the journal
    std::atomic<std::size_t> journaled_{0};
};
