/*
 * Reads the running sample forum through the real client code and compares the results with the
 * sample_forum model that describes its content. Expected records are derived from the model, so
 * the tests follow its data except for a few fixed counts and ids. The suite's SetUp has to
 * succeed before the client is used, since addresses come from the site it provides. The
 * parameterised tests at the end repeat the album and picture reads for each way a bar's pages are
 * encoded.
 */
#include <memory>

#include <gtest/gtest.h>

#include "net/web_client.h"
#include "sample_forum.h"
#include "site/album_page.h"
#include "site/bar_list.h"
#include "site/catalog_page.h"
#include "site/picture_list.h"
#include "support/sample_site_suite.h"

namespace {

namespace forum = sample_forum;

class SampleSiteTest : public SampleSiteSuite<> {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp returns only from that function; the macro makes
        // this one stop as well.
        ASSERT_NO_FATAL_FAILURE(SampleSiteSuite::SetUp());
        client.SetTimeouts(10000);
    }

    // The records the album pages of the bar must give, in page order.
    static std::vector<AlbumRecord> ExpectedAlbums(const forum::Bar& bar) {
        std::vector<AlbumRecord> albums;
        for (const forum::Album& album : bar.albums) {
            // An album without a title in the model is expected as 【无】. Ids and cover paths are
            // widened character by character, which holds for ASCII text.
            albums.push_back({bar.name, std::u16string(album.id.begin(), album.id.end()),
                              Site().ImageUrl() + u"/forum/" +
                                  std::u16string(album.coverPath.begin(), album.coverPath.end()),
                              album.pictureCount, album.title.empty() ? u"【无】" : album.title});
        }
        return albums;
    }

    std::vector<AlbumRecord> ReadAllAlbums(const std::u16string& barName, AlbumTotals& totals) {
        std::vector<AlbumRecord> all;
        std::vector<AlbumRecord> page;
        // Page 1 has to come first, because it sets the page count that bounds the loop. If that
        // count is 0 or 1, no further page is asked for.
        ReadAlbumPage(client, 1, barName, page, totals);
        all = page;
        for (std::int32_t n = 2; n <= totals.pageCount; ++n) {
            ReadAlbumPage(client, n, barName, page, totals);
            // Each read replaces what page held, so its records are copied out before the next
            // one.
            all.insert(all.end(), page.begin(), page.end());
        }
        return all;
    }
    WebClient client;
};

const forum::Bar& NamedBar(std::u16string_view name) {
    for (const forum::Bar& bar : forum::NamedBars()) {
        if (bar.name == name) {
            return bar;
        }
    }
    // Makes a misspelt name fail the test with a message. On success the reference points into the
    // list NamedBars gives, so that list must outlive its use.
    throw std::runtime_error("no such sample bar");
}

}  // namespace

TEST_F(SampleSiteTest, ReadsEveryAlbumPageOfTheDefaultBar) {
    const forum::Bar& bar = NamedBar(u"风景");
    std::vector<AlbumRecord> page;
    AlbumTotals totals;
    ReadAlbumPage(client, 1, bar.name, page, totals);
    // 30 albums fill a page, and the first of three pages must be full.
    EXPECT_EQ(page.size(), 30u);
    EXPECT_EQ(totals.albumTotal, static_cast<std::int32_t>(bar.albums.size()));
    EXPECT_EQ(totals.pageCount, 3);

    EXPECT_EQ(ReadAllAlbums(bar.name, totals), ExpectedAlbums(bar));
}

TEST_F(SampleSiteTest, ReadsAFourHundredFiftyPictureAlbumInThreeRequests) {
    const forum::Bar& bar = NamedBar(u"风景");
    const forum::Album& album = bar.albums.front();
    ASSERT_EQ(album.pictureCount, 450);
    const AlbumRecord record = ExpectedAlbums(bar).front();

    std::vector<std::size_t> pageSizes;
    std::vector<PictureRecord> pictures;
    // Asks for 1000, but the record says 450, and the smaller number decides: 200, 200 and 50.
    ReadAlbumPictures(client, record, 1000, [&](const std::vector<PictureRecord>& page) {
        pageSizes.push_back(page.size());
        pictures.insert(pictures.end(), page.begin(), page.end());
    });

    EXPECT_EQ(pageSizes, (std::vector<std::size_t>{200, 200, 50}));
    const std::vector<forum::Picture> expected = forum::AlbumPictures(album, 1, 450);
    // The loop indexes both lists by the same i, so different sizes must stop the test here.
    ASSERT_EQ(pictures.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::u16string id(expected[i].id.begin(), expected[i].id.end());
        // Stops at the first wrong id, since one lost picture would shift all the later ones and
        // repeat the failure for each.
        ASSERT_EQ(pictures[i].pictureId, id) << i;
        EXPECT_EQ(pictures[i].description, expected[i].description) << i;
        EXPECT_EQ(pictures[i].mediumUrl, Site().ImageUrl() + u"/forum/abpic/item/" + id + u".jpg");
        EXPECT_EQ(pictures[i].pictureUrl, Site().ImageUrl() + u"/forum/pic/item/" + id + u".jpg");
        EXPECT_EQ(pictures[i].albumTitle, record.title);
    }
}

