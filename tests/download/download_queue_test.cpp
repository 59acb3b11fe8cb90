/*
 * Runs DownloadQueue with real worker threads against a local PictureServer and checks the rows,
 * files, button states and run reports that result. A test adds entries, starts a run, waits for
 * its end with WaitForStops, and then compares what the server was asked for with what reached the
 * disk. WaitForStops takes the total number of ends since the test began, so the number grows with
 * each run. Where timing matters, a Gate or a delay in the server holds the pictures back so that
 * a pause or cancel lands in the middle of a run.
 */
#include "download/download_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "picture_server.h"
#include "queue_test_fixture.h"
#include "support/closed_port.h"

namespace {

using namespace std::chrono_literals;

// Extends the shared queue fixture with a picture server and with checks that tie a row, its
// picture and its file together through one number.
class DownloadQueueTest : public QueueTestFixture {
protected:
    void Add(int count, std::size_t size = 3000, const std::u16string& bar = u"bar",
             const std::u16string& album = u"album") {
        for (int i = 0; i < count; ++i) {
            // Ids go on from the current row count, so row 0 holds picture 1 and its file is
            // 1.da.jpg. The checks below rely on this, and a cleared list starts again at 1.
            const int id = static_cast<int>(queue->RowCount()) + 1;
            queue->AddEntry(
                QueuedAt(server->PictureUrl(id, size), u"d" + std::u16string(1, u'a'), album, bar));
        }
    }
    std::u16string BarFolder(const std::u16string& bar = u"bar") const {
        return folder.Text() + u"/" + bar;
    }
    // Every row done and every picture fetched exactly once, whole, beside the other files named.
    void ExpectAllArrivedOnceBeside(std::size_t size, const std::vector<std::string>& others) {
        const std::size_t rows = queue->RowCount();
        EXPECT_EQ(CountProgress(u"完成"), static_cast<int>(rows));
        // An exact count catches leftovers such as partial files, which looking for the expected
        // names would miss.
        EXPECT_EQ(folder.Files().size(), rows + others.size());
        for (const std::string& other : others) {
            EXPECT_TRUE(std::filesystem::exists(folder.Path() / other)) << other;
        }
        // Checking each path and then the total shows that no picture was skipped while another
        // was fetched twice.
        for (const auto& [path, times] : server->Requests()) {
            EXPECT_EQ(times, 1) << path;
        }
        EXPECT_EQ(server->RequestCount(), static_cast<int>(rows));
        for (std::size_t row = 0; row < rows; ++row) {
            const int id = static_cast<int>(row) + 1;
            EXPECT_EQ(TempFolder::Read(folder.Path() / "bar" / "album" /
                                       (std::to_string(id) + ".da.jpg")),
                      PictureServer::PictureBytes(id, size))
                << row;
        }
    }
    void ExpectAllArrivedOnce(std::size_t size) { ExpectAllArrivedOnceBeside(size, {}); }

    std::unique_ptr<PictureServer> server = std::make_unique<PictureServer>();
};

TEST_F(DownloadQueueTest, ButtonsAtCreationAndEmptyStart) {
    EXPECT_EQ(queue->Buttons(), (QueueButtons{true, false, false, false, false}));
    // A run with nothing to do still ends and reports normally, but opens no folder as it saved no
    // file.
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(queue->Buttons(), QueueButtons::Idle());
    EXPECT_TRUE(folders.Opened().empty());
}

TEST_F(DownloadQueueTest, AddedEntryShowsItsWaitingRow) {
    queue->AddEntry(QueuedAt(u"http://h/p.jpg", u"风景", u"相册"));
    ASSERT_EQ(queue->RowCount(), 1u);
    const std::u16string expected[] = {u"相册", u"风景",    u"0KB", u"0KB/s",
                                       u"0%",   u"0.00 秒", u"1",   u""};
    for (int column = 0; column < kColumnCount; ++column) {
        EXPECT_EQ(Cell(0, column), expected[column]) << column;
    }
    EXPECT_EQ(queue->PictureUrl(0), u"http://h/p.jpg");
    // A row past the end gives an empty address and does not fail.
    EXPECT_EQ(queue->PictureUrl(1), u"");
}

TEST_F(DownloadQueueTest, StartRunDownloadsEveryWaitingEntryAndOpensTheBarFolder) {
    // the pictures wait until the buttons of the running queue are read: a loaded machine may
    // otherwise let the whole run end first
    Gate hold;
    server = std::make_unique<PictureServer>(0ms, &hold);
    Add(2, 3000, u"first");
    Add(1, 3000, u"bar");
    queue->StartDownloads();
    EXPECT_EQ(queue->Buttons(), QueueButtons::Running());
    hold.Open();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(queue->Buttons(), QueueButtons::Idle());
    // Files went to two bars, yet one folder is opened, that of the bar in the last row.
    EXPECT_EQ(folders.Opened(), std::vector<std::u16string>{BarFolder()});
    EXPECT_EQ(CountProgress(u"完成"), 3);
    EXPECT_EQ(TempFolder::Read(folder.Path() / "first" / "album" / "2.da.jpg"),
              PictureServer::PictureBytes(2, 3000));

    // Nothing is waiting now, so the second run asks the server for nothing, but it still reports
    // its end and opens a folder.
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(2));
    EXPECT_EQ(server->RequestCount(), 3);
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(folders.Opened().size(), 2u);
}

