#pragma once

#include <string>

// One picture of an album's picture list.
struct PictureRecord {
    std::u16string pictureId;
    std::u16string description;
    std::u16string mediumUrl;
    std::u16string pictureUrl;  // always built from the picture id
    std::u16string albumTitle;

    bool operator==(const PictureRecord&) const = default;
};
