/*
 * Prepares one SQL statement, binds values to it, steps it and reads its columns. Bind calls
 * chain, and the first one to fail is remembered in bindResult_, which NextRow reports through
 * lastResult_ in place of stepping. Run steps to the end and resets. A caller that loops over
 * NextRow itself has to call Reset before binding again, as SQLite refuses a bind on a statement
 * that has been stepped since its last reset.
 */
#include "store/sqlite_statement.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(sqlite3* database, std::string_view sql) {
    // The length is passed because a view need not end in a null. On failure statement_ stays null
    // and lastResult_ keeps the reason.
    lastResult_ = sqlite3_prepare_v3(database, sql.data(), static_cast<int>(sql.size()),
                                     SQLITE_PREPARE_PERSISTENT, &statement_, nullptr);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

void SqliteStatement::Bound(int result) {
    if (result != SQLITE_OK && bindResult_ == SQLITE_OK) {
        bindResult_ = result;
    }
}

SqliteStatement& SqliteStatement::Bind(int index, int64_t value) {
    Bound(sqlite3_bind_int64(statement_, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, double value) {
    Bound(sqlite3_bind_double(statement_, index, value));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::u16string_view text) {
    // an empty view may have no data pointer; a null would bind NULL, not an empty text
    static const char16_t kEmpty = 0;
    const void* data = text.empty() ? &kEmpty : text.data();
    // not copied: every run ends in Reset, which drops the bindings while the caller's text lives
    Bound(sqlite3_bind_text16(statement_, index, data, static_cast<int>(text.size() * 2),
                              SQLITE_STATIC));
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int index, std::string_view bytes) {
    static const char kEmpty = 0;
    const void* data = bytes.empty() ? &kEmpty : bytes.data();
    Bound(
        sqlite3_bind_blob(statement_, index, data, static_cast<int>(bytes.size()), SQLITE_STATIC));
    return *this;
}

bool SqliteStatement::NextRow() {
    // Tested before bindResult_: binds on a null statement fail too, and their result would
    // replace the prepare error in lastResult_.
    if (statement_ == nullptr) {
        return false;
    }
    // a value that was not bound would be written as NULL: the run fails instead
    if (bindResult_ != SQLITE_OK) {
        lastResult_ = bindResult_;
        return false;
    }
    lastResult_ = sqlite3_step(statement_);
    return lastResult_ == SQLITE_ROW;
}

bool SqliteStatement::Run() {
    while (NextRow()) {
    }
    const bool done = lastResult_ == SQLITE_DONE;
    // Reset leaves lastResult_ alone, so the reason for a failed run can still be read.
    Reset();
    return done;
}

void SqliteStatement::Reset() {
    if (statement_ != nullptr) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    bindResult_ = SQLITE_OK;
}

int64_t SqliteStatement::Integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

double SqliteStatement::Real(int column) const {
    return sqlite3_column_double(statement_, column);
}

std::u16string SqliteStatement::Text(int column) const {
    return std::u16string(TextView(column));
}

std::string SqliteStatement::Bytes(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement_, column));
    const int size = sqlite3_column_bytes(statement_, column);
    return bytes == nullptr ? std::string() : std::string(bytes, static_cast<std::size_t>(size));
}

std::u16string_view SqliteStatement::TextView(int column) const {
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
    // Asked after the text call, which may convert the value to UTF-16; the count is in bytes, so
    // 10 means 5 units.
    const int bytes = sqlite3_column_bytes16(statement_, column);
    return text == nullptr ? std::u16string_view() : std::u16string_view(text, bytes / 2);
}
