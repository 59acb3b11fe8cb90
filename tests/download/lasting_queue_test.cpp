// The queue with a store: kept across restarts, pictures fetched before skipped, transient
// failures retried, requests and bytes paced.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "download/download_queue.h"
#include "download/row_status.h"
#include "picture_server.h"
#include "queue_test_fixture.h"
#include "settings/settings.h"
#include "store/sqlite_database.h"
#include "store/vantrel_store.h"
#include "support/gate.h"
#include "support/store_lock_waits.h"
#include "support/wait_until.h"

namespace {

using namespace std::chrono_literals;
using Cells = std::array<std::u16string, kColumnCount>;

// Runs a queue against a picture server and a store in a temporary folder. Restart puts a new
// queue over the same database, so what a test sees after it has come through the store.
class LastingQueueTest : public QueueTestFixture {
protected:
    LastingQueueTest() { Restart(); }
    // store_ belongs to this class and is destroyed before the base fixture's members, so the
    // queue, which holds a plain pointer to the store, has to go first.
    ~LastingQueueTest() override { queue.reset(); }

    // As closing and starting the program again: the old queue stores its last changes.
    void Restart() {
        queue.reset();
        // Closed after the queue that points to it and before the next Open; assigning over it
        // would have two stores open on one file for a moment.
        store_.reset();
        store_ = VantrelStore::Open(VantrelStore::PathIn(storeFolder_.Text())).store;
        ASSERT_NE(store_, nullptr);
        queue = std::make_unique<DownloadQueue>(monitor, folders, store_.get());
    }
    // The tests fill StoreOptions by position: restore the queue, skip pictures fetched before,
    // retries, requests per second, KiB per second. The options are saved as well as applied,
    // because the queue made by a later Restart starts from the store.
    void SetOptions(const StoreOptions& options) {
        ASSERT_TRUE(store_->SaveOptions(options));
        queue->SetOptions(options);
    }

    void Add(int count, bool resetting = false, std::size_t size = 3000) {
        for (int i = 0; i < count; ++i) {
            // Ids follow the row count, so a later Add goes on with new pictures: after Add(3),
            // Add(2) asks for pictures 4 and 5. In a fresh list the id is also the sequence
            // number, which PictureFile relies on.
            const int id = static_cast<int>(queue->RowCount()) + 1;
            queue->AddEntry(
                QueuedAt(resetting ? server.ResettingUrl(id, size) : server.PictureUrl(id, size)));
        }
    }
    // A second one-key run of the same pictures: the list cleared and the same entries added.
    void AddSameAgain(int count) {
        queue->ClearList();
        for (int id = 1; id <= count; ++id) {
            queue->AddEntry(QueuedAt(server.PictureUrl(id, 3000)));
        }
    }
    void RunToEnd() {
        // Read before the start, since a short run may already have stopped by the time the wait
        // begins.
        const int stops = monitor.stops;
        queue->StartDownloads();
        ASSERT_TRUE(WaitForStops(stops + 1));
    }
    Cells Row(std::size_t row) const {
        Cells cells;
        for (int column = 0; column < kColumnCount; ++column) {
            cells[column] = Cell(row, column);
        }
        return cells;
    }
    // The path the default naming rules give: picture 2, added as the second entry, lands in
    // bar/album/2.d.jpg. The id stands for the sequence number here, so a picture added again
    // under a new number has a different path.
    std::filesystem::path PictureFile(int id) const {
        return folder.Path() / "bar" / "album" / (std::to_string(id) + ".d.jpg");
    }