TEST_F(DownloadQueueTest, OneStartFetchesEveryEntryPastThePoolsCapacity) {
    // The third argument limits how many entries the pool holds at once. With 40 entries against
    // 8, the run has to keep refilling the pool for a single start to be enough.
    queue = std::make_unique<DownloadQueue>(monitor, folders, 8);
    queue->SetThreadCount(2);
    Add(40);
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载完毕");
    ExpectAllArrivedOnce(3000);
}

TEST_F(DownloadQueueTest, WriteInfoRecordsEveryPictureOfTheRunBesideThem) {
    // Fifteen workers finish pictures of the same album side by side, so a record update that
    // overwrote another's would show up as fewer than 40 entries.
    queue->SetThreadCount(15);
    StoreOptions options = queue->Options();
    options.writeInfo = true;
    queue->SetOptions(options);
    for (int id = 1; id <= 40; ++id) {
        QueuedPicture queued = QueuedAt(server->PictureUrl(id, 3000), u"da");
        queued.albumId = u"77";
        queue->AddEntry(queued);
    }
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(1));
    ExpectAllArrivedOnceBeside(3000, {"bar/album/album.json"});
    const nlohmann::json record =
        nlohmann::json::parse(TempFolder::Read(folder.Path() / "bar" / "album" / "album.json"));
    EXPECT_EQ(record["id"], "77");
    ASSERT_EQ(record["pictures"].size(), 40u);
    // Collecting the names in a set makes duplicates collapse, so a size of 40 proves that each
    // picture has a file name of its own.
    std::set<std::string> files;
    for (const nlohmann::json& picture : record["pictures"]) {
        files.insert(picture["file"].get<std::string>());
        EXPECT_EQ(picture["size"], 3000);
    }
    EXPECT_EQ(files.size(), 40u);
    EXPECT_TRUE(files.contains("40.da.jpg"));
}

TEST_F(DownloadQueueTest, PauseWhileThePoolIsFullLeavesTheRestForTheNextStart) {
    Gate hold;
    server = std::make_unique<PictureServer>(0ms, &hold);
    queue = std::make_unique<DownloadQueue>(monitor, folders, 8);
    queue->SetThreadCount(2);
    Add(20);
    queue->StartDownloads();
    // Both workers are now stuck at the gate, so the pause comes at a known point: two pictures in
    // transfer and the pool filled up behind them.
    ASSERT_TRUE(WaitUntil([this] { return server->RequestCount() == 2; }));
    queue->PauseDownloads();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载暂停");
    EXPECT_EQ(monitor.lastEnd, RunEnd::Paused);
    // Opened only after the pause was reported, which shows that the report does not wait for
    // transfers still under way.
    hold.Open();
    queue->ResumeDownloads();
    ASSERT_TRUE(WaitForStops(2));
    // The pool had taken 8 entries: 2 were in transfer at the pause and finish on their own, and
    // the resumed run reports the other 6. The remaining 12 of the 20 were never taken and need
    // the next start.
    EXPECT_EQ(monitor.reportedCount, 6);
    EXPECT_EQ(CountProgress(u"完成"), 8);

    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(3));
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(monitor.lastEnd, RunEnd::Done);
    ExpectAllArrivedOnce(3000);
}

