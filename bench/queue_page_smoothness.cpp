// P2: set A (2,000 x 100 KiB) downloaded at 15 threads while the main window shows the queue page
// (offscreen), a 5 ms timer on the user-interface thread recording how late it fires, against the
// headless run of the same set in the same process, the two in turn, the order alternating; the
// ratio is the median of the repetitions' ratios.
//
//   queue_page_smoothness [repetitions]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QEventLoop>

#include "app/vantrel_dlg.h"
#include "download/download_queue.h"
#include "site/picture_list.h"
#include "site/site_urls.h"
#include "skin/norm_static.h"
#include "skin/norm_tab_ctrl.h"
#include "support/fake_desktop_services.h"
#include "support/goal_report.h"
#include "support/lateness_probe.h"
#include "support/nginx_server.h"
#include "support/picture_set.h"
#include "support/queue_run.h"
#include "support/temp_folder.h"
#include "views/download_queue_view.h"

namespace {

// Runs the same picture set twice per repetition, first headless and then behind a shown window,
// asking for a new base URL and output folder both times. In the window run a second thread queues
// the pictures while the main thread sits in an event loop, whose probe records lateness and also
// spots the end by the status line's text. The outcome comes back as a PageRun; main gathers
// these, compares median times and holds the single worst lateness to its limit.
constexpr int kThreads = 15;
constexpr auto kProbeInterval = std::chrono::milliseconds(5);
constexpr double kLatenessLimitMs = 16;
constexpr double kWallLimit = 1.2;

using Clock = std::chrono::steady_clock;

// Filled by position in RunOnQueuePage, so the order of the fields has to match the order of the
// values returned there.
struct PageRun {
    QueueRunResult result;
    double longestLateMs = 0;
    int firings = 0;
    // Counted against a 16 written out in RunOnQueuePage and again in the report's text; changing
    // kLatenessLimitMs moves neither.
    int later16 = 0;
};

// The album view's way of queueing: every picture from a background thread, then the queue page
// shown and the start run begun.
void QueueFromBackground(CVantrelDlg& window, const PictureSet& set) {
    for (const std::string& id : set.ids) {
        window.AddDownload(SetPicture(id));
    }
    window.ShowQueueAndStart();
}

PageRun RunOnQueuePage(const PictureSet& set, const std::filesystem::path& folder) {
    DownloadInto(folder);
    FakeDesktopServices desktop;
    CVantrelDlg window(desktop);
    window.SetThreadCount(kThreads);
    window.show();
    QCoreApplication::processEvents();

    QEventLoop loop;
    Clock::time_point end{};
    LatenessProbe probe(kProbeInterval, [&] {
        // what the user sees: the run's report, followed by what the run did
        if (window.StatusLine().text().startsWith(QStringLiteral("下载完毕"))) {
            end = Clock::now();
            loop.quit();
        }
    });
    probe.Start();
    const auto start = Clock::now();
    std::thread adder([&window, &set] { QueueFromBackground(window, set); });
    loop.exec();
    probe.Stop();
    adder.join();
    const double seconds = std::chrono::duration<double>(end - start).count();
    return {RowsOutcome(window.QueueView().Queue(), seconds, RunEnd::Done), probe.LongestMs(),
            probe.Firings(), probe.LaterThan(16)};
}

// The cast drops the fraction: 3.7 and 12.2 become "3, 12".
std::string WholeMilliseconds(const std::vector<double>& values) {
    std::string text;
    for (double ms : values) {
        text += (text.empty() ? "" : ", ") + std::to_string(static_cast<int>(ms));
    }
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    TempFolder temp("vantrel-p2");
    const std::filesystem::path root = temp.Path() / "www";
    const PictureSet set = WritePictureSet(root, "A", 2000, 100 * 1024);
    NginxServer server(root, temp.Path() / "nginx", 2 * repetitions);

    GoalReport report("P2");
    std::vector<double> headless, page, longest;
    int firings = 0, later16 = 0;
    std::vector<double> ratios;
    for (int r = 0; r < repetitions; ++r) {
        // the order alternates, so neither side always runs on a warmer machine
        for (const bool shownFirst : {r % 2 != 0, r % 2 == 0}) {
            const std::u16string base = Utf16(server.NextBaseUrl());
            OverrideSiteUrlsForTesting(base, base);
            if (!shownFirst) {
                const QueueRunResult alone =
                    RunHeadlessQueue(set, kThreads, FreshFolder(temp.Path(), "out"));
                ExpectAllDone(alone, "headless run");
                headless.push_back(alone.seconds);
                continue;
            }
            const PageRun shown = RunOnQueuePage(set, FreshFolder(temp.Path(), "out"));
            ExpectAllDone(shown.result, "run on the queue page");
            page.push_back(shown.result.seconds);
            longest.push_back(shown.longestLateMs);
            firings += shown.firings;
            later16 += shown.later16;
        }
        ratios.push_back(page.back() / headless.back());
    }
    std::filesystem::remove_all(temp.Path() / "out");
    const double worst = *std::max_element(longest.begin(), longest.end());
    char line[200];
    std::snprintf(line, sizeof line,
                  "set A at %d threads, median of %d: on the queue page %.3f s, headless %.3f s",
                  kThreads, repetitions, Median(page), Median(headless));
    report.Figure(line);
    std::snprintf(line, sizeof line,
                  "5 ms timer on the user-interface thread: longest lateness %.1f ms (runs: %s), "
                  "%d of %d firings more than 16 ms late",
                  worst, WholeMilliseconds(longest).c_str(), later16, firings);
    report.Figure(line);
    report.Limit("longest lateness of a 5 ms timer while downloading", worst, kLatenessLimitMs,
                 " ms");
    report.Ratio("set A at 15 threads, on the queue page / headless", Median(ratios), 1,
                 kWallLimit);
    return report.Finish();
}