    // A start run over entries added before it, or a run kept open while they are added: every
    // picture requested has its entry in the database by then.
    void ExpectEveryRequestedEntryStored(bool openRun) {
        // Holds the answers back, so that the store is read while the first requests are still in
        // flight and no finished picture can have caused its entry to be written.
        Gate hold;
        PictureServer held(0ms, &hold);
        // fewer than a batch: the writer would not store them of its own before a quarter second
        constexpr int kEntries = 500;
        constexpr int kThreads = 15;
        DownloadQueue& run = *queue;
        run.SetThreadCount(kThreads);
        const int stops = monitor.stops;
        const auto add = [&] {
            for (int id = 1; id <= kEntries; ++id) {
                run.AddEntry(QueuedAt(held.PictureUrl(id, 100)));
            }
        };
        if (openRun) {
            run.StartOpenDownloads();
            add();
        } else {
            add();
            run.StartDownloads();
        }
        // With the answers held, each worker is stuck on its first request, so the count settles
        // at the number of threads.
        ASSERT_TRUE(WaitUntil([&held] { return held.RequestCount() == kThreads; }));
        std::set<std::u16string> stored;
        for (const StoredEntry& entry : store_->LoadQueue()) {
            stored.insert(entry.pictureUrl);
        }
        for (const auto& [path, count] : held.Requests()) {
            // Takes the id from between the second and third slash: "/p/2/3000" leaves "2/3000",
            // and stoi stops at the slash and gives 2.
            const int id = std::stoi(path.substr(path.find('/', 1) + 1));
            EXPECT_TRUE(stored.contains(held.PictureUrl(id, 100))) << path;
        }
        run.CloseIntake();
        // Opened before the wait for the stop: the run can't end while its workers still wait for
        // answers.
        hold.Open();
        ASSERT_TRUE(WaitForStops(stops + 1));
        EXPECT_EQ(CountProgress(u"完成"), kEntries);
    }