TEST_F(DownloadQueueTest, PauseHoldsBackQueuedTasksUntilResume) {
    // The small delay per picture keeps the run going long enough for the pause to hit it before
    // all 100 are done.
    server = std::make_unique<PictureServer>(3ms);
    Add(100, 5000);
    queue->SetThreadCount(5);
    queue->StartDownloads();
    ASSERT_TRUE(WaitUntil([this] { return server->RequestCount() >= 10; }));
    queue->PauseDownloads();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载暂停");
    EXPECT_EQ(queue->Buttons(), QueueButtons::Paused());
    EXPECT_EQ(folders.Opened(), std::vector<std::u16string>{BarFolder()});
    // Less is allowed because pictures in transfer at the pause have been requested but may not be
    // counted yet.
    EXPECT_LE(monitor.LastEnded().counts.done, server->RequestCount());
    // Pictures in transfer finish after the pause is reported, so the number fetched is only
    // stable once no task is busy.
    ASSERT_TRUE(WaitUntil([this] { return queue->BusyCount() == 0; }));
    const int fetched = server->RequestCount();
    EXPECT_LT(fetched, 100);
    EXPECT_EQ(CountProgress(u"完成"), fetched);

    queue->ResumeDownloads();
    EXPECT_EQ(queue->Buttons(), QueueButtons::Running());
    ASSERT_TRUE(WaitForStops(2));
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(monitor.LastEnded().counts, (RunCounts{100, 0, 0})) << "the resumed run counts on";
    // The two figures differ on purpose: counts covers the run from its first start, reportedCount
    // only the part since the resume. With 14 fetched before the pause, they would be 100 and 86.
    EXPECT_EQ(monitor.reportedCount, 100 - fetched);
    EXPECT_EQ(queue->Buttons(), QueueButtons::Idle());
    // The pause opened the bar's folder; the end of the resumed run opens the album's folder
    // inside it.
    EXPECT_EQ(folders.Opened(),
              (std::vector<std::u16string>{BarFolder(), BarFolder() + u"/album"}));
    ExpectAllArrivedOnce(5000);
}

TEST_F(DownloadQueueTest, ARunsEndCountsWhatItsOwnTasksDidAndListsItsFailures) {
    Add(2);
    // This address answers with a page where a picture is expected, which gives a failure that
    // does not depend on timing and recurs on a retry.
    queue->AddEntry(QueuedAt(server->PageUrl(3, 300), u"页", u"album", u"bar"));
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(1));
    RunEnded ended = monitor.LastEnded();
    EXPECT_EQ(ended.end, RunEnd::Done);
    EXPECT_EQ(ended.text, u"下载完毕");
    EXPECT_EQ(ended.counts, (RunCounts{2, 0, 1}));
    ASSERT_EQ(ended.failures.size(), 1u);
    // Sequence numbers count from 1, so the third row is number 3.
    EXPECT_EQ(ended.failures[0].sequenceNumber, 3);
    EXPECT_EQ(ended.failures[0].description, u"页");
    EXPECT_EQ(ended.failures[0].pictureUrl, server->PageUrl(3, 300));
    EXPECT_EQ(ended.failures[0].reason.kind, TransferFailure::NotAnImage);

    // the next run counts only its own
    Add(1);
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(2));
    ended = monitor.LastEnded();
    EXPECT_EQ(ended.counts, (RunCounts{1, 0, 0}));
    EXPECT_TRUE(ended.failures.empty());
    // Only the failed row is tried again. It fails once more, and the counts show that the three
    // finished pictures are left out.
    queue->RetryFailed();
    ASSERT_TRUE(WaitForStops(3));
    EXPECT_EQ(monitor.LastEnded().counts, (RunCounts{0, 0, 1}));
}

