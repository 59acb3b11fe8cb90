#include "store/archive_table.h"

#include "store/archive_key.h"
#include "store/archive_keys.h"
#include "store/sqlite_database.h"

ArchiveTable::ArchiveTable(SqliteDatabase& database)
    : find_(database.Handle(),
            "SELECT picture_url, file, size, fetched_at FROM archive WHERE id = ?"),
      insert_(database.Handle(),
              "INSERT INTO archive(url_key, picture_url, file, size, fetched_at) "
              "VALUES(?, ?, ?, ?, ?)"),
      update_(database.Handle(),
              "UPDATE archive SET file = ?, size = ?, fetched_at = ? WHERE id = ?") {}

std::optional<ArchiveTable::Held> ArchiveTable::Latest(std::u16string_view pictureUrl,
                                                       const ArchiveKeys& keys) {
    for (int64_t key = ArchiveKey(pictureUrl);; key = NextArchiveKey(key)) {
        const std::vector<int64_t> ids = keys.IdsOf(key);
        if (ids.empty()) {
            return std::nullopt;
        }
        for (const int64_t id : ids) {
            find_.Bind(1, id);
            // an id the keys took from a later snapshot than this connection's has no row here
            std::optional<Held> held;
            if (find_.NextRow() && find_.TextView(0) == pictureUrl) {
                held = Held{id,
                            {std::u16string(pictureUrl), find_.Text(1), find_.Integer(2),
                             find_.Integer(3)}};
            }
            find_.Reset();
            if (held) {
                return held;
            }
        }
    }
}

std::optional<ArchiveRecord> ArchiveTable::Find(std::u16string_view pictureUrl,
                                                const ArchiveKeys& keys) {
    std::optional<Held> held = Latest(pictureUrl, keys);
    return held ? std::optional(std::move(held->record)) : std::nullopt;
}

bool ArchiveTable::Record(const ArchiveRecord& record, const ArchiveKeys& keys) {
    if (const std::optional<Held> held = Latest(record.pictureUrl, keys)) {
        return update_.Bind(1, record.file)
            .Bind(2, record.size)
            .Bind(3, record.fetchedAt)
            .Bind(4, held->id)
            .Run();
    }
    return insert_.Bind(1, ArchiveKey(record.pictureUrl))
        .Bind(2, record.pictureUrl)
        .Bind(3, record.file)
        .Bind(4, record.size)
        .Bind(5, record.fetchedAt)
        .Run();
}
