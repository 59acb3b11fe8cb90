// P7: the lasting queue. Set C (20,000 x 8 KiB) fetched from nginx on loopback at 5, 10 and 15
// threads with the store on against the same run with it off, paired run by run (the median of the
// pairs' ratios); a queue of 100,000 entries restored at start, timed and its memory taken in a
// child of its own; an archive of 1,000,000 pictures answering look-ups, each timed; and the
// limiter's pace measured on real runs: requests at 10 a second for 10 s, and a 5 MiB picture at
// 500 KB/s.
//   store_peers [repetitions]    (the pairs of set C runs, and the restores; 3 by default)
//   store_peers --restore DATABASE    (one restore: prints its seconds and its memory in MiB)

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "download/download_queue.h"
#include "site/picture_list.h"
#include "site/site_urls.h"
#include "store/vantrel_store.h"
#include "support/bench_monitor.h"
#include "support/goal_report.h"
#include "support/nginx_server.h"
#include "support/peer_command.h"
#include "support/picture_set.h"
#include "support/queue_run.h"
#include "support/recording_folder_opener.h"
#include "support/temp_folder.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kKiB = 1024;
// the store's cost grows with the threads that finish pictures at once
struct ThreadsGoal {
    int threads;
    double storeOnLimit;
};
constexpr ThreadsGoal kSetCGoals[] = {{5, 1.05}, {10, 1.05}, {15, 1.08}};
// The goal labels in MeasureRestore and MeasureArchive spell their counts out as text, so a change
// to kRestoredEntries or kArchivedPictures has to be made in those strings too.
constexpr int kRestoredEntries = 100000;
constexpr double kRestoreSecondsLimit = 1;
constexpr double kRestoreMiBLimit = 100;
constexpr int kArchivedPictures = 1000000;
constexpr int kLookups = 200000;
constexpr double kLookupMicrosecondsLimit = 5;
constexpr int kRequestsPerSecond = 10;
constexpr auto kPacedFor = std::chrono::seconds(10);
constexpr int kKilobytesPerSecond = 500;
constexpr std::size_t kLargeBytes = 5 * 1024 * kKiB;
constexpr auto kRunTimeout = std::chrono::seconds(600);

