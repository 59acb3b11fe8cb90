#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What a run learned of one album folder, for the album.json beside its pictures.
struct AlbumRecordEntry {
    std::u16string description;
    std::u16string address;
    // the picture's file, anywhere; the record names it only when it lies in the album folder
    std::u16string path;
    int64_t size = 0;
    int64_t fetchedAt = 0;  // seconds since the epoch
    bool skipped = false;   // found fetched before, not fetched by this run
};

struct AlbumRecordUpdate {
    std::u16string bar;
    std::u16string albumId;  // empty when the run did not learn it
    std::u16string title;
    std::u16string address;
    std::vector<AlbumRecordEntry> pictures;
};

enum class AlbumRecordWrite {
    Written,
    // an album.json that is not such a record (not JSON, or of another shape) is the user's
    // file: it is left as it is
    LeftAlone,
    Failed,
};

inline constexpr char16_t kAlbumRecordName[] = u"album.json";

// Merges update into folder's album.json (a picture already recorded under the same address is
// replaced, the rest kept in their order) and writes the whole record under a temporary name
// that is then renamed over the old one, so the file is always either the old or the new record.
AlbumRecordWrite WriteAlbumRecord(const std::u16string& folder, const AlbumRecordUpdate& update);
