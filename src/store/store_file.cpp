#include "store/store_file.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "settings/file_system_path.h"
#include "store/sqlite_database.h"
#include "store/store_schema.h"

namespace {

// The companions SQLite keeps beside a database in write-ahead mode.
constexpr const char* kCompanions[] = {"-wal", "-shm"};

// In write-ahead mode a crash of the process loses nothing committed; only a power cut may take
// the last transactions back, never leaving the file damaged.
int SyncAtCheckpoints(SqliteDatabase& database) {
    return database.Execute("PRAGMA synchronous = NORMAL");
}

// The switch to write-ahead mode comes before the schema's steps, so a new file's steps commit
// in the log without the syncs of a rollback journal; the text encoding and page size of a new
// file come before both, as its first write fixes them.
int PrepareConnection(SqliteDatabase& database) {
    int result = ChooseFileFormat(database);
    if (result != SQLITE_OK) {
        return result;
    }
    const std::string mode = database.QueryText("PRAGMA journal_mode = WAL", &result);
    if (result != SQLITE_OK) {
        return result;
    }
    if (mode != "wal") {
        return SQLITE_CANTOPEN;
    }
    result = SyncAtCheckpoints(database);
    if (result != SQLITE_OK) {
        return result;
    }
    // the batches of a run of 20,000 pictures stay in memory: none spills into the log halfway
    database.Execute("PRAGMA cache_size = -8192");
    return MigrateStoreSchema(database);
}

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

std::string FreeAsideName(const std::string& path) {
    const std::string base = path + ".broken-" + TimeStamp();
    std::string name = base;
    for (int counter = 1; Exists(name); ++counter) {
        name = base + "-" + std::to_string(counter);
    }
    return name;
}

struct Attempt {
    int result = SQLITE_OK;
    StoreFault fault = StoreFault::kNone;

    // SQLite's own verdict on the file's bytes, the one failure that says the file is lost
    bool Damaged() const {
        const int primary = result & 0xff;
        return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
    }
};

Attempt Failed(SqliteDatabase& database, int result) {
    return {result, FaultOf(result, sqlite3_system_errno(database.Handle()))};
}

// A read-only file opens read-only without a word; a later schema is read, never written.
Attempt Prepare(SqliteDatabase& database) {
    if (sqlite3_db_readonly(database.Handle(), "main") == 1) {
        return {SQLITE_READONLY, StoreFault::kReadOnly};
    }
    int result = SQLITE_OK;
    const int64_t version = database.QueryInteger("PRAGMA user_version", &result);
    if (result != SQLITE_OK) {
        return Failed(database, result);
    }
    if (version > kStoreSchemaVersion) {
        return {SQLITE_OK, StoreFault::kNewerVersion};
    }
    result = PrepareConnection(database);
    return result == SQLITE_OK ? Attempt{} : Failed(database, result);
}

// The connection is handed out either way (null only when none could be made), so a failed one
// can be kept open while its files are moved.
Attempt TryOpen(const std::string& path, std::unique_ptr<SqliteDatabase>& database) {
    const int result = SqliteDatabase::Open(path, database);
    if (result != SQLITE_OK) {
        return {result, FaultOf(result, errno)};
    }
    return Prepare(*database);
}

// Answers the new name of the database file, empty when it could not be moved.
std::string MoveAside(const std::string& from) {
    if (!Exists(from)) {
        return {};
    }
    std::string to = FreeAsideName(from);
    if (std::rename(from.c_str(), to.c_str()) != 0) {
        return {};
    }
    for (const char* companion : kCompanions) {
        const std::string file = from + companion;
        if (Exists(file)) {
            std::rename(file.c_str(), (to + companion).c_str());
        }
    }
    return to;
}

}  // namespace

StoreFileOpened OpenStoreFile(const std::u16string& path) {
    const std::string file = FileSystemPath(path);
    StoreFileOpened opened;
    std::unique_ptr<SqliteDatabase> database;
    Attempt attempt = TryOpen(file, database);
    if (attempt.Damaged()) {
        // moved while the failed connection is still open: closing it would delete the log
        const std::string aside = MoveAside(file);
        database.reset();
        if (aside.empty()) {
            opened.fault = StoreFault::kCannotOpen;
            return opened;
        }
        opened.movedAside = PathText(aside);
        attempt = TryOpen(file, database);
    }
    if (attempt.result == SQLITE_OK && attempt.fault == StoreFault::kNone) {
        opened.database = std::move(database);
    } else {
        opened.fault = attempt.fault == StoreFault::kNone ? StoreFault::kCannotOpen : attempt.fault;
    }
    return opened;
}

bool OpenCheckpointConnection(const std::u16string& path,
                              std::unique_ptr<SqliteDatabase>& database) {
    return SqliteDatabase::Open(FileSystemPath(path), database) == SQLITE_OK &&
           SyncAtCheckpoints(*database) == SQLITE_OK;
}
