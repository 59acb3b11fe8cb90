// P4: the marker scans of an album list page and of a picture list, and the GBK conversion of a
// 1 MiB page, against one memchr pass over the same text (the memory's own speed) and one raw
// iconv call.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <iconv.h>

#include "net/charset_transfer_util.h"
#include "site/album_page.h"
#include "site/picture_list.h"
#include "site/site_urls.h"
#include "support/forum_texts.h"
#include "support/goal_report.h"
#include "support/paired_timing.h"

namespace {

// The scan's own work on top of what its records cost: building the picture list's 200 records
// alone costs 11 to 16 memchr passes, so a bound on the scan against one pass would bound the
// records, not the scanner.
constexpr double kScanLimit = 3.0;
constexpr double kConvertLimit = 1.5;
constexpr int kBatches = 15;

// A byte value that text does not hold, so that memchr must read every byte of it.
int AbsentByte(std::u16string_view text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    bool present[256] = {};
    for (std::size_t i = 0; i < text.size() * sizeof(char16_t); ++i) {
        present[bytes[i]] = true;
    }
    for (int value = 1; value < 256; ++value) {
        if (!present[value]) {
            return value;
        }
    }
    std::fprintf(stderr, "the page holds every byte value\n");
    std::exit(1);
}

// One pass over every byte of the text: what reading the page from memory costs.
const void* MemchrPass(std::u16string_view text, int absent) {
    return std::memchr(text.data(), absent, text.size() * sizeof(char16_t));
}

std::string Figures(const char* what, std::size_t size, const PairedTiming& pair,
                    const char* peer) {
    char line[200];
    std::snprintf(line, sizeof line, "%s (%zu KiB): %.1f us, %s %.1f us", what, size / 1024,
                  pair.subject * 1e6, peer, pair.peer * 1e6);
    return line;
}

// What building the scan's records costs by itself, the same records copied from a prepared list
// into the emptied one, against the same peer: a floor no scan that returns them goes below.
// Answers that cost in memchr passes.
template <class Record>
double RecordsAlone(GoalReport& report, const PairedTiming& scan,
                    const std::vector<Record>& prepared, std::u16string_view text, int absent,
                    int callsPerBatch) {
    std::vector<Record> records = prepared;
    const PairedTiming pair = TimeInTurn(
        kBatches, callsPerBatch,
        [&] {
            records.clear();
            records.assign(prepared.begin(), prepared.end());
            benchmark::DoNotOptimize(records.data());
        },
        [&] { benchmark::DoNotOptimize(MemchrPass(text, absent)); });
    char line[160];
    std::snprintf(line, sizeof line,
                  "  of which the records alone (copied from a prepared list): %.1f us, %.2f x one "
                  "memchr pass",
                  pair.subject * 1e6, pair.ratio);
    report.Figure(line);
    std::snprintf(line, sizeof line,
                  "  the scan against one memchr pass plus the records alone: %.2f x; beyond the "
                  "records alone: %.2f x one memchr pass",
                  scan.ratio / (1 + pair.ratio), scan.ratio - pair.ratio);
    report.Figure(line);
    return pair.ratio;
}

void ScanAlbums(GoalReport& report) {
    const std::u16string page = AlbumPageText(ImageUrl(), kAlbumsPerPage);
    const int absent = AbsentByte(page);
    const std::u16string bar = u"壁纸";
    std::vector<AlbumRecord> records;
    AlbumTotals totals;
    ScanAlbumPage(page, bar, records, totals);
    if (records.size() != kAlbumsPerPage) {
        std::fprintf(stderr, "the album page gave %zu records\n", records.size());
        std::exit(1);
    }
    const PairedTiming pair = TimeInTurn(
        kBatches, 100,
        [&] {
            records.clear();
            ScanAlbumPage(page, bar, records, totals);
            benchmark::DoNotOptimize(records.data());
        },
        [&] { benchmark::DoNotOptimize(MemchrPass(page, absent)); });
    report.Figure(Figures("ScanAlbumPage, 30 albums", page.size() * 2, pair, "one memchr pass"));
    const double floor = RecordsAlone(report, pair, records, page, absent, 100);
    report.Ratio("ScanAlbumPage / (one memchr pass + its records alone)", pair.ratio, 1 + floor,
                 kScanLimit);
}

void ScanPictures(GoalReport& report) {
    const std::u16string list = PictureListText(kPicturesPerRequest);
    const int absent = AbsentByte(list);
    const std::u16string album = u"风景";
    std::vector<PictureRecord> records;
    ScanPicturePage(list, album, records);
    if (records.size() != kPicturesPerRequest) {
        std::fprintf(stderr, "the picture list gave %zu records\n", records.size());
        std::exit(1);
    }
    const PairedTiming pair = TimeInTurn(
        kBatches, 50,
        [&] {
            records.clear();
            ScanPicturePage(list, album, records);
            benchmark::DoNotOptimize(records.data());
        },
        [&] { benchmark::DoNotOptimize(MemchrPass(list, absent)); });
    report.Figure(
        Figures("ScanPicturePage, 200 pictures", list.size() * 2, pair, "one memchr pass"));
    const double floor = RecordsAlone(report, pair, records, list, absent, 50);
    report.Ratio("ScanPicturePage / (one memchr pass + its records alone)", pair.ratio, 1 + floor,
                 kScanLimit);
}

void ConvertGbk(GoalReport& report) {
    const std::string bytes = GbkPageBytes(1 << 20);
    const CharsetTransferUtil& util = CharsetTransferUtil::Instance();
    const std::u16string charset = u"GBK";
    const std::size_t units = util.ToText(bytes, charset).size();
    iconv_t cd = iconv_open("UTF-16LE", "GBK");
    std::vector<char> out((bytes.size() + 1) * sizeof(char16_t));
    const PairedTiming pair = TimeInTurn(
        kBatches, 5, [&] { benchmark::DoNotOptimize(util.ToText(bytes, charset).data()); },
        [&] {
            char* in = const_cast<char*>(bytes.data());
            std::size_t inLeft = bytes.size();
            char* to = out.data();
            std::size_t outLeft = out.size();
            if (iconv(cd, &in, &inLeft, &to, &outLeft) == static_cast<std::size_t>(-1)) {
                std::fprintf(stderr, "iconv: %s\n", std::strerror(errno));
                std::exit(1);
            }
            benchmark::DoNotOptimize(out.data());
        });
    iconv_close(cd);
    report.Figure(Figures("ToText of GBK", bytes.size(), pair, "iconv") + " (" +
                  std::to_string(units) + " characters)");
    report.Ratio("ToText of 1 MiB of GBK / one iconv call", pair.ratio, 1, kConvertLimit);
}

}  // namespace

int main() {
    GoalReport report("P4");
    report.Figure("time per call, median of 15 batches run in turn with the peer's");
    ScanAlbums(report);
    ScanPictures(report);
    ConvertGbk(report);
    return report.Finish();
}
