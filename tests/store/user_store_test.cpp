/*
 * Checks which folder the user's database ends up in and that one opener at a time holds it.
 * OpenUserStore gets the settings and data folders and answers with a store and the path it
 * settled on; MoveStoreFile, the move by itself, is also called directly to refuse or kill it
 * midway. Most cases plant a database with a filled log in the settings folder, act, and then
 * count archive rows at the resulting path, so a move that left the log behind would show as
 * missing rows.
 */
#include "store/user_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "store/sqlite_database.h"
#include "store/store_move.h"
#include "support/lock_waiters.h"
#include "support/normal_user.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

namespace fs = std::filesystem;

// Many rows make a long log, which gives the killed move below something to be interrupted in.
constexpr int kLoggedRecords = 20000;

class UserStoreTest : public ::testing::Test {
protected:
    // The two folders have different parents, so a case can spoil "data" without touching
    // "config".
    fs::path Settings() const { return folder_.Path() / "config" / "vantrel"; }
    fs::path Data() const { return folder_.Path() / "data" / "vantrel"; }
    UserStore Open(StoreLock::Waiting waiting = StoreLock::Waiting::kNo) const {
        return OpenUserStore(Settings().u16string(), Data().u16string(), waiting);
    }

    // A database in the settings folder as an earlier version left it: its last records still in
    // the log, never copied back.
    void MakeEarlierDatabase() const {
        fs::create_directories(Settings());
        const std::u16string path = VantrelStore::PathIn(Settings().u16string());
        // Creates the tables and closes the store again within the statement, before the raw
        // connection writes.
        ASSERT_NE(VantrelStore::Open(path).store, nullptr);
        std::unique_ptr<SqliteDatabase> raw;
        ASSERT_EQ(SqliteDatabase::Open((Settings() / "vantrel.db").string(), raw), 0);
        // n starts at 1 and grows while i is below 20000, so exactly 20000 rows result. Their
        // url_key is the plain number, not ArchiveKey of the address: they serve for counting, not
        // for lookup.
        ASSERT_EQ(raw->Execute(("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < " +
                                std::to_string(kLoggedRecords) +
                                ") INSERT INTO archive(url_key, picture_url, file, size, "
                                "fetched_at) SELECT i, 'http://127.0.0.1/' || i, '/p', i, i FROM n")
                                   .c_str()),
                  0);
        ASSERT_GT(fs::file_size(Settings() / "vantrel.db-wal"), 0u);
    }

    // Reads through a raw connection, so it works beside an open store. -1 for a database that did
    // not open equals no real count.
    static int64_t Records(const std::u16string& path) {
        std::unique_ptr<SqliteDatabase> raw;
        EXPECT_EQ(SqliteDatabase::Open(fs::path(path).string(), raw), 0);
        return raw ? raw->QueryInteger("SELECT count(*) FROM archive") : -1;
    }

    TempFolder folder_;
};

TEST_F(UserStoreTest, ADatabaseInTheSettingsFolderMovesToTheDataFolderWithWhatItsLogHeld) {
    MakeEarlierDatabase();
    const UserStore user = Open();
    ASSERT_NE(user.opened.store, nullptr);
    EXPECT_EQ(user.path, VantrelStore::PathIn(Data().u16string()));
    // Empty means that the log and index files have gone too, not just the database.
    EXPECT_TRUE(fs::is_empty(Settings()));
    EXPECT_EQ(Records(user.path), kLoggedRecords);
}

TEST_F(UserStoreTest, ADatabaseAlreadyInTheDataFolderIsUsedAndTheEarlierOneLeftAlone) {
    MakeEarlierDatabase();
    fs::create_directories(Data());
    ASSERT_NE(VantrelStore::Open(VantrelStore::PathIn(Data().u16string())).store, nullptr);
    const UserStore user = Open();
    ASSERT_NE(user.opened.store, nullptr);
    // The database in the data folder wins even with no records; the two are not merged.
    EXPECT_EQ(Records(user.path), 0);
    EXPECT_TRUE(fs::exists(Settings() / "vantrel.db"));
}

