#include "support/queue_at_scale.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>

#include <malloc.h>

#include "download/download_queue.h"
#include "download/row_status.h"
#include "site/site_urls.h"
#include "support/bench_monitor.h"
#include "support/entry_texts.h"
#include "support/nginx_server.h"
#include "support/picture_set.h"
#include "support/queue_run.h"
#include "support/recording_folder_opener.h"
#include "support/temp_folder.h"

namespace {

// Entries share these pictures, each under a name of its own: the files, not the requests, are
// what the queue's size multiplies.
constexpr std::size_t kServedPictures = 1000;
constexpr std::size_t kPictureBytes = 1024;
constexpr auto kRunTimeout = std::chrono::hours(1);
// A run of a thousand entries is over in some ten milliseconds, where one stall of a loaded
// machine moves its figure by a quarter: sizes below this many entries run more than once.
constexpr std::size_t kRepeatedEntries = 20000;
constexpr std::size_t kMostRepetitions = 9;

int RepetitionsFor(std::size_t entries) {
    const std::size_t runs =
        std::clamp<std::size_t>(kRepeatedEntries / entries, 1, kMostRepetitions);
    // odd, so the median is one run's
    return static_cast<int>(runs | 1);
}

std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t RowsDone(const DownloadQueue& queue) {
    std::size_t done = 0;
    for (std::size_t row = 0; row < queue.RowCount(); ++row) {
        done += queue.CellText(row, kProgressColumn) == u"完成" ? 1 : 0;
    }
    return done;
}

ScaleRun RunOnce(std::size_t entries, int threads, const PictureSet& served,
                 const std::string& baseUrl, const std::filesystem::path& out) {
    // the texts of real pictures, their addresses turned to the served ones
    std::vector<QueuedPicture> texts =
        MakeQueuedPictures(static_cast<int>(entries), Utf16(baseUrl));
    const std::u16string base = Utf16(baseUrl);
    for (std::size_t i = 0; i < entries; ++i) {
        texts[i].picture.pictureUrl =
            base + u"/forum/pic/item/" + Utf16(served.ids[i % served.ids.size()]) + u".jpg";
    }
    DownloadInto(out);
    BenchMonitor monitor;
    RecordingFolderOpener folders;
    const std::size_t heapBefore = HeapInUse();
    auto queue = std::make_unique<DownloadQueue>(monitor, folders);
    queue->SetThreadCount(threads);
    const auto start = std::chrono::steady_clock::now();
    for (const QueuedPicture& t : texts) {
        queue->AddEntry(t);
    }
    queue->StartDownloads();
    if (!monitor.WaitUntilStopped(kRunTimeout)) {
        std::fprintf(stderr, "the run of %zu entries did not report\n", entries);
        std::exit(1);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ScaleRun run;
    run.entries = entries;
    run.done = monitor.End() == RunEnd::Done ? RowsDone(*queue) : 0;
    run.secondsPerEntry = seconds / static_cast<double>(entries);
    run.heapBytesPerEntry =
        static_cast<double>(HeapInUse() - heapBefore) / static_cast<double>(entries);
    return run;
}

// The runs of one size: the median time, the fewest rows done and the most heap.
ScaleRun Summarise(std::vector<ScaleRun> runs) {
    ScaleRun summary = runs.front();
    summary.repetitions = static_cast<int>(runs.size());
    for (const ScaleRun& run : runs) {
        summary.done = std::min(summary.done, run.done);
        summary.heapBytesPerEntry = std::max(summary.heapBytesPerEntry, run.heapBytesPerEntry);
    }
    std::nth_element(
        runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(runs.size() / 2), runs.end(),
        [](const ScaleRun& a, const ScaleRun& b) { return a.secondsPerEntry < b.secondsPerEntry; });
    summary.secondsPerEntry = runs[runs.size() / 2].secondsPerEntry;
    return summary;
}

}  // namespace

std::vector<ScaleRun> RunQueueAtScale(const std::vector<std::size_t>& sizes, int threads,
                                      const std::filesystem::path& work) {
    const std::filesystem::path root = work / "www";
    const PictureSet served = WritePictureSet(root, "Q", kServedPictures, kPictureBytes);
    const int allRuns =
        std::accumulate(sizes.begin(), sizes.end(), 0,
                        [](int sum, std::size_t size) { return sum + RepetitionsFor(size); });
    // a port for every run, as for every size before
    NginxServer server(root, work / "nginx", allRuns);
    std::vector<ScaleRun> summaries;
    for (std::size_t size : sizes) {
        std::vector<ScaleRun> runs;
        for (int repetition = 0; repetition < RepetitionsFor(size); ++repetition) {
            const std::string baseUrl = server.NextBaseUrl();
            OverrideSiteUrlsForTesting(Utf16(baseUrl), Utf16(baseUrl));
            runs.push_back(RunOnce(size, threads, served, baseUrl, FreshFolder(work, "out")));
            std::filesystem::remove_all(work / "out");
        }
        summaries.push_back(Summarise(std::move(runs)));
    }
    return summaries;
}
