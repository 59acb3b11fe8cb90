#include "store/archive_table.h"

#include "store/sqlite_database.h"

ArchiveTable::ArchiveTable(SqliteDatabase& database)
    : find_(database.Handle(), "SELECT file, size, fetched_at FROM archive WHERE picture_url = ?"),
      record_(database.Handle(),
              "INSERT OR REPLACE INTO archive(picture_url, file, size, fetched_at) "
              "VALUES(?, ?, ?, ?)") {}

std::optional<ArchiveRecord> ArchiveTable::Find(std::u16string_view pictureUrl) {
    find_.Bind(1, pictureUrl);
    std::optional<ArchiveRecord> found;
    if (find_.NextRow()) {
        found = ArchiveRecord{std::u16string(pictureUrl), find_.Text(0), find_.Integer(1),
                              find_.Integer(2)};
    }
    find_.Reset();
    return found;
}

bool ArchiveTable::Record(const ArchiveRecord& record) {
    record_.Bind(1, record.pictureUrl)
        .Bind(2, record.file)
        .Bind(3, record.size)
        .Bind(4, record.fetchedAt);
    return record_.Run();
}
