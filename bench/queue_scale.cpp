// P3, core part: 100,000 AddEntry calls against a std::vector of structs with the same texts, and
// the start run offering their tasks to a pool whose workers are all busy against a deque push
// under a mutex; the memory an entry takes. Then the queue at scale: one start of 1,000 to
// 1,000,000 entries at 15 threads, every row done, the time and the heap per entry; the sizes
// whose run is short take the median of several starts.
//
//   queue_scale [largest queue, 1000000 by default]

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "download/download_host.h"
#include "download/download_queue.h"
#include "download/download_task.h"
#include "download/queue_rows.h"
#include "settings/settings.h"
#include "support/bench_monitor.h"
#include "support/entry_texts.h"
#include "support/goal_report.h"
#include "support/queue_at_scale.h"
#include "support/queue_run.h"
#include "support/recording_folder_opener.h"
#include "support/stall_server.h"
#include "support/temp_folder.h"
#include "tasks/thread_pool.h"

namespace {

// The size of the text set, and the divisor of the per-entry memory figures. The goal labels in
// main spell out 100,000 as literal text, so a new value here needs new labels too.
constexpr int kEntries = 100000;
constexpr int kBusyWorkers = 5;
// As large as kEntries, so the whole set can be offered while the workers are held up.
constexpr std::uint32_t kPoolCapacity = 100000;
// The clock is read around 500 pushes rather than around each one, which keeps its own cost out of
// the figures: 100,000 entries make 200 batches.
constexpr std::size_t kOfferBatch = 500;
constexpr int kRepetitions = 5;
constexpr double kAddLimit = 3.0;
constexpr double kOfferLimit = 2.0;
constexpr int kScaleThreads = 15;
constexpr double kEntryBytesLimit = 600;
constexpr double kFlatLimit = 1.25;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Adds the bytes in use inside malloc's arenas to those in blocks it mapped directly. Large
// blocks, such as a long vector's storage, can be mapped, and the first count alone would miss
// them.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void AddAll(DownloadQueue& queue, const std::vector<QueuedPicture>& texts) {
    for (const QueuedPicture& t : texts) {
        queue.AddEntry(t);
    }
}

struct Adding {
    double seconds = 0;
    std::size_t bytes = 0;
};

// Nothing is reserved, so the time includes the reallocations as the vector grows, and the bytes
// include its spare capacity.
Adding AddToVector(const std::vector<QueuedPicture>& texts) {
    const std::size_t before = HeapInUse();
    const auto start = Clock::now();
    std::vector<QueuedPicture> copies;
    for (const QueuedPicture& t : texts) {
        copies.push_back(t);
    }
    // Braced initialisers run left to right, so the clock is read before the heap is queried. Both
    // happen while copies is still alive; after its destruction the difference would show nothing.
    const Adding adding{SecondsSince(start), HeapInUse() - before};
    benchmark::DoNotOptimize(copies.data());
    return adding;
}

Adding AddToQueue(const std::vector<QueuedPicture>& texts) {
    BenchMonitor monitor;
    RecordingFolderOpener folders;
    // The monitor and the folder opener exist before the heap is first read, so only the queue and
    // its entries are counted. The queue is destroyed after the return value is made, outside the
    // measured time.
    const std::size_t before = HeapInUse();
    const auto start = Clock::now();
    auto queue = std::make_unique<DownloadQueue>(monitor, folders);
    AddAll(*queue, texts);
    return {SecondsSince(start), HeapInUse() - before};
}

// Pushes pointers into texts, in the same batches as OfferToBusyPool, so both sides carry the same
// clock overhead. The texts must not be empty, since back() is called on the result.
double PushToDeque(const std::vector<QueuedPicture>& texts) {
    std::mutex mutex;
    std::deque<const QueuedPicture*> queue;
    double seconds = 0;
    for (std::size_t first = 0; first < texts.size(); first += kOfferBatch) {
        const std::size_t end = std::min(texts.size(), first + kOfferBatch);
        const auto start = Clock::now();
        for (std::size_t i = first; i < end; ++i) {
            // Locked for each push, not once per batch: the peer pays for one uncontended lock per
            // task.
            std::lock_guard lock(mutex);
            queue.push_back(&texts[i]);
        }
        seconds += SecondsSince(start);
    }
    benchmark::DoNotOptimize(queue.back());
    return seconds;
}

