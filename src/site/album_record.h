#pragma once

#include <cstdint>
#include <string>

// One album as an album list page shows it.
struct AlbumRecord {
    std::u16string barName;
    std::u16string albumId;  // taken unchanged from the page, never read as a number
    std::u16string coverUrl;
    std::int32_t pictureCount = 0;
    std::u16string title;  // "【无】" when the page gives an empty one

    bool operator==(const AlbumRecord&) const = default;
};

// A bar's totals as stated by its album pages; a page that states none leaves them unchanged.
struct AlbumTotals {
    std::int32_t albumTotal = 0;
    std::int32_t pageCount = 0;
};
