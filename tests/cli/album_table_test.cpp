/*
 * Checks the album table that the command line prints: its columns and totals in both languages,
 * the filter that picks the albums to show, and the display width that the alignment rests on.
 * Expected tables are written out in full, so a change of one blank fails a test.
 */
#include "cli/album_table.h"

#include <gtest/gtest.h>

#include "cli/terminal_text.h"

namespace {

// The default cover makes an album one that ShownAlbums() keeps; a test passes an empty cover to
// have it left out.
AlbumRecord Album(std::u16string id, std::int32_t count, std::u16string title,
                  std::u16string cover = u"http://img/forum/c.jpg") {
    return {u"风景", std::move(id), std::move(cover), count, std::move(title)};
}

TEST(AlbumTableTest, AlignsTheColumnsAndEndsWithTheWindowsTotals) {
    const std::vector<AlbumRecord> albums{Album(u"7", 450, u"秋日山谷"),
                                          Album(u"1234", 3, u"【无】")};
    // Padding goes by columns on screen: 相片数 is three characters but six columns wide, so 450 gets
    // three blanks before it, besides the two between columns.
    EXPECT_EQ(ToUtf8(AlbumTable(albums, {31, 2}, UiLanguage::kChinese)),
              "#  相册标识  相片数  名称\n"
              "1  7            450  秋日山谷\n"
              "2  1234           3  【无】\n"
              "共31个相册 【2】页\n");
    EXPECT_EQ(ToUtf8(AlbumTable(albums, {31, 2}, UiLanguage::kEnglish)),
              "#  Album ID  Pictures  Name\n"
              "1  7              450  秋日山谷\n"
              "2  1234             3  【无】\n"
              "31 albums, [2] pages\n");
}

TEST(AlbumTableTest, AnEmptyPageStillShowsTheTotals) {
    EXPECT_EQ(ToUtf8(AlbumTable({}, {0, 0}, UiLanguage::kChinese)),
              "#  相册标识  相片数  名称\n共0个相册 【0】页\n");
}

TEST(AlbumTableTest, ShowsOnlyTheAlbumsTheWindowsListShows) {
    // Album 2 has no cover address and is the one expected to be missing.
    const std::vector<AlbumRecord> page{Album(u"1", 1, u"a"), Album(u"2", 2, u"b", u""),
                                        Album(u"3", 3, u"c")};
    const std::vector<AlbumRecord> shown = ShownAlbums(page);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].albumId, u"1");
    EXPECT_EQ(shown[1].albumId, u"3");
}

TEST(TerminalTextTest, WideCharactersTakeTwoColumns) {
    EXPECT_EQ(DisplayWidth(u"ab"), 2u);
    EXPECT_EQ(DisplayWidth(u"风景"), 4u);
    EXPECT_EQ(DisplayWidth(u"【无】"), 6u);
    // The character is a surrogate pair in UTF-16; counted by code unit it could come out as four
    // columns.
    EXPECT_EQ(DisplayWidth(u"\U00020000"), 2u) << "one character beyond the basic plane";
    EXPECT_EQ(FromUtf8(ToUtf8(u"风景 \U00020000")), u"风景 \U00020000");
}

}  // namespace
