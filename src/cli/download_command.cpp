#include "cli/download_command.h"

#include <chrono>
#include <utility>
#include <vector>

#include "cli/album_choice.h"
#include "cli/album_table.h"
#include "cli/cli_monitor.h"
#include "cli/cli_text.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/interrupts.h"
#include "cli/run_output.h"
#include "cli/run_progress.h"
#include "cli/store_report.h"
#include "cli/terminal_text.h"
#include "cli/unreachable_site.h"
#include "cli/window_settings.h"
#include "download/download_queue.h"
#include "download/download_settings.h"
#include "net/network_options.h"
#include "net/web_client.h"
#include "settings/settings.h"
#include "settings/settings_folders.h"
#include "site/album_page.h"
#include "site/album_queueing.h"
#include "site/bar_name.h"
#include "site/site_urls.h"
#include "store/user_store.h"
#include "store/vantrel_store.h"

namespace {

using Clock = std::chrono::steady_clock;

// ten redraws a second at most, and as often a look at the rows
constexpr auto kLookInterval = std::chrono::milliseconds(100);
// Carriage return, then the terminal sequence that erases to the end of the line, so a shorter
// progress line leaves no rest of a longer one.
constexpr std::string_view kClearLine = "\r\x1b[K";

enum class Planned { kQueued, kUnreachable, kUnknownAlbum, kNoAlbums };

struct Plan {
    Planned outcome = Planned::kQueued;
    std::u16string unknownAlbum;
    FailureReason unreachable;  // why the site did not answer
};

// The run that the walk of the site opens with its first picture, so that pictures are fetched
// while the walk reads the lists; a walk that queues none starts it once done. The first picture
// comes once the site has answered and the albums are known, so a walk that fails opens no run.
class WalkRun {
public:
    explicit WalkRun(DownloadQueue& queue) : queue_(queue) {}

    void PictureQueued() {
        if (!opened_) {
            start_ = Clock::now();
            queue_.StartOpenDownloads();
            opened_ = true;
        }
    }
    void WalkDone() {
        if (opened_) {
            queue_.CloseIntake();
            return;
        }
        start_ = Clock::now();
        queue_.StartDownloads();
    }
    // The stored queue's failed rows fetched again instead, as 重试失败的图片 does.
    void RetryFailed() {
        start_ = Clock::now();
        queue_.RetryFailed();
    }
    bool Opened() const { return opened_; }
    double Seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    DownloadQueue& queue_;
    bool opened_ = false;
    Clock::time_point start_;
};

Plan QueuePictures(const CliOptions& options, DownloadQueue& queue, WalkRun& run) {
    WebClient client;
    ApplySiteTimeouts(client);
    const QueuePicture add = [&queue, &run](const PictureRecord& picture,
                                            const AlbumRecord& album) {
        queue.AddEntry({picture, album.barName, {}, album.albumId});
        run.PictureQueued();
    };
    const QueueingStopped stopped = [] { return Interrupted(); };
    std::vector<AlbumRecord> albums;
    AlbumTotals totals;
    if (options.command == CliCommand::kFirst) {
        // as the window's one-key run: the bar name exactly as typed
        const bool reached =
            QueueOneKey(client, options.barName, options.first, albums, totals, add, stopped);
        if (!reached) {
            return Plan{Planned::kUnreachable, {}, client.Failure()};
        }
        return Plan{BarHasNoAlbums(albums, totals) ? Planned::kNoAlbums : Planned::kQueued, {}, {}};
    }
    if (!ReadAlbumPage(client, options.page, SearchBarName(options.barName), albums, totals)) {
        return Plan{Planned::kUnreachable, {}, client.Failure()};
    }
    if (BarHasNoAlbums(albums, totals)) {
        return Plan{Planned::kNoAlbums, {}, {}};
    }
    const AlbumChoice choice = ChooseAlbums(ShownAlbums(albums), options.albums);
    if (!choice.unknown.empty()) {
        return Plan{Planned::kUnknownAlbum, choice.unknown, {}};
    }
    for (const AlbumRecord& album : choice.albums) {
        if (stopped()) {
            break;
        }
        QueueAlbum(client, album, album.pictureCount, add, stopped);
    }
    return Plan{};
}

class RunReporter {
public:
    RunReporter(const Console& console, OutputMode output, RunProgress progress)
        : console_(console),
          output_(output),
          liveLine_(console.ErrIsTerminal() && output != OutputMode::kQuiet),
          progress_(std::move(progress)) {}

