/*
 * Turns the albums of one page into the text table shown in a terminal. AlbumTable numbers the
 * albums it is given from 1, so it has to get the result of ShownAlbums for those numbers to be
 * the positions among the shown ones. The column widths come from DisplayWidth and not from the
 * string lengths, because a Chinese character takes two terminal columns.
 */
#include "cli/album_table.h"

#include <algorithm>

#include "cli/cli_text.h"
#include "cli/terminal_text.h"
#include "site/album_page.h"

namespace {

// Widens each char by itself, which holds because the digits and the minus sign are ASCII.
std::u16string Decimal(long long number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// The comparison keeps the unsigned subtraction from wrapping: a text of 5 columns in a width of 3
// comes back unpadded.
std::u16string RightAligned(const std::u16string& text, std::size_t width) {
    const std::size_t used = DisplayWidth(text);
    return std::u16string(used < width ? width - used : 0, u' ') + text;
}

struct Row {
    std::u16string position;
    std::u16string albumId;
    std::u16string count;
    std::u16string title;
};

}  // namespace

std::vector<AlbumRecord> ShownAlbums(const std::vector<AlbumRecord>& page) {
    std::vector<AlbumRecord> shown;
    std::copy_if(page.begin(), page.end(), std::back_inserter(shown),
                 [](const AlbumRecord& album) { return !album.coverUrl.empty(); });
    return shown;
}

std::u16string AlbumTable(const std::vector<AlbumRecord>& albums, const AlbumTotals& totals,
                          UiLanguage language) {
    const auto heading = [language](std::string_view chinese, std::string_view english) {
        return FromUtf8(Say(language, {chinese, english}));
    };
    // The headings are a row like the others, so their widths count too and an empty list still
    // gets a heading line.
    std::vector<Row> rows{{u"#", heading("相册标识", "Album ID"), heading("相片数", "Pictures"),
                           heading("名称", "Name")}};
    for (std::size_t i = 0; i < albums.size(); ++i) {
        rows.push_back({Decimal(static_cast<long long>(i) + 1), albums[i].albumId,
                        Decimal(albums[i].pictureCount), albums[i].title});
    }
    std::size_t positionWidth = 0;
    std::size_t idWidth = 0;
    std::size_t countWidth = 0;
    for (const Row& row : rows) {
        positionWidth = std::max(positionWidth, DisplayWidth(row.position));
        idWidth = std::max(idWidth, DisplayWidth(row.albumId));
        countWidth = std::max(countWidth, DisplayWidth(row.count));
    }
    std::u16string table;
    for (const Row& row : rows) {
        // The title stands last, so it needs no padding and its length moves no other column.
        table += RightAligned(row.position, positionWidth) + u"  " +
                 PaddedTo(row.albumId, idWidth) + u"  " + RightAligned(row.count, countWidth) +
                 u"  " + row.title + u"\n";
    }
    return table +
           FromUtf8(Say(language, {"共%1个相册 【%2】页", "%1 albums, [%2] pages"},
                        {std::to_string(totals.albumTotal),
                         std::to_string(AlbumPageCount(totals.albumTotal))})) +
           u"\n";
}
