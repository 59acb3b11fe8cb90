/*
 * Runs a download queue with no window and reads the outcome from the text of its rows.
 * RunHeadlessQueue sets the process-wide download folder first, then fills and starts a queue and
 * blocks until its monitor reports the stop. RowsOutcome counts the finished rows, and
 * ExpectAllDone turns a shortfall into exit status 1.
 */
#include "support/queue_run.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "download/download_queue.h"
#include "download/row_status.h"
#include "settings/settings.h"
#include "site/picture_list.h"
#include "support/bench_monitor.h"
#include "support/recording_folder_opener.h"

namespace {

constexpr auto kRunTimeout = std::chrono::seconds(600);

}  // namespace

std::u16string Utf16(std::string_view ascii) {
    // Each char becomes one code unit with no decoding, so only ASCII keeps its meaning.
    return std::u16string(ascii.begin(), ascii.end());
}

void DownloadInto(const std::filesystem::path& folder) {
    GetSettings().setDownloadFolder(Utf16(folder.string()));
}

QueuedPicture SetPicture(const std::string& id) {
    QueuedPicture queued;
    queued.picture.description = Utf16(id);
    queued.picture.pictureUrl = PictureUrl(queued.picture.description);
    queued.picture.albumTitle = u"album";
    queued.barName = u"bar";
    return queued;
}

void AddPictures(DownloadQueue& queue, const PictureSet& set) {
    for (const std::string& id : set.ids) {
        queue.AddEntry(SetPicture(id));
    }
}

QueueRunResult RowsOutcome(const DownloadQueue& queue, double seconds, std::optional<RunEnd> end) {
    QueueRunResult result{seconds, queue.RowCount(), 0, end};
    for (std::size_t row = 0; row < result.rows; ++row) {
        if (queue.CellText(row, kProgressColumn) == u"完成") {
            ++result.done;
        }
    }
    return result;
}

QueueRunResult RunHeadlessQueue(const PictureSet& set, int threads,
                                const std::filesystem::path& folder, VantrelStore* store,
                                const StoreOptions* options) {
    DownloadInto(folder);
    // The monitor and the folder opener are declared before the queue that uses them, so they are
    // destroyed after it.
    BenchMonitor monitor;
    RecordingFolderOpener folders;
    DownloadQueue queue(monitor, folders, store);
    queue.SetThreadCount(threads);
    if (options != nullptr) {
        queue.SetOptions(*options);
    }
    const auto start = std::chrono::steady_clock::now();
    AddPictures(queue, set);
    queue.StartDownloads();
    if (!monitor.WaitUntilStopped(kRunTimeout)) {
        std::fprintf(stderr, "the queue's run of set %s did not report\n", set.name.c_str());
        // std::exit does not unwind the stack, so the destructor of the still running queue is not
        // waited on.
        std::exit(1);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return RowsOutcome(queue, seconds, monitor.End());
}

void ExpectAllDone(const QueueRunResult& result, const std::string& what) {
    // An empty end compares unequal to Done, so a result read before the run ended fails even with
    // 20 of 20 rows done.
    if (result.done != result.rows || result.end != RunEnd::Done) {
        std::fprintf(stderr, "%s: %zu of %zu rows done\n", what.c_str(), result.done, result.rows);
        std::exit(1);
    }
}
