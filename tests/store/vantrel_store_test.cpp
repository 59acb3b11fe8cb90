/*
 * Checks what VantrelStore keeps in its file: options, the download queue and the archive of
 * fetched pictures, through closing, reopening, upgrades and use by two stores at once. Data goes
 * in through SaveOptions and Write and comes back through LoadOptions, LoadQueue and
 * FindInArchive, often from a newly opened store so that the answer must come from disk. Content
 * the store would not write itself, such as values out of range, colliding keys or old table
 * layouts, is planted through a raw SqliteDatabase, and the next open has to cope with it or
 * upgrade it.
 */
#include "store/vantrel_store.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <tuple>

#include "store/archive_key.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"
#include "store/store_schema.h"
#include "support/temp_folder.h"
#include "support/wait_until.h"

namespace {

class VantrelStoreTest : public ::testing::Test {
protected:
    std::u16string Path() const { return VantrelStore::PathIn(folder_.Text()); }

    // Also fails the test if a sound file was moved aside. Used as a temporary, as in
    // OpenStore()->LoadOptions(), the store closes at the end of the statement, so the next call
    // reads from the file.
    std::unique_ptr<VantrelStore> OpenStore() {
        VantrelStore::Opened opened = VantrelStore::Open(Path());
        EXPECT_TRUE(opened.movedAside.empty());
        // A member of a local object is not moved implicitly, and a unique_ptr cannot be copied.
        return std::move(opened.store);
    }

    TempFolder folder_;
};

// Takes a fresh file's queue back to before failed rows kept their reasons, as every file of a
// version before 7 is.
constexpr const char* kWithoutFailureReasons = R"sql(
    ALTER TABLE queue_entry DROP COLUMN failure;
    ALTER TABLE queue_entry DROP COLUMN failure_status;
    ALTER TABLE queue_entry DROP COLUMN failure_detail;
    ALTER TABLE queue_report DROP COLUMN failure;
    ALTER TABLE queue_report DROP COLUMN failure_status;
    ALTER TABLE queue_report DROP COLUMN failure_detail;
    )sql";

StoredEntry Entry(int sequence, std::u16string description) {
    StoredEntry entry{u"m" + description,
                      u"http://127.0.0.1/p/" + description,
                      description,
                      u"相册",
                      u"吧",
                      u"",
                      {}};
    entry.report.sequence = sequence;
    return entry;
}

