#pragma once

#include <string>

#include "download/queued_picture.h"

// A picture for the queue as the album view hands it over, fetched from url, without a referer.
inline QueuedPicture QueuedAt(const std::u16string& url, const std::u16string& description = u"d",
                              const std::u16string& album = u"album",
                              const std::u16string& bar = u"bar") {
    return {.picture = {.pictureId = {},
                        .description = description,
                        .mediumUrl = u"m",
                        .pictureUrl = url,
                        .albumTitle = album},
            .barName = bar,
            .referer = {},
            .albumId = {}};
}
