/*
 * Checks what opening the store does when its database file is empty, damaged, cut short,
 * read-only, locked, on a full disk or in a folder that does not exist. A case plants a file,
 * often a sound database that it then spoils, calls VantrelStore::Open, and looks at the store,
 * the fault and the path a damaged file was moved to. Damage should give a fresh store and an
 * aside copy; the other failures should leave the bytes alone. Connections are closed before a
 * file is spoiled, because write-ahead mode can keep pages outside it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "store/sqlite_database.h"
#include "store/vantrel_store.h"
#include "support/file_size_limit.h"
#include "support/normal_user.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// "vantrel.db.broken-YYYYMMDD-HHMMSS"; std::regex trips a false warning of GCC 12 under the
// sanitizers, so the shape is checked by hand
bool IsTimeStampedAsideName(const std::string& name) {
    const std::string prefix = "vantrel.db.broken-";
    // A 'd' stands for one decimal digit and the hyphen for itself. Prefix and shape are 18 + 15 =
    // 33 characters, so "vantrel.db.broken-00000000-000000" passes; the digits need not form a
    // real date.
    const std::string shape = "dddddddd-dddddd";
    // The length is settled first, so the loop below cannot index past the end of the name.
    if (name.size() != prefix.size() + shape.size() ||
        name.compare(0, prefix.size(), prefix) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const char c = name[prefix.size() + i];
        if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) {
            return false;
        }
    }
    return true;
}

class StoreFileTest : public ::testing::Test {
protected:
    fs::path File() const { return folder_.Path() / "vantrel.db"; }
    std::u16string Path() const { return File().u16string(); }

    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the next line can open it. Earlier content is truncated.
    void WriteFile(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // a closed store leaves its log beside the file: what replaces the file replaces both
    void ReplaceDatabase(const std::string& bytes) {
        // += appends to the file name itself, giving "vantrel.db-wal", where / would give a path
        // below it. Removing a file that is absent is no error.
        for (const char* companion : {"-wal", "-shm"}) {
            fs::remove(fs::path(File()) += companion);
        }
        WriteFile(File(), bytes);
    }

    TempFolder folder_;
};

TEST_F(StoreFileTest, AnEmptyFileBecomesAFreshDatabase) {
    WriteFile(File(), "");
    VantrelStore::Opened opened = VantrelStore::Open(Path());
    ASSERT_NE(opened.store, nullptr);
    EXPECT_TRUE(opened.movedAside.empty());
    EXPECT_EQ(opened.store->IntegrityCheck(), "ok");
}

TEST_F(StoreFileTest, AnUnreadableDatabaseIsMovedAsideUnderATimeStampAndAFreshOneMade) {
    // 8192 bytes without the signature that starts an SQLite file, so SQLite rejects it as no
    // database.
    const std::string garbage(8192, 'x');
    WriteFile(File(), garbage);
    // The log belongs to the damaged file. Left under the old name it would lie beside the fresh
    // database, so it has to move along.
    WriteFile(fs::path(File()) += "-wal", "stale log");
    VantrelStore::Opened opened = VantrelStore::Open(Path());
    ASSERT_NE(opened.store, nullptr);
    ASSERT_FALSE(opened.movedAside.empty());
    const fs::path aside(opened.movedAside);
    EXPECT_TRUE(IsTimeStampedAsideName(aside.filename().string())) << aside;
    EXPECT_EQ(TempFolder::Read(aside), garbage);
    EXPECT_EQ(TempFolder::Read(fs::path(aside) += "-wal"), "stale log");
    EXPECT_EQ(opened.store->IntegrityCheck(), "ok");
    opened.store.reset();

    // the fresh database is sound: the next start says nothing
    EXPECT_TRUE(VantrelStore::Open(Path()).movedAside.empty());
}

// Nothing pins the clock: the two opens run close enough together that their time stamps will
// usually agree, and the checks hold either way.
TEST_F(StoreFileTest, TwoDamagedDatabasesInOneSecondKeepBothCopies) {
    WriteFile(File(), std::string(4096, 'a'));
    // The temporary Opened dies with this statement and closes the fresh store, so the file can be
    // replaced next.
    const std::u16string first = VantrelStore::Open(Path()).movedAside;
    ReplaceDatabase(std::string(4096, 'b'));
    const std::u16string second = VantrelStore::Open(Path()).movedAside;
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(TempFolder::Read(fs::path(first)), std::string(4096, 'a'));
    EXPECT_EQ(TempFolder::Read(fs::path(second)), std::string(4096, 'b'));
}

TEST_F(StoreFileTest, ADatabaseWithADamagedPageIsMovedAside) {
    {
        std::unique_ptr<VantrelStore> store = VantrelStore::Open(Path()).store;
        ASSERT_NE(store, nullptr);
    }
    std::unique_ptr<SqliteDatabase> raw;
    ASSERT_EQ(SqliteDatabase::Open(File().string(), raw), 0);
    // Leaving write-ahead mode copies the log back and deletes it. Otherwise an intact copy of
    // page 1 in the log could hide the damage done below. SQLite makes this switch only when no
    // other connection is open, hence the block above.
    ASSERT_EQ(raw->Execute("PRAGMA journal_mode = DELETE"), 0);
    raw.reset();
    // page 1 holds the schema: overwrite it past the 100-byte file header
    std::fstream file(File(), std::ios::in | std::ios::out | std::ios::binary);
    // Bytes 100 to 499 are overwritten. The signature before them survives, so the file still
    // passes for a database, but 0xff at byte 100 is not a valid b-tree page type.
    file.seekp(100);
    file << std::string(400, '\xff');
    file.close();
    EXPECT_FALSE(VantrelStore::Open(Path()).movedAside.empty());
}

// How a start finds the database a case leaves.
struct Outcome {
    StoreFault fault = StoreFault::kNone;
    bool opened = false;
    bool movedAside = false;
    // Stays empty when the path holds no regular file, such as a folder.
    std::string bytesAfter;
};

Outcome OpenAndLook(const fs::path& file) {
    Outcome outcome;
    {
        // The inner block closes the store before the bytes are read, so they include what closing
        // writes.
        VantrelStore::Opened opened = VantrelStore::Open(file.u16string());
        outcome.fault = opened.fault;
        outcome.opened = opened.store != nullptr;
        outcome.movedAside = !opened.movedAside.empty();
    }
    if (fs::is_regular_file(file)) {
        outcome.bytesAfter = TempFolder::Read(file);
    }
    return outcome;
}

// A file that held one queue entry, its log emptied into it.
void MakeSoundDatabase(const fs::path& file) {
    std::unique_ptr<VantrelStore> store = VantrelStore::Open(file.u16string()).store;
    // A fatal check returns from this helper alone; the calling test goes on.
    ASSERT_NE(store, nullptr);
    StoredEntry entry{u"m", u"http://127.0.0.1/p/1.jpg", u"1", u"相册", u"吧", u"", {}};
    entry.report.sequence = 1;
    // The batch's parts are, in order, whether to clear the queue first, entries, reports and
    // fetched pictures.
    ASSERT_TRUE(store->Write({false, {entry}, {}, {}}));
}

// For a closed database: while a connection is open, the log may hold committed pages that the
// main file lacks.
void RemoveCompanions(const fs::path& file) {
    for (const char* companion : {"-wal", "-shm"}) {
        fs::remove(fs::path(file) += companion);
    }
}

struct BrokenCase {
    const char* name;
    // what is done to a sound database before the start
    std::function<void(const fs::path& file)> breakIt;
    // kNone also for damage that was repaired by starting afresh; movedAside tells that case
    // apart.
    StoreFault fault;
    bool opened;
    bool movedAside;
    // the file's bytes stay as the case left them
    bool untouched;
};

TEST_F(StoreFileTest, OnlyADatabaseSqliteCallsDamagedIsMovedAsideAndEveryOtherFailureLeavesIt) {
    // Four rows end with an open store, three of them after moving the file aside. The two refused
    // rows must keep their bytes. Cutting to 60 bytes leaves less than SQLite's 100-byte header,
    // while half the length keeps the header but loses pages.
    const BrokenCase cases[] = {
        {"zero length", [](const fs::path& file) { std::ofstream(file, std::ios::trunc); },
         StoreFault::kNone, true, false, false},
        {"random bytes",
         [](const fs::path& file) {
             std::string bytes(40000, '\0');
             for (std::size_t i = 0; i < bytes.size(); ++i) {
                 // Fixed arithmetic gives the same bytes on each run: i = 0, 1, 2 yield 0, 187,
                 // 119. The leading zero already differs from SQLite's signature.
                 bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
             }
             std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
         },
         StoreFault::kNone, true, true, false},
        {"truncated in its header", [](const fs::path& file) { fs::resize_file(file, 60); },
         StoreFault::kNone, true, true, false},
        {"truncated to half its length",
         [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); },
         StoreFault::kNone, true, true, false},
        {"a later schema",
         [](const fs::path& file) {
             std::unique_ptr<SqliteDatabase> raw;
             ASSERT_EQ(SqliteDatabase::Open(file.string(), raw), 0);
             ASSERT_EQ(raw->Execute("PRAGMA user_version = 99"), 0);
             // The new version number is first written to the log. Copying it back now means the
             // bytes read as "before" already hold it.
             ASSERT_EQ(raw->CheckpointTruncating(), 0);
         },
         StoreFault::kNewerVersion, false, false, true},
        {"a folder in its place",
         [](const fs::path& file) {
             fs::remove(file);
             RemoveCompanions(file);
             fs::create_directory(file);
         },
         StoreFault::kCannotOpen, false, false, true},
    };
    for (const BrokenCase& broken : cases) {
        SCOPED_TRACE(broken.name);
        const fs::path file = FreshFolder(folder_.Path(), broken.name) / "vantrel.db";
        MakeSoundDatabase(file);
        broken.breakIt(file);
        // Read after the damage and before the open. For a folder both sides of the comparison are
        // empty.
        const std::string before = fs::is_regular_file(file) ? TempFolder::Read(file) : "";
        const Outcome outcome = OpenAndLook(file);
        EXPECT_EQ(outcome.fault, broken.fault);
        EXPECT_EQ(outcome.opened, broken.opened);
        EXPECT_EQ(outcome.movedAside, broken.movedAside);
        if (broken.untouched) {
            EXPECT_EQ(outcome.bytesAfter, before);
        }
    }
}

// Permissions mean nothing to root: these run as an ordinary user.
TEST_F(StoreFileTest, AReadOnlyDatabaseOrFolderIsLeftAsItIsAndSaysSo) {
    const fs::path file = folder_.Path() / "vantrel.db";
    MakeSoundDatabase(file);
    RemoveCompanions(file);
    const std::string before = TempFolder::Read(file);
    // The lambda answers with a bool that arrives as run.succeeded, so it gathers its findings in
    // sound instead of using test macros.
    const NormalUserRun run = RunAsNormalUser({folder_.Path()}, [&] {
        bool sound = true;
        fs::permissions(file, fs::perms::owner_read);
        Outcome outcome = OpenAndLook(file);
        sound = sound && outcome.fault == StoreFault::kReadOnly && !outcome.movedAside &&
                outcome.bytesAfter == before;
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        // Now the file is writable but the folder is not, so the log and index files removed above
        // cannot be made.
        fs::permissions(folder_.Path(), fs::perms::owner_read | fs::perms::owner_exec);
        outcome = OpenAndLook(file);
        sound = sound && outcome.fault == StoreFault::kReadOnly && !outcome.movedAside &&
                outcome.bytesAfter == before;
        // Deleting entries from a folder needs write permission on it, so it is given back.
        fs::permissions(folder_.Path(), fs::perms::owner_all);
        if (!sound) {
            std::fprintf(stderr, "last case: fault %d, moved aside %d, bytes kept %d\n",
                         static_cast<int>(outcome.fault), outcome.movedAside,
                         outcome.bytesAfter == before);
        }
        return sound;
    });
    if (!run.ran) {
        GTEST_SKIP() << run.whyNot;
    }
    EXPECT_TRUE(run.succeeded);
}

TEST_F(StoreFileTest, ADiskFullAtOpenLeavesTheDatabaseAsItIs) {
    const fs::path file = File();
    MakeSoundDatabase(file);
    // the index file is made anew, and cannot grow
    RemoveCompanions(file);
    const std::string before = TempFolder::Read(file);
    // SQLite sizes the index in blocks of 32768 bytes, well above this limit of 4096.
    const int fault = RunWithFileSizeLimit(4096, [&] {
        const Outcome outcome = OpenAndLook(file);
        // One number has to carry the whole result: 100 says that a store opened or a file moved,
        // anything else is the fault.
        return outcome.movedAside || outcome.opened ? 100 : static_cast<int>(outcome.fault);
    });
    EXPECT_EQ(fault, static_cast<int>(StoreFault::kDiskFull));
    EXPECT_EQ(TempFolder::Read(file), before);
    for (const std::string& name : folder_.Files()) {
        EXPECT_EQ(name.find(".broken-"), std::string::npos) << name;
    }
}

TEST_F(StoreFileTest, ALockHeldPastTheBusyTimeOutFailsTheWriteAndLeavesTheFile) {
    MakeSoundDatabase(File());
    const std::string before = TempFolder::Read(File());
    std::unique_ptr<SqliteDatabase> other;
    ASSERT_EQ(SqliteDatabase::Open(File().string(), other), 0);
    // In write-ahead mode this lock stops other writers but not readers, so the Open below still
    // succeeds and the Write is what fails.
    ASSERT_EQ(other->Execute("BEGIN EXCLUSIVE"), 0);
    VantrelStore::Opened opened = VantrelStore::Open(Path());
    ASSERT_NE(opened.store, nullptr);
    StoreFault told = StoreFault::kNone;
    opened.store->SetFaultListener([&told](StoreFault fault) { told = fault; });
    EXPECT_FALSE(opened.store->Write({true, {}, {}, {}}));
    EXPECT_EQ(told, StoreFault::kLocked);
    EXPECT_EQ(opened.store->LastWriteFault(), StoreFault::kLocked);
    other->Execute("ROLLBACK");
    // The same store recovers without being reopened, and a successful write resets the last
    // fault.
    EXPECT_TRUE(opened.store->Write({true, {}, {}, {}}));
    EXPECT_EQ(opened.store->LastWriteFault(), StoreFault::kNone);
    EXPECT_TRUE(opened.movedAside.empty());
    // The successful clear is still in the log, so the main file is unchanged. This holds while
    // the store is open; closing it would copy the log back.
    EXPECT_EQ(TempFolder::Read(File()), before);
}

TEST_F(StoreFileTest, AFolderThatCannotHoldTheDatabaseGivesNoStoreAndMovesNothing) {
    // The parent folder is absent, and Open is expected to report that rather than create it.
    const fs::path missing = folder_.Path() / "missing" / "vantrel.db";
    VantrelStore::Opened opened = VantrelStore::Open(missing.u16string());
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_EQ(opened.fault, StoreFault::kCannotOpen);
    EXPECT_TRUE(opened.movedAside.empty());
}

}  // namespace
