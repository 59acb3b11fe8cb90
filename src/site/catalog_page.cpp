/*
 * Turns the category page into a category list by searching its raw text for fixed markers,
 * without parsing HTML or JSON. LoadCatalogCategories fetches the page once, and
 * ParseCategoryLinks makes one entry per link, holding a provisional name and a key.
 * ParseCategoryDirectory then searches the same text for each key, so it needs the links read
 * first, and passes its block on for the sub-categories.
 */
#include "site/catalog_page.h"

#include <algorithm>

#include "net/decode_unicode_escapes.h"
#include "site/fetch_catalog_page.h"
#include "site/marker_scan.h"
#include "site/site_urls.h"

namespace {

constexpr std::u16string_view kDataFor = u" data-for=\"";
constexpr std::u16string_view kQuote = u"\"";
constexpr std::u16string_view kGroupTail = u":{\"directory_group\":[";
constexpr std::u16string_view kName = u"\"name\":\"";
constexpr std::u16string_view kId = u"\"id\":";
constexpr std::u16string_view kType = u"\"type\":";
constexpr std::u16string_view kObjectName = u"{\"name\":\"";

// The number in the length characters from start, double quotes removed first.
std::int32_t ReadQuotedNumber(std::u16string_view block, std::size_t start, std::size_t length) {
    std::u16string digits(Piece(block, start, start + length));
    digits.erase(std::remove(digits.begin(), digits.end(), u'"'), digits.end());
    return ReadNumber(digits);
}

void ParseSubCategories(CatalogCategory& category, std::u16string_view block, std::size_t from) {
    for (std::size_t e = FindMarker(block, kObjectName, from); e != kNotFound && e > 0;) {
        e += kObjectName.size();
        const std::size_t f = FindMarker(block, kQuote, e);
        if (f == kNotFound) {
            return;
        }
        const std::size_t i = FindMarker(block, kId, f + 1);
        if (i == kNotFound) {
            return;
        }
        // Searched from the name's end like the id, so the two may come in either order.
        const std::size_t h = FindMarker(block, kType, f + 1);
        if (h == kNotFound) {
            return;
        }
        category.subCategories.push_back({DecodeUnicodeEscapes(Piece(block, e, f)),
                                          ReadQuotedNumber(block, i + kId.size(), 20),
                                          ReadQuotedNumber(block, h + kType.size(), 20)});
        e = FindMarker(block, kObjectName, f);
    }
}

}  // namespace

std::u16string CategoryPageUrl() {
    return ForumUrl() + u"/f/index/forumclass";
}

std::optional<std::vector<CatalogCategory>> LoadCatalogCategories() {
    const CatalogPageText page = FetchCatalogPage(CategoryPageUrl());
    // Only silence gives none; a failed fetch that did get a response head goes on with empty text
    // and gives an empty list.
    if (!page.siteAnswered) {
        return std::nullopt;
    }
    std::vector<CatalogCategory> categories = ParseCategoryLinks(page.text);
    for (CatalogCategory& category : categories) {
        ParseCategoryDirectory(category, page.text);
    }
    return categories;
}

std::vector<CatalogCategory> ParseCategoryLinks(std::u16string_view text) {
    std::vector<CatalogCategory> categories;
    for (std::size_t f = FindMarker(text, kDataFor, 0); f != kNotFound && f > 0;) {
        f += kDataFor.size();
        const std::size_t g = FindMarker(text, kQuote, f);
        if (g == kNotFound) {
            break;
        }
        std::size_t i = FindMarker(text, u">", g + 3);
        if (i == kNotFound) {
            break;
        }
        i += 1;
        const std::size_t e = FindMarker(text, u"<", i);
        if (e == kNotFound) {
            break;
        }
        // Added only once the key and the text are both delimited, so a link cut off by the page's
        // end leaves no half-filled entry.
        CatalogCategory& category = categories.emplace_back();
        category.name = Piece(text, i, e);
        category.key = Piece(text, f, g);
        f = FindMarker(text, kDataFor, e);
    }
    return categories;
}

void ParseCategoryDirectory(CatalogCategory& category, std::u16string_view text) {
    std::u16string head = u"\"" + category.key + u"\"";
    head += kGroupTail;
    std::size_t s = FindMarker(text, head, 0);
    if (s == kNotFound) {
        return;
    }
    s += head.size();
    // The next group's marker bounds the block, so a field absent here is not taken from the
    // following category; the last block runs to the end of the text.
    const std::size_t end = FindMarker(text, kGroupTail, s);
    const std::u16string_view block = end == kNotFound ? text.substr(s) : Piece(text, s, end);
    std::size_t v = FindMarker(block, kName, 0);
    if (v == kNotFound) {
        return;
    }
    v += kName.size();
    const std::size_t q = FindMarker(block, kQuote, v);
    category.name = q == kNotFound ? std::u16string() : DecodeUnicodeEscapes(Piece(block, v, q));
    const std::size_t c = FindMarker(block, kId, 0);
    if (c == kNotFound) {
        return;
    }
    category.id = ReadQuotedNumber(block, c + kId.size(), 10);
    // Starting behind the category's own id keeps an object that opens before it, such as the
    // category itself, out of its sub-categories.
    ParseSubCategories(category, block, c + kId.size());
}
