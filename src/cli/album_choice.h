#pragma once

#include <optional>
#include <string>
#include <vector>

#include "site/album_record.h"

struct AlbumChoice {
    std::vector<AlbumRecord> albums;
    std::u16string unknown;  // the first value that names no album of the page
};

// The albums named by id or by position (from 1) among the shown ones, in the order named; an
// id wins over a position. No names: every shown album.
AlbumChoice ChooseAlbums(const std::vector<AlbumRecord>& shown,
                         const std::vector<std::u16string>& names);
