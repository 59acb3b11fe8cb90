/*
 * Turns albums into queued pictures. QueueOneKey reads album pages one by one and passes each
 * chosen album to QueueAlbum, which hands its pictures to the queue callback. The wanted number is
 * counted down by the picture counts the list pages state, not by the pictures actually queued.
 */
#include "site/album_queueing.h"

#include "site/album_page.h"
#include "site/picture_list.h"

void QueueAlbum(WebClient& client, const AlbumRecord& album, std::int32_t limit,
                const QueuePicture& queue, const QueueingStopped& stopped) {
    ReadAlbumPictures(client, album, limit, [&](const std::vector<PictureRecord>& page) {
        for (const PictureRecord& picture : page) {
            if (stopped()) {
                return;
            }
            queue(picture, album);
        }
    });
}

bool QueueOneKey(WebClient& client, const std::u16string& barName, std::int32_t wanted,
                 std::vector<AlbumRecord>& albums, AlbumTotals& totals, const QueuePicture& queue,
                 const QueueingStopped& stopped) {
    std::int32_t taken = 0;
    std::int32_t page = 1;
    bool reached = false;
    do {
        const bool answered = ReadAlbumPage(client, page, barName, albums, totals);
        if (page == 1) {
            reached = answered;
        }
        // the album total may be absurd: the bar's albums end at its first empty page
        if (albums.empty()) {
            break;
        }
        for (const AlbumRecord& album : albums) {
            if (album.coverUrl.empty()) {
                continue;
            }
            const std::int32_t remaining = wanted - taken;
            // With 100 wanted and albums of 60 and 70, the first goes whole, then remaining is 40
            // and the second gives 40. That makes taken equal wanted, which also ends the page
            // loop.
            if (remaining <= album.pictureCount) {
                QueueAlbum(client, album, remaining, queue, stopped);
                taken += remaining;
                break;
            }
            QueueAlbum(client, album, album.pictureCount, queue, stopped);
            taken += album.pictureCount;
        }
        // From here page - 1 pages are read: for 61 albums, 60 < 61 asks for a third page and 90
        // stops.
        ++page;
    } while (!stopped() && std::int64_t{page - 1} * kAlbumsPerPage < totals.albumTotal &&
             taken < wanted);
    return reached;
}
