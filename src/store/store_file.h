#pragma once

#include <memory>
#include <string>

#include "store/store_fault.h"

class SqliteDatabase;

struct StoreFileOpened {
    // null when the file could not be opened; fault says why
    std::unique_ptr<SqliteDatabase> database;
    StoreFault fault = StoreFault::kNone;
    // where a damaged file was moved; empty when none was
    std::u16string movedAside;
};

// Opens the database file at path, creating it when missing, brings its schema up to date and
// puts it in write-ahead mode. Only a file SQLite finds damaged or not a database is renamed, with
// its write-ahead log and shared-memory index, to path + ".broken-" + the local time as
// YYYYMMDD-HHMMSS (a counter added when that name is taken), and a fresh one made. Any other
// failure (a full disk, a read-only file or folder, a lock held too long, a later schema) leaves
// the file as it is.
StoreFileOpened OpenStoreFile(const std::u16string& path);
// A connection to the database OpenStoreFile prepared, for checkpoints beside its writer.
bool OpenCheckpointConnection(const std::u16string& path,
                              std::unique_ptr<SqliteDatabase>& database);
