#include "store/queue_table.h"

#include <string>

#include <sqlite3.h>

#include "store/sqlite_database.h"

namespace {

constexpr const char* kReportColumns =
    "state, status, bytes_done, total_bytes, elapsed_seconds, attempt, attempts, target, failure, "
    "failure_status, failure_detail";

// Binds the report's fields from parameter first on, in the order of kReportColumns.
void BindReport(SqliteStatement& statement, int first, const StoredReport& report) {
    statement.Bind(first, int64_t{report.state})
        .Bind(first + 1, int64_t{report.status})
        .Bind(first + 2, report.bytesDone)
        .Bind(first + 3, report.totalBytes)
        .Bind(first + 4, report.elapsedSeconds)
        .Bind(first + 5, int64_t{report.attempt})
        .Bind(first + 6, int64_t{report.attempts})
        .Bind(first + 7, report.target)
        .Bind(first + 8, int64_t{report.failure})
        .Bind(first + 9, int64_t{report.failureStatus})
        .Bind(first + 10, std::string_view(report.failureDetail));
}

StoredReport ReadReport(const SqliteStatement& statement, int first) {
    StoredReport report;
    report.state = static_cast<int>(statement.Integer(first));
    report.status = static_cast<int>(statement.Integer(first + 1));
    report.bytesDone = statement.Integer(first + 2);
    report.totalBytes = statement.Integer(first + 3);
    report.elapsedSeconds = statement.Real(first + 4);
    report.attempt = static_cast<int>(statement.Integer(first + 5));
    report.attempts = static_cast<int>(statement.Integer(first + 6));
    report.target = statement.Text(first + 7);
    report.failure = static_cast<int>(statement.Integer(first + 8));
    report.failureStatus = static_cast<int>(statement.Integer(first + 9));
    report.failureDetail = statement.Bytes(first + 10);
    return report;
}

std::string EntryInsert(const char* verb) {
    return std::string(verb) +
           " INTO queue_entry(sequence, medium_url, picture_url, description, album_title, "
           "bar_name, referer, " +
           kReportColumns + ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
}

void BindEntry(SqliteStatement& statement, const StoredEntry& entry) {
    statement.Bind(1, int64_t{entry.report.sequence})
        .Bind(2, entry.mediumUrl)
        .Bind(3, entry.pictureUrl)
        .Bind(4, entry.description)
        .Bind(5, entry.albumTitle)
        .Bind(6, entry.barName)
        .Bind(7, entry.referer);
    BindReport(statement, 8, entry.report);
}

}  // namespace

QueueTable::QueueTable(SqliteDatabase& database)
    : database_(database),
      insert_(database.Handle(), EntryInsert("INSERT") + " ON CONFLICT(sequence) DO NOTHING"),
      replace_(database.Handle(), EntryInsert("REPLACE")),
      dropReport_(database.Handle(), "DELETE FROM queue_report WHERE sequence = ?"),
      update_(database.Handle(), std::string("INSERT OR REPLACE INTO queue_report(sequence, ") +
                                     kReportColumns +
                                     ") VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)") {}

void QueueTable::ReadAll(const std::function<void(StoredEntry&&)>& visit) {
    // a row's later report, where it has one, stands in for the one it was added with
    SqliteStatement select(
        database_.Handle(),
        "SELECT e.sequence, e.medium_url, e.picture_url, e.description, e.album_title, "
        "e.bar_name, e.referer, "
        "coalesce(r.state, e.state), coalesce(r.status, e.status), "
        "coalesce(r.bytes_done, e.bytes_done), coalesce(r.total_bytes, e.total_bytes), "
        "coalesce(r.elapsed_seconds, e.elapsed_seconds), coalesce(r.attempt, e.attempt), "
        "coalesce(r.attempts, e.attempts), coalesce(r.target, e.target), "
        "coalesce(r.failure, e.failure), coalesce(r.failure_status, e.failure_status), "
        "coalesce(r.failure_detail, e.failure_detail) "
        "FROM queue_entry AS e LEFT JOIN queue_report AS r ON r.sequence = e.sequence "
        "ORDER BY e.sequence");
    while (select.NextRow()) {
        StoredEntry entry;
        entry.mediumUrl = select.Text(1);
        entry.pictureUrl = select.Text(2);
        entry.description = select.Text(3);
        entry.albumTitle = select.Text(4);
        entry.barName = select.Text(5);
        entry.referer = select.Text(6);
        entry.report = ReadReport(select, 7);
        entry.report.sequence = static_cast<int>(select.Integer(0));
        visit(std::move(entry));
    }
}

bool QueueTable::Insert(const StoredEntry& entry) {
    BindEntry(insert_, entry);
    if (!insert_.Run()) {
        return false;
    }
    if (database_.ChangedRows() > 0) {
        return true;  // a new sequence number, as entries almost always are: it has no report
    }
    // an entry stored again starts from the report it comes with
    BindEntry(replace_, entry);
    dropReport_.Bind(1, int64_t{entry.report.sequence});
    return replace_.Run() && dropReport_.Run();
}

// The addresses and titles stay as inserted. A sequence that is not stored matches no row, which
// SQLite does not treat as an error.
bool QueueTable::Update(const StoredReport& report) {
    update_.Bind(1, int64_t{report.sequence});
    BindReport(update_, 2, report);
    return update_.Run();
}

bool QueueTable::Clear() {
    return database_.Execute("DELETE FROM queue_entry; DELETE FROM queue_report") == SQLITE_OK;
}
