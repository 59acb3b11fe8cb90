#pragma once

#include <string>
#include <vector>

#include "site/album_record.h"

// The albums of a page that the window's list shows: those with a cover, in page order. Their
// positions, counted from 1, are what --album takes.
std::vector<AlbumRecord> ShownAlbums(const std::vector<AlbumRecord>& page);

// One line per album, columns aligned: position, album id, picture count, title; then the totals
// line as the window's album view shows it.
std::u16string AlbumTable(const std::vector<AlbumRecord>& albums, const AlbumTotals& totals);
