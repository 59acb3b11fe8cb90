/*
 * Checks how the category page and the bar lists are read. Categories take two passes over one
 * text: ParseCategoryLinks finds them by their links, then ParseCategoryDirectory fills in each
 * one from the block under its key. The bar list tests cover the address, the names and the page
 * count, and the last test shows what callers get when the site does not answer.
 */
#include <gtest/gtest.h>

#include "fixture_text.h"
#include "site/bar_list.h"
#include "site/catalog_page.h"
#include "site/site_urls.h"
#include "support/scripted_server.h"

namespace {

std::vector<CatalogCategory> ParsedCatalog(std::u16string_view text) {
    std::vector<CatalogCategory> categories = ParseCategoryLinks(text);
    for (CatalogCategory& category : categories) {
        // Changes the category in place: the name and id in the block replace those taken from the
        // link.
        ParseCategoryDirectory(category, text);
    }
    return categories;
}

}  // namespace

TEST(Catalog, ReadsCategoriesAndTheirDirectoryBlocks) {
    const std::vector<CatalogCategory> expected = {
        {u"娱乐", 12, u"ent", {{u"明星", 101, 1}, {u"a/b", 102, 2}}},
        // the sub-category without a type ends the scan; the one before it stays
        {u"abc", -7, u"mixed", {{u"kept", 201, 3}}},
        {u"没有目录", 0, u"nodir", {}},
        // the last key's block runs to the end of the text
        {u"最后", 15, u"last", {{u"tail", 401, 1}}},
    };
    EXPECT_EQ(ParsedCatalog(FixtureText("category_page.html")), expected);
}

TEST(Catalog, QuotedIdsReadUpToTheFirstNonDigit) {
    CatalogCategory category{u"link", 0, u"k", {}};
    // The quoted "12" is read as 12, stopping at its closing quote.
    ParseCategoryDirectory(
        category, u"x\"k\":{\"directory_group\":[{\"name\":\"n\",\"id\":\"12\",\"more\":1");
    EXPECT_EQ(category.name, u"n");
    EXPECT_EQ(category.id, 12);
    EXPECT_TRUE(category.subCategories.empty());
}

TEST(Catalog, NameWithoutClosingQuoteBecomesEmptyAndKeepsTheLinkIdWhenNoIdFollows) {
    CatalogCategory category{u"link", 0, u"k", {}};
    // The unclosed name replaces "link" with nothing, while the id stays as it was.
    ParseCategoryDirectory(category, u"x\"k\":{\"directory_group\":[{\"name\":\"open");
    EXPECT_EQ(category.name, u"");
    EXPECT_EQ(category.id, 0);
}

TEST(Catalog, LinkMarkerAtTheStartOfThePageCountsAsNotFound) {
    // A first marker at index 0 ends the whole search, so "b" is lost too. With "<a" in front,
    // both are found.
    EXPECT_TRUE(ParseCategoryLinks(u" data-for=\"a\" x>A</a> data-for=\"b\" x>B</a>").empty());
    const std::vector<CatalogCategory> links =
        ParseCategoryLinks(u"<a data-for=\"a\" x>A</a><a data-for=\"b\" x>B</a>");
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].name, u"B");
    EXPECT_EQ(links[1].key, u"b");
}

TEST(BarList, AddressEncodesTheNamesAndFillsTheQueryInOrder) {
    OverrideSiteUrlsForTesting(kTestForumUrl, kTestImageUrl);
    const CatalogCategory category{u"娱乐", 12, u"ent", {}};
    const CatalogSubCategory sub{u"明星 A&B", 101, 3};
    // 明 becomes %E6%98%8E, its three UTF-8 bytes, while the blank stays. The sub-category fills
    // cn, ci and ct; the category fills pcn and pci.
    EXPECT_EQ(BuildBarListUrl(category, sub, 2),
              u"http://forum.test/f/index/forumpark?ie=utf-8&cn=%E6%98%8E%E6%98%9F A&B&ci=101"
              u"&pcn=%E5%A8%B1%E4%B9%90&pci=12&ct=3&st=new&pn=2");
}

TEST(BarList, KeepsNamesExactlyAndReadsTheLastPageLink) {
    const BarListPage page = ParseBarListPage(FixtureText("bar_list_page.html"), 2);
    // Entities are not decoded and the trailing blank is not trimmed.
    EXPECT_EQ(page.barNames, (std::vector<std::u16string>{u"风景", u"城市 夜景", u"A&amp;B "}));
    EXPECT_EQ(page.totalPages, 7);
}

TEST(BarList, PageCountCases) {
    const struct {
        const char* name;
        std::u16string_view text;
        std::int32_t totalPages;
    } cases[] = {
        {"no last-page link: the page asked for", u"<p class=\"ba_name\">a</p>", 4},
        {"link at index 0", u"\">尾页</a>&pn=9", 4},
        {"no page parameter near the link", u"<a href=\"/f/index/forumpark?a=1\">尾页</a>", 1},
        {"link closer than 20 to the start", u"x&pn=9\">尾页</a>", 1},
        {"page parameter only after the link",
         u"<div class=\"pagination\"><a href=\"x\">尾页</a>&pn=9", 0},
        {"page parameter just before the link",
         u"<a href=\"/f/index/forumpark?ct=1&pn=12\">尾页</a>", 12},
    };
    // Asking for page 4 makes the fallback visible: a result of 4 means no usable link was found,
    // while 1, 0 and 12 come from looking around the link.
    for (const auto& c : cases) {
        EXPECT_EQ(ParseBarListPage(c.text, 4).totalPages, c.totalPages) << c.name;
    }
}

TEST(BarList, NameMarkerAtIndexZeroCountsAsNotFound) {
    const BarListPage page =
        ParseBarListPage(u"<p class=\"ba_name\">a</p><p class=\"ba_name\">b</p>", 1);
    EXPECT_TRUE(page.barNames.empty());
    EXPECT_EQ(page.totalPages, 1);
}

TEST(Catalog, UnreachableSiteGivesNoCategoriesAndNoBars) {
    ScriptedServer server;  // no replies: every connection is closed at once
    OverrideSiteUrlsForTesting(server.BaseUrlText(), kTestImageUrl);
    EXPECT_EQ(LoadCatalogCategories(), std::nullopt);
    const BarListPage page = FetchBarListPage({u"c", 1, u"k", {}}, {u"s", 2, 1}, 3);
    EXPECT_TRUE(page.barNames.empty());
    EXPECT_EQ(page.totalPages, 3);
    EXPECT_FALSE(page.siteAnswered);
    // One connection for the catalogue and one for the bar list, so neither was tried again. The
    // list still reports page 3, the one asked for.
    EXPECT_EQ(server.ConnectionCount(), 2u);
}
