/*
 * Fills an album list in two passes. ShowAddedAlbums takes the albums queued by AddAlbum one by
 * one and gives each a ticked row with a placeholder. LoadMissingThumbnails then walks the rows,
 * downloads and decodes missing covers on the calling thread and hands each finished image to the
 * user-interface thread. A row's item data links the passes: 0 while its cover is missing, 1 once
 * it is in place. The queue has its own mutex; rows and generation_ belong to the user-interface
 * thread and are reached from elsewhere through CallOnUi.
 */
#include "views/image_tree_ctrl.h"

#include <mutex>

#include <QIcon>
#include <QListView>
#include <QStandardItemModel>

#include "net/web_client.h"
#include "platform/to_qstring.h"
#include "views/call_on_ui.h"
#include "views/make_thumbnail.h"
#include "views/status_line.h"
#include "views/stop_when_asked.h"

namespace {

constexpr int kCoverTimeoutMs = 5000;
constexpr std::uint32_t kRowText = 0x000000;
constexpr std::uint32_t kTickedBackground = 0xE7E7E7;
constexpr std::uint32_t kUntickedBackground = 0xFFFFFF;

}  // namespace

CImageTreeCtrl::CImageTreeCtrl(QWidget* parent) : CColorListCtrl(parent) {}

void CImageTreeCtrl::CreateImageList() {
    SetIconSize(QSize(kThumbnailSide, kThumbnailSide));
}

// Holding the mutex here cannot deadlock with ShowAddedAlbums, because TakePending releases it
// before the row is handed to this thread. Keep it that way: a worker waiting in CallOnUi must not
// hold pendingMutex_.
void CImageTreeCtrl::ClearAlbums() {
    const std::lock_guard lock(pendingMutex_);
    pendingAlbums_.clear();
    DeleteAllItems();
    ++generation_;
}

// An album is dropped if its id is already waiting; rows already shown are not compared.
void CImageTreeCtrl::AddAlbum(const AlbumRecord& record) {
    const std::lock_guard lock(pendingMutex_);
    for (const AlbumRecord& pending : pendingAlbums_) {
        if (pending.albumId == record.albumId) {
            return;
        }
    }
    pendingAlbums_.push_back(record);
}

std::optional<AlbumRecord> CImageTreeCtrl::TakePending(int* total) {
    const std::lock_guard lock(pendingMutex_);
    // Counted before the pop, so the total includes the album being taken.
    if (total != nullptr) {
        *total = static_cast<int>(pendingAlbums_.size());
    }
    if (pendingAlbums_.empty()) {
        return std::nullopt;
    }
    AlbumRecord record = std::move(pendingAlbums_.front());
    pendingAlbums_.pop_front();
    return record;
}

void CImageTreeCtrl::ShowAddedAlbums() {
    int total = 0;
    std::optional<AlbumRecord> record = TakePending(&total);
    for (int number = 1; record; ++number) {
        // The first arg fills both %1 markers: album 2 of 30 titled Cats gives
        // "No.【2/30】正在显示【2.Cats】". The title goes in last, so a percent sign in it is not taken
        // for a marker.
        SetStatus(tr("No.【%1/%2】正在显示【%1.%3】")
                      .arg(number)
                      .arg(total)
                      .arg(ToQString(record->title)));
        ShowAlbum(*record);
        record = TakePending(nullptr);
    }
    if (total > 0) {
        // the list followed the rows as they came; the page is read from its first album
        CallOnUi(this, [this] { EnsureVisible(0); });
    }
}

void CImageTreeCtrl::ShowAlbum(const AlbumRecord& record) {
    // Capturing record by reference relies on CallOnUi returning only after the row is built.
    CallOnUi(this, [this, &record] {
        // labels count the rows: a page read clears the list first, so its rows start at 1
        const int row = InsertItem(
            GetItemCount(),
            QStringLiteral("%1.%2").arg(GetItemCount() + 1).arg(ToQString(record.title)));
        SetRowImage(row, Placeholder());
        model()->item(row, kName)->setToolTip(GetItemText(row, kName));
        SetItemText(row, kAlbumId, ToQString(record.albumId));
        SetItemText(row, kPictureCount, QString::number(record.pictureCount));
        SetItemText(row, kCoverUrl, ToQString(record.coverUrl));
        SetItemText(row, kBarName, ToQString(record.barName));
        SetCheck(row, true);
        // Marks the cover as missing, which is what MissingCover looks for.
        SetItemData(row, 0);
        EnsureVisible(row);
    });
}

// A cover that fails keeps its 0 mark, so the next call tries it again. The mode is tested before
// each row: switching to the report ends the pass after the current cover.
void CImageTreeCtrl::LoadMissingThumbnails() {
    const int rows = RowCount();
    for (int row = 0;
         row < rows && ListMode() == kThumbnails && !stopped_.load(std::memory_order_relaxed);
         ++row) {
        if (const std::optional<CoverJob> job = MissingCover(row)) {
            LoadThumbnail(row, *job);
        }
    }
    SetStatus(QString());
}

