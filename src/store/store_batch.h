#pragma once

#include <vector>

#include "store/archive_record.h"
#include "store/stored_entry.h"

// The changes written in one transaction, applied in this order: the queue emptied, entries
// added whole, reports of stored entries rewritten, pictures recorded in the archive.
struct StoreBatch {
    bool clearQueue = false;
    std::vector<StoredEntry> added;
    std::vector<StoredReport> reports;
    std::vector<ArchiveRecord> fetched;

    bool Empty() const {
        return !clearQueue && added.empty() && reports.empty() && fetched.empty();
    }
};
