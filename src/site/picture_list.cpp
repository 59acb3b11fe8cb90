/*
 * Reads an album's pictures page by page and hands them to a consumer. ReadAlbumPictures runs the
 * loop: PictureRequests says what to ask for, ReadPicturePage fetches that address and scans the
 * answer into records, and the outcome goes back to PictureRequests, which moves on or stops.
 * Current and Answered must alternate, since Answered judges the page that Current describes.
 */
#include "site/picture_list.h"

#include <algorithm>

#include "net/body_text.h"
#include "net/decode_unicode_escapes.h"
#include "net/web_client.h"
#include "site/marker_scan.h"
#include "site/site_urls.h"
#include "site/whole_page.h"

namespace {

constexpr std::u16string_view kPicList = u"\"pic_list\":";
constexpr std::u16string_view kPicId = u"\"pic_id\":\"";
constexpr std::u16string_view kDescr = u"\"descr\":\"";
constexpr std::u16string_view kMurl = u"\"murl\":\"";
constexpr std::u16string_view kPurl = u"\"purl\":\"";
constexpr std::u16string_view kQuote = u"\"";
constexpr std::u16string_view kPictureFolder = u"/forum/pic/item/";

// The start of the value that follows marker at or after from, or kNotFound.
std::size_t ValueAfter(std::u16string_view text, std::u16string_view marker, std::size_t from) {
    const std::size_t at = FindMarker(text, marker, from);
    return at == kNotFound ? kNotFound : at + marker.size();
}

std::u16string PictureFolderUrl() {
    std::u16string url = ImageUrl();
    url += kPictureFolder;
    return url;
}

std::u16string PictureUrlUnder(std::u16string_view folderUrl, std::u16string_view pictureId) {
    std::u16string url;
    url.reserve(folderUrl.size() + pictureId.size() + 4);
    url += folderUrl;
    url += pictureId;
    url += u".jpg";
    return url;
}

}  // namespace

std::u16string PictureListUrl(const AlbumRecord& album, std::int32_t page, std::int32_t count) {
    std::u16string url = ForumUrl() + u"/photo/g/bw/picture/list?kw=";
    url += album.barName;
    // The page size rn stays 200 even for a shorter last request; only pe carries the count, so
    // the third request for 450 pictures has pn=3 and pe=50.
    url += u"&alt=jview&rn=200&tid=";
    url += album.albumId;
    url += u"&pn=";
    AppendDecimal(url, page);
    url += u"&ps=1&pe=";
    AppendDecimal(url, count);
    url += u"&wall_type=v&_=1406994077515";
    return url;
}

std::u16string PictureUrl(std::u16string_view pictureId) {
    return PictureUrlUnder(PictureFolderUrl(), pictureId);
}

PictureRequests::PictureRequests(std::int32_t wanted, std::int32_t albumCount)
    : total_(std::max(0, std::min(wanted, albumCount))) {}

// With total_ 450 the counts are 200, 200 and 50; with 400 they are 200, 200 and 0. The count
// cannot turn negative, because Answered advances only past a full request.
PictureRequest PictureRequests::Current() const {
    const std::int64_t before = std::int64_t{page_ - 1} * kPicturesPerRequest;
    const auto count =
        static_cast<std::int32_t>(std::min<std::int64_t>(kPicturesPerRequest, total_ - before));
    return {page_, count};
}

void PictureRequests::Answered(bool arrived, std::size_t pictures) {
    // Taken before page_ changes, so the answer is measured against the request it belongs to. A
    // count below 200 marks the last request, which ends the album whether or not it arrived; a
    // full page that failed is skipped, not retried.
    const PictureRequest asked = Current();
    if (asked.count < kPicturesPerRequest ||
        (arrived && pictures < static_cast<std::size_t>(asked.count))) {
        done_ = true;
        return;
    }
    ++page_;
}

bool ReadPicturePage(WebClient& client, const std::u16string& url, const std::u16string& albumTitle,
                     std::vector<PictureRecord>& records) {
    return GetWholePage(client, url) &&
           ScanPicturePage(BodyText(client.FindHeader("Content-Type"), client.Body()), albumTitle,
                           records);
}

bool ScanPicturePage(std::u16string_view text, const std::u16string& albumTitle,
                     std::vector<PictureRecord>& records) {
    const std::size_t list = ValueAfter(text, kPicList, 0);
    if (list == kNotFound) {
        return false;
    }
    // Built once per page, as ImageUrl fetches the network options on every call.
    const std::u16string folderUrl = PictureFolderUrl();
    // Each field is sought behind the previous one's closing quote, so an entry must give pic_id,
    // descr, murl and purl in that order. A missing one ends the scan but still returns true: the
    // list itself was there, and earlier records stay.
    for (std::size_t w = ValueAfter(text, kPicId, list); w != kNotFound;) {
        const std::size_t c = FindMarker(text, kQuote, w);
        if (c == kNotFound) {
            return true;
        }
        const std::size_t d = ValueAfter(text, kDescr, c);
        const std::size_t e = d == kNotFound ? kNotFound : FindMarker(text, kQuote, d);
        if (e == kNotFound) {
            return true;
        }
        const std::size_t m = ValueAfter(text, kMurl, e);
        const std::size_t h = m == kNotFound ? kNotFound : FindMarker(text, kQuote, m);
        if (h == kNotFound) {
            return true;
        }
        // The purl value is not stored; it only has to be present, and its end is where the search
        // for the next entry begins.
        const std::size_t u = ValueAfter(text, kPurl, h);
        const std::size_t b = u == kNotFound ? kNotFound : FindMarker(text, kQuote, u);
        if (b == kNotFound) {
            return true;
        }
        PictureRecord& record = records.emplace_back();
        record.pictureId = Piece(text, w, c);
        record.description = DecodeUnicodeEscapes(Piece(text, d, e));
        record.mediumUrl = UnescapeSlashes(Piece(text, m, h));
        record.pictureUrl = PictureUrlUnder(folderUrl, record.pictureId);
        record.albumTitle = albumTitle;
        w = ValueAfter(text, kPicId, b);
    }
    return true;
}

void ReadAlbumPictures(WebClient& client, const AlbumRecord& album, std::int32_t wanted,
                       const PicturePageConsumer& consumer) {
    std::vector<PictureRecord> page;
    for (PictureRequests requests(wanted, album.pictureCount); !requests.Done();) {
        const PictureRequest request = requests.Current();
        // ReadPicturePage appends, so without this the consumer would get earlier pages again and
        // the growing size would hide a short page. The vector is reused, so a consumer must copy
        // what it wants to keep.
        page.clear();
        const bool arrived = ReadPicturePage(
            client, PictureListUrl(album, request.page, request.count), album.title, page);
        consumer(page);
        requests.Answered(arrived, page.size());
    }
}
