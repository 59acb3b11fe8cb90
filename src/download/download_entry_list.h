#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "download/download_entry.h"

// An entry's place, valid while the list has not been cleared since.
struct RowRef {
    std::size_t index;
    uint64_t generation;
};

// The queue's entries in the order they were added. Entries live in fixed chunks, so appending
// never moves one; a reference taken with At keeps its entry alive after the list is cleared, so a
// running task never loses the entry it works on. Every operation may be called from any thread.
class DownloadEntryList {
public:
    using EntryRef = std::shared_ptr<DownloadEntry>;

    // Answers the new entry's index.
    std::size_t Append(const EntryTextViews& texts);
    // Null when there is no entry at the index.
    EntryRef At(std::size_t index) const;
    std::size_t Count() const;
    // Calls visit, under the list's lock, with every entry that rows name and that still exists.
    template <class Visit>
    void ForEach(const std::vector<RowRef>& rows, Visit visit) const;
    // Empties the list and starts a new generation of entries.
    void Clear();
    uint64_t Generation() const;

private:
    static constexpr std::size_t kChunkSize = 256;
    struct Chunk;

    DownloadEntry* Locate(std::size_t index) const;

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Chunk>> chunks_;
    std::size_t count_ = 0;
    uint64_t generation_ = 0;
};

template <class Visit>
void DownloadEntryList::ForEach(const std::vector<RowRef>& rows, Visit visit) const {
    std::lock_guard lock(mutex_);
    for (const RowRef& row : rows) {
        if (row.generation == generation_ && row.index < count_) {
            visit(*Locate(row.index));
        }
    }
}