    PictureServer server;
    // Declared before store_, so that the store is closed before its folder goes.
    TempFolder storeFolder_;
    std::unique_ptr<VantrelStore> store_;
};

TEST_F(LastingQueueTest, RowsComeBackAsTheyWereAndSequenceNumbersGoOn) {
    Add(3);
    RunToEnd();
    Add(2);
    // Three finished rows and two waiting ones, so that both kinds are compared cell by cell after
    // the restart.
    const std::vector<Cells> before = {Row(0), Row(1), Row(2), Row(3), Row(4)};
    ASSERT_EQ(before[0][kProgressColumn], u"完成");

    Restart();
    ASSERT_EQ(queue->RowCount(), 5u);
    EXPECT_EQ(queue->Buttons(), QueueButtons::Idle());
    for (std::size_t row = 0; row < 5; ++row) {
        EXPECT_EQ(Row(row), before[row]) << row;
    }
    // The sixth entry must be numbered 6: numbering goes on from the restored rows and doesn't
    // start again at 1.
    Add(1);
    EXPECT_EQ(Cell(5, kSequenceColumn), u"6");
    RunToEnd();
    // only the three that were waiting are fetched
    EXPECT_EQ(server.RequestCount(), 6);
    EXPECT_EQ(CountProgress(u"完成"), 6);
}

TEST_F(LastingQueueTest, APictureIsRequestedOnlyOnceItsEntryIsStored) {
    ExpectEveryRequestedEntryStored(false);
}

TEST_F(LastingQueueTest, AnOpenRunRequestsAPictureOnlyOnceItsEntryIsStored) {
    ExpectEveryRequestedEntryStored(true);
}

TEST_F(LastingQueueTest, EntriesCaughtRunningComeBackWaiting) {
    Add(1);
    // The queue goes first so that it can't store changes of its own after the rows written by
    // hand below.
    queue.reset();
    // as a kill leaves them: one mid-transfer, one finished before its row said so
    StoredEntry running{u"m", server.PictureUrl(2, 3000), u"d", u"album", u"bar", u"", {}};
    running.report = {2, 1, 1, 1000, 3000, 0.5, 0, 0, u""};
    StoredEntry finishing = running;
    finishing.pictureUrl = server.PictureUrl(3, 3000);
    finishing.report = {3, 2, 1, 3000, 3000, 0.5, 0, 0, u""};
    ASSERT_TRUE(store_->Write({false, {running, finishing}, {}, {}}));

    Restart();
    ASSERT_EQ(queue->RowCount(), 3u);
    // Progress made before the kill isn't kept: the 1000 of 3000 bytes and the half second are
    // back to zero, while the sequence number 2 stays.
    const Cells waiting = {u"album", u"d", u"0KB", u"0KB/s", u"0%", u"0.00 秒", u"2", u""};
    EXPECT_EQ(Row(1), waiting);
    EXPECT_EQ(Cell(2, kProgressColumn), u"0%");
    RunToEnd();
    EXPECT_EQ(CountProgress(u"完成"), 3);
}

// Waiting is measured in sleeps, not in time. A probe connection that runs into the lock shows how
// many sleeps one full wait takes; the run of 40 pictures may then add that number once, however
// many writes it tries.
TEST_F(LastingQueueTest, AStoreLockedByAnotherProgramIsWaitedForOnceInARun) {
    const StoreLockWaits waits;
    Restart();
    const std::string path = std::filesystem::path(store_->Path()).string();
    std::unique_ptr<SqliteDatabase> other;
    ASSERT_EQ(SqliteDatabase::Open(path, other), 0);
    // An exclusive transaction keeps the other connections from writing until it is rolled back.
    ASSERT_EQ(other->Execute("BEGIN EXCLUSIVE"), 0);
    std::unique_ptr<SqliteDatabase> probe;
    ASSERT_EQ(SqliteDatabase::Open(path, probe), 0);
    ASSERT_NE(probe->Execute("BEGIN IMMEDIATE"), 0);
    const int oneWait = waits.Sleeps();
    ASSERT_GT(oneWait, 0);

    queue->SetThreadCount(4);
    Add(40);
    RunToEnd();
    EXPECT_EQ(CountProgress(u"完成"), 40);
    EXPECT_EQ(store_->LastWriteFault(), StoreFault::kLocked);
    // The queue stores its last changes as it goes, so the sleeps are counted after it: that
    // attempt must not wait again either.
    queue.reset();
    // the probe's wait and the run's first
    EXPECT_EQ(waits.Sleeps(), 2 * oneWait);

    // a write that gets through makes the next lock waited for again
    ASSERT_EQ(other->Execute("ROLLBACK"), 0);
    // The successful write is what ends the giving up without a wait; the locked write after it
    // sleeps a full wait again, the third in the total.
    ASSERT_TRUE(store_->Write({true, {}, {}, {}}));
    ASSERT_EQ(other->Execute("BEGIN EXCLUSIVE"), 0);
    EXPECT_FALSE(store_->Write({true, {}, {}, {}}));
    EXPECT_EQ(waits.Sleeps(), 3 * oneWait);
    other->Execute("ROLLBACK");
}

TEST_F(LastingQueueTest, ClearingTheListEmptiesTheStoredQueue) {
    Add(3);
    Restart();
    // Shows that the rows had been stored, so the empty list after the second restart is due to
    // ClearList.
    ASSERT_EQ(queue->RowCount(), 3u);
    queue->ClearList();
    Restart();
    EXPECT_EQ(queue->RowCount(), 0u);
}

TEST_F(LastingQueueTest, WithoutRestoringTheQueueStartsEmptyAndForgetsTheStoredOne) {
    Add(3);
    SetOptions({false, true, 2, 0, 0});
    Restart();
    EXPECT_EQ(queue->RowCount(), 0u);
    // Restoring is turned on again to tell a stored queue that was dropped from one that was
    // merely not shown.
    SetOptions({true, true, 2, 0, 0});
    Restart();
    EXPECT_EQ(queue->RowCount(), 0u);
}

TEST_F(LastingQueueTest, PicturesFetchedBeforeAreSkippedWhileTheirFilesAreThere) {
    Add(3);
    RunToEnd();
    ASSERT_EQ(server.RequestCount(), 3);

    AddSameAgain(3);
    RunToEnd();
    EXPECT_EQ(server.RequestCount(), 3);
    EXPECT_EQ(CountProgress(u"跳过"), 3);
    EXPECT_EQ(Cell(1, kTargetColumn), PictureFile(2).u16string());
    // The size shown for a skipped picture is in whole KB, rounded down: 3000 / 1024 is 2.9, shown
    // as 2.
    EXPECT_EQ(Cell(1, kSizeColumn), u"2KB");

    // With its file gone, picture 2 is fetched a second time while 1 and 3 are still skipped: 3 +
    // 1 = 4 requests.
    std::filesystem::remove(PictureFile(2));
    AddSameAgain(3);
    RunToEnd();
    EXPECT_EQ(server.Requests().at("/p/2/3000"), 2);
    EXPECT_EQ(server.RequestCount(), 4);
    EXPECT_EQ(Row(1)[kProgressColumn], u"完成");
    EXPECT_EQ(CountProgress(u"跳过"), 2);

    // "重新下载" fetches whatever the archive says
    queue->Redownload(0);
    ASSERT_TRUE(WaitUntil([this] { return server.RequestCount() == 5; }));
    ASSERT_TRUE(WaitUntil([this] { return Cell(0, kProgressColumn) == u"完成"; }));
}

// One worker fixes the order: the second entry is taken up after the first has finished, within
// the same run, and has to point at the first one's file.
TEST_F(LastingQueueTest, ASecondEntryOfAPictureIsSkippedBeforeTheFirstOnesRecordIsStored) {
    // as a one-key run after one that was cancelled adds again what the stored queue still holds
    queue->SetThreadCount(1);
    Add(1);
    queue->AddEntry(QueuedAt(server.PictureUrl(1, 3000)));
    RunToEnd();
    EXPECT_EQ(server.RequestCount(), 1);
    EXPECT_EQ(Row(0)[kProgressColumn], u"完成");
    EXPECT_EQ(Row(1)[kProgressColumn], u"跳过");
    EXPECT_EQ(Cell(1, kTargetColumn), PictureFile(1).u16string());
}

TEST_F(LastingQueueTest, APictureWhoseFileWasDeletedIsWrittenBackWhereItsRecordSays) {
    Add(3);
    RunToEnd();
    std::filesystem::remove(PictureFile(2));
    std::ofstream(PictureFile(3)) << "the user's own file now";
    // the same pictures again, under new sequence numbers
    for (int id = 1; id <= 3; ++id) {
        queue->AddEntry(QueuedAt(server.PictureUrl(id, 3000)));
    }
    RunToEnd();
    EXPECT_EQ(Cell(3, kProgressColumn), u"跳过");
    EXPECT_EQ(Cell(4, kProgressColumn), u"完成");
    EXPECT_EQ(Cell(4, kTargetColumn), PictureFile(2).u16string());
    EXPECT_EQ(std::filesystem::file_size(PictureFile(2)), 3000u);
    EXPECT_FALSE(std::filesystem::exists(PictureFile(5)));
    // a file at the recorded path is the user's: the picture takes its own new name
    EXPECT_EQ(Cell(5, kTargetColumn), PictureFile(6).u16string());
    EXPECT_EQ(TempFolder::Read(PictureFile(3)), "the user's own file now");

    // a record of a path outside the download folder is not followed
    std::filesystem::remove(PictureFile(1));
    const TempFolder elsewhere;
    // The record of picture 1 still names the old folder, which now lies outside the download
    // folder, so the seventh entry is saved under its own number in the new one.
    GetSettings().setDownloadFolder(elsewhere.Text());
    queue->AddEntry(QueuedAt(server.PictureUrl(1, 3000)));
    RunToEnd();
    EXPECT_EQ(Cell(6, kTargetColumn), (elsewhere.Path() / "bar" / "album" / "7.d.jpg").u16string());
    EXPECT_FALSE(std::filesystem::exists(PictureFile(1)));
    // Put back before the temporary folder it names goes out of scope.
    GetSettings().setDownloadFolder(folder.Text());
}

TEST_F(LastingQueueTest, WithSkippingOffEveryPictureIsFetchedAgain) {
    SetOptions({true, false, 2, 0, 0});
    Add(2);
    RunToEnd();
    AddSameAgain(2);
    RunToEnd();
    EXPECT_EQ(server.RequestCount(), 4);
    // Two and not four, because AddSameAgain cleared the rows of the first run.
    EXPECT_EQ(CountProgress(u"完成"), 2);
}

// The server resets the first request for such a picture and answers the second. The first
// back-off is 1000 ms less at most a fifth, hence the bound of 800 ms. RunToEnd isn't used because
// the retry text has to be seen while the run goes on.
TEST_F(LastingQueueTest, ATransferResetOnceIsRetriedAfterABackOff) {
    Add(5, true);
    const auto start = std::chrono::steady_clock::now();
    queue->StartDownloads();
    EXPECT_TRUE(WaitUntil([this] { return CountProgress(u"重试 1/2") > 0; }));
    ASSERT_TRUE(WaitForStops(1));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 800ms);
    EXPECT_EQ(CountProgress(u"完成"), 5);
    for (const auto& [path, times] : server.Requests()) {
        EXPECT_EQ(times, 2) << path;
    }
}