TEST_F(DownloadQueueTest, ARunWaitsForAHostNoWorkerReachesAndGoesOnWhenItAnswers) {
    // Nothing listens on this port at first, so connections are refused until the test starts a
    // server there.
    const int port = ClosedPort();
    StoreOptions options = queue->Options();
    // Retries are what make the run wait for the host; the next test leaves them unset and its
    // pictures fail at once.
    options.retries = 2;
    queue->SetOptions(options);
    queue->SetThreadCount(2);
    // A short interval lets the run notice the returning server quickly and keeps the test fast.
    queue->SetHostProbeInterval(20ms);
    for (int id = 1; id <= 4; ++id) {
        queue->AddEntry(QueuedAt(PictureServer::PictureUrlAt(port, id, 3000), u"da"));
    }
    // Searches all status texts so far and not just the latest, since a later text may already
    // have replaced the one looked for.
    const auto saw = [this](const std::u16string& text) {
        const std::vector<std::u16string> texts = monitor.StatusTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    queue->StartDownloads();
    ASSERT_TRUE(WaitUntil([&] { return saw(u"站点无法连接，已暂停"); }));
    // While the host is away the pictures stay unfinished; marking them as failed would take them
    // out of the run that is to fetch them later.
    EXPECT_EQ(CountProgress(u"失败"), 0);
    EXPECT_EQ(monitor.stops, 0) << "the run waits for the host";

    // Taking over the same port makes the addresses already queued work, so all four arrive
    // without another start.
    PictureServer back(0ms, nullptr, port);
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_TRUE(saw(u"站点已恢复连接，继续下载"));
    EXPECT_EQ(monitor.LastEnded().counts, (RunCounts{4, 0, 0}));
    EXPECT_EQ(CountProgress(u"完成"), 4);
}

TEST_F(DownloadQueueTest, WithoutRetriesAnUnreachableHostFailsItsPictures) {
    const int port = ClosedPort();
    queue->SetThreadCount(2);
    for (int id = 1; id <= 3; ++id) {
        queue->AddEntry(QueuedAt(PictureServer::PictureUrlAt(port, id, 3000), u"da"));
    }
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(1));
    // With no retries the refusal is final: the run ends by itself with three failures and does
    // not wait.
    EXPECT_EQ(monitor.LastEnded().counts, (RunCounts{0, 0, 3}));
    EXPECT_EQ(monitor.LastEnded().failures[0].reason.kind, TransferFailure::Refused);
}

TEST_F(DownloadQueueTest, RunsOpenTheFoldersTheirFilesWentToInsideTheDownloadFolder) {
    Gate hold;
    server = std::make_unique<PictureServer>(0ms, &hold);
    // The bar and album names try to climb out of the download folder. Each .. and the colon
    // become a dash while the slashes still separate folders, so ../b:r turns into -/b-r.
    Add(3, 3000, u"../b:r", u"../../../../tmp/escape");
    // With one worker exactly one picture is in transfer at the pause, so there is something left
    // for the resumed run to save and open a folder for.
    queue->SetThreadCount(1);
    queue->StartDownloads();
    ASSERT_TRUE(WaitUntil([this] { return server->RequestCount() == 1; }));
    queue->PauseDownloads();
    ASSERT_TRUE(WaitForStops(1));
    hold.Open();
    queue->ResumeDownloads();
    ASSERT_TRUE(WaitForStops(2));

    const std::u16string bar = folder.Text() + u"/-/b-r";
    const std::u16string album = bar + u"/-/-/-/-/tmp/escape";
    // The opened paths must be the cleaned ones that the files really went to, not the names as
    // they were queued.
    EXPECT_EQ(folders.Opened(), (std::vector<std::u16string>{bar, album}));
    EXPECT_EQ(CountProgress(u"完成"), 3);
    EXPECT_EQ(folder.Files().size(), 3u);
    for (const std::string& file : folder.Files()) {
        EXPECT_EQ(std::filesystem::path(file).parent_path(), "-/b-r/-/-/-/-/tmp/escape");
    }
}

TEST_F(DownloadQueueTest, ResumeWithNothingPausedDoesNothing) {
    // There is no paused run to go on with, so neither the buttons nor the number of ended runs
    // may change.
    queue->ResumeDownloads();
    EXPECT_EQ(queue->Buttons(), (QueueButtons{true, false, false, false, false}));
    EXPECT_EQ(monitor.stops, 0);
}

