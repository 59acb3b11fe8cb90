#pragma once

class SqliteDatabase;

// The schema version this program writes.
inline constexpr int kStoreSchemaVersion = 7;

// Gives a new database, one without a schema version yet, UTF-16 texts and its page size; it must
// come before the file's first write. Answers SQLite's result code.
int ChooseFileFormat(SqliteDatabase& database);
// Brings the database up to kStoreSchemaVersion, one step per version, each step and its version
// number in one transaction. Answers SQLite's result code; SQLITE_NOTADB for a database written by
// a later schema than this program knows.
int MigrateStoreSchema(SqliteDatabase& database);