TEST_F(VantrelStoreTest, AFreshDatabaseIsMadeInWriteAheadModeAtTheCurrentVersion) {
    ASSERT_NE(OpenStore(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "vantrel.db"));
    std::unique_ptr<SqliteDatabase> raw;
    ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
    // Write-ahead mode is recorded in the database file, so it outlasts the store that set it.
    EXPECT_EQ(raw->QueryText("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(raw->QueryInteger("PRAGMA user_version"), kStoreSchemaVersion);
}

TEST_F(VantrelStoreTest, OptionsStartAtTheirDefaultsAndLastAcrossOpenings) {
    // Nothing has been saved yet, so these are the values for a file without stored options.
    EXPECT_EQ(StoreOptions({true, true, 2, 0, 0}), OpenStore()->LoadOptions());
    ASSERT_TRUE(OpenStore()->SaveOptions({false, false, 5, 10, 500}));
    EXPECT_EQ(StoreOptions({false, false, 5, 10, 500}), OpenStore()->LoadOptions());

    // The other fields keep their initial values, so this save must also overwrite the 5, 10 and
    // 500 stored just before.
    StoreOptions queuePage;
    queuePage.confirmClear = false;
    queuePage.resumeAtStart = true;
    queuePage.followDownloads = false;
    ASSERT_TRUE(OpenStore()->SaveOptions(queuePage));
    EXPECT_EQ(queuePage, OpenStore()->LoadOptions());
    StoreOptions writing;
    writing.writeInfo = true;
    ASSERT_TRUE(OpenStore()->SaveOptions(writing));
    EXPECT_EQ(writing, OpenStore()->LoadOptions());
}

TEST_F(VantrelStoreTest, StoredOptionsOutsideTheirRangesAreBroughtIntoThem) {
    ASSERT_NE(OpenStore(), nullptr);
    {
        std::unique_ptr<SqliteDatabase> raw;
        ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
        // A fresh file has no rows for these names, or the plain INSERT would break the primary
        // key. The name 'unknown' must be passed over without spoiling the others.
        ASSERT_EQ(raw->Execute("INSERT INTO option VALUES('retries', 99), "
                               "('requests_per_second', -4), ('kilobytes_per_second', 1e12), "
                               "('unknown', 7)"),
                  0);
    }
    // Values are clamped, not dropped: 99 becomes kMaxRetries, -4 becomes 0 and 1e12 becomes
    // kMaxKilobytesPerSecond.
    const StoreOptions options = OpenStore()->LoadOptions();
    EXPECT_EQ(options.retries, kMaxRetries);
    EXPECT_EQ(options.requestsPerSecond, 0);
    EXPECT_EQ(options.kilobytesPerSecond, kMaxKilobytesPerSecond);
}

TEST_F(VantrelStoreTest, NetworkOptionsLastAcrossOpeningsAndUnsetReuseStaysUnset) {
    StoreOptions options;
    // nullopt is a third state beside false and true, and has to come back as unset instead of
    // turning into false. The loop below covers the other two.
    options.network = {u"https://forum.test:8443", u"http://127.0.0.1:9181",
                       "socks5h://127.0.0.1:1080", "/etc/ssl/测试 ca.pem", std::nullopt};
    ASSERT_TRUE(OpenStore()->SaveOptions(options));
    EXPECT_EQ(options, OpenStore()->LoadOptions());
    for (const bool reuse : {false, true}) {
        options.network.reuseConnections = reuse;
        ASSERT_TRUE(OpenStore()->SaveOptions(options));
        EXPECT_EQ(options, OpenStore()->LoadOptions());
    }
}

TEST_F(VantrelStoreTest, StoredAddressesThatDoNotParseAreTakenAsEmpty) {
    ASSERT_NE(OpenStore(), nullptr);
    {
        std::unique_ptr<SqliteDatabase> raw;
        ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
        ASSERT_EQ(raw->Execute("INSERT INTO option VALUES('forum_url', 'ftp://x'), "
                               "('image_url', 'HTTP://Img.Test:80/'), ('proxy_url', 'socks4://p'), "
                               "('ca_cert_file', 'relative.pem'), ('reuse_connections', 7)"),
                  0);
    }
    // Each option is judged by itself: the ftp address, the socks4 proxy and the relative
    // certificate path come back empty, while the image address beside them is kept.
    const NetworkOptions network = OpenStore()->LoadOptions().network;
    EXPECT_EQ(network.forumUrl, u"");
    // Normalised on the way in: scheme and host go to lower case, and the default port 80 and the
    // closing slash are dropped.
    EXPECT_EQ(network.imageUrl, u"http://img.test");
    EXPECT_EQ(network.proxyUrl, "");
    EXPECT_EQ(network.caCertFile, "");
    // A stored number other than 0 or 1 still counts as set; 7 reads as true.
    EXPECT_EQ(network.reuseConnections, true);
}

TEST_F(VantrelStoreTest, TheQueueComesBackExactlyAsWritten) {
    StoredEntry done = Entry(1, u"风景");
    done.report = {1, 2, 2, 3000, 3000, 0.25, 0, 0, u"/pics/吧/相册/1.风景.jpg"};
    // The explicit length of 3 covers x, the lone surrogate and y. A strict conversion to UTF-8
    // would replace or reject the surrogate, so equality shows that the text kept its exact code
    // units.
    StoredEntry retrying = Entry(2, std::u16string(u"x\xD800y", 3));  // an unpaired half survives
    retrying.report = {2, 1, 5, 10, 0, 1.5, 1, 2, u""};
    StoredEntry waiting = Entry(3, u"");
    // a peer's words are kept as their bytes, whatever they are
    StoredEntry failed = Entry(4, u"坏");
    // Five characters of "text/", then 0xff, a zero byte and x make 8. Without the length the
    // string would end at the zero byte, and the test would miss texts that contain one.
    failed.report = {4, 2, 3, 0, 0, 0.5, 0, 0, u"/pics/4", 6, 404, std::string("text/\xff\0x", 8)};
    {
        std::unique_ptr<VantrelStore> store = OpenStore();
        // Written in the order 3, 1, 2, 4 and expected back as 1, 2, 3, 4: the queue is loaded by
        // sequence, not by order of writing.
        ASSERT_TRUE(store->Write({false, {waiting, done, retrying, failed}, {}, {}}));
    }
    const std::vector<StoredEntry> loaded = OpenStore()->LoadQueue();
    ASSERT_EQ(loaded.size(), 4u);
    EXPECT_EQ(done, loaded[0]);
    EXPECT_EQ(retrying, loaded[1]);
    EXPECT_EQ(waiting, loaded[2]);
    EXPECT_EQ(failed, loaded[3]);
}

TEST_F(VantrelStoreTest, ReportsRewriteOnlyTheRowTheyName) {
    std::unique_ptr<VantrelStore> store = OpenStore();
    ASSERT_TRUE(store->Write({false, {Entry(1, u"a"), Entry(2, u"b")}, {}, {}}));
    // The first number of a report is the sequence of the row it belongs to, here 2.
    StoredReport finished{2, 2, 3, 7, 7, 0.5, 0, 0, u"/t/2.b", 1, 0, "after 30 s"};
    ASSERT_TRUE(store->Write({false, {}, {finished}, {}}));
    const std::vector<StoredEntry> loaded = store->LoadQueue();
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(Entry(1, u"a"), loaded[0]);
    // The entry's own texts stay as they were, while its report is replaced as a whole.
    StoredEntry expected = Entry(2, u"b");
    expected.report = finished;
    EXPECT_EQ(expected, loaded[1]);
}

TEST_F(VantrelStoreTest, AnEntryStoredAgainComesBackWithTheReportItCameWith) {
    std::unique_ptr<VantrelStore> store = OpenStore();
    ASSERT_TRUE(store->Write({false, {Entry(1, u"a")}, {}, {}}));
    // The schema has a queue_report table beside queue_entry. A report stored here must not win
    // later over the one that the entry brings when it is stored again.
    ASSERT_TRUE(store->Write({false, {}, {{1, 2, 3, 7, 7, 0.5, 0, 0, u"/t/1.a"}}, {}}));
    StoredEntry again = Entry(1, u"a");
    again.report = {1, 1, 5, 3, 0, 0.25, 1, 2, u""};
    // The sequence is the same, so this replaces the row instead of adding a second one.
    ASSERT_TRUE(store->Write({false, {again}, {}, {}}));
    const std::vector<StoredEntry> loaded = OpenStore()->LoadQueue();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(again, loaded[0]);
}

TEST_F(VantrelStoreTest, ClearingComesBeforeTheEntriesAddedInTheSameBatch) {
    std::unique_ptr<VantrelStore> store = OpenStore();
    ASSERT_TRUE(store->Write({false, {Entry(1, u"a"), Entry(2, u"b"), Entry(3, u"c")}, {}, {}}));
    // The new entry reuses sequence 1. Clearing after the insert would leave an empty queue, and
    // not clearing would leave entries 2 and 3.
    ASSERT_TRUE(store->Write({true, {Entry(1, u"new")}, {}, {}}));
    const std::vector<StoredEntry> loaded = store->LoadQueue();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(Entry(1, u"new"), loaded[0]);
    ASSERT_TRUE(store->Write({true, {}, {}, {}}));
    EXPECT_TRUE(store->LoadQueue().empty());
}

// Counts through a connection of its own; -1 marks a database that did not open.
int64_t ArchiveRows(const std::filesystem::path& database) {
    std::unique_ptr<SqliteDatabase> raw;
    EXPECT_EQ(SqliteDatabase::Open(database.string(), raw), 0);
    return raw ? raw->QueryInteger("SELECT count(*) FROM archive") : -1;
}

// Fetched again, by this process or by the next, a picture keeps one record.
TEST_F(VantrelStoreTest, TheArchiveFindsAPictureByItsAddressAndTakesTheLatestFetch) {
    std::unique_ptr<VantrelStore> store = OpenStore();
    // Asked before the picture is recorded, so a miss must not be remembered once the record
    // exists.
    EXPECT_FALSE(store->FindInArchive(u"http://127.0.0.1/a.jpg"));
    ASSERT_TRUE(store->Write({false, {}, {}, {{u"http://127.0.0.1/a.jpg", u"/p/a.jpg", 10, 100}}}));
    ASSERT_TRUE(store->Write({false, {}, {}, {{u"http://127.0.0.1/a.jpg", u"/q/a.jpg", 20, 200}}}));
    // Written by a second store while the first is still open, so the first has not handled this
    // record itself. The latest record, with size 30, must replace the other two.
    ASSERT_TRUE(
        OpenStore()->Write({false, {}, {}, {{u"http://127.0.0.1/a.jpg", u"/r/a.jpg", 30, 300}}}));
    const std::optional<ArchiveRecord> found =
        OpenStore()->FindInArchive(u"http://127.0.0.1/a.jpg");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->pictureUrl, u"http://127.0.0.1/a.jpg");
    EXPECT_EQ(found->file, u"/r/a.jpg");
    EXPECT_EQ(found->size, 30);
    EXPECT_EQ(found->fetchedAt, 300);
    // Addresses are compared with case: A.jpg is another picture than a.jpg.
    EXPECT_FALSE(store->FindInArchive(u"http://127.0.0.1/A.jpg"));
    EXPECT_EQ(ArchiveRows(folder_.Path() / "vantrel.db"), 1);
    EXPECT_EQ(store->IntegrityCheck(), "ok");
}

TEST_F(VantrelStoreTest, AnAddressWhoseKeyAnotherHoldsIsFoundBesideIt) {
    const std::u16string url = u"http://127.0.0.1/a.jpg";
    const int64_t key = ArchiveKey(url);
    ASSERT_NE(OpenStore(), nullptr);
    {
        // as if another address had the same hash and was recorded first
        std::unique_ptr<SqliteDatabase> raw;
        ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
        // The planted row carries the key of url but the address of another picture.
        ASSERT_EQ(
            raw->Execute(("INSERT INTO archive(url_key, picture_url, file, size, "
                          "fetched_at) VALUES(" +
                          std::to_string(key) + ", 'http://127.0.0.1/other.jpg', '/p/o.jpg', 1, 1)")
                             .c_str()),
            0);
    }
    std::unique_ptr<VantrelStore> store = OpenStore();
    // The key alone would match here, so the lookup has to compare the address as well.
    EXPECT_FALSE(store->FindInArchive(url));
    ASSERT_TRUE(store->Write({false, {}, {}, {{url, u"/p/a.jpg", 10, 100}}}));
    // The second write must find its own row past the colliding one and update it. The count of 2
    // at the end rules out both a third row and an overwritten neighbour.
    ASSERT_TRUE(store->Write({false, {}, {}, {{url, u"/q/a.jpg", 20, 200}}}));
    const std::optional<ArchiveRecord> found = store->FindInArchive(url);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->file, u"/q/a.jpg");
    std::unique_ptr<SqliteDatabase> raw;
    ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
    EXPECT_EQ(raw->QueryText("SELECT file FROM archive WHERE picture_url = "
                             "'http://127.0.0.1/other.jpg'"),
              "/p/o.jpg");
    EXPECT_EQ(ArchiveRows(folder_.Path() / "vantrel.db"), 2);
}

