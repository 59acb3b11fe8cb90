#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "download/download_entry_list.h"
#include "download/queue_sink.h"
#include "download/row_change_set.h"
#include "download/row_status.h"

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
class QueueRows {
public:
    using EntryRef = DownloadEntryList::EntryRef;

    void SetSink(IQueueSink* sink) { changes_.SetSink(sink); }

    std::size_t Add(EntryTexts texts);
    EntryRef At(std::size_t index) const { return list_.At(index); }
    std::size_t Count() const { return list_.Count(); }
    void Clear();

    // The row report: rewrites cells 2 to 6, and cell 7 for Done and Failed.
    void UpdateRow(DownloadEntry& entry, int64_t bytesDone, int64_t totalBytes, RowStatus status,
                   const std::u16string& target, double elapsedSeconds);
    // The same for the row of a sequence number; nothing when the row does not exist.
    void UpdateRow(int sequenceNumber, int64_t bytesDone, int64_t totalBytes, RowStatus status,
                   const std::u16string& target, double elapsedSeconds);
    void ResetRow(DownloadEntry& entry);

    // Empty for a row that does not exist.
    std::u16string CellText(std::size_t row, int column) const;
    RowChanges TakeChanges();

private:
    DownloadEntryList list_;
    RowChangeSet changes_;
};
