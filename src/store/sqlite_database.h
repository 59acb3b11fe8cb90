#pragma once

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

// One connection to a database file. Its users serialise on Lock(); the connection itself is
// opened without SQLite's own locking.
class SqliteDatabase {
public:
    // Opens or creates the file; answers SQLite's result code, and the connection on success. On
    // failure errno holds the system's error behind it.
    static int Open(const std::string& path, std::unique_ptr<SqliteDatabase>& database);
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    // Runs statements that answer no rows of interest; answers SQLite's result code.
    int Execute(const char* sql);
    // The first column of the first row of sql, 0 when there is none.
    int64_t QueryInteger(const char* sql, int* result = nullptr);
    std::string QueryText(const char* sql, int* result = nullptr);
    // Rows the last statement inserted, updated or deleted.
    int64_t ChangedRows() const;
    // The result code of the last call that failed on this connection.
    int LastResult() const;
    // The system's error behind the last failure (errno), 0 when none.
    int SystemError() const;
    // Whether a statement meeting another connection's lock waits out the busy time-out or fails
    // at once; it waits from the open.
    void WaitWhenBusy(bool wait);
    // Copies the whole write-ahead log into the database file and empties the log.
    int CheckpointTruncating();

    sqlite3* Handle() const { return handle_; }
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(mutex_); }
    std::unique_lock<std::mutex> TryLock() { return std::unique_lock(mutex_, std::try_to_lock); }

private:
    explicit SqliteDatabase(sqlite3* handle) : handle_(handle) {}

    sqlite3* const handle_;
    std::mutex mutex_;
};

// A write transaction, rolled back unless committed.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDatabase& database);
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    ~SqliteTransaction();

    bool Began() const { return began_; }
    bool Commit();
    // What the failed commit answered.
    int CommitResult() const { return commitResult_; }

private:
    SqliteDatabase& database_;
    bool began_;
    bool open_;
    int commitResult_ = 0;
};
