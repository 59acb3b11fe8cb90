#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "download/download_row.h"
#include "download/packed_texts.h"

enum class EntryState : int32_t { Waiting = 0, Downloading = 1, Finished = 2 };

// The six texts an entry keeps of its queued picture, in their order.
enum class EntryText { MediumUrl, PictureUrl, Description, AlbumTitle, BarName, Referer };
struct EntryTexts {
    std::u16string mediumUrl;
    std::u16string pictureUrl;
    std::u16string description;
    std::u16string albumTitle;
    std::u16string barName;
    std::u16string referer;
};

// The same texts as the caller holds them, for packing without a copy of each first.
struct EntryTextViews {
    EntryTextViews(std::u16string_view medium, std::u16string_view picture,
                   std::u16string_view what, std::u16string_view album, std::u16string_view bar,
                   std::u16string_view from)
        : mediumUrl(medium),
          pictureUrl(picture),
          description(what),
          albumTitle(album),
          barName(bar),
          referer(from) {}
    // implicit: entries are still added from whole texts too
    EntryTextViews(const EntryTexts& texts)
        : EntryTextViews(texts.mediumUrl, texts.pictureUrl, texts.description, texts.albumTitle,
                         texts.barName, texts.referer) {}

    std::u16string_view mediumUrl, pictureUrl, description, albumTitle, barName, referer;
};

// One queued picture and its row. The texts never change once the entry is added; the state is
// written only by the task that holds the entry's claim, and at most one task holds it.
class DownloadEntry {
public:
    // Packing is kept apart so that a list can do it before it takes its lock.
    static PackedTexts Pack(const EntryTextViews& texts);
    DownloadEntry(PackedTexts texts, std::size_t index, uint64_t generation)
        : texts_(std::move(texts)), index_(index), generation_(generation) {}
    DownloadEntry(const DownloadEntry&) = delete;
    DownloadEntry& operator=(const DownloadEntry&) = delete;

    // The texts are kept packed: each read makes copies, so read only the one needed.
    EntryTexts Texts() const;
    std::u16string Text(EntryText which) const;
    std::size_t Index() const { return index_; }
    int SequenceNumber() const { return static_cast<int>(index_) + 1; }
    // Which filling of the list the entry belongs to; a cleared list starts a new one.
    uint64_t Generation() const { return generation_; }

    EntryState State() const { return state_.load(std::memory_order_acquire); }
    void SetState(EntryState state) { state_.store(state, std::memory_order_release); }

    // Taken when a task is made for the entry, given back when that task is destroyed.
    bool TryClaim() { return !claimed_.exchange(true, std::memory_order_acq_rel); }
    void ReleaseClaim() { claimed_.store(false, std::memory_order_release); }
    bool IsClaimed() const { return claimed_.load(std::memory_order_acquire); }

    DownloadRow& Row() { return row_; }
    const DownloadRow& Row() const { return row_; }
    std::u16string CellText(int column) const;

private:
    const PackedTexts texts_;
    const std::size_t index_;
    const uint64_t generation_;
    std::atomic<EntryState> state_{EntryState::Waiting};
    std::atomic<bool> claimed_{false};
    DownloadRow row_;
};
