#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "store/archive_record.h"
#include "store/sqlite_statement.h"

class SqliteDatabase;

// The pictures fetched, in the order they were recorded, each under a unique ArchiveKey of its
// picture address; an address whose key is taken by another one takes the next free key, so a
// look-up compares the stored address and goes on until a key is free. Records are never deleted,
// which keeps those chains whole. The statements suit every archive layout since the keys came.
// Callers hold the database's lock and, for writes, a transaction.
class ArchiveTable {
public:
    explicit ArchiveTable(SqliteDatabase& database);

    std::optional<ArchiveRecord> Find(std::u16string_view pictureUrl);
    // A picture fetched again replaces its record.
    bool Record(const ArchiveRecord& record);

private:
    SqliteDatabase& database_;
    SqliteStatement find_;
    SqliteStatement record_;
};
