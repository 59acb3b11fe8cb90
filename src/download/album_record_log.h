#pragma once

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "download/album_record_file.h"

// The album records a queue's runs fill: the albums it was told of, and the pictures fetched or
// skipped since the last write, by album folder. Any thread may note and add; Write stores what
// was added in each folder's album.json, on the caller's thread.
class AlbumRecordLog {
public:
    // The album that pictures of bar and title, the album's folder, come from; called for every
    // picture queued, so the album noted last is noted again at little cost.
    void NoteAlbum(const std::u16string& bar, const std::u16string& title,
                   const std::u16string& albumId);
    void PictureEnded(const std::u16string& folder, const std::u16string& bar,
                      const std::u16string& title, AlbumRecordEntry picture);
    // Folders whose record could not be written keep their pictures for the next write.
    void Write();

private:
    struct Album {
        std::u16string albumId;
        std::u16string address;
    };

    std::mutex mutex_;
    std::map<std::pair<std::u16string, std::u16string>, Album> albums_;
    std::u16string lastNoted_;
    std::map<std::u16string, AlbumRecordUpdate> pending_;
    // one write at a time, so two runs ending together never merge into the same file at once
    std::mutex writing_;
};
