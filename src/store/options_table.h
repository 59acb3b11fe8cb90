#pragma once

#include "store/sqlite_statement.h"
#include "store/store_options.h"

class SqliteDatabase;

// The options as name and value rows; a missing row keeps its default. Callers hold the
// database's lock and, for writes, a transaction.
class OptionsTable {
public:
    explicit OptionsTable(SqliteDatabase& database);

    StoreOptions Load();
    bool Save(const StoreOptions& options);

private:
    SqliteDatabase& database_;
    SqliteStatement save_;
};
