/*
 * Checks how the pictures of an album are planned, addressed, scanned and fetched. PictureRequests
 * plans one page at a time: Current gives the page number and the count to ask for, Answered takes
 * the outcome and moves on, and Done ends the loop. The tests near the end run ReadAlbumPictures
 * against a ScriptedServer and check the same splitting by the page sizes handed to the callback
 * and the requests the server received.
 */
#include "site/picture_list.h"

#include <gtest/gtest.h>

#include <limits>

#include "fixture_text.h"
#include "net/web_client.h"
#include "site/site_urls.h"
#include "support/scripted_server.h"

namespace {

class PictureListTest : public ::testing::Test {
protected:
    void SetUp() override { OverrideSiteUrlsForTesting(kTestForumUrl, kTestImageUrl); }

    AlbumRecord album{u"风景", u"3100", u"http://img.test/forum/c.jpg", 1000, u"秋日"};
};

std::string JsonReply(const std::string& json) {
    // There is no Content-Length, so the body ends where the connection closes.
    return "HTTP/1.0 200 OK\r\nContent-Type: application/json; charset=utf-8\r\n\r\n" + json;
}

// PictureJson(201, 7) gives p201 to p207. The last entry keeps its comma, which strict JSON does
// not allow; the scan reads the entries all the same.
std::string PictureJson(int first, int count) {
    std::string json = "{\"data\":{\"pic_list\":[";
    for (int i = first; i < first + count; ++i) {
        const std::string id = "p" + std::to_string(i);
        json += "{\"pic_id\":\"" + id + "\",\"descr\":\"d\",\"murl\":\"m\",\"purl\":\"u\"},";
    }
    return json + "]}}";
}

}  // namespace

// Every request of the plan when each page arrives with all the pictures it asked for.
std::vector<PictureRequest> RequestsWhenEveryPageIsFull(std::int32_t wanted,
                                                        std::int32_t albumCount) {
    std::vector<PictureRequest> made;
    for (PictureRequests requests(wanted, albumCount); !requests.Done();) {
        made.push_back(requests.Current());
        // Reporting exactly the count asked for makes the page full, so no plan ends early because
        // of a short page.
        requests.Answered(true, static_cast<std::size_t>(made.back().count));
    }
    return made;
}