TEST_F(DownloadQueueTest, CancelEndsTheRunAndTheNextStartFetchesTheRest) {
    server = std::make_unique<PictureServer>(3ms);
    Add(60, 8000);
    queue->StartDownloads();
    // Waiting for some requests makes sure the cancel interrupts a run that is really at work,
    // with pictures both finished and still to come.
    ASSERT_TRUE(WaitUntil([this] { return server->RequestCount() >= 8; }));
    queue->CancelDownloads();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载取消");
    EXPECT_EQ(monitor.lastEnd, RunEnd::Cancelled);
    EXPECT_EQ(queue->Buttons(), QueueButtons::Idle());
    // Unlike a pause, a cancel opens no folder, even if files were saved.
    EXPECT_TRUE(folders.Opened().empty());
    // The cancel is reported while workers may still be winding down, so rows and files are
    // compared only after the last one has finished.
    ASSERT_TRUE(WaitUntil([this] { return queue->BusyCount() == 0; }));
    EXPECT_GT(CountProgress(u"0%"), 0);
    // One file for each finished row means that interrupted transfers left nothing behind.
    EXPECT_EQ(CountProgress(u"完成"), static_cast<int>(folder.Files().size()));

    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(2));
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(CountProgress(u"完成"), 60);
    // Interrupted pictures are requested again, so the check for one request per picture would not
    // hold here; the content of the files is compared instead.
    for (int id = 1; id <= 60; ++id) {
        EXPECT_EQ(
            TempFolder::Read(folder.Path() / "bar" / "album" / (std::to_string(id) + ".da.jpg")),
            PictureServer::PictureBytes(id, 8000));
    }
}

TEST_F(DownloadQueueTest, OpenRunFetchesWhatIsAddedUntilClosedAndEndsAfterItsLastEntry) {
    server = std::make_unique<PictureServer>(2ms);
    queue = std::make_unique<DownloadQueue>(monitor, folders, 8);
    queue->SetThreadCount(2);
    Add(3);
    queue->StartOpenDownloads();
    ASSERT_TRUE(WaitUntil([this] { return CountProgress(u"完成") == 3; }));
    // out of entries, the run waits for more rather than ending
    Add(40);
    // More than the first three requests shows that the run already under way picked up the late
    // entries, as no second start was made.
    ASSERT_TRUE(WaitUntil([this] { return server->RequestCount() > 3; }));
    EXPECT_EQ(monitor.stops, 0);
    // Closing the intake lets the run end once its entries are used up; without it the wait below
    // would not see an end.
    queue->CloseIntake();
    ASSERT_TRUE(WaitForStops(1));
    // the report waited for every entry the run took
    EXPECT_EQ(CountProgress(u"完成"), 43);
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(folders.Opened(), std::vector<std::u16string>{BarFolder()});
    ExpectAllArrivedOnce(3000);
}

TEST_F(DownloadQueueTest, CancelOrTheQueuesEndStopsAnOpenRunWaitingForEntries) {
    queue->StartOpenDownloads();
    // The list is empty, so the run is waiting for entries when the cancel arrives and has to be
    // woken by it.
    queue->CancelDownloads();
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载取消");
    EXPECT_EQ(monitor.lastEnd, RunEnd::Cancelled);
    EXPECT_EQ(queue->Buttons(), QueueButtons::Idle());

    queue->StartOpenDownloads();
    queue.reset();
    // Still 1: destroying the queue ends the waiting run without reporting an end to the monitor.
    EXPECT_EQ(monitor.stops, 1);
}

TEST_F(DownloadQueueTest, RedownloadFetchesOneEntryAgain) {
    Add(3);
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(1));
    // The argument is a row index from 0, so this is picture 2, and its address is the one
    // requested twice.
    queue->Redownload(1);
    ASSERT_TRUE(WaitForStops(2));
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(server->Requests()["/p/2/3000"], 2);
    EXPECT_EQ(server->RequestCount(), 4);
    EXPECT_EQ(Cell(1, kProgressColumn), u"完成");
    // The count stays at the one folder from the first run; fetching a single entry again opens
    // none.
    EXPECT_EQ(folders.Opened().size(), 1u);

    // Three rows have the indexes 0 to 2, so 3 and -1 are out of range on either side and must be
    // ignored.
    queue->Redownload(3);
    queue->Redownload(-1);
    // Ignored calls report nothing to wait for, so a short pause gives a wrongly started fetch the
    // time to show up.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(server->RequestCount(), 4);
}

