#include "download/queue_rows.h"

std::size_t QueueRows::Add(EntryTexts texts) {
    // a fresh row already holds the waiting report: nothing to write
    const std::size_t index = list_.Append(std::move(texts));
    changes_.RowsAppended();
    return index;
}

void QueueRows::Clear() {
    list_.Clear();
    changes_.ListCleared();
}

void QueueRows::UpdateRow(DownloadEntry& entry, int64_t bytesDone, int64_t totalBytes,
                          RowStatus status, const std::u16string& target, double elapsedSeconds) {
    entry.Row().Write({bytesDone, totalBytes, status, elapsedSeconds}, target);
    changes_.RowChanged(entry);
}

void QueueRows::UpdateRow(int sequenceNumber, int64_t bytesDone, int64_t totalBytes,
                          RowStatus status, const std::u16string& target, double elapsedSeconds) {
    if (sequenceNumber < 1) {
        return;
    }
    if (EntryRef entry = list_.At(static_cast<std::size_t>(sequenceNumber) - 1)) {
        UpdateRow(*entry, bytesDone, totalBytes, status, target, elapsedSeconds);
    }
}

void QueueRows::ResetRow(DownloadEntry& entry) {
    entry.Row().Reset();
    changes_.RowChanged(entry);
}

std::u16string QueueRows::CellText(std::size_t row, int column) const {
    EntryRef entry = list_.At(row);
    return entry ? entry->CellText(column) : std::u16string();
}

RowChanges QueueRows::TakeChanges() {
    RowChangeSet::Taken taken = changes_.Take();
    RowChanges result;
    result.reset = taken.reset;
    list_.ForEach(taken.rows, [&result](DownloadEntry& entry) {
        entry.Row().ClearDirty();
        result.changedRows.push_back(entry.Index());
    });
    result.rowCount = list_.Count();
    return result;
}
