#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "site/album_record.h"
#include "site/picture_record.h"

class WebClient;

// Where queued pictures go: the picture and the album it belongs to, one call per picture.
using QueuePicture = std::function<void(const PictureRecord& picture, const AlbumRecord& album)>;
// Asked before every picture and page; true ends the queueing there.
using QueueingStopped = std::function<bool()>;

// Reads up to limit pictures of the album's picture lists and queues each, in list order.
void QueueAlbum(WebClient& client, const AlbumRecord& album, std::int32_t limit,
                const QueuePicture& queue, const QueueingStopped& stopped);

// The one-key run of wanted pictures from the bar's first albums on: page after page from 1,
// each album with a cover whole, until the album that reaches wanted, of which only the rest.
// Pages are read while fewer than wanted are taken and the album total says more albums follow;
// the first page without albums ends it. albums holds the last page read; totals are kept as the
// pages state them. False when the first page got no answer from the site.
bool QueueOneKey(WebClient& client, const std::u16string& barName, std::int32_t wanted,
                 std::vector<AlbumRecord>& albums, AlbumTotals& totals, const QueuePicture& queue,
                 const QueueingStopped& stopped);