// The start run's way of offering, step by step: tasks are made for a batch of entries, then handed
// to a pool whose first workers take the first tasks and wait on the stalling server. Batches keep
// the tasks fresh in the cache when they are offered, as the start run, which offers each task as
// soon as it is made, has them.
struct Offering {
    double making = 0;
    double offering = 0;
};

// Fills the rows first, then alternates between making a batch of tasks and offering it, timing
// the two apart. What the pool still holds at the end is taken back and deleted here.
Offering OfferToBusyPool(const std::vector<QueuedPicture>& texts, const std::u16string& folder) {
    StallServer stall;
    BenchMonitor monitor;
    RunControl control;
    QueueRows rows;
    DownloadHost host{rows, monitor, control};
    const std::u16string stallUrl = Utf16(stall.BaseUrl());
    for (const QueuedPicture& t : texts) {
        // Keeps the path from /forum/ on and puts the stalling server's base in front. Each
        // picture URL must contain that part: otherwise find gives npos and substr throws.
        const std::size_t slash = t.picture.pictureUrl.find(u"/forum/");
        rows.Add({t.picture.mediumUrl, stallUrl + t.picture.pictureUrl.substr(slash),
                  t.picture.description, t.picture.albumTitle, t.barName, t.referer});
    }
    // Declared after the rows, the control and the host, so it is destroyed before them.
    ThreadPool pool(kBusyWorkers, kPoolCapacity);
    Offering offering;
    std::vector<std::unique_ptr<DownloadTask>> batch;
    for (std::size_t first = 0; first < texts.size(); first += kOfferBatch) {
        const std::size_t end = std::min(texts.size(), first + kOfferBatch);
        const auto start = Clock::now();
        for (std::size_t i = first; i < end; ++i) {
            // Rows are indexed from 0 but the number passed along counts from 1: i = 0 claims row
            // 0 with number 1.
            batch.push_back(DownloadTask::Claim(host, rows.At(i), static_cast<int>(i) + 1, folder));
        }
        const auto made = Clock::now();
        for (std::unique_ptr<DownloadTask>& task : batch) {
            // Ownership leaves the batch here, so the clear below only drops null pointers and
            // frees no task.
            pool.execute(task.release());
        }
        offering.offering += SecondsSince(made);
        offering.making += std::chrono::duration<double>(made - start).count();
        batch.clear();
    }
    // The cancel is requested before the server closes, so a worker whose wait then ends finds the
    // request already made.
    control.RequestCancel();
    stall.Close();
    for (IMonitor* task : pool.shutdown()) {
        delete task;
    }
    return offering;
}

// The same through the queue: from StartDownloads, with a pause asked at once, until the start run
// reports its end; it looks at the pause once it has offered every task, and then takes back the
// queued ones.
double StartRunOffer(const std::vector<QueuedPicture>& texts) {
    StallServer stall;
    BenchMonitor monitor;
    RecordingFolderOpener folders;
    DownloadQueue queue(monitor, folders);
    queue.SetThreadCount(kBusyWorkers);
    const std::u16string stallUrl = Utf16(stall.BaseUrl());
    for (const QueuedPicture& t : texts) {
        // Changes a copy, because main reuses the same texts for every repetition and peer.
        QueuedPicture stalled = t;
        const std::size_t slash = t.picture.pictureUrl.find(u"/forum/");
        stalled.picture.pictureUrl = stallUrl + t.picture.pictureUrl.substr(slash);
        queue.AddEntry(stalled);
    }
    // Filling the queue stays outside the measured time, and so do the cancel and the server's
    // closing below.
    const auto start = Clock::now();
    queue.StartDownloads();
    queue.PauseDownloads();
    if (!monitor.WaitUntilStopped(std::chrono::seconds(60))) {
        std::fprintf(stderr, "the paused run did not report\n");
        std::exit(1);
    }
    const double seconds = SecondsSince(start);
    queue.CancelDownloads();
    stall.Close();
    return seconds;
}

std::string Milliseconds(const char* what, double seconds) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %.1f ms", what, seconds * 1e3);
    return text;
}

// Powers of ten from 1,000 up to the limit: 50,000 gives 1,000 and 10,000, and anything under
// 1,000 gives an empty list, for which MeasureScale reports nothing.
std::vector<std::size_t> ScaleSizes(std::size_t largest) {
    std::vector<std::size_t> sizes;
    for (std::size_t size = 1000; size <= largest; size *= 10) {
        sizes.push_back(size);
    }
    return sizes;
}