// Digits and the minus sign are ASCII, so widening each char gives valid UTF-16. A number of -1
// yields an address ending in "/n/-1".
std::u16string NumberedUrl(int number) {
    const std::string digits = std::to_string(number);
    return u"http://127.0.0.1/n/" + std::u16string(digits.begin(), digits.end());
}

// As the window and the terminal program on one database: what the other records is found
// once its batches are seen, also after the keys held in memory have been sorted together.
TEST_F(VantrelStoreTest, RecordsAnotherStoreWritesAreFoundAndNeverFetchedOnesAreNot) {
    std::unique_ptr<VantrelStore> window = OpenStore();
    std::unique_ptr<VantrelStore> terminal = OpenStore();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(terminal, nullptr);
    // A lookup before there are any records, so that the window has already searched an empty
    // archive when the other store starts to write.
    ASSERT_FALSE(window->FindInArchive(NumberedUrl(0)));
    constexpr int kRecords = 90000;
    constexpr int kBatch = 10000;
    // 90000 / 10000 gives nine batches, whose last numbers are 9999, 19999 and so on up to 89999.
    for (int first = 0; first < kRecords; first += kBatch) {
        StoreBatch batch;
        for (int number = first; number < first + kBatch; ++number) {
            // The size equals the number, so a lookup that returned the wrong record would show
            // below.
            batch.fetched.push_back({NumberedUrl(number), u"/p/n.jpg", number, 1});
        }
        ASSERT_TRUE(terminal->Write(batch));
        const int last = first + kBatch - 1;
        // Another store's batch need not be visible at once, so this polls for the last picture of
        // the batch before the next one is written.
        ASSERT_TRUE(
            WaitUntil([&] { return window->FindInArchive(NumberedUrl(last)).has_value(); }));
    }
    // Samples from the beginning, the middle and the very end, with both sides of 65536 among
    // them.
    for (const int number : {0, 1, 4567, 65535, 65536, 70001, kRecords - 1}) {
        const std::optional<ArchiveRecord> found = window->FindInArchive(NumberedUrl(number));
        ASSERT_TRUE(found) << number;
        EXPECT_EQ(found->size, number);
    }
    // The numbers written run from 0 to 89999, so 90000 and -1 lie just outside and must not be
    // found.
    EXPECT_FALSE(window->FindInArchive(NumberedUrl(kRecords)));
    EXPECT_FALSE(window->FindInArchive(NumberedUrl(-1)));
    // this store's own batch is found at once
    ASSERT_TRUE(window->Write({false, {}, {}, {{NumberedUrl(kRecords), u"/p/w.jpg", 7, 2}}}));
    EXPECT_TRUE(window->FindInArchive(NumberedUrl(kRecords)));
}

