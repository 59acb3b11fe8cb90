#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "store/archive_record.h"
#include "store/sqlite_statement.h"

class ArchiveKeys;
class SqliteDatabase;

// The pictures fetched, in the order they were recorded, each under the ArchiveKey of its picture
// address; records are read by their ids, which keys holds for each key. An address whose key
// another address holds shares it, and a look-up compares the stored address. Records of older
// files may sit under the next key when theirs was taken, so a look-up goes on to the next key
// while that one holds records. Records are never deleted, which keeps those chains whole.
// Callers hold the database's lock and, for writes, a transaction; keys are caught up with what
// the database shows.
class ArchiveTable {
public:
    explicit ArchiveTable(SqliteDatabase& database);

    std::optional<ArchiveRecord> Find(std::u16string_view pictureUrl, const ArchiveKeys& keys);
    // A picture fetched again replaces its record.
    bool Record(const ArchiveRecord& record, const ArchiveKeys& keys);

private:
    struct Held {
        int64_t id;
        ArchiveRecord record;
    };

    // The latest record of pictureUrl that keys know of.
    std::optional<Held> Latest(std::u16string_view pictureUrl, const ArchiveKeys& keys);

    SqliteStatement find_;
    SqliteStatement insert_;
    SqliteStatement update_;
};
