/*
 * Builds the address of a page of bars, fetches it and reads the bar names and the page count from
 * its text. FetchBarListPage joins the steps, while ParseBarListPage needs only the text.
 */
#include "site/bar_list.h"

#include "net/url_encode.h"
#include "site/fetch_catalog_page.h"
#include "site/marker_scan.h"
#include "site/site_urls.h"

namespace {

constexpr std::u16string_view kBarName = u"<p class=\"ba_name\">";
constexpr std::u16string_view kParagraphEnd = u"</p>";
constexpr std::u16string_view kLastPageLink = u"\">尾页</a>";
constexpr std::u16string_view kPageParameter = u"&pn=";
// How far before the last-page link its page parameter is looked for.
constexpr std::size_t kPageParameterReach = 20;

std::int32_t TotalPages(std::u16string_view text, std::int32_t page) {
    const std::size_t t = FindMarker(text, kLastPageLink, 0);
    if (t == kNotFound || t == 0) {
        return page;
    }
    // The parameter stands just before the link's end: in &pn=12">尾页</a> it begins 6 characters
    // before t, and the digits between it and t give 12. The length test keeps the unsigned
    // subtraction from wrapping.
    const std::size_t d = t < kPageParameterReach
                              ? kNotFound
                              : FindMarker(text, kPageParameter, t - kPageParameterReach);
    if (d == kNotFound) {
        // A last-page link without a page parameter near it counts as a single page.
        return 1;
    }
    return ReadNumber(Piece(text, d + kPageParameter.size(), t));
}

}  // namespace

std::u16string BuildBarListUrl(const CatalogCategory& category,
                               const CatalogSubCategory& subCategory, std::int32_t page) {
    std::u16string url = ForumUrl() + u"/f/index/forumpark?ie=utf-8&cn=";
    url += UrlEncode(subCategory.name);
    url += u"&ci=";
    AppendDecimal(url, subCategory.id);
    url += u"&pcn=";
    url += UrlEncode(category.name);
    url += u"&pci=";
    AppendDecimal(url, category.id);
    url += u"&ct=";
    AppendDecimal(url, subCategory.type);
    url += u"&st=new&pn=";
    AppendDecimal(url, page);
    return url;
}

BarListPage FetchBarListPage(const CatalogCategory& category, const CatalogSubCategory& subCategory,
                             std::int32_t page) {
    const CatalogPageText text = FetchCatalogPage(BuildBarListUrl(category, subCategory, page));
    BarListPage read = ParseBarListPage(text.text, page);
    // Set after parsing, because ParseBarListPage returns a fresh result that says true by
    // default.
    read.siteAnswered = text.siteAnswered;
    return read;
}

BarListPage ParseBarListPage(std::u16string_view text, std::int32_t page) {
    BarListPage result;
    for (std::size_t b = FindMarker(text, kBarName, 0); b != kNotFound && b > 0;) {
        b += kBarName.size();
        const std::size_t c = FindMarker(text, kParagraphEnd, b);
        // A name whose paragraph is not closed is dropped; those before it are kept.
        if (c == kNotFound) {
            break;
        }
        result.barNames.emplace_back(Piece(text, b, c));
        // Goes on behind the name just read, so names keep the page's order and repeated ones
        // stay.
        b = FindMarker(text, kBarName, c);
    }
    result.totalPages = TotalPages(text, page);
    return result;
}