TEST_F(VantrelStoreTest, AVersionOneFileKeepsItsQueueOptionsAndArchive) {
    // 17 characters up to the slash, one lone surrogate and the 4 of ".jpg" make 22.
    const std::u16string halves(u"http://127.0.0.1/\xD800.jpg", 22);
    {
        std::unique_ptr<SqliteDatabase> raw;
        ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
        // The encoding has to be set before the first table, since SQLite fixes it when the
        // database is created. In this layout the address itself is the archive's primary key and
        // there is no url_key, so the upgrade has to work out a key for each record.
        ASSERT_EQ(raw->Execute(R"sql(
            PRAGMA encoding = 'UTF-16';
            CREATE TABLE queue_entry(
                sequence INTEGER PRIMARY KEY, medium_url TEXT NOT NULL,
                picture_url TEXT NOT NULL, description TEXT NOT NULL,
                album_title TEXT NOT NULL, bar_name TEXT NOT NULL, referer TEXT NOT NULL,
                state INTEGER NOT NULL, status INTEGER NOT NULL, bytes_done INTEGER NOT NULL,
                total_bytes INTEGER NOT NULL, elapsed_seconds REAL NOT NULL,
                attempt INTEGER NOT NULL, attempts INTEGER NOT NULL, target TEXT NOT NULL);
            CREATE TABLE archive(
                picture_url TEXT PRIMARY KEY, file TEXT NOT NULL, size INTEGER NOT NULL,
                fetched_at INTEGER NOT NULL) WITHOUT ROWID;
            CREATE TABLE option(name TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
            INSERT INTO queue_entry VALUES(1, 'm', 'http://127.0.0.1/p/a', 'a', '相册', '吧', '',
                                           2, 2, 7, 7, 0.5, 0, 0, '/t/1.a');
            INSERT INTO archive VALUES('http://127.0.0.1/a.jpg', '/p/a.jpg', 10, 100),
                                      ('http://127.0.0.1/b.jpg', '/p/b.jpg', 20, 200);
            INSERT INTO option VALUES('retries', 4);
            PRAGMA user_version = 1;
            )sql"),
                  0);
        // texts as the program binds them, an unpaired half included
        SqliteStatement insert(raw->Handle(), "INSERT INTO archive VALUES(?, '/p/h.jpg', 30, 300)");
        // Parameters count from 1. Bind hands over the UTF-16 text, which the SQL literals above
        // could not do for an unpaired half.
        ASSERT_TRUE(insert.Bind(1, halves).Run());
    }
    std::unique_ptr<VantrelStore> store = OpenStore();
    ASSERT_NE(store, nullptr);
    // The old report columns sat in queue_entry itself; the target must still come back as part of
    // the report.
    const std::vector<StoredEntry> queue = store->LoadQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].report.target, u"/t/1.a");
    EXPECT_EQ(store->LoadOptions().retries, 4);
    const std::pair<std::u16string, std::u16string> records[] = {
        {u"http://127.0.0.1/a.jpg", u"/p/a.jpg"},
        {u"http://127.0.0.1/b.jpg", u"/p/b.jpg"},
        {halves, u"/p/h.jpg"}};
    for (const auto& [url, file] : records) {
        const std::optional<ArchiveRecord> found = store->FindInArchive(url);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->file, file);
    }
    EXPECT_FALSE(store->FindInArchive(u"http://127.0.0.1/c.jpg"));
    EXPECT_EQ(store->IntegrityCheck(), "ok");
    std::unique_ptr<SqliteDatabase> raw;
    ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
    EXPECT_EQ(raw->QueryInteger("PRAGMA user_version"), kStoreSchemaVersion);
    // One name starting with "archive" means the upgrade left neither a working copy of the table
    // nor an index named after it.
    EXPECT_EQ(raw->QueryInteger("SELECT count(*) FROM sqlite_master WHERE name LIKE 'archive%'"),
              1);
}

