#pragma once

#include "download/download_entry.h"
#include "store/stored_entry.h"

// An entry and its row as the store keeps them.
StoredEntry StoredEntryOf(const DownloadEntry& entry);
StoredReport StoredReportOf(const DownloadEntry& entry);

EntryTexts EntryTextsOf(StoredEntry&& stored);
// The state a stored entry comes back in: Finished with its last report when it ended with a
// final one; otherwise Waiting with the row of a fresh entry, so the next start fetches it.
struct RestoredRow {
    EntryState state = EntryState::Waiting;
    DownloadRow::Report report;
    std::u16string target;
    // None unless the row failed; a row stored before reasons were kept has none
    FailureReason failure;
};
RestoredRow RestoredRowOf(StoredReport&& stored);
