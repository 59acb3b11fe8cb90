#include "store/store_schema.h"

#include <sqlite3.h>

#include <string>

#include "store/sqlite_database.h"

namespace {

// Step i brings the schema from version i to version i + 1. Never change a released step: add one.
constexpr const char* kSteps[kStoreSchemaVersion] = {
    R"sql(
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
    )sql",
};

int RunStep(SqliteDatabase& database, int fromVersion) {
    SqliteTransaction transaction(database);
    if (!transaction.Began()) {
        return SQLITE_BUSY;
    }
    const std::string setVersion = "PRAGMA user_version = " + std::to_string(fromVersion + 1);
    int result = database.Execute(kSteps[fromVersion]);
    if (result == SQLITE_OK) {
        result = database.Execute(setVersion.c_str());
    }
    if (result == SQLITE_OK && !transaction.Commit()) {
        result = SQLITE_IOERR;
    }
    return result;
}

}  // namespace

int MigrateStoreSchema(SqliteDatabase& database) {
    int result = SQLITE_OK;
    const auto version = static_cast<int>(database.QueryInteger("PRAGMA user_version", &result));
    if (result != SQLITE_OK) {
        return result;
    }
    if (version < 0 || version > kStoreSchemaVersion) {
        return SQLITE_NOTADB;
    }
    if (version == 0) {
        // texts are the program's UTF-16 as they are, unpaired halves included; only a database
        // without tables takes this
        database.Execute("PRAGMA encoding = 'UTF-16'");
    }
    for (int step = version; step < kStoreSchemaVersion && result == SQLITE_OK; ++step) {
        result = RunStep(database, step);
    }
    return result;
}