std::optional<CImageTreeCtrl::CoverJob> CImageTreeCtrl::MissingCover(int row) const {
    return CallOnUi(const_cast<CImageTreeCtrl*>(this), [this, row]() -> std::optional<CoverJob> {
        if (row >= GetItemCount() || GetItemData(row) != 0) {
            return std::nullopt;
        }
        // Copies everything the download needs while on the user-interface thread, so
        // LoadThumbnail need not touch widgets from its own.
        return CoverJob{GetItemText(row, kCoverUrl), GetItemText(row, kPictureCount).toInt(),
                        iconView()->font(), iconView()->devicePixelRatioF(), generation_};
    });
}

bool CImageTreeCtrl::LoadThumbnail(int row, const CoverJob& job) {
    // Declared before client so that it is destroyed after it; the client holds a pointer to it.
    StopWhenAsked stopStatus(stopped_);
    WebClient client;
    client.SetTimeouts(kCoverTimeoutMs);
    client.SetStatus(&stopStatus);
    client.SetRequestHeader(u"Referer", referer_);
    client.Get(job.coverUrl.toStdU16String(), false, false);
    const std::string_view body = client.Body();
    const QImage thumbnail = MakeThumbnail(body, job.pictureCount, job.font, job.devicePixelRatio);
    // Success is judged by whether the body decodes; otherwise the placeholder stays.
    if (thumbnail.isNull()) {
        return false;
    }
    const int rows = CallOnUi(this, [this, row, &job, &thumbnail] {
        // The list may have been refilled during the download. A new page can also have a row 4,
        // so the row count alone would let an old cover through; the generation tells them apart.
        // The QPixmap is made in here because pixmaps belong to the user-interface thread.
        if (generation_ != job.generation || row >= GetItemCount()) {
            return -1;
        }
        SetRowImage(row, QPixmap::fromImage(thumbnail));
        SetItemData(row, 1);
        RedrawItems(row, row);
        return GetItemCount();
    });
    if (rows < 0) {
        return false;
    }
    SetStatus(tr("【%1/%2】个图片").arg(row + 1).arg(rows));
    return true;
}

bool CImageTreeCtrl::IsTicked(int row) const {
    return CallOnUi(const_cast<CImageTreeCtrl*>(this), [this, row] { return GetCheck(row); });
}

AlbumRecord CImageTreeCtrl::GetAlbumRecord(int row) const {
    return CallOnUi(const_cast<CImageTreeCtrl*>(this), [this, row] {
        const QString label = GetItemText(row, kName);
        // Undoes the "number.title" label at its first dot, so "12.Cats v1.2" gives "Cats v1.2". A
        // label with no dot, or starting with one, is taken whole.
        const qsizetype dot = label.indexOf(u'.');
        AlbumRecord record;
        record.albumId = GetItemText(row, kAlbumId).toStdU16String();
        record.title = (dot > 0 ? label.mid(dot + 1) : label).toStdU16String();
        record.pictureCount = GetItemText(row, kPictureCount).toInt();
        record.coverUrl = GetItemText(row, kCoverUrl).toStdU16String();
        record.barName = GetItemText(row, kBarName).toStdU16String();
        return record;
    });
}

int CImageTreeCtrl::RowCount() const {
    return CallOnUi(const_cast<CImageTreeCtrl*>(this), [this] { return GetItemCount(); });
}

void CImageTreeCtrl::OnNMCustomdraw(int row) {
    if (row < 0 || row >= GetItemCount()) {
        return;
    }
    SetRowColors(row, RowColors{kRowText, GetCheck(row) ? kTickedBackground : kUntickedBackground});
}

void CImageTreeCtrl::SetRowImage(int row, const QPixmap& image) {
    // as an icon each view draws it at its own icon size: whole as a thumbnail, small in the report
    if (QStandardItem* cell = model()->item(row, kName)) {
        cell->setData(QIcon(image), Qt::DecorationRole);
    }
}

// Runs on the caller's thread, not through CallOnUi, so the status line must accept calls from the
// loader.
void CImageTreeCtrl::SetStatus(const QString& text) const {
    if (statusLine_ != nullptr) {
        statusLine_->SetStatusText(text.toStdU16String());
    }
}

const QPixmap& CImageTreeCtrl::Placeholder() {
    const qreal ratio = iconView()->devicePixelRatioF();
    // Cached for one pixel ratio and rebuilt when the list is on a screen of another density.
    if (placeholder_.isNull() || placeholder_.devicePixelRatio() != ratio) {
        placeholder_ = QPixmap::fromImage(PlaceholderThumbnail(ratio));
    }
    return placeholder_;
}
