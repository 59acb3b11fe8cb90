#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "store/sqlite_database.h"
#include "store/vantrel_store.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// "vantrel.db.broken-YYYYMMDD-HHMMSS"; std::regex trips a false warning of GCC 12 under the
// sanitizers, so the shape is checked by hand
bool IsTimeStampedAsideName(const std::string& name) {
    const std::string prefix = "vantrel.db.broken-";
    const std::string shape = "dddddddd-dddddd";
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

    void WriteFile(const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    }

    // a closed store leaves its log beside the file: what replaces the file replaces both
    void ReplaceDatabase(const std::string& bytes) {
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
    const std::string garbage(8192, 'x');
    WriteFile(File(), garbage);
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

TEST_F(StoreFileTest, TwoDamagedDatabasesInOneSecondKeepBothCopies) {
    WriteFile(File(), std::string(4096, 'a'));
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
    ASSERT_EQ(raw->Execute("PRAGMA journal_mode = DELETE"), 0);
    raw.reset();
    // page 1 holds the schema: overwrite it past the 100-byte file header
    std::fstream file(File(), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    file << std::string(400, '\xff');
    file.close();
    EXPECT_FALSE(VantrelStore::Open(Path()).movedAside.empty());
}

TEST_F(StoreFileTest, ADatabaseOfALaterSchemaIsMovedAsideNotRewritten) {
    {
        std::unique_ptr<SqliteDatabase> raw;
        ASSERT_EQ(SqliteDatabase::Open(File().string(), raw), 0);
        ASSERT_EQ(raw->Execute("CREATE TABLE later(x); PRAGMA user_version = 99"), 0);
    }
    VantrelStore::Opened opened = VantrelStore::Open(Path());
    ASSERT_NE(opened.store, nullptr);
    ASSERT_FALSE(opened.movedAside.empty());
    std::unique_ptr<SqliteDatabase> aside;
    ASSERT_EQ(SqliteDatabase::Open(fs::path(opened.movedAside).string(), aside), 0);
    EXPECT_EQ(aside->QueryInteger("PRAGMA user_version"), 99);
}

TEST_F(StoreFileTest, AFolderThatCannotHoldTheDatabaseGivesNoStoreAndMovesNothing) {
    const fs::path missing = folder_.Path() / "missing" / "vantrel.db";
    VantrelStore::Opened opened = VantrelStore::Open(missing.u16string());
    EXPECT_EQ(opened.store, nullptr);
    EXPECT_TRUE(opened.movedAside.empty());
}

}  // namespace
