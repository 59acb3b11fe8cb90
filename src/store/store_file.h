#pragma once

#include <memory>
#include <string>

class SqliteDatabase;

struct StoreFileOpened {
    // null when the file could not be opened nor replaced, or is busy in another process
    std::unique_ptr<SqliteDatabase> database;
    // where an unusable file was moved; empty when none was
    std::u16string movedAside;
};

// Opens the database file at path, creating it when missing, brings its schema up to date and
// puts it in write-ahead mode. A file that cannot be used so (damaged, not a database, of a later
// schema) is renamed, with its write-ahead log and shared-memory index, to path + ".broken-" + the
// local time as YYYYMMDD-HHMMSS (a counter added when that name is taken), and a fresh one made.
StoreFileOpened OpenStoreFile(const std::u16string& path);
// A connection to the database OpenStoreFile prepared, for checkpoints beside its writer.
bool OpenCheckpointConnection(const std::u16string& path,
                              std::unique_ptr<SqliteDatabase>& database);
