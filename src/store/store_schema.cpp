#include "store/store_schema.h"

#include <sqlite3.h>

#include <string>

#include "store/archive_key.h"
#include "store/archive_record.h"
#include "store/sqlite_database.h"
#include "store/sqlite_statement.h"

namespace {

constexpr const char* kFirstTables = R"sql(
    CREATE TABLE queue_entry(
        sequence INTEGER PRIMARY KEY,
        medium_url TEXT NOT NULL,
        picture_url TEXT NOT NULL,
        description TEXT NOT NULL,
        album_title TEXT NOT NULL,
        bar_name TEXT NOT NULL,
        referer TEXT NOT NULL,
        state INTEGER NOT NULL,
        status INTEGER NOT NULL,
        bytes_done INTEGER NOT NULL,
        total_bytes INTEGER NOT NULL,
        elapsed_seconds REAL NOT NULL,
        attempt INTEGER NOT NULL,
        attempts INTEGER NOT NULL,
        target TEXT NOT NULL);
    CREATE TABLE archive(
        picture_url TEXT PRIMARY KEY,
        file TEXT NOT NULL,
        size INTEGER NOT NULL,
        fetched_at INTEGER NOT NULL) WITHOUT ROWID;
    CREATE TABLE option(
        name TEXT PRIMARY KEY,
        value INTEGER NOT NULL) WITHOUT ROWID;
    )sql";

int CreateFirstTables(SqliteDatabase& database) {
    return database.Execute(kFirstTables);
}

// How the keyed archive took a record: under its key, or the next key no other address holds.
bool RecordUnderFreeKey(SqliteDatabase& database, SqliteStatement& upsert,
                        const ArchiveRecord& record) {
    for (int64_t key = ArchiveKey(record.pictureUrl);; key = NextArchiveKey(key)) {
        upsert.Bind(1, key)
            .Bind(2, record.pictureUrl)
            .Bind(3, record.file)
            .Bind(4, record.size)
            .Bind(5, record.fetchedAt);
        if (!upsert.Run()) {
            return false;
        }
        if (database.ChangedRows() > 0) {
            return true;
        }
    }
}

// A look-up by an integer key reads far fewer and smaller pages than one by a long text.
int KeyArchiveByHash(SqliteDatabase& database) {
    int result = database.Execute(R"sql(
        ALTER TABLE archive RENAME TO archive_by_address;
        CREATE TABLE archive(
            url_key INTEGER PRIMARY KEY,
            picture_url TEXT NOT NULL,
            file TEXT NOT NULL,
            size INTEGER NOT NULL,
            fetched_at INTEGER NOT NULL);
        )sql");
    if (result != SQLITE_OK) {
        return result;
    }
    {
        // a key held by another address changes no row: the record goes on to the next key
        SqliteStatement upsert(database.Handle(),
                               "INSERT INTO archive(url_key, picture_url, file, size, fetched_at) "
                               "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(url_key) DO UPDATE "
                               "SET file = ?3, size = ?4, fetched_at = ?5 WHERE picture_url = ?2");
        SqliteStatement old(database.Handle(),
                            "SELECT picture_url, file, size, fetched_at FROM archive_by_address");
        while (old.NextRow()) {
            if (!RecordUnderFreeKey(database, upsert,
                                    {old.Text(0), old.Text(1), old.Integer(2), old.Integer(3)})) {
                return database.LastResult();
            }
        }
        if (old.LastResult() != SQLITE_DONE) {
            return old.LastResult();
        }
    }
    return database.Execute("DROP TABLE archive_by_address");
}

// Records in the order they were fetched, found through an index of their keys: a batch then
// writes a few new pages and the small index pages it touches, where records placed by their
// hashed keys scattered every batch over most of the table.
int KeepArchiveInFetchOrder(SqliteDatabase& database) {
    return database.Execute(R"sql(
        ALTER TABLE archive RENAME TO archive_by_key;
        CREATE TABLE archive(
            id INTEGER PRIMARY KEY,
            url_key INTEGER NOT NULL UNIQUE,
            picture_url TEXT NOT NULL,
            file TEXT NOT NULL,
            size INTEGER NOT NULL,
            fetched_at INTEGER NOT NULL);
        INSERT INTO archive(url_key, picture_url, file, size, fetched_at)
            SELECT url_key, picture_url, file, size, fetched_at FROM archive_by_key
            ORDER BY fetched_at, url_key;
        DROP TABLE archive_by_key;
        )sql");
}

// A row's later reports go to a narrow table of their own: each rewrites a few numbers and the
// target, not the entry's texts, and a batch dirties far fewer pages. The report an entry was
// added with stays in its row until then.
int KeepReportsApart(SqliteDatabase& database) {
    return database.Execute(R"sql(
        CREATE TABLE queue_report(
            sequence INTEGER PRIMARY KEY,
            state INTEGER NOT NULL,
            status INTEGER NOT NULL,
            bytes_done INTEGER NOT NULL,
            total_bytes INTEGER NOT NULL,
            elapsed_seconds REAL NOT NULL,
            attempt INTEGER NOT NULL,
            attempts INTEGER NOT NULL,
            target TEXT NOT NULL);
        )sql");
}

