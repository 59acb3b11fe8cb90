// The album page scan on arbitrary page text.
#include <cstdlib>
#include <vector>

#include "fuzz_input.h"
#include "site/album_page.h"
#include "site/site_urls.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::u16string coverStart = ImageUrl() + u"/forum/";
    const std::u16string barName = u"bar";
    std::vector<AlbumRecord> records;
    // -1 marks a total as not read. If either value changes, the page count must agree with
    // AlbumPageCount of the album total; if both stay at -1, that check is skipped.
    AlbumTotals totals{-1, -1};
    ScanAlbumPage(fuzz_input::Utf8Text(fuzz_input::Bytes(data, size)), barName, records, totals);
    const bool totalsRead = totals.albumTotal != -1 || totals.pageCount != -1;
    if (totalsRead && totals.pageCount != AlbumPageCount(totals.albumTotal)) {
        std::abort();
    }
    // Holds for each record the scan added, whatever the text: the bar name passed in, a title,
    // and a cover address under the image host's forum path.
    for (const AlbumRecord& record : records) {
        if (record.barName != barName || record.title.empty() ||
            !record.coverUrl.starts_with(coverStart)) {
            std::abort();
        }
    }
    return 0;
}
