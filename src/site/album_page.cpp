/*
 * Fetches one page of a bar's album list and cuts the totals and albums out of its text by
 * searching for literal pieces of markup. ReadAlbumPage gets the page and hands the decoded body
 * to ScanAlbumPage, which reads the album total and then lets ScanAlbums collect the entries. Each
 * search starts where an earlier one ended, so the markers must be looked for in the order the
 * page has them; a change to one marker or to the order shifts what follows.
 */
#include "site/album_page.h"

#include <algorithm>

#include "net/body_text.h"
#include "net/web_client.h"
#include "site/marker_scan.h"
#include "site/site_urls.h"
#include "site/whole_page.h"

namespace {

constexpr std::u16string_view kAlbumAmount = u"<span class=\"catalog_a_amount\">(";
constexpr std::u16string_view kPictureTotal = u"<div class=\"picture_amount_total\">共有图片 ";
constexpr std::u16string_view kAlbumLink =
    u"<a class=\"grbm_ele_a grbm_ele_big\" hidefocus=\"true\" target=\"_blank\" href=\"/p/";
constexpr std::u16string_view kPictureAmount = u"<span class=\"grbm_ele_pic_amount ";
constexpr std::u16string_view kTitle = u" title=\"";
constexpr std::u16string_view kQuote = u"\"";
constexpr std::u16string_view kTagEnd = u"\">";
constexpr std::u16string_view kCloseTag = u"</";
constexpr std::u16string_view kNoTitle = u"【无】";

// Reads the album entries that follow marker B; stops at the first entry that lacks a field.
void ScanAlbums(std::u16string_view text, std::size_t from, const std::u16string& barName,
                std::vector<AlbumRecord>& records) {
    const std::u16string coverFolder = ImageUrl() + u"/forum/";
    // The image folder is part of the marker, so t ends up just behind it and the cover address is
    // put together again from the folder and the path.
    const std::u16string coverMarker = u"<img src=\"" + coverFolder;
    for (std::size_t m = FindMarker(text, kAlbumLink, from); m != kNotFound;) {
        m += kAlbumLink.size();
        // The link marker ends inside the href value, so the id is what stands before the next
        // quote: /p/123" gives "123".
        const std::size_t o = FindMarker(text, kQuote, m);
        if (o == kNotFound) {
            return;
        }
        std::size_t t = FindMarker(text, coverMarker, o);
        if (t == kNotFound) {
            return;
        }
        t += coverMarker.size();
        const std::size_t u = FindMarker(text, kQuote, t);
        if (u == kNotFound) {
            return;
        }
        const std::size_t w = FindMarker(text, kPictureAmount, u);
        if (w == kNotFound) {
            return;
        }
        // The amount marker ends within the class attribute, whose remaining text may vary; the
        // number begins after the tag's end, so x">25</span> gives 25.
        std::size_t i = FindMarker(text, kTagEnd, w + kPictureAmount.size());
        if (i == kNotFound) {
            return;
        }
        i += kTagEnd.size();
        const std::size_t e = FindMarker(text, kCloseTag, i);
        if (e == kNotFound) {
            return;
        }
        // Searched from behind the picture count, so a title attribute earlier in the entry is not
        // mistaken for the album's.
        std::size_t x = FindMarker(text, kTitle, e);
        if (x == kNotFound) {
            return;
        }
        x += kTitle.size();
        const std::size_t y = FindMarker(text, kQuote, x);
        if (y == kNotFound) {
            return;
        }
        const std::u16string_view coverPath = Piece(text, t, u);
        // Appended only once each field has been found, so a broken entry leaves no half-filled
        // record, and the records before it stay.
        AlbumRecord& record = records.emplace_back();
        record.barName = barName;
        record.albumId = Piece(text, m, o);
        record.coverUrl.reserve(coverFolder.size() + coverPath.size());
        record.coverUrl = coverFolder;
        record.coverUrl += coverPath;
        record.pictureCount = ReadNumber(Piece(text, i, e));
        record.title = y > x ? Piece(text, x, y) : kNoTitle;
        // The loop header has no step of its own; this search moves it to the next entry, or ends
        // it with kNotFound.
        m = FindMarker(text, kAlbumLink, y);
    }
}

}  // namespace

std::u16string AlbumPageUrl(std::int32_t page, std::u16string_view barName) {
    std::u16string url = ForumUrl() + u"/photo/g?kw=";
    url += barName;
    url += u"&cat_id=all&pn=";
    AppendDecimal(url, page);
    return url;
}

std::u16string AlbumUrl(std::u16string_view albumId) {
    std::u16string url = ForumUrl() + u"/p/";
    url += albumId;
    return url;
}

std::int32_t AlbumPageCount(std::int32_t albumTotal) {
    if (albumTotal <= 0) {
        return 0;
    }
    // 61 albums give 61 / 30 = 2 and a remainder of 1, so 3 pages. Adding the remainder's page
    // after the division cannot overflow, as adding 29 to a huge total first could.
    return albumTotal / kAlbumsPerPage + (albumTotal % kAlbumsPerPage != 0 ? 1 : 0);
}

bool ReadAlbumPage(WebClient& client, std::int32_t page, const std::u16string& barName,
                   std::vector<AlbumRecord>& records, AlbumTotals& totals) {
    // Emptied before the fetch, so a page that fails leaves no albums of the previous one behind;
    // QueueOneKey takes the empty list as the end.
    records.clear();
    const bool whole = GetWholePage(client, AlbumPageUrl(page, barName));
    // a refused or silent server still leaves its error text in the body, but no head
    const bool answered = !client.ResponseHeaders().empty();
    // When the page did not arrive whole but a head did, the result is still true, with records
    // empty and totals as they were.
    if (whole) {
        ScanAlbumPage(BodyText(client.FindHeader("Content-Type"), client.Body()), barName, records,
                      totals);
    }
    return answered;
}

bool BarHasNoAlbums(const std::vector<AlbumRecord>& records, const AlbumTotals& totals) {
    // A stated total is enough to count as having albums, even when no entry could be read from
    // the page.
    const bool listed = std::any_of(records.begin(), records.end(), [](const AlbumRecord& album) {
        return !album.coverUrl.empty();
    });
    return !listed && totals.albumTotal <= 0;
}

void ScanAlbumPage(std::u16string_view text, const std::u16string& barName,
                   std::vector<AlbumRecord>& records, AlbumTotals& totals) {
    std::size_t h = FindMarker(text, kAlbumAmount, 0);
    if (h == kNotFound) {
        return;
    }
    h += kAlbumAmount.size();
    const std::size_t r = FindMarker(text, u")", h);
    if (r == kNotFound) {
        return;
    }
    // Stored before the entries are looked for, so the totals hold even if the scan stops further
    // down.
    totals.albumTotal = ReadNumber(Piece(text, h, r));
    totals.pageCount = AlbumPageCount(totals.albumTotal);
    std::size_t l = FindMarker(text, kPictureTotal, h);
    if (l == kNotFound) {
        return;
    }
    l += kPictureTotal.size();
    // The picture total is not kept; finding it and the blank behind it is only a condition for
    // going on to the entries.
    if (FindMarker(text, u" ", l) == kNotFound) {
        return;
    }
    ScanAlbums(text, l, barName, records);
}