    void Look(DownloadQueue& queue, double seconds, bool final) {
        for (const FinishedRow& finished : progress_.Update(queue)) {
            if (output_ == OutputMode::kJson) {
                console_.Out(PictureJson(RunProgress::Picture(queue, finished)));
            } else if (finished.status == RowStatus::Failed) {
                Clear();
                console_.Err(
                    FailureLine(RunProgress::Picture(queue, finished), console_.Language()));
            }
        }
        if (liveLine_ && !final) {
            console_.Err(std::string(kClearLine) +
                         ProgressLine(progress_, seconds, console_.Language()));
            drawn_ = true;
        }
    }

    void Clear() {
        // Without a drawn line nothing is sent, which keeps the control sequence out of a
        // redirected stderr.
        if (drawn_) {
            console_.Err(kClearLine);
            drawn_ = false;
        }
    }

    const RunProgress& Progress() const { return progress_; }

private:
    const Console& console_;
    OutputMode output_;
    bool liveLine_;
    bool drawn_ = false;
    RunProgress progress_;
};

// Failed rows a run of the stored queue leaves: told, so the user knows what takes them.
int ReportFailedLeft(const DownloadQueue& queue, const Console& console) {
    const int failed = queue.CountRows().failed;
    if (failed > 0) {
        const CliText left =
            failed == 1 ? CliText{"队列中还有 %1 张失败的图片；--retry-failed（即窗口中的“重试失败的图片”）"
                                  "会重新下载它",
                                  "%1 failed picture is left in the queue; --retry-failed "
                                  "(重试失败的图片 in the window) fetches it again"}
                        : CliText{"队列中还有 %1 张失败的图片；--retry-failed（即窗口中的“重试失败的图片”）"
                                  "会重新下载它们",
                                  "%1 failed pictures are left in the queue; --retry-failed "
                                  "(重试失败的图片 in the window) fetches them again"};
        console.Err("vantrel-get: " + Say(console.Language(), left, {std::to_string(failed)}) +
                    "\n");
    }
    return failed;
}

// An interrupt outranks the counts, even if every picture was finished. Otherwise unfinished
// pictures count against success as failed ones do: 58 finished of 60 with none failed gives 1,
// while 0 of 0 gives 0.
int ExitStatusOf(const RunProgress& progress) {
    if (Interrupted()) {
        return kExitInterrupted;
    }
    const bool allDone = progress.Finished() == progress.Total() && progress.Failed() == 0;
    return allDone ? kExitAllDone : kExitSomeFailed;
}

struct QueueRun {
    int exitStatus = kExitAllDone;
    // pictures the run had to fetch, and so to record
    std::size_t pictures = 0;
};

bool OfStoredQueue(CliCommand command) {
    return command == CliCommand::kResume || command == CliCommand::kRetryFailed;
}

// The queue's last batch is written when it goes, at the end of this.
QueueRun RunQueue(const CliOptions& options, const Console& console, VantrelStore* store) {
    CliMonitor monitor(&console);
    NoFolderOpener folders;
    DownloadQueue queue(monitor, folders, store);
    queue.SetThreadCount(GetSettings().threadCount());
    queue.SetOptions(WithRunOverrides(queue.Options(), options.overrides));
    SetNetworkOptions(queue.Options().network);
    // quiet, the run shows no bytes
    RunProgress progress(options.output != OutputMode::kQuiet);
    // the failed rows a retry fetches again are this run's
    progress.SkipFinishedRows(queue, options.command == CliCommand::kRetryFailed);
    WalkRun run(queue);
    const Plan plan = OfStoredQueue(options.command) ? Plan{} : QueuePictures(options, queue, run);
    if (plan.outcome == Planned::kUnreachable) {
        ReportUnreachableSite(console, plan.unreachable);
        return {kExitUnreachable};
    }
    if (plan.outcome == Planned::kUnknownAlbum) {
        const UiLanguage language = console.Language();
        console.Err(UsageErrorText(language,
                                   Say(language, {"第 %1 页没有相册 %2", "page %1 has no album %2"},
                                       {std::to_string(options.page), ToUtf8(plan.unknownAlbum)})));
        return {kExitUsage};
    }
    if (plan.outcome == Planned::kNoAlbums) {
        console.Err("vantrel-get: " + Say(console.Language(), kNoAlbumsText) + "\n");
        return {kExitNoAlbums};
    }
    // interrupted during the walk: an open run is cancelled below and tells what it did
    if (Interrupted() && !run.Opened()) {
        return {kExitInterrupted};
    }
    const std::u16string folder = CurrentDownloadFolder();
    RunReporter reporter(console, options.output, std::move(progress));
    if (options.command == CliCommand::kRetryFailed) {
        run.RetryFailed();
    } else {
        run.WalkDone();
    }
    bool cancelled = false;
    // woken by the end itself: the last look and the summary follow the run at once
    while (!monitor.WaitUntilStopped(kLookInterval)) {
        if (Interrupted() && !cancelled) {
            queue.CancelDownloads();
            cancelled = true;
        }
        reporter.Look(queue, run.Seconds(), false);
    }
    reporter.Look(queue, run.Seconds(), true);
    reporter.Clear();
    const RunEnded ended = monitor.Ended();
    const RunSummary summary{reporter.Progress(), run.Seconds(), ended.end, ended.text, folder};
    if (options.output == OutputMode::kJson) {
        console.Out(SummaryJson(summary));
    } else if (options.output == OutputMode::kNormal) {
        console.Out(SummaryLine(summary, console.Language()));
    }
    int exitStatus = ExitStatusOf(reporter.Progress());
    if (OfStoredQueue(options.command) && ReportFailedLeft(queue, console) > 0 &&
        exitStatus == kExitAllDone) {
        exitStatus = kExitSomeFailed;  // the queue is not finished
    }
    return {exitStatus, reporter.Progress().Total()};
}

// A run that fetched pictures without keeping their records fails: the next run fetches them again.
int WithRecordsLost(int exitStatus) {
    return exitStatus == kExitAllDone ? kExitSomeFailed : exitStatus;
}

}  // namespace

int RunDownloads(const CliOptions& options, const Console& console) {
    CatchInterrupts();
    // the window's database: its stored queue, its archive and its options
    UserStore user =
        OpenWindowStore(options.waitForStore ? StoreLock::Waiting::kYes : StoreLock::Waiting::kNo);
    const StoreReport report(console, options.output == OutputMode::kJson, user.path);
    VantrelStore* const store = user.opened.store.get();
    if (user.opened.fault == StoreFault::kHeldByOther) {
        report.HeldByOther();
        return kExitInUse;
    }
    if (!user.opened.movedAside.empty()) {
        report.MovedAside(user.opened.movedAside);
    }
    if (store == nullptr) {
        report.NotKept(user.opened.fault);
    }
    const QueueRun run = RunQueue(options, console, store);
    const StoreFault lost = store != nullptr ? store->LastWriteFault() : user.opened.fault;
    if (lost == StoreFault::kNone || run.pictures == 0) {
        return run.exitStatus;
    }
    if (store != nullptr) {
        report.RecordsLost(lost);
    }
    return WithRecordsLost(run.exitStatus);
}
