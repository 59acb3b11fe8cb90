#include "download/download_entry.h"

#include "download/row_status.h"

std::u16string DownloadEntry::CellText(int column) const {
    switch (column) {
        case kAlbumColumn:
            return texts_.albumTitle;
        case kTaskColumn:
            return texts_.description;
        default:
            return row_.CellText(column, SequenceNumber());
    }
}