TEST(PictureRequestsTest, AsksFullPagesThenAlwaysTheRest) {
    using Requests = std::vector<PictureRequest>;
    // The smaller of the two numbers is split, with anything below 0 taken as 0. 450 gives 200,
    // 200 and 50. After the full pages the rest is asked for even when it is 0, so 200 gives a
    // second request for no pictures.
    const struct {
        std::int32_t wanted;
        std::int32_t albumCount;
        Requests expected;
    } cases[] = {
        {450, 1000, {{1, 200}, {2, 200}, {3, 50}}},
        {200, 1000, {{1, 200}, {2, 0}}},
        {0, 1000, {{1, 0}}},
        {60, 0, {{1, 0}}},
        {1000, 201, {{1, 200}, {2, 1}}},
        {-5, 10, {{1, 0}}},
        {10, -5, {{1, 0}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RequestsWhenEveryPageIsFull(c.wanted, c.albumCount), c.expected)
            << c.wanted << " of " << c.albumCount;
    }
}

TEST(PictureRequestsTest, ASaturatedCountIsPlannedOnePageAtATimeWithoutOverflow) {
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    PictureRequests shortAlbum(most, most);
    EXPECT_EQ(shortAlbum.Current(), (PictureRequest{1, 200}));
    // 12 pictures where 200 were asked for end the album, so a huge count costs a single request
    // here.
    shortAlbum.Answered(true, 12);
    EXPECT_TRUE(shortAlbum.Done());

    const std::vector<PictureRequest> all = RequestsWhenEveryPageIsFull(most, most);
    ASSERT_EQ(all.size(), 10737419u);
    // 10737418 full pages hold 2147483600 pictures, which leaves 47 for the last one.
    EXPECT_EQ(all.back(), (PictureRequest{10737419, 47}));
}

TEST(PictureRequestsTest, AShortPageEndsTheAlbumAndAMissingOneDoesNot) {
    PictureRequests requests(1000, 1000);
    // A page that did not arrive says nothing about the album's length, so the plan goes on to
    // page 2. One that arrives with 199 of 200 ends it.
    requests.Answered(false, 0);
    EXPECT_EQ(requests.Current(), (PictureRequest{2, 200}));
    requests.Answered(true, 200);
    EXPECT_EQ(requests.Current(), (PictureRequest{3, 200}));
    requests.Answered(true, 199);
    EXPECT_TRUE(requests.Done());
}

TEST_F(PictureListTest, AddressesFillTheQueryInOrder) {
    EXPECT_EQ(PictureListUrl(album, 3, 50),
              u"http://forum.test/photo/g/bw/picture/list?kw=风景&alt=jview&rn=200&tid=3100&pn=3"
              u"&ps=1&pe=50&wall_type=v&_=1406994077515");
    // Only pe follows the count asked for; rn stays 200 even when 50 are wanted. The bar name goes
    // in unencoded.
    EXPECT_EQ(PictureListUrl(album, 1, 200),
              u"http://forum.test/photo/g/bw/picture/list?kw=风景&alt=jview&rn=200&tid=3100&pn=1"
              u"&ps=1&pe=200&wall_type=v&_=1406994077515");
    EXPECT_EQ(PictureUrl(u"abc123"), u"http://img.test/forum/pic/item/abc123.jpg");
}

TEST_F(PictureListTest, ScansEntriesUpToTheFirstIncompleteOne) {
    std::vector<PictureRecord> records;
    // The medium address is kept as the entry gives it, even "plain/slashes", while the picture
    // address has the form PictureUrl builds from the id.
    ScanPicturePage(FixtureText("picture_list.json"), u"秋日", records);
    const std::vector<PictureRecord> expected = {
        {u"abc123", u"风景", u"http://img.test/forum/abpic/item/abc123.jpg",
         u"http://img.test/forum/pic/item/abc123.jpg", u"秋日"},
        {u"def456", u"a/b plain", u"http://img.test/m/def456.jpg",
         u"http://img.test/forum/pic/item/def456.jpg", u"秋日"},
        {u"ghi789", u"", u"plain/slashes", u"http://img.test/forum/pic/item/ghi789.jpg", u"秋日"},
    };
    EXPECT_EQ(records, expected);
}

TEST_F(PictureListTest, ResponsesWithoutAPictureListGiveNothing) {
    std::vector<PictureRecord> records;
    ScanPicturePage(u"{\"no\":2230104,\"error\":\"album not found\"}", u"t", records);
    // A complete entry is not enough: without the picture list around it, nothing is read.
    ScanPicturePage(u"{\"pic_id\":\"x\",\"descr\":\"\",\"murl\":\"\",\"purl\":\"\"}", u"t",
                    records);
    ScanPicturePage(u"", u"t", records);
    EXPECT_TRUE(records.empty());
}

TEST_F(PictureListTest, ReadsEveryPageOfTheSplitAlsoAfterAFailedOne) {
    ScriptedServer server;
    server.AddReply(ScriptedServer::Whole(JsonReply(PictureJson(1, 200))));
    // Replies are handed out in the order they were added, so this one answers page 2.
    server.AddReply(ScriptedServer::Whole("HTTP/1.0 500 Internal Server Error\r\n\r\noops"));
    server.AddReply(ScriptedServer::Whole(JsonReply(PictureJson(401, 50))));
    OverrideSiteUrlsForTesting(server.BaseUrlText(), kTestImageUrl);

    WebClient client;
    std::vector<std::size_t> pageSizes;
    std::vector<std::u16string> ids;
    ReadAlbumPictures(client, album, 450, [&](const std::vector<PictureRecord>& page) {
        pageSizes.push_back(page.size());
        for (const PictureRecord& record : page) {
            ids.push_back(record.pictureId);
        }
    });

    // The callback also runs for the failed page, with no records. Its 200 pictures still count as
    // asked for, so page 3 asks for the remaining 50 and the ids run from p1 to p450 with a gap.
    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{200, 0, 50}));
    ASSERT_EQ(ids.size(), 250u);
    EXPECT_EQ(ids.front(), u"p1");
    EXPECT_EQ(ids.back(), u"p450");
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_NE(requests[0].find("&pn=1&ps=1&pe=200&"), std::string::npos) << requests[0];
    EXPECT_NE(requests[1].find("&pn=2&ps=1&pe=200&"), std::string::npos) << requests[1];
    EXPECT_NE(requests[2].find("&pn=3&ps=1&pe=50&"), std::string::npos) << requests[2];
    // The name is percent-encoded as UTF-8 by the time it reaches the server, although
    // PictureListUrl leaves it plain.
    EXPECT_NE(requests[0].find("kw=%E9%A3%8E%E6%99%AF&"), std::string::npos) << requests[0];
}

TEST_F(PictureListTest, AnAlbumEndsAtTheFirstPageThatArrivesShort) {
    ScriptedServer server;
    server.AddReply(ScriptedServer::Whole(JsonReply(PictureJson(1, 200))));
    server.AddReply(ScriptedServer::Whole(JsonReply(PictureJson(201, 7))));
    OverrideSiteUrlsForTesting(server.BaseUrlText(), kTestImageUrl);
    // With a count this large, only the short second page can stop the reading; a third request
    // would show in the count below.
    album.pictureCount = std::numeric_limits<std::int32_t>::max();

    WebClient client;
    std::vector<std::size_t> pageSizes;
    ReadAlbumPictures(
        client, album, album.pictureCount,
        [&](const std::vector<PictureRecord>& page) { pageSizes.push_back(page.size()); });

    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{200, 7}));
    EXPECT_EQ(server.Requests().size(), 2u);
}
