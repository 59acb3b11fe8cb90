#include "download/album_record_log.h"

#include "site/album_page.h"

void AlbumRecordLog::NoteAlbum(const std::u16string& bar, const std::u16string& title,
                               const std::u16string& albumId) {
    const std::lock_guard lock(mutex_);
    if (albumId == lastNoted_) {
        return;
    }
    albums_[{bar, title}] = Album{albumId, AlbumUrl(albumId)};
    lastNoted_ = albumId;
}

void AlbumRecordLog::PictureEnded(const std::u16string& folder, const std::u16string& bar,
                                  const std::u16string& title, AlbumRecordEntry picture) {
    const std::lock_guard lock(mutex_);
    AlbumRecordUpdate& update = pending_[folder];
    if (update.pictures.empty()) {
        update.bar = bar;
        update.title = title;
    }
    update.pictures.push_back(std::move(picture));
}

void AlbumRecordLog::Write() {
    const std::lock_guard writing(writing_);
    std::map<std::u16string, AlbumRecordUpdate> taken;
    {
        const std::lock_guard lock(mutex_);
        taken.swap(pending_);
        for (auto& [folder, update] : taken) {
            if (const auto album = albums_.find({update.bar, update.title});
                album != albums_.end()) {
                update.albumId = album->second.albumId;
                update.address = album->second.address;
            }
        }
    }
    for (auto& [folder, update] : taken) {
        if (WriteAlbumRecord(folder, update) != AlbumRecordWrite::Failed) {
            continue;
        }
        const std::lock_guard lock(mutex_);
        AlbumRecordUpdate& later = pending_[folder];
        update.pictures.insert(update.pictures.end(),
                               std::make_move_iterator(later.pictures.begin()),
                               std::make_move_iterator(later.pictures.end()));
        later = std::move(update);
    }
}
