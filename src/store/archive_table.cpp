/*
 * Finds and records pictures by probing successive keys, with Find and Record walking the same
 * chain from ArchiveKey through NextArchiveKey. If address A holds key 7 and B hashes to 7 as
 * well, B's insert changes nothing at 7 and lands on 8; a look-up of B reads A at 7, sees another
 * address and goes on to 8.
 */
#include "store/archive_table.h"

#include "store/archive_key.h"
#include "store/sqlite_database.h"

ArchiveTable::ArchiveTable(SqliteDatabase& database)
    : database_(database),
      find_(database.Handle(),
            "SELECT picture_url, file, size, fetched_at FROM archive WHERE url_key = ?"),
      // a key held by another address changes no row: the caller goes on to the next key
      record_(database.Handle(),
              "INSERT INTO archive(url_key, picture_url, file, size, fetched_at) "
              "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(url_key) DO UPDATE "
              "SET file = ?3, size = ?4, fetched_at = ?5 WHERE picture_url = ?2") {}

std::optional<ArchiveRecord> ArchiveTable::Find(std::u16string_view pictureUrl) {
    for (int64_t key = ArchiveKey(pictureUrl);; key = NextArchiveKey(key)) {
        find_.Bind(1, key);
        if (!find_.NextRow()) {
            // Every way out resets the statement, since SQLite refuses new bindings on one that
            // was stepped and not reset.
            find_.Reset();
            return std::nullopt;
        }
        if (find_.TextView(0) == pictureUrl) {
            // The columns are read before the reset, which invalidates them.
            ArchiveRecord found{std::u16string(pictureUrl), find_.Text(1), find_.Integer(2),
                                find_.Integer(3)};
            find_.Reset();
            return found;
        }
        find_.Reset();
    }
}

bool ArchiveTable::Record(const ArchiveRecord& record) {
    for (int64_t key = ArchiveKey(record.pictureUrl);; key = NextArchiveKey(key)) {
        record_.Bind(1, key)
            .Bind(2, record.pictureUrl)
            .Bind(3, record.file)
            .Bind(4, record.size)
            .Bind(5, record.fetchedAt);
        if (!record_.Run()) {
            return false;
        }
        // An insert or a refreshed record changes one row; none means the key belongs to another
        // address.
        if (database_.ChangedRows() > 0) {
            return true;
        }
    }
}
