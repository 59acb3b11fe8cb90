// P3, table part: the queue page showing 100,000 entries that the album view's thread added while
// the page was hidden, from the moment the page is shown until its list has painted them.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractItemView>
#include <QApplication>

#include "settings/settings.h"
#include "skin/line_color_list_ctrl.h"
#include "support/bench_monitor.h"
#include "support/entry_texts.h"
#include "support/goal_report.h"
#include "support/paint_watch.h"
#include "support/queue_run.h"
#include "support/recording_folder_opener.h"
#include "support/recording_window.h"
#include "support/temp_folder.h"
#include "views/download_queue_view.h"
#include "views/queue_table_model.h"

namespace {

constexpr int kEntries = 100000;
constexpr int kRepetitions = 3;
constexpr double kLimitMs = 200;

using Clock = std::chrono::steady_clock;

// Joins the adder before returning, so the adding itself stays outside the timing. ShowTable
// processes no events between this and show(), so whatever the view posted to the user-interface
// thread is handled within the measured stretch.
void AddFromBackgroundThread(CDownloadQueueView& view, const std::vector<QueuedPicture>& texts) {
    std::thread adder([&view, &texts] {
        for (const QueuedPicture& t : texts) {
            view.AddEntry(t);
        }
    });
    adder.join();
}

// Milliseconds from show() until the list has painted with every row known to it.
double ShowTable(const std::vector<QueuedPicture>& texts) {
    // Declared before the view that is handed them, so they are destroyed after it.
    RecordingWindow previews;
    BenchMonitor monitor;
    RecordingFolderOpener folders;
    CDownloadQueueView view(previews, previews, monitor, folders);
    view.resize(1000, 640);
    AddFromBackgroundThread(view, texts);
    const int rows = static_cast<int>(texts.size());
    // A paint of a list still missing rows must not end the measurement, hence the check of the
    // model's row count. The watch is in place before show(), so the first paint cannot slip past
    // it.
    PaintWatch watch(view.List().viewport(),
                     [&view, rows] { return view.Model().rowCount() == rows; });
    const auto start = Clock::now();
    view.show();
    while (!watch.Painted()) {
        // Sleeps until an event arrives instead of spinning, so the waiting itself takes no
        // processor time from the painting.
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come before QApplication is constructed, which is when Qt chooses its platform
    // plugin. A value already in the environment wins, so the bench can also run on a real
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    TempFolder temp("vantrel-p3-table");
    DownloadInto(temp.Path());
    const std::vector<QueuedPicture> texts = MakeQueuedPictures(kEntries, u"http://127.0.0.1:9");

    GoalReport report("P3");
    std::vector<double> shown;
    // Each round builds a new view and fills it again, so no round gains from rows an earlier one
    // laid out.
    for (int r = 0; r < kRepetitions; ++r) {
        shown.push_back(ShowTable(texts));
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "queue page with %d entries added while hidden: shown and painted %.1f ms after "
                  "show() (median of %d)",
                  kEntries, Median(shown), kRepetitions);
    report.Figure(line);
    report.Limit("the table of 100,000 entries shown", Median(shown), kLimitMs, " ms");
    return report.Finish();
}