// The archive without the index of its keys: the keys and their records' ids are held in memory
// for look-ups, and the index, its keys random, had almost every page rewritten by each batch.
int FindArchiveRecordsByTheirIds(SqliteDatabase& database) {
    return database.Execute(R"sql(
        ALTER TABLE archive RENAME TO archive_indexed;
        CREATE TABLE archive(
            id INTEGER PRIMARY KEY,
            url_key INTEGER NOT NULL,
            picture_url TEXT NOT NULL,
            file TEXT NOT NULL,
            size INTEGER NOT NULL,
            fetched_at INTEGER NOT NULL);
        INSERT INTO archive(id, url_key, picture_url, file, size, fetched_at)
            SELECT id, url_key, picture_url, file, size, fetched_at FROM archive_indexed
            ORDER BY id;
        DROP TABLE archive_indexed;
        )sql");
}

// Two processes writing at once could record one address twice. The first record keeps its place,
// which older files' look-ups may pass through, and takes the latest fetch's values.
int FoldDoubledArchiveRecords(SqliteDatabase& database) {
    return database.Execute(R"sql(
        CREATE TEMP TABLE latest AS
            SELECT MIN(id) AS keep, picture_url FROM archive
            GROUP BY picture_url HAVING COUNT(*) > 1;
        UPDATE archive SET (file, size, fetched_at) = (
            SELECT later.file, later.size, later.fetched_at FROM archive AS later
            WHERE later.picture_url = archive.picture_url
            ORDER BY later.fetched_at DESC, later.id DESC LIMIT 1)
        WHERE id IN (SELECT keep FROM latest);
        DELETE FROM archive WHERE id IN (
            SELECT doubled.id FROM archive AS doubled JOIN latest
            ON doubled.picture_url = latest.picture_url AND doubled.id > latest.keep);
        DROP TABLE latest;
        )sql");
}

// A failed row keeps why it failed, so a restarted queue still says it.
int KeepFailureReasons(SqliteDatabase& database) {
    return database.Execute(R"sql(
        ALTER TABLE queue_entry ADD COLUMN failure INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE queue_entry ADD COLUMN failure_status INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE queue_entry ADD COLUMN failure_detail BLOB NOT NULL DEFAULT x'';
        ALTER TABLE queue_report ADD COLUMN failure INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE queue_report ADD COLUMN failure_status INTEGER NOT NULL DEFAULT 0;
        ALTER TABLE queue_report ADD COLUMN failure_detail BLOB NOT NULL DEFAULT x'';
        )sql");
}

// Step i brings the schema from version i to version i + 1. Never change a released step: add one.
constexpr int (*kSteps[kStoreSchemaVersion])(SqliteDatabase&) = {CreateFirstTables,
                                                                 KeyArchiveByHash,
                                                                 KeepArchiveInFetchOrder,
                                                                 KeepReportsApart,
                                                                 FindArchiveRecordsByTheirIds,
                                                                 FoldDoubledArchiveRecords,
                                                                 KeepFailureReasons};

int RunStep(SqliteDatabase& database, int fromVersion) {
    SqliteTransaction transaction(database);
    if (!transaction.Began()) {
        return SQLITE_BUSY;
    }
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(fromVersion + 1);
    int result = kSteps[fromVersion](database);
    if (result == SQLITE_OK) {
        result = database.Execute(setVersion.c_str());
    }
    if (result == SQLITE_OK && !transaction.Commit()) {
        result = SQLITE_IOERR;
    }
    return result;
}

}  // namespace

int ChooseFileFormat(SqliteDatabase& database) {
    int result = SQLITE_OK;
    const auto version = database.QueryInteger("PRAGMA user_version", &result);
    if (result == SQLITE_OK && version == 0) {
        // texts are the program's UTF-16 as they are, unpaired halves included; only a database
        // without tables takes this
        database.Execute("PRAGMA encoding = 'UTF-16'");
        // a batch touches fewer, larger pages: fewer frames, each a write of its own, in the log
        database.Execute("PRAGMA page_size = 16384");
    }
    return result;
}

int MigrateStoreSchema(SqliteDatabase& database) {
    int result = SQLITE_OK;
    const auto version = static_cast<int>(database.QueryInteger("PRAGMA user_version", &result));
    if (result != SQLITE_OK) {
        return result;
    }
    if (version < 0 || version > kStoreSchemaVersion) {
        return SQLITE_NOTADB;
    }
    for (int step = version; step < kStoreSchemaVersion && result == SQLITE_OK; ++step) {
        result = RunStep(database, step);
    }
    return result;
}
