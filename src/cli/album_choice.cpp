/*
 * Resolves the album names of a command line against the shown albums, trying each name first as
 * an id and then as a position. Picks are gathered in the order named; the first name that fits
 * neither empties them and ends the search, so the caller gets a full choice or the name that
 * failed, not a mix of both.
 */
#include "cli/album_choice.h"

#include <algorithm>

namespace {

// A position is a plain decimal number from 1 to count; anything else is none.
std::optional<std::size_t> Position(const std::u16string& name, std::size_t count) {
    // Nine digits keep the sum below 10^9, so it cannot overflow even a 32-bit size_t. Leading
    // zeros are accepted: 007 is 7.
    if (name.empty() || name.size() > 9) {
        return std::nullopt;
    }
    std::size_t position = 0;
    for (const char16_t c : name) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        position = position * 10 + static_cast<std::size_t>(c - u'0');
    }
    if (position < 1 || position > count) {
        return std::nullopt;
    }
    return position;
}

}  // namespace

AlbumChoice ChooseAlbums(const std::vector<AlbumRecord>& shown,
                         const std::vector<std::u16string>& names) {
    AlbumChoice choice;
    if (names.empty()) {
        choice.albums = shown;
        return choice;
    }
    for (const std::u16string& name : names) {
        const auto byId =
            std::find_if(shown.begin(), shown.end(),
                         [&name](const AlbumRecord& album) { return album.albumId == name; });
        const AlbumRecord* album = nullptr;
        if (byId != shown.end()) {
            album = &*byId;
        } else if (const auto position = Position(name, shown.size())) {
            // Position has checked the range, so the index is valid: with three albums shown, 3
            // reads shown[2].
            album = &shown[*position - 1];
        } else {
            choice.albums.clear();
            choice.unknown = name;
            return choice;
        }
        // an album named twice is still downloaded once, as a ticked row is
        if (std::find(choice.albums.begin(), choice.albums.end(), *album) == choice.albums.end()) {
            choice.albums.push_back(*album);
        }
    }
    return choice;
}
