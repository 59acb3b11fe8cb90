#pragma once

#include <string>

#include "site/picture_record.h"

// A picture as the queue takes it: its record, the bar it belongs to, and the address its page was
// read from, sent as the referer (empty for none).
struct QueuedPicture {
    PictureRecord picture;
    std::u16string barName;
    std::u16string referer;
    // the album the picture is of, for the album.json of its folder (empty when unknown)
    std::u16string albumId;

    bool operator==(const QueuedPicture&) const = default;
};
