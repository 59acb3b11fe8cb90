#pragma once

#include <functional>

#include "store/sqlite_statement.h"
#include "store/stored_entry.h"

class SqliteDatabase;

// The stored queue, one row per entry keyed by its sequence number, its later reports in a table
// of their own by the same key. Callers hold the database's lock and, for writes, a transaction.
class QueueTable {
public:
    explicit QueueTable(SqliteDatabase& database);

    void ReadAll(const std::function<void(StoredEntry&&)>& visit);
    bool Insert(const StoredEntry& entry);
    bool Update(const StoredReport& report);
    bool Clear();

private:
    SqliteDatabase& database_;
    SqliteStatement insert_;
    SqliteStatement replace_;
    SqliteStatement dropReport_;
    SqliteStatement update_;
};
