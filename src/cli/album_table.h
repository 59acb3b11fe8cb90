#pragma once

#include <string>
#include <vector>

#include "settings/ui_language.h"
#include "site/album_record.h"

// The albums of a page that the window's list shows: those with a cover, in page order. Their
// positions, counted from 1, are what --album takes.
std::vector<AlbumRecord> ShownAlbums(const std::vector<AlbumRecord>& page);

// One line per album, columns aligned: position, album id, picture count, title; then the totals
// line. The headings and the totals are the window's album view's in that language; the rows are
// the site's, the same in both.
std::u16string AlbumTable(const std::vector<AlbumRecord>& albums, const AlbumTotals& totals,
                          UiLanguage language);
