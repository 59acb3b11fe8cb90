#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

// One prepared statement, reset after every run so it can be bound and run again. A statement
// that failed to prepare fails every run.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* database, std::string_view sql);
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    // Parameters count from 1. A text is bound where it lies: it must outlive the run. A bind that
    // fails makes the next step fail with its result, until Reset.
    SqliteStatement& Bind(int index, int64_t value);
    SqliteStatement& Bind(int index, double value);
    SqliteStatement& Bind(int index, std::u16string_view text);
    // Bytes as they are, whatever their encoding.
    SqliteStatement& Bind(int index, std::string_view bytes);

    // True while a row is ready to be read; false at the end or on an error (see LastResult).
    bool NextRow();
    // Runs a statement that answers no rows: true when it completed. Resets either way.
    bool Run();
    void Reset();
    int LastResult() const { return lastResult_; }

    // Columns count from 0.
    int64_t Integer(int column) const;
    double Real(int column) const;
    std::u16string Text(int column) const;
    // Valid until the next step or reset.
    std::u16string_view TextView(int column) const;
    std::string Bytes(int column) const;

private:
    void Bound(int result);

    sqlite3_stmt* statement_ = nullptr;
    int lastResult_;
    int bindResult_ = 0;
};
