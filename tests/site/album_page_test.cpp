/*
 * Checks how album list pages are addressed, scanned and fetched. The scan tests hand text, or the
 * album_page.html fixture, straight to ScanAlbumPage and compare the records and totals it fills
 * in. The fetch test sends whole HTTP replies from a ScriptedServer through a WebClient into
 * ReadAlbumPage. The base URLs are state shared between tests, so SetUp sets them before each
 * fixture test, and a test that needs another host overrides them again.
 */
#include "site/album_page.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include "fixture_text.h"
#include "net/http_client.h"
#include "net/web_client.h"
#include "site/site_urls.h"
#include "support/scripted_server.h"

namespace {

class AlbumPageTest : public ::testing::Test {
protected:
    void SetUp() override { OverrideSiteUrlsForTesting(kTestForumUrl, kTestImageUrl); }

    std::vector<AlbumRecord> records;
    // Differs from the 31 and 2 that the fixture page states, so a scan that leaves the totals
    // alone shows up.
    AlbumTotals totals{5, 1};
};

AlbumRecord Album(std::u16string id, std::u16string cover, std::int32_t count,
                  std::u16string title) {
    return {u"bar", std::move(id), u"http://img.test/forum/" + cover, count, std::move(title)};
}

// Stops before the blank line that ends the headers, so a test can add more headers; each user has
// to supply the closing "\r\n" itself.
constexpr char kPageHead[] = "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n";
// States a total of 1, so scanning it would visibly change totals held as 75 and 3.
constexpr char kOneAlbum[] =
    "<span class=\"catalog_a_amount\">(1)</span>"
    "<div class=\"picture_amount_total\">共有图片 3 张</div>"
    "<a class=\"grbm_ele_a grbm_ele_big\" hidefocus=\"true\" target=\"_blank\" href=\"/p/9\">"
    "<img src=\"http://img.test/forum/c.jpg\"><span class=\"grbm_ele_pic_amount \">3</span>"
    " title=\"t\"";

// A gzip stream of text followed by padding blanks, built a piece at a time.
std::string GzipOf(const std::string& text, std::size_t padding) {
    // zlib reads the allocator fields before it sets up the stream; zeroed, they select its
    // default allocators.
    z_stream stream{};
    // 15 + 16: a gzip header and trailer
    deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out;
    const std::string blanks(64 * 1024, ' ');
    // A completely filled chunk may mean that more output is pending, so deflate runs again until
    // it leaves room. The const_cast only satisfies zlib's pointer type; deflate does not write to
    // its input.
    auto feed = [&](const std::string& piece, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream.avail_in = static_cast<uInt>(piece.size());
        do {
            char chunk[16384];
            stream.next_out = reinterpret_cast<Bytef*>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, sizeof chunk - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    feed(text, Z_NO_FLUSH);
    // Padding of 150000 is fed as 65536, 65536 and 18928 blanks.
    for (std::size_t left = padding; left > 0;) {
        const std::size_t take = std::min(left, blanks.size());
        feed(blanks.substr(0, take), Z_NO_FLUSH);
        left -= take;
    }
    // Without this empty last piece, the buffered output and the gzip trailer would be missing.
    feed({}, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

}  // namespace

TEST(AlbumPageCount, RoundsUpToWholePagesOfThirty) {
    EXPECT_EQ(AlbumPageCount(0), 0);
    EXPECT_EQ(AlbumPageCount(1), 1);
    EXPECT_EQ(AlbumPageCount(30), 1);
    EXPECT_EQ(AlbumPageCount(31), 2);
    EXPECT_EQ(AlbumPageCount(75), 3);
    EXPECT_EQ(AlbumPageCount(-4), 0);
    // 71582788 full pages leave 7 albums for one more. Adding 29 before dividing would overflow 32
    // bits here.
    EXPECT_EQ(AlbumPageCount(2147483647), 71582789);
}

TEST_F(AlbumPageTest, AddressCarriesTheBarNameAsHeld) {
    EXPECT_EQ(AlbumPageUrl(2, u"风景 吧"), u"http://forum.test/photo/g?kw=风景 吧&cat_id=all&pn=2");
}

TEST_F(AlbumPageTest, ScansTheAlbumsAfterThePictureTotal) {
    ScanAlbumPage(FixtureText("album_page.html"), u"bar", records, totals);

    EXPECT_EQ(totals.albumTotal, 31);
    EXPECT_EQ(totals.pageCount, 2);
    // The album before the picture total is not read; the last one lacks its title attribute.
    const std::vector<AlbumRecord> expected = {
        Album(u"101", u"w%3D200/cover/101.jpg", 450, u"山/水: 去哪儿?"),
        Album(u"102", u"cover/102.png", 3, u"【无】"),
        Album(u"103", u"cover/103.jpg", 12, u"A &amp; B"),
        Album(u"104", u"cover/104.jpg", 0, u"letters"),
    };
    EXPECT_EQ(records, expected);
}

TEST_F(AlbumPageTest, AppendsToWhatTheListHolds) {
    records.push_back(Album(u"1", u"c", 1, u"t"));
    // The record already held plus four from the fixture makes five: the scan itself does not
    // clear the list.
    ScanAlbumPage(FixtureText("album_page.html"), u"bar", records, totals);
    EXPECT_EQ(records.size(), 5u);
}

TEST_F(AlbumPageTest, TotalsChangeOnlyWhenThePageStatesThem) {
    const struct {
        const char* name;
        std::u16string_view text;
        AlbumTotals expected;
    } cases[] = {
        {"no markers", u"<html>404 Not Found</html>", {5, 1}},
        {"no closing parenthesis", u"<span class=\"catalog_a_amount\">(12", {5, 1}},
        {"total 0", u"<span class=\"catalog_a_amount\">(0)</span>", {0, 0}},
        {"total 30", u"<span class=\"catalog_a_amount\">(30)</span>", {30, 1}},
    };
    for (const auto& c : cases) {
        // Fresh for each case, because the scan writes into it. A stated total of 0 gives 0 pages,
        // not the 1 held before.
        AlbumTotals held{5, 1};
        ScanAlbumPage(c.text, u"bar", records, held);
        EXPECT_EQ(held.albumTotal, c.expected.albumTotal) << c.name;
        EXPECT_EQ(held.pageCount, c.expected.pageCount) << c.name;
    }
    EXPECT_TRUE(records.empty());
}

TEST_F(AlbumPageTest, AlbumsFollowThePictureTotal) {
    const std::u16string album =
        u"<a class=\"grbm_ele_a grbm_ele_big\" hidefocus=\"true\" target=\"_blank\" href=\"/p/7\">"
        u"<img src=\"http://img.test/forum/c.jpg\"><span class=\"grbm_ele_pic_amount x\">4</span>"
        u"<div title=\"t\"></div>";
    const std::u16string amount = u"<span class=\"catalog_a_amount\">(1)</span>";
    const std::u16string total = u"<div class=\"picture_amount_total\">共有图片 ";

    // The album total is read even though the album, with no picture total ahead of it, is not.
    ScanAlbumPage(amount + album, u"bar", records, totals);
    EXPECT_EQ(totals.albumTotal, 1);
    EXPECT_TRUE(records.empty());

    ScanAlbumPage(amount + total + u"4 张" + album, u"bar", records, totals);
    EXPECT_EQ(records, std::vector<AlbumRecord>{Album(u"7", u"c.jpg", 4, u"t")});
}

TEST_F(AlbumPageTest, CoverMustBeOnTheImageHost) {
    // The fixture's covers are on img.test, so they no longer match the host, yet the totals are
    // still read.
    OverrideSiteUrlsForTesting(kTestForumUrl, u"http://other.test");
    ScanAlbumPage(FixtureText("album_page.html"), u"bar", records, totals);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(totals.albumTotal, 31);
}

TEST_F(AlbumPageTest, AFailedReadIsNotScanned) {
    ScriptedServer server;
    OverrideSiteUrlsForTesting(server.BaseUrlText(), kTestImageUrl);
    WebClient client;
    client.SetTimeouts(5000);
    // Both bodies contain the complete album, so scanning whatever had arrived would find it. The
    // padding alone equals the page bound, and the album text ahead of it pushes the inflated size
    // past it.
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"a gzip page inflating past the page bound",
         std::string(kPageHead) + "Content-Encoding: gzip\r\n\r\n" +
             GzipOf(kOneAlbum, HttpClient::kMaxPageBytes)},
        {"a page cut short", std::string(kPageHead) + "Content-Length: 99999\r\n\r\n" + kOneAlbum},
    };
    for (const auto& c : cases) {
        server.AddReply(ScriptedServer::Whole(c.reply));
        // A leftover record shows that ReadAlbumPage empties the list even when the read fails,
        // while the totals keep their values.
        records.push_back(Album(u"1", u"c", 1, u"t"));
        AlbumTotals held{75, 3};
        EXPECT_TRUE(ReadAlbumPage(client, 1, u"bar", records, held)) << c.name;
        EXPECT_TRUE(records.empty()) << c.name;
        EXPECT_EQ(held.albumTotal, 75) << c.name;
        EXPECT_EQ(held.pageCount, 3) << c.name;
    }
    // The same album in a complete reply is scanned, so the cases above fail because of their
    // bodies and not their text.
    server.AddReply(ScriptedServer::Whole(std::string(kPageHead) + "\r\n" + kOneAlbum));
    AlbumTotals held{75, 3};
    EXPECT_TRUE(ReadAlbumPage(client, 1, u"bar", records, held));
    EXPECT_EQ(records.size(), 1u);
    EXPECT_EQ(held.albumTotal, 1);
}
