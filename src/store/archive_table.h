#pragma once

#include <optional>
#include <string_view>

#include "store/archive_record.h"
#include "store/sqlite_statement.h"

class SqliteDatabase;

// The pictures fetched, keyed by picture address. Callers hold the database's lock and, for
// writes, a transaction.
class ArchiveTable {
public:
    explicit ArchiveTable(SqliteDatabase& database);

    std::optional<ArchiveRecord> Find(std::u16string_view pictureUrl);
    // A picture fetched again replaces its record.
    bool Record(const ArchiveRecord& record);

private:
    SqliteStatement find_;
    SqliteStatement record_;
};