TEST_F(UserStoreTest, ADataFolderThatCannotBeMadeKeepsTheDatabaseWhereItWas) {
    MakeEarlierDatabase();
    fs::create_directories(Data().parent_path().parent_path());
    // With a plain file named "data", the folder "data/vantrel" cannot be created, and the store
    // has to open at the old path.
    std::ofstream(Data().parent_path()) << "a file where the folder would go";
    const UserStore user = Open();
    ASSERT_NE(user.opened.store, nullptr);
    EXPECT_EQ(user.path, VantrelStore::PathIn(Settings().u16string()));
    EXPECT_EQ(Records(user.path), kLoggedRecords);
}

TEST_F(UserStoreTest, AMoveTheDataFolderRefusesKeepsTheDatabaseWhereItWas) {
    MakeEarlierDatabase();
    fs::create_directories(Data());
    const NormalUserRun run = RunAsNormalUser({folder_.Path()}, [&] {
        // Read and execute let the folder be listed and entered, but nothing can be created in it.
        // MoveStoreFile should then return the source path.
        fs::permissions(Data(), fs::perms::owner_read | fs::perms::owner_exec);
        const std::u16string from = VantrelStore::PathIn(Settings().u16string());
        const std::u16string at = MoveStoreFile(from, VantrelStore::PathIn(Data().u16string()));
        fs::permissions(Data(), fs::perms::owner_all);
        return at == from && fs::exists(fs::path(from)) && fs::is_empty(Data());
    });
    if (!run.ran) {
        GTEST_SKIP() << run.whyNot;
    }
    EXPECT_TRUE(run.succeeded);
    EXPECT_EQ(Records(VantrelStore::PathIn(Settings().u16string())), kLoggedRecords);
}

// Killed anywhere in the move, the next start finds every record, in one place.
TEST_F(UserStoreTest, AMoveKilledAtAnyPointLosesNothing) {
    const std::u16string from = VantrelStore::PathIn(Settings().u16string());
    const std::u16string to = VantrelStore::PathIn(Data().u16string());
    // Round 0 kills at once, round 1 after 1.5 ms and round 11 after 16.5 ms.
    constexpr int kKills = 12;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        // Both trees go, so a round cannot inherit files that the killed move before it left half
        // done.
        fs::remove_all(folder_.Path() / "config");
        fs::remove_all(folder_.Path() / "data");
        MakeEarlierDatabase();
        fs::create_directories(Data());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            MoveStoreFile(from, to);
            // Ends the child here, without the rest of the test or the exit handlers it copied
            // from the parent.
            _exit(0);
        }
        // kill points spread over the move, which takes some milliseconds
        usleep(static_cast<useconds_t>(kill * 1500));
        ::kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the second move starts. A child that had
        // already finished keeps its process id until this call, so the signal cannot hit another
        // process.
        int status = 0;
        waitpid(child, &status, 0);
        // Must succeed from whatever state the kill left, including a move already complete.
        const std::u16string at = MoveStoreFile(from, to);
        EXPECT_EQ(at, to);
        EXPECT_FALSE(fs::exists(fs::path(from)));
        EXPECT_EQ(Records(at), kLoggedRecords);
    }
}

TEST_F(UserStoreTest, ASecondOpenIsToldAnotherHoldsTheQueueAndMayWaitForIt) {
    UserStore first = Open();
    ASSERT_NE(first.opened.store, nullptr);
    const UserStore second = Open();
    EXPECT_EQ(second.opened.store, nullptr);
    EXPECT_EQ(second.opened.fault, StoreFault::kHeldByOther);
    EXPECT_FALSE(fs::exists(fs::path(second.path).parent_path() / "vantrel.db.broken"));

    std::atomic<bool> opened{false};
    std::thread waiting([&] {
        const UserStore third = Open(StoreLock::Waiting::kYes);
        opened = third.opened.store != nullptr;
    });
    // Without this wait, opened could be false merely because the thread had not started. From the
    // thread's start to its join the checks are non-fatal, since returning early would destroy a
    // joinable thread and end the program.
    EXPECT_TRUE(WaitUntil([&] { return SomeoneWaitsToLock(fs::path(first.path + u".lock")); }));
    EXPECT_FALSE(opened);
    // Closing the first store frees the lock. It has to come before join, which would otherwise
    // wait for a thread that cannot proceed.
    first.opened.store.reset();
    waiting.join();
    EXPECT_TRUE(opened);
}

}  // namespace