double Seconds(Clock::duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// Callers get a store that is open or don't return at all: a failed open prints the path and ends
// the process, so none of them tests for null. The returned pointer owns the store, and letting it
// go closes the database.
std::unique_ptr<VantrelStore> OpenStore(const std::filesystem::path& file) {
    std::unique_ptr<VantrelStore> store = VantrelStore::Open(file.u16string()).store;
    if (!store) {
        std::fprintf(stderr, "cannot open the store %s\n", file.c_str());
        std::exit(1);
    }
    return store;
}

// Each run its own port of the server, so no run meets the connections an earlier one left.
void ServeFrom(NginxServer& server) {
    // NextBaseUrl walks the server's ports in turn and starts over after the last, so with the 16
    // ports from main the seventeenth call meets the first port again.
    const std::u16string base = Utf16(server.NextBaseUrl());
    OverrideSiteUrlsForTesting(base, base);
}

void MeasureSetC(GoalReport& report, NginxServer& server, const PictureSet& set,
                 const std::filesystem::path& work, int runs, const ThreadsGoal& goal) {
    std::vector<double> on, off, ratios;
    for (int r = 0; r < runs; ++r) {
        // the order alternates, so neither side always runs on a warmer machine
        for (bool withStore : {r % 2 == 0, r % 2 != 0}) {
            ServeFrom(server);
            // a fresh database for each run, closed once it has reported: what the store does
            // after a run (its last checkpoint) never falls in the other side's run
            std::unique_ptr<VantrelStore> store =
                withStore ? OpenStore(FreshFolder(work, "store") / "vantrel.db") : nullptr;
            const QueueRunResult result =
                RunHeadlessQueue(set, goal.threads, FreshFolder(work, "out"), store.get());
            ExpectAllDone(result, withStore ? "store on" : "store off");
            (withStore ? on : off).push_back(result.seconds);
        }
        ratios.push_back(on.back() / off.back());
    }
    const std::string what =
        "set C (20000 x 8 KiB), " + std::to_string(goal.threads) + " threads: store on";
    char line[160];
    std::snprintf(line, sizeof line, "%s %.3f s, off %.3f s", what.c_str(), Median(on),
                  Median(off));
    report.Figure(line);
    report.Ratio(what + " / off", Median(ratios), 1, goal.storeOnLimit);
}

// Makes entry number of the queue to restore from the number alone. Odd entries carry just their
// sequence, even ones a full report with a file path, so half of the 100,000 rows come back with
// results. Each run of 200 numbers shares an album title.
StoredEntry RestorableEntry(int number) {
    char id[48];
    // Eight and 32 hex digits make 40 characters, which with the terminator fit id. The product
    // wraps modulo 2^32: number 1 gives 00000001, then 24 zeros, then 9e3779b1. The leading number
    // alone already keeps the ids distinct.
    std::snprintf(id, sizeof id, "%08x%032x", number, number * 2654435761u);
    const std::u16string pictureId = Utf16(id);
    StoredEntry entry{u"",       PictureUrl(pictureId),
                      pictureId, u"相册 " + Utf16(std::to_string(number / 200)),
                      u"bar",    u"",
                      {}};
    entry.report.sequence = number;
    if (number % 2 == 0) {
        // This replaces the whole report, the sequence set above included, so number is passed in
        // again.
        entry.report = {number,
                        2,
                        2,
                        8192,
                        8192,
                        0.25,
                        0,
                        0,
                        u"/home/user/Documents/vantrel/bar/相册/" + Utf16(std::to_string(number)) +
                            u"." + pictureId + u".jpg"};
    }
    return entry;
}

// Puts all entries into one batch and one Write. The store closes when the function returns,
// before the first child opens the same file.
void WriteRestorableQueue(const std::filesystem::path& file) {
    std::unique_ptr<VantrelStore> store = OpenStore(file);
    StoreBatch batch;
    for (int number = 1; number <= kRestoredEntries; ++number) {
        batch.added.push_back(RestorableEntry(number));
    }
    if (!store->Write(batch)) {
        std::fprintf(stderr, "cannot write the queue to restore\n");
        std::exit(1);
    }
}

// The child's side of --restore: the queue as the program builds it at start, over the store.
int RestoreInChild(const char* database) {
    // The baseline is taken before the store opens, so the program's own start-up size is left out
    // of the result.
    const double before = ResidentMiB("VmRSS:");
    const auto start = Clock::now();
    std::unique_ptr<VantrelStore> store = OpenStore(database);
    BenchMonitor monitor;
    RecordingFolderOpener folders;
    // The constructor does the restoring, which is why the clock stops right after it and the row
    // count can be checked at once.
    DownloadQueue queue(monitor, folders, store.get());
    const double seconds = Seconds(Clock::now() - start);
    if (queue.RowCount() != static_cast<std::size_t>(kRestoredEntries)) {
        std::fprintf(stderr, "restored %zu entries\n", queue.RowCount());
        return 1;
    }
    // MeasureRestore reads these two numbers back in this order, separated by white space. The
    // memory is the peak (VmHWM) less the baseline, so buffers freed during the restore still
    // count.
    std::printf("%.4f %.1f\n", seconds, ResidentMiB("VmHWM:") - before);
    return 0;
}

// Writes the database once and has a new process restore it in each repetition. A process's peak
// memory never falls, so a second restore in the same process could not show its own peak.
void MeasureRestore(GoalReport& report, const std::filesystem::path& work, int runs) {
    const std::filesystem::path file = work / "restore.db";
    WriteRestorableQueue(file);
    std::vector<double> seconds, mebibytes;
    for (int r = 0; r < runs; ++r) {
        const std::filesystem::path output = work / "restore.txt";
        // Starts this same executable with --restore, which main answers before it sets up any
        // server, and sends the child's standard output to the file read next.
        RunPeer({{SelfPath(), "--restore", file.string()}, work, {}, work / "errors.log", output});
        std::ifstream in(output);
        double s = 0, m = 0;
        in >> s >> m;
        seconds.push_back(s);
        mebibytes.push_back(m);
    }
    char line[120];
    std::snprintf(line, sizeof line, "restoring %d entries: %.3f s, %.1f MiB", kRestoredEntries,
                  Median(seconds), Median(mebibytes));
    report.Figure(line);
    report.Limit("restoring 100000 entries at start: time", Median(seconds), kRestoreSecondsLimit,
                 " s");
    report.Limit("restoring 100000 entries at start: memory", Median(mebibytes), kRestoreMiBLimit,
                 " MiB");
}

// Puts the multiplied number first, so consecutive pictures get addresses far apart in sort order
// instead of arriving as an ascending run. The plain number at the end keeps them distinct. The
// look-ups call this same function, so they ask for addresses that were stored.
std::u16string ArchivedUrl(int number) {
    char id[48];
    std::snprintf(id, sizeof id, "%08x%032x", number * 2654435761u, number);
    return PictureUrl(Utf16(id));
}

void MeasureArchive(GoalReport& report, const std::filesystem::path& work) {
    const std::filesystem::path file = work / "archive.db";
    {
        // The inner scope closes the store after filling it, so the look-ups run on one opened
        // anew and not on the instance that did the writing.
        std::unique_ptr<VantrelStore> store = OpenStore(file);
        // Must divide kArchivedPictures evenly, since the inner loop fills a whole batch each
        // time: 1,000,000 / 100,000 makes ten writes.
        constexpr int kBatch = 100000;
        for (int first = 0; first < kArchivedPictures; first += kBatch) {
            StoreBatch batch;
            for (int number = first; number < first + kBatch; ++number) {
                batch.fetched.push_back({ArchivedUrl(number), u"/home/user/Documents/vantrel/a.jpg",
                                         8192, 1700000000 + number});
            }
            store->Write(batch);
        }
    }
    std::unique_ptr<VantrelStore> store = OpenStore(file);
    // The fixed seed makes every run look up the same pictures in the same order.
    std::mt19937 random(7);
    // Both ends are inclusive, hence the - 1: number 1,000,000 was never stored.
    std::uniform_int_distribution<int> pick(0, kArchivedPictures - 1);
    std::vector<double> micros;
    int found = 0;
    for (int i = 0; i < kLookups; ++i) {
        // The address is built before the clock starts, so only the look-up itself is timed.
        const std::u16string url = ArchivedUrl(pick(random));
        const auto start = Clock::now();
        found += store->FindInArchive(url).has_value();
        micros.push_back(Seconds(Clock::now() - start) * 1e6);
    }
    // Each picked number lies in the stored range, so a single miss means the archive is
    // incomplete and the timings say nothing.
    if (found != kLookups) {
        std::fprintf(stderr, "the archive answered %d of %d look-ups\n", found, kLookups);
        std::exit(1);
    }
    std::sort(micros.begin(), micros.end());
    char line[120];
    // The values must be sorted by now. For 200,000 look-ups the median is index 100,000 and the
    // 99th percentile index 198,000; the multiplication comes first, as 99 / 100 in integers would
    // be 0.
    std::snprintf(line, sizeof line, "archive of %d pictures: look-up median %.2f us, 99th %.2f us",
                  kArchivedPictures, micros[micros.size() / 2], micros[micros.size() * 99 / 100]);
    report.Figure(line);
    report.Limit("archive of 1000000 pictures: look-up (median)", micros[micros.size() / 2],
                 kLookupMicrosecondsLimit, " us");
}

// Pictures whose request went out within the first 10 s of a run paced at 10 a second: the
// tiny answers are done within milliseconds of their request.
void MeasureRequestPace(GoalReport& report, const PictureSet& set,
                        const std::filesystem::path& work) {
    DownloadInto(FreshFolder(work, "out"));
    BenchMonitor monitor;
    RecordingFolderOpener folders;
    DownloadQueue queue(monitor, folders);
    queue.SetThreadCount(5);
    const StoreOptions paced{false, false, 0, kRequestsPerSecond, 0};
    queue.SetOptions(paced);
    AddPictures(queue, set);
    const auto start = Clock::now();
    queue.StartDownloads();
    std::this_thread::sleep_until(start + kPacedFor);
    const QueueRunResult result = RowsOutcome(queue, Seconds(Clock::now() - start), std::nullopt);
    queue.CancelDownloads();
    monitor.WaitUntilStopped(kRunTimeout);
    report.Figure("10 requests a second: " + std::to_string(result.done) +
                  " pictures fetched in 10 s");
    report.Limit("10 requests a second for 10 s: requests off 100",
                 std::abs(static_cast<double>(result.done) - 100), 5, " requests");
}

void MeasureBytePace(GoalReport& report, const PictureSet& large,
                     const std::filesystem::path& work) {
    const StoreOptions paced{false, false, 0, 0, kKilobytesPerSecond};
    const QueueRunResult result =
        RunHeadlessQueue(large, 1, FreshFolder(work, "out"), nullptr, &paced);
    ExpectAllDone(result, "the paced picture");
    char line[120];
    std::snprintf(line, sizeof line, "500 KB/s: a 5 MiB picture in %.2f s", result.seconds);
    report.Figure(line);
    // 5 MiB at 500 KiB/s take 10.24 s
    const double ideal = static_cast<double>(kLargeBytes) / (kKilobytesPerSecond * 1024.0);
    // Being too fast counts as much as being too slow. A run of 10.50 s is 0.26 s off, or 2.5 %.
    report.Limit("500 KB/s, a 5 MiB picture: time off 10.24 s",
                 std::abs(result.seconds - ideal) / ideal * 100, 5, " %");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--restore") == 0) {
        return RestoreInChild(argv[2]);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    TempFolder temp("vantrel-p7");
    const std::filesystem::path root = temp.Path() / "www";
    const PictureSet setC = WritePictureSet(root, "C", 20000, 8 * kKiB);
    const PictureSet small = WritePictureSet(root, "R", 200, kKiB);
    const PictureSet large = WritePictureSet(root, "L", 1, kLargeBytes);
    NginxServer server(root, temp.Path() / "nginx", 16);
    ServeFrom(server);

    GoalReport report("P7");
    report.Figure("nginx on 127.0.0.1; set C runs in this process, store on and off in turn, " +
                  std::to_string(runs) + " pairs; restoring runs in a child of its own");
    for (const ThreadsGoal& goal : kSetCGoals) {
        MeasureSetC(report, server, setC, temp.Path(), runs, goal);
    }
    MeasureRestore(report, temp.Path(), runs);
    MeasureArchive(report, temp.Path());
    ServeFrom(server);
    MeasureRequestPace(report, small, temp.Path());
    ServeFrom(server);
    MeasureBytePace(report, large, temp.Path());
    return report.Finish();
}