TEST_F(LastingQueueTest, AWholeAnswerOfAnUnknownTypeFailsWithoutARetry) {
    queue->AddEntry(QueuedAt(server.PageUrl(1, 3000)));
    RunToEnd();
    EXPECT_EQ(Cell(0, kProgressColumn), u"失败");
    // One request although two retries are allowed: the answer arrived whole, so asking again
    // isn't tried.
    EXPECT_EQ(server.RequestCount(), 1);
}

TEST_F(LastingQueueTest, AFailedRowComesBackWithWhyItFailed) {
    queue->AddEntry(QueuedAt(server.PageUrl(1, 3000)));
    Add(1);
    RunToEnd();
    const FailureReason reason = queue->Failure(0);
    ASSERT_EQ(reason.kind, TransferFailure::NotAnImage);
    Restart();
    EXPECT_EQ(queue->Failure(0), reason);
    // The second row finished, so a restored row without a failure must not pick one up from its
    // neighbour.
    EXPECT_FALSE(queue->Failure(1).Failed());
}

TEST_F(LastingQueueTest, APictureThatCannotBeWrittenFailsWithoutARetry) {
    // A plain file named "bar" keeps the folder bar/album from being made, so both pictures fail
    // on the disk and not on the network.
    std::ofstream(folder.Path() / "bar") << "a file where the bar's folder should be";
    Add(2);
    RunToEnd();
    EXPECT_EQ(CountProgress(u"失败"), 2);
    EXPECT_EQ(server.RequestCount(), 2);
}