void MeasureScale(GoalReport& report, std::size_t largest, const std::filesystem::path& work) {
    const std::vector<ScaleRun> runs = RunQueueAtScale(ScaleSizes(largest), kScaleThreads, work);
    if (runs.empty()) {
        return;
    }
    double fastest = runs.front().secondsPerEntry;
    double slowest = fastest;
    for (const ScaleRun& run : runs) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "%zu entries at %d threads, one start (median of %d): %zu rows done, "
                      "%.1f us per entry, heap %.0f B per entry",
                      run.entries, kScaleThreads, run.repetitions, run.done,
                      run.secondsPerEntry * 1e6, run.heapBytesPerEntry);
        report.Figure(line);
        fastest = std::min(fastest, run.secondsPerEntry);
        slowest = std::max(slowest, run.secondsPerEntry);
    }
    const ScaleRun& last = runs.back();
    const std::string size = std::to_string(last.entries) + " entries";
    // The limit is 0, so a single row left undone exceeds it.
    report.Limit(size + ": rows not done after one start",
                 static_cast<double>(last.entries - last.done), 0, "");
    report.Limit(size + ": heap per entry, every row done", last.heapBytesPerEntry,
                 kEntryBytesLimit, " B");
    // Compares the extremes over all sizes, whichever sizes they are: 12 us against 10 us is 1.2,
    // within 1.25. With one size the ratio is 1.
    report.Ratio("time per entry, slowest size / fastest (1,000 up)", slowest, fastest, kFlatLimit);
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number becomes 0, which leaves out the scale part and runs only the
    // peers.
    const std::size_t largest =
        argc > 1 ? static_cast<std::size_t>(std::atol(argv[1])) : std::size_t{1000000};
    TempFolder temp("vantrel-p3");
    DownloadInto(temp.Path());
    // The stalled requests have to outlast the offering; a timeout during it would free workers
    // that are meant to stay busy.
    GetSettings().setTimeoutSeconds(60);
    const std::vector<QueuedPicture> texts = MakeQueuedPictures(kEntries, u"http://127.0.0.1:9");

    GoalReport report("P3");
    report.Figure(std::to_string(kEntries) + " entries, median of " + std::to_string(kRepetitions) +
                  " runs in turn with the peers");
    const std::u16string folder = Utf16(temp.Path().string());
    std::vector<double> vector, queue, making, offer, deque, startRun;
    std::size_t vectorBytes = 0, queueBytes = 0;
    for (int r = 0; r < kRepetitions; ++r) {
        const Adding toVector = AddToVector(texts);
        const Adding toQueue = AddToQueue(texts);
        vector.push_back(toVector.seconds);
        queue.push_back(toQueue.seconds);
        // Overwritten each round, so the memory figures come from the last repetition, while the
        // times are medians.
        vectorBytes = toVector.bytes;
        queueBytes = toQueue.bytes;
        deque.push_back(PushToDeque(texts));
        const Offering offering = OfferToBusyPool(texts, folder);
        making.push_back(offering.making);
        offer.push_back(offering.offering);
        startRun.push_back(StartRunOffer(texts));
    }
    report.Figure("adding: " + Milliseconds("AddEntry", Median(queue)) + ", " +
                  Milliseconds("std::vector push_back", Median(vector)));
    // Whole-number division drops the fraction: 45,050,000 bytes over 100,000 entries prints 450.
    report.Figure("memory per entry: queue " + std::to_string(queueBytes / kEntries) +
                  " bytes, vector " + std::to_string(vectorBytes / kEntries) + " bytes");
    report.Figure("offering to " + std::to_string(kBusyWorkers) +
                  " busy workers: " + Milliseconds("ThreadPool::execute", Median(offer)) + ", " +
                  Milliseconds("deque push under a mutex", Median(deque)));
    report.Figure("the start run's whole loop: " +
                  Milliseconds("from StartDownloads to its paused end", Median(startRun)) +
                  ", of " + "which making the tasks (DownloadTask::Claim) " +
                  Milliseconds("takes", Median(making)));
    // Divides one median by the other, not round by round: 30 ms against 12 ms is 2.5, within the
    // limit of 3.
    report.Ratio("100,000 AddEntry / std::vector push_back", Median(queue), Median(vector),
                 kAddLimit);
    // Only the time spent in execute counts here; making the tasks is reported above as a figure
    // without a limit.
    report.Ratio("offering 100,000 tasks / deque push under a mutex", Median(offer), Median(deque),
                 kOfferLimit);
    MeasureScale(report, largest, temp.Path());
    return report.Finish();
}
