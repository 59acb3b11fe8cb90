#include "store/sqlite_database.h"

#include <sqlite3.h>

#include <cerrno>

namespace {

constexpr int kBusyTimeoutMs = 5000;

// SQLite counts its memory under one process-wide lock by default: every statement of every
// connection, the workers' look-ups among them, would meet there.
void ConfigureSqliteOnce() {
    // A local static is initialised once even when several threads open at the same time. It has
    // to happen before the first open, as sqlite3_config is refused once the library is
    // initialised.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

}  // namespace

int SqliteDatabase::Open(const std::string& path, std::unique_ptr<SqliteDatabase>& database) {
    ConfigureSqliteOnce();
    sqlite3* handle = nullptr;
    const int result =
        sqlite3_open_v2(path.c_str(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const int systemError = sqlite3_system_errno(handle);
        sqlite3_close_v2(handle);
        errno = systemError;
        return result;
    }
    // another process (the terminal program) may hold the write lock for a moment
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    sqlite3_extended_result_codes(handle, 0);
    // the log is copied back by the next open's checkpoint thread, not by a close that the end of
    // a run would wait on; what is committed stays in the log, as safe as in the database
    sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    database.reset(new SqliteDatabase(handle));
    return SQLITE_OK;
}

SqliteDatabase::~SqliteDatabase() {
    // The v2 close waits for statements not yet finalised instead of failing because of them.
    sqlite3_close_v2(handle_);
}

void SqliteDatabase::WaitWhenBusy(bool wait) {
    sqlite3_busy_timeout(handle_, wait ? kBusyTimeoutMs : 0);
}

// Takes several statements separated by semicolons and stops at the first that fails.
int SqliteDatabase::Execute(const char* sql) {
    return sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr);
}

namespace {

// Passes the first row to read and ignores the rest. No row counts as success without calling
// read, so the caller's initial value stands. Finalizing is right on every path, as a failed
// prepare leaves a null statement.
template <class Read>
int QueryFirst(sqlite3* handle, const char* sql, Read read) {
    sqlite3_stmt* statement = nullptr;
    int result = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    if (result == SQLITE_OK) {
        result = sqlite3_step(statement);
        if (result == SQLITE_ROW) {
            read(statement);
            result = SQLITE_OK;
        } else if (result == SQLITE_DONE) {
            result = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return result;
}

}  // namespace

// Gives 0 for no row and for an error as well; only result tells them apart.
int64_t SqliteDatabase::QueryInteger(const char* sql, int* result) {
    int64_t value = 0;
    const int code = QueryFirst(handle_, sql, [&value](sqlite3_stmt* statement) {
        value = sqlite3_column_int64(statement, 0);
    });
    if (result != nullptr) {
        *result = code;
    }
    return value;
}

std::string SqliteDatabase::QueryText(const char* sql, int* result) {
    std::string value;
    const int code = QueryFirst(handle_, sql, [&value](sqlite3_stmt* statement) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // A NULL column yields a null pointer, which a std::string must not be assigned from. The
        // text is copied here because it dies with the statement.
        value = text == nullptr ? "" : text;
    });
    if (result != nullptr) {
        *result = code;
    }
    return value;
}

int64_t SqliteDatabase::ChangedRows() const {
    return sqlite3_changes64(handle_);
}

int SqliteDatabase::LastResult() const {
    return sqlite3_errcode(handle_);
}

int SqliteDatabase::SystemError() const {
    return sqlite3_system_errno(handle_);
}

int SqliteDatabase::CheckpointTruncating() {
    return sqlite3_wal_checkpoint_v2(handle_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr,
                                     nullptr);
}

// IMMEDIATE takes the write lock at once, so a rival writer is waited for here, up to the busy
// timeout, and not halfway through the changes.
SqliteTransaction::SqliteTransaction(SqliteDatabase& database)
    : database_(database),
      began_(database.Execute("BEGIN IMMEDIATE") == SQLITE_OK),
      open_(began_) {}

SqliteTransaction::~SqliteTransaction() {
    if (open_) {
        database_.Execute("ROLLBACK");
    }
}

bool SqliteTransaction::Commit() {
    if (!open_) {
        return false;
    }
    open_ = false;
    commitResult_ = database_.Execute("COMMIT");
    if (commitResult_ == SQLITE_OK) {
        return true;
    }
    database_.Execute("ROLLBACK");
    return false;
}
