/*
 * Packs an entry's six texts into one PackedTexts and reads them back singly or together. Pack's
 * order must match EntryText, whose values serve as the indexes in Text; reordering only one of
 * them would mix up the fields.
 */
#include "download/download_entry.h"

#include "download/row_status.h"

PackedTexts DownloadEntry::Pack(const EntryTextViews& texts) {
    return PackedTexts({texts.mediumUrl, texts.pictureUrl, texts.description, texts.albumTitle,
                        texts.barName, texts.referer});
}

EntryTexts DownloadEntry::Texts() const {
    return {Text(EntryText::MediumUrl),  Text(EntryText::PictureUrl), Text(EntryText::Description),
            Text(EntryText::AlbumTitle), Text(EntryText::BarName),    Text(EntryText::Referer)};
}

std::u16string DownloadEntry::Text(EntryText which) const {
    return texts_.At(static_cast<std::size_t>(which));
}

std::u16string DownloadEntry::CellText(int column) const {
    // The album and task cells come from the packed texts, the others from the row.
    switch (column) {
        case kAlbumColumn:
            return Text(EntryText::AlbumTitle);
        case kTaskColumn:
            return Text(EntryText::Description);
        default:
            return row_.CellText(column, SequenceNumber());
    }
}