TEST_F(VantrelStoreTest, AVersionTwoArchiveKeepsEveryRecordAndItsKeyInFetchOrder) {
    const std::u16string url = u"http://127.0.0.1/a.jpg";
    const int64_t key = ArchiveKey(url);
    {
        // Opening a store first creates the current tables, which the statements below then take
        // back to the old layout.
        std::unique_ptr<VantrelStore> store = OpenStore();
        ASSERT_NE(store, nullptr);
        std::unique_ptr<SqliteDatabase> raw;
        ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
        // the version-2 layout: records placed by their keys; the address's own key held by
        // another, so it took the next one; no table or column of a later version
        ASSERT_EQ(raw->Execute(kWithoutFailureReasons), 0);
        // The statement before this one alters queue_report, so the table can be dropped only now.
        ASSERT_EQ(raw->Execute(R"sql(
            DROP TABLE queue_report;
            DROP TABLE archive;
            CREATE TABLE archive(url_key INTEGER PRIMARY KEY, picture_url TEXT NOT NULL,
                                 file TEXT NOT NULL, size INTEGER NOT NULL,
                                 fetched_at INTEGER NOT NULL);
            PRAGMA user_version = 2;
            )sql"),
                  0);
        SqliteStatement insert(raw->Handle(), "INSERT INTO archive VALUES(?, ?, ?, 1, ?)");
        // The other picture takes the lower slot but has the later fetch time, 200 against 100, so
        // key order and fetch order disagree.
        ASSERT_TRUE(insert.Bind(1, key)
                        .Bind(2, std::u16string(u"http://127.0.0.1/other.jpg"))
                        .Bind(3, std::u16string(u"/p/o.jpg"))
                        .Bind(4, int64_t{200})
                        .Run());
        // The address is stored one step from its own hash, as a collision leaves it. An upgrade
        // that recomputed or trusted the key without comparing addresses could lose it.
        ASSERT_TRUE(insert.Bind(1, NextArchiveKey(key))
                        .Bind(2, url)
                        .Bind(3, std::u16string(u"/p/a.jpg"))
                        .Bind(4, int64_t{100})
                        .Run());
    }
    std::unique_ptr<VantrelStore> store = OpenStore();
    ASSERT_NE(store, nullptr);
    const std::optional<ArchiveRecord> found = store->FindInArchive(url);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->file, u"/p/a.jpg");
    EXPECT_EQ(store->IntegrityCheck(), "ok");
    std::unique_ptr<SqliteDatabase> raw;
    ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
    EXPECT_EQ(raw->QueryInteger("PRAGMA user_version"), kStoreSchemaVersion);
    // The ids follow the fetch times: a.jpg from 100 comes before o.jpg from 200, the reverse of
    // their order of insertion.
    EXPECT_EQ(
        raw->QueryText("SELECT group_concat(file) FROM (SELECT file FROM archive ORDER BY id)"),
        "/p/a.jpg,/p/o.jpg");
}