TEST_F(DownloadQueueTest, RedownloadUnderAnEarlierCancelEndsAtOnce) {
    Add(1);
    // Cancelling with no run active still leaves the request standing, and the redownload meets
    // it: the run ends as cancelled and the picture is never asked for.
    queue->CancelDownloads();
    queue->Redownload(0);
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_EQ(LastReport(), u"下载取消");
    EXPECT_EQ(server->RequestCount(), 0);
    EXPECT_EQ(Cell(0, kProgressColumn), u"0%");
}

TEST_F(DownloadQueueTest, SecondStartNeverFetchesAnEntryTwice) {
    server = std::make_unique<PictureServer>(2ms);
    Add(40, 4000);
    queue->StartDownloads();
    // The runs now compete for the same entries, and the redownload aims at the last row as well.
    // An entry that has been taken must be passed over by the others.
    queue->StartDownloads();
    queue->Redownload(39);
    ASSERT_TRUE(WaitForStops(2));
    ASSERT_TRUE(WaitUntil([this] { return CountProgress(u"完成") == 40; }));
    // Waits for the workers too, so that a late second fetch would be counted by the check that
    // follows.
    ASSERT_TRUE(WaitUntil([this] { return queue->BusyCount() == 0; }));
    ExpectAllArrivedOnce(4000);
}

TEST_F(DownloadQueueTest, ClearingWhileTasksRunKeepsTheirEntries) {
    server = std::make_unique<PictureServer>(5ms);
    Add(30, 20000);
    queue->StartDownloads();
    ASSERT_TRUE(WaitUntil([this] { return server->RequestCount() >= 5; }));
    queue->CancelDownloads();
    // Tasks still at work hold entries whose rows are gone, so the entries have to outlive the
    // list.
    queue->ClearList();
    EXPECT_EQ(queue->RowCount(), 0u);
    Add(1);
    EXPECT_EQ(Cell(0, kProgressColumn), u"0%");
    ASSERT_TRUE(WaitForStops(1));
    ASSERT_TRUE(WaitUntil([this] { return queue->BusyCount() == 0; }));
    // The new entry sits at index 0, where a cleared one was. It must still read 0% after the old
    // tasks finish, or they would have written their progress into a row that is not theirs.
    EXPECT_EQ(Cell(0, kProgressColumn), u"0%");
    EXPECT_EQ(queue->TakeRowChanges().rowCount, 1u);
}

TEST_F(DownloadQueueTest, DestroyingTheQueueStopsItsRuns) {
    server = std::make_unique<PictureServer>(5ms);
    Add(50, 50000);
    queue->StartDownloads();
    ASSERT_TRUE(WaitUntil([this] { return server->RequestCount() >= 3; }));
    // The destructor has to stop the workers and return with most of the 50 slow pictures still
    // unfetched.
    queue.reset();
    // the queued tasks were abandoned, not run
    EXPECT_LT(server->RequestCount(), 50);
}

// Counts the notices a queue sends to its sink. The counters are atomic so that a notice may come
// from a different thread than the one reading them.
class RecordingSink final : public IQueueSink {
public:
    void RowChangesPending() override { ++rows; }
    void ButtonsChanged() override { ++buttons; }
    std::atomic<int> rows{0};
    std::atomic<int> buttons{0};
};

TEST_F(DownloadQueueTest, SinkHearsOfRowsAndButtons) {
    RecordingSink sink;
    queue->SetSink(&sink);
    Add(2);
    // Two entries cause one notice: after the first, the queue stays silent until the pending
    // changes are taken.
    EXPECT_EQ(sink.rows, 1);
    // Taking the changes lets the next row change send a notice again, which the run below depends
    // on.
    RowChanges changes = queue->TakeRowChanges();
    EXPECT_EQ(changes.rowCount, 2u);
    queue->StartDownloads();
    ASSERT_TRUE(WaitForStops(1));
    // One notice for the change to running and one for the return to idle.
    EXPECT_EQ(sink.buttons, 2);
    EXPECT_GE(sink.rows, 2);
    changes = queue->TakeRowChanges();
    // Workers finish in no fixed order, so the rows are sorted before comparing.
    std::sort(changes.changedRows.begin(), changes.changedRows.end());
    EXPECT_EQ(changes.changedRows, (std::vector<std::size_t>{0, 1}));
    // The sink is a local variable and the queue keeps a pointer to it, so the queue must go
    // first, while the sink still exists.
    queue.reset();
}

}  // namespace
