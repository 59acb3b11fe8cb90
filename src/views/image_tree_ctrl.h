#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QPixmap>

#include "site/album_record.h"
#include "skin/color_list_ctrl.h"
#include "tasks/default_mutex.h"

class IStatusLine;

// The album list: one row per album of the page shown, as 100 x 100 cover thumbnails with the
// album's number and title under them or as a five-column report. Albums handed over from a
// background thread wait in a queue until they are shown; rows start ticked with a placeholder
// picture, and a loader then replaces each placeholder by the album's cover. Row changes made
// from a background thread are carried out on the user-interface thread, which the caller waits
// for.
class CImageTreeCtrl final : public CColorListCtrl {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CImageTreeCtrl)

public:
    enum Column { kName, kAlbumId, kPictureCount, kCoverUrl, kBarName };
    enum ListMode : std::int32_t { kThumbnails = 0, kReport = 1 };

    explicit CImageTreeCtrl(QWidget* parent = nullptr);

    void SetStatusLine(IStatusLine* statusLine) { statusLine_ = statusLine; }
    void CreateImageList();
    void SetListMode(std::int32_t mode) { listMode_.store(mode, std::memory_order_relaxed); }
    std::int32_t ListMode() const { return listMode_.load(std::memory_order_relaxed); }
    // For good: a running loader stops before its next row or during its transfer.
    void StopLoading() { stopped_.store(true, std::memory_order_relaxed); }

    // User-interface thread.
    void ClearAlbums();
    // Any thread.
    void AddAlbum(const AlbumRecord& record);
    void ShowAddedAlbums();
    void LoadMissingThumbnails();
    bool IsTicked(int row) const;
    AlbumRecord GetAlbumRecord(int row) const;
    int RowCount() const;
    const std::u16string& GetReferer() const { return referer_; }

protected:
    void OnNMCustomdraw(int row) override;

private:
    struct CoverJob {
        QString coverUrl;
        int pictureCount = 0;
        QFont font;
        qreal devicePixelRatio = 1.0;
        std::uint64_t generation = 0;
    };

    std::optional<AlbumRecord> TakePending(int* total);
    void ShowAlbum(const AlbumRecord& record);
    std::optional<CoverJob> MissingCover(int row) const;
    bool LoadThumbnail(int row, const CoverJob& job);
    void SetRowImage(int row, const QPixmap& image);
    void SetStatus(const QString& text) const;
    const QPixmap& Placeholder();

    DefaultMutex pendingMutex_;
    std::deque<AlbumRecord> pendingAlbums_;
    std::atomic<std::int32_t> listMode_{kThumbnails};
    std::atomic<bool> stopped_{false};
    IStatusLine* statusLine_ = nullptr;
    const std::u16string referer_;
    QPixmap placeholder_;
    // counts ClearAlbums calls, so a cover fetched for a cleared row is not put on its successor;
    // user-interface thread only
    std::uint64_t generation_ = 0;
};
