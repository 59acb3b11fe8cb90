#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "site/album_record.h"

class WebClient;

inline constexpr std::int32_t kAlbumsPerPage = 30;

// The bar name goes in as held; the HTTP client percent-encodes it when it sends the request.
std::u16string AlbumPageUrl(std::int32_t page, std::u16string_view barName);

// The album's own page on the forum, where its page's link points.
std::u16string AlbumUrl(std::u16string_view albumId);

// 30 albums a page, rounded up; 0 for a total of 0 or less.
std::int32_t AlbumPageCount(std::int32_t albumTotal);

// Clears records, fetches page n of the bar and scans it when it arrived whole. False when no
// response head arrived: the site was not reached or did not answer.
bool ReadAlbumPage(WebClient& client, std::int32_t page, const std::u16string& barName,
                   std::vector<AlbumRecord>& records, AlbumTotals& totals);

// After the bar's first page: it lists no album and states no albums, or none was stated.
bool BarHasNoAlbums(const std::vector<AlbumRecord>& records, const AlbumTotals& totals);

// Appends one record per album of the page text; totals change only when the page states them.
void ScanAlbumPage(std::u16string_view text, const std::u16string& barName,
                   std::vector<AlbumRecord>& records, AlbumTotals& totals);