// Two writers at once, each recording the same pictures: the second finds the first's record.
TEST_F(VantrelStoreTest, TwoStoresRecordingOnePictureAtOnceLeaveOneRecord) {
    std::unique_ptr<VantrelStore> window = OpenStore();
    std::unique_ptr<VantrelStore> terminal = OpenStore();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(terminal, nullptr);
    constexpr int kPictures = 150;
    // The sizes 1 and 2 tell the writers apart, but which of them writes last is left to chance,
    // so the test checks the number of rows and not the sizes.
    const auto record = [](VantrelStore& store, int64_t size) {
        for (int number = 0; number < kPictures; ++number) {
            // Each write has to succeed, so a store that meets the other's lock must wait for it
            // instead of giving up.
            EXPECT_TRUE(
                store.Write({false, {}, {}, {{NumberedUrl(number), u"/p/n.jpg", size, 1}}}));
        }
    };
    std::thread first([&] { record(*window, 1); });
    std::thread second([&] { record(*terminal, 2); });
    first.join();
    second.join();
    // 150 rows, where two writers that missed each other's records would leave up to 300.
    EXPECT_EQ(ArchiveRows(folder_.Path() / "vantrel.db"), kPictures);
}

TEST_F(VantrelStoreTest, AnUpgradeFoldsDoubledRecordsIntoTheLatest) {
    const std::u16string url = u"http://127.0.0.1/a.jpg";
    ASSERT_NE(OpenStore(), nullptr);
    {
        // what two runs at once left before the upgrade
        std::unique_ptr<SqliteDatabase> raw;
        ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "vantrel.db").string(), raw), 0);
        SqliteStatement insert(raw->Handle(),
                               "INSERT INTO archive(url_key, picture_url, file, size, fetched_at) "
                               "VALUES(?, ?, ?, ?, ?)");
        const std::u16string other = u"http://127.0.0.1/b.jpg";
        // The latest fetch, 300, is neither the first nor the last row for its address. Keeping
        // whichever row comes first or last would give 1.jpg or 2.jpg and fail.
        for (const auto& [address, file, fetchedAt] : {std::tuple{url, u"/p/1.jpg", 100},
                                                       {url, u"/p/3.jpg", 300},
                                                       {other, u"/p/b.jpg", 150},
                                                       {url, u"/p/2.jpg", 200}}) {
            ASSERT_TRUE(insert.Bind(1, ArchiveKey(address))
                            .Bind(2, address)
                            .Bind(3, std::u16string_view(file))
                            .Bind(4, int64_t{fetchedAt})
                            .Bind(5, int64_t{fetchedAt})
                            .Run());
        }
        ASSERT_EQ(raw->Execute(kWithoutFailureReasons), 0);
        // The lower number makes the next open run the upgrade steps after version 5. The columns
        // those steps add were dropped just before, so they can be added again.
        ASSERT_EQ(raw->Execute("PRAGMA user_version = 5"), 0);
    }
    std::unique_ptr<VantrelStore> store = OpenStore();
    ASSERT_NE(store, nullptr);
    const std::optional<ArchiveRecord> found = store->FindInArchive(url);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->file, u"/p/3.jpg");
    EXPECT_EQ(found->fetchedAt, 300);
    EXPECT_TRUE(store->FindInArchive(u"http://127.0.0.1/b.jpg"));
    // Four rows become two: three for a.jpg fold into one, and b.jpg keeps its own.
    EXPECT_EQ(ArchiveRows(folder_.Path() / "vantrel.db"), 2);
    EXPECT_EQ(store->IntegrityCheck(), "ok");
}