TEST_F(LastingQueueTest, WithoutRetriesAResetFailsAndRetryingTheFailedCompletesIt) {
    SetOptions({true, true, 0, 0, 0});
    Add(2);
    Add(3, true);
    RunToEnd();
    EXPECT_EQ(CountProgress(u"完成"), 2);
    EXPECT_EQ(CountProgress(u"失败"), 3);

    queue->RetryFailed();
    // The second stop: the run above was the first, and RetryFailed starts one of its own.
    ASSERT_TRUE(WaitForStops(2));
    EXPECT_EQ(LastReport(), u"下载完毕");
    EXPECT_EQ(CountProgress(u"完成"), 5);
    // the two that were done are not fetched again
    EXPECT_EQ(server.RequestCount(), 2 + 3 * 2);
}

// The pace is shared. If each of the five workers kept its own, five requests apiece would take
// about 4 * 50 = 200 ms, far below the bound.
TEST_F(LastingQueueTest, RequestsArePacedAcrossWorkers) {
    SetOptions({true, true, 0, 20, 0});
    queue->SetThreadCount(5);
    Add(21);
    const auto start = std::chrono::steady_clock::now();
    RunToEnd();
    // twenty-one slots 50 ms apart: the last begins a second after the first, whatever the load
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1000ms);
    EXPECT_EQ(CountProgress(u"完成"), 21);
}

// The bytes, too, count against one shared rate: 5 * 30 KiB at 100 KiB/s take 1.5 s, while
// separate rates would let each worker finish in about 0.3 s. The bound of 1400 ms leaves 10 KiB
// for the unpaced first blocks.
TEST_F(LastingQueueTest, BytesArePacedAcrossWorkers) {
    SetOptions({true, true, 0, 0, 100});
    queue->SetThreadCount(5);
    Add(5, false, 30 * 1024);
    const auto start = std::chrono::steady_clock::now();
    RunToEnd();
    // 150 KiB at 100 KiB/s, less the first block of each picture
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1400ms);
    EXPECT_EQ(CountProgress(u"完成"), 5);
}

}  // namespace