TEST_F(SampleSiteTest, ReadsTheCatalogueAndTwoPagesOfABarList) {
    // Throws when the catalogue could not be loaded, which ends the test before anything is
    // compared.
    const std::vector<CatalogCategory> categories = LoadCatalogCategories().value();
    ASSERT_EQ(categories.size(), forum::Catalog().size());
    for (std::size_t i = 0; i < categories.size(); ++i) {
        const forum::Category& expected = forum::Catalog()[i];
        EXPECT_EQ(categories[i].key, std::u16string(expected.key.begin(), expected.key.end()));
        // Where the model gives no directory name, the text of the category's link must survive
        // the second pass.
        EXPECT_EQ(categories[i].name, expected.name.empty() ? expected.linkText : expected.name);
        EXPECT_EQ(categories[i].id, expected.id);
        ASSERT_EQ(categories[i].subCategories.size(), expected.subCategories.size());
        for (std::size_t k = 0; k < expected.subCategories.size(); ++k) {
            const CatalogSubCategory& sub = categories[i].subCategories[k];
            EXPECT_EQ(sub, (CatalogSubCategory{expected.subCategories[k].name,
                                               expected.subCategories[k].id,
                                               expected.subCategories[k].type}));
        }
    }

    const CatalogCategory& category = categories.front();
    const CatalogSubCategory& sub = category.subCategories.front();
    const forum::SubCategory& model = forum::Catalog().front().subCategories.front();
    const int pages = forum::BarListPageCount(model);
    // With at least three pages, pages 1 and 2 are both full, so the slices below stay inside the
    // model's list and the last page is a different one.
    ASSERT_GE(pages, 3);
    for (int page = 1; page <= 2; ++page) {
        const BarListPage read = FetchBarListPage(category, sub, page);
        // Pages count from 1: page 2 starts at index kBarsPerListPage.
        const auto first = model.bars.begin() + (page - 1) * forum::kBarsPerListPage;
        EXPECT_EQ(read.barNames,
                  std::vector<std::u16string>(first, first + forum::kBarsPerListPage));
        EXPECT_EQ(read.totalPages, pages);
    }
    const BarListPage last = FetchBarListPage(category, sub, pages);
    EXPECT_EQ(last.totalPages, pages);
    EXPECT_FALSE(last.barNames.empty());
}

TEST_F(SampleSiteTest, ServesCoversAndPicturesAsRealImages) {
    const forum::Bar& bar = NamedBar(u"风景");
    const struct {
        std::u16string url;
        const char* type;
        const char* magic;
    } cases[] = {
        {ExpectedAlbums(bar)[0].coverUrl, "image/jpeg", "\xFF\xD8\xFF"},
        {ExpectedAlbums(bar)[1].coverUrl, "image/png", "\x89PNG"},
        {PictureUrl(u"3100101001p0001"), "image/jpeg", "\xFF\xD8\xFF"},
        {PictureUrl(u"3100101001p0004"), "image/png", "\x89PNG"},
    };
    for (const auto& c : cases) {
        WebClient images;
        ASSERT_EQ(images.Get(c.url, false, false), 0);
        // FindHeader returns the value with the blank that follows the colon, so the expected
        // texts start with one.
        EXPECT_EQ(images.FindHeader("Content-Type"), std::string(" ") + c.type);
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // body opens with the JPEG or PNG signature.
        EXPECT_EQ(images.Body().rfind(c.magic, 0), 0u);
        // The declared length must equal the bytes received, which shows that the body is
        // complete.
        EXPECT_EQ(images.FindHeader("Content-Length"), " " + std::to_string(images.Body().size()));
    }
}

// One bar per way the sample forum declares and encodes its pages.
class SampleSiteDecodingTest : public SampleSiteTest,
                               public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(SampleSiteDecodingTest, AlbumPagesAndPictureListsComeOutAsText) {
    const forum::Bar& bar = NamedBar(GetParam());
    AlbumTotals totals;
    // The expected text comes from the model and does not depend on the encoding, so a page
    // decoded with the wrong charset or left compressed fails here.
    EXPECT_EQ(ReadAllAlbums(bar.name, totals), ExpectedAlbums(bar));

    const AlbumRecord album = ExpectedAlbums(bar).front();
    std::vector<PictureRecord> pictures;
    // Reads a single page of up to 200 pictures, without the splitting that ReadAlbumPictures
    // does. The JSON has to decode as well as the HTML, hence the check of a description.
    ReadPicturePage(client, PictureListUrl(album, 1, 200), album.title, pictures);
    const std::vector<forum::Picture> expected = forum::AlbumPictures(bar.albums.front(), 1, 200);
    ASSERT_EQ(pictures.size(), expected.size());
    EXPECT_EQ(pictures.back().description, expected.back().description);
}

// Each value must be the name of a bar in the sample forum, or NamedBar throws.
INSTANTIATE_TEST_SUITE_P(Paths, SampleSiteDecodingTest,
                         ::testing::Values(u"风景",       // UTF-8 in the header, gzip
                                           u"壁纸",       // UTF-8 in the meta tag only, deflate
                                           u"城市 夜景",  // GBK in the header, deflate
                                           u"动漫",       // GBK in the meta tag only, gzip
                                           u"sunset"));   // no charset anywhere, identity