// Copied alone, without its log, the file holds everything once the store has closed.
TEST_F(VantrelStoreTest, AClosedStoreLeavesEverythingInTheFileItself) {
    {
        std::unique_ptr<VantrelStore> store = OpenStore();
        ASSERT_TRUE(store->Write({false, {Entry(1, u"a")}, {}, {{u"u", u"/p/a.jpg", 1, 2}}}));
    }
    const std::filesystem::path log = folder_.Path() / "vantrel.db-wal";
    // Closing may delete the log or leave it at zero length; either way nothing is left outside
    // the main file.
    EXPECT_TRUE(!std::filesystem::exists(log) || std::filesystem::file_size(log) == 0);
    TempFolder copy;
    // The database alone is copied, so anything still in the log would be missing from the copy.
    std::filesystem::copy_file(folder_.Path() / "vantrel.db", copy.Path() / "vantrel.db");
    std::unique_ptr<VantrelStore> alone =
        VantrelStore::Open(VantrelStore::PathIn(copy.Text())).store;
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->LoadQueue().size(), 1u);
    EXPECT_TRUE(alone->FindInArchive(u"u"));
}

// A value that cannot be bound (here too long for the connection's limit) is never written as
// NULL or empty: the statement fails and the batch with it.
TEST_F(VantrelStoreTest, AFailedBindFailsTheStatementAndWritesNoRow) {
    std::unique_ptr<SqliteDatabase> raw;
    ASSERT_EQ(SqliteDatabase::Open((folder_.Path() / "bind.db").string(), raw), 0);
    ASSERT_EQ(raw->Execute("CREATE TABLE t(a INTEGER, b TEXT)"), 0);
    // The limit counts bytes and holds for this connection alone. The 200 UTF-16 units below take
    // 400 bytes, four times what it allows.
    sqlite3_limit(raw->Handle(), SQLITE_LIMIT_LENGTH, 100);
    SqliteStatement insert(raw->Handle(), "INSERT INTO t(a, b) VALUES(?, ?)");
    const std::u16string longText(200, u'x');
    // The first bind is good and the second fails. The chain goes on regardless, and the failure
    // surfaces in Run, which must not execute with a parameter missing.
    EXPECT_FALSE(insert.Bind(1, int64_t{1}).Bind(2, longText).Run());
    EXPECT_EQ(insert.LastResult(), SQLITE_TOOBIG);
    // The statement has two parameters, so index 3 does not exist.
    EXPECT_FALSE(insert.Bind(1, int64_t{2}).Bind(3, u"out of range").Run());
    EXPECT_EQ(insert.LastResult(), SQLITE_RANGE);
    // Counted before the good insert, so a row with NULL in place of the refused text would show
    // up here.
    EXPECT_EQ(raw->QueryInteger("SELECT count(*) FROM t"), 0);
    // a statement reset after a failed bind binds and runs again
    EXPECT_TRUE(insert.Bind(1, int64_t{3}).Bind(2, u"ok").Run());
    EXPECT_EQ(raw->QueryInteger("SELECT count(*) FROM t"), 1);
}

TEST_F(VantrelStoreTest, ARecordCountsAsOnDiskOnlyWhileItsFileHasTheRecordedSize) {
    // The name is not ASCII, so the record's UTF-16 path has to be turned back into a real file
    // name correctly.
    const std::filesystem::path file = folder_.Path() / "图.jpg";
    std::ofstream(file, std::ios::binary) << "12345";
    const ArchiveRecord record{u"u", file.u16string(), 5, 0};
    EXPECT_TRUE(StillOnDisk(record));
    // The file holds 5 bytes, so a record of 4 counts as a different or changed file.
    EXPECT_FALSE(StillOnDisk({u"u", file.u16string(), 4, 0}));
    // The path exists but is a folder, which does not count as the picture.
    EXPECT_FALSE(StillOnDisk({u"u", folder_.Text(), 5, 0}));
    std::filesystem::remove(file);
    EXPECT_FALSE(StillOnDisk(record));
}

}  // namespace
