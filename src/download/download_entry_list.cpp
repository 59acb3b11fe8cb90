/*
 * Stores entries in chunks of 256 slots, with one mutex guarding the chunks, the count and the
 * generation. Append fills the next slot, At shares ownership of the chunk that holds an entry,
 * and Clear gives up the list's own share.
 */
#include "download/download_entry_list.h"

#include <array>
#include <optional>

struct DownloadEntryList::Chunk {
    // A slot is optional because an entry can be neither copied nor made empty; emplace builds it
    // in place.
    std::array<std::optional<DownloadEntry>, kChunkSize> slots;
};

std::size_t DownloadEntryList::Append(const EntryTextViews& texts) {
    PackedTexts packed = DownloadEntry::Pack(texts);
    std::lock_guard lock(mutex_);
    const std::size_t index = count_;
    // True when the index opens a new chunk: with one chunk held, index 256 gives 1, which equals
    // the size.
    if (index / kChunkSize == chunks_.size()) {
        chunks_.push_back(std::make_shared<Chunk>());
    }
    chunks_[index / kChunkSize]->slots[index % kChunkSize].emplace(std::move(packed), index,
                                                                   generation_);
    // Raised last, so the count never covers a slot whose entry failed to build.
    ++count_;
    return index;
}

// The caller holds the mutex and has checked the index against the count.
DownloadEntry* DownloadEntryList::Locate(std::size_t index) const {
    return &*chunks_[index / kChunkSize]->slots[index % kChunkSize];
}

DownloadEntryList::EntryRef DownloadEntryList::At(std::size_t index) const {
    std::lock_guard lock(mutex_);
    if (index >= count_) {
        return nullptr;
    }
    // shares ownership of the whole chunk, so the entry outlives a Clear
    return EntryRef(chunks_[index / kChunkSize], Locate(index));
}

std::size_t DownloadEntryList::Count() const {
    std::lock_guard lock(mutex_);
    return count_;
}

void DownloadEntryList::Clear() {
    // Declared outside the locked block, so chunks are destroyed after the mutex is free.
    std::vector<std::shared_ptr<Chunk>> released;
    {
        std::lock_guard lock(mutex_);
        released.swap(chunks_);
        count_ = 0;
        // Makes older RowRefs stale, even where their index is in use again.
        ++generation_;
    }
}

uint64_t DownloadEntryList::Generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}
