#include "download/queue_rows.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "download/row_texts.h"

namespace {

EntryTexts Texts(std::u16string description) {
    return {u"m", u"http://h/p.jpg", std::move(description), u"album", u"bar", u""};
}

// Asks for the cells one by one, as a table view would, so the texts are those made from the
// entry's state at this moment.
std::array<std::u16string, kColumnCount> Cells(const QueueRows& rows, std::size_t row) {
    std::array<std::u16string, kColumnCount> cells;
    for (int column = 0; column < kColumnCount; ++column) {
        cells[column] = rows.CellText(row, column);
    }
    return cells;
}

struct ReportCase {
    int64_t done;
    int64_t total;
    RowStatus status;
    double elapsed;
    std::array<std::u16string, 5> cells;  // size, speed, progress, time, target
};

TEST(QueueRowsTest, UpdateRowWritesTheReportCells) {
    const ReportCase cases[] = {
        {1536, 3072, RowStatus::Running, 0.5, {u"1KB", u"3.00KB/s", u"50%", u"0.50 秒", u""}},
        {1536, 3072, RowStatus::Running, 0, {u"1KB", u"0KB/s", u"50%", u"0.00 秒", u""}},
        {1536, 3072, RowStatus::Running, -1, {u"1KB", u"0KB/s", u"50%", u"-1.00 秒", u""}},
        {30000000,
         60000000,
         RowStatus::Running,
         2,
         {u"29296KB", u"14648.44KB/s", u"50%", u"2.00 秒", u""}},
        {500, 0, RowStatus::Running, 1, {u"0KB", u"0.49KB/s", u"0%", u"1.00 秒", u""}},
        {2048, 2048, RowStatus::Done, 0.125, {u"2KB", u"16.00KB/s", u"完成", u"0.12 秒", u"/t"}},
        {2048, 2048, RowStatus::Failed, 4, {u"2KB", u"0.50KB/s", u"失败", u"4.00 秒", u"/t"}},
        {2048, 2048, RowStatus::Skipped, 0.25, {u"2KB", u"0KB/s", u"跳过", u"0.25 秒", u"/t"}},
        {0, 0, RowStatus::Waiting, 0, {u"0KB", u"0KB/s", u"0%", u"0.00 秒", u""}},
    };
    for (const ReportCase& c : cases) {
        QueueRows rows;
        rows.Add(Texts(u"d"));
        rows.Add(Texts(u"风景"));
        rows.UpdateRow(2, c.done, c.total, c.status, u"/t", c.elapsed);
        const auto cells = Cells(rows, 1);
        SCOPED_TRACE(std::to_string(c.done) + " " + std::to_string(c.elapsed));
        EXPECT_EQ(cells[kAlbumColumn], u"album");
        EXPECT_EQ(cells[kTaskColumn], u"风景");
        EXPECT_EQ(cells[kSizeColumn], c.cells[0]);
        EXPECT_EQ(cells[kSpeedColumn], c.cells[1]);
        EXPECT_EQ(cells[kProgressColumn], c.cells[2]);
        EXPECT_EQ(cells[kTimeColumn], c.cells[3]);
        EXPECT_EQ(cells[kSequenceColumn], u"2");
        EXPECT_EQ(cells[kTargetColumn], c.cells[4]);
    }
}

TEST(QueueRowsTest, ARetryShowsItsAttemptUntilTheNextReportAndKeepsTheTarget) {
    QueueRows rows;
    rows.Add(Texts(u"d"));
    QueueRows::EntryRef entry = rows.At(0);
    rows.UpdateRow(*entry, 10, 10, RowStatus::Done, u"/old.jpg", 1);
    // Changes the progress text but not the target, so the path from an earlier download stays
    // visible during the retries.
    rows.ShowRetry(*entry, 1, 2, 0.5);
    EXPECT_EQ(rows.CellText(0, kProgressColumn), u"重试 1/2");
    EXPECT_EQ(rows.CellText(0, kTargetColumn), u"/old.jpg");
    rows.UpdateRow(*entry, 5, 10, RowStatus::Running, {}, 1);
    EXPECT_EQ(rows.CellText(0, kProgressColumn), u"50%");
}

TEST(QueueRowsTest, AddedRowShowsTheWaitingTexts) {
    QueueRows rows;
    rows.Add(Texts(u"d"));
    const auto cells = Cells(rows, 0);
    const std::array<std::u16string, kColumnCount> expected = {
        u"album", u"d", u"0KB", u"0KB/s", u"0%", u"0.00 秒", u"1", u""};
    EXPECT_EQ(cells, expected);
}

TEST(QueueRowsTest, RunningReportKeepsTheTargetAndResetClearsIt) {
    QueueRows rows;
    rows.Add(Texts(u"d"));
    rows.UpdateRow(1, 10, 10, RowStatus::Done, u"/a.jpg", 1);
    // A running report has no final file yet, so the path given here is dropped and the earlier
    // one stays; only ResetRow clears it.
    rows.UpdateRow(1, 5, 10, RowStatus::Running, u"/ignored", 1);
    EXPECT_EQ(rows.CellText(0, kTargetColumn), u"/a.jpg");
    EXPECT_EQ(rows.CellText(0, kProgressColumn), u"50%");
    rows.ResetRow(*rows.At(0));
    EXPECT_EQ(rows.CellText(0, kTargetColumn), u"");
    EXPECT_EQ(rows.CellText(0, kSizeColumn), u"0KB");
}

TEST(QueueRowsTest, AFailedRowKeepsItsReasonUntilItsNextOutcome) {
    QueueRows rows;
    rows.Add(Texts(u"a"));
    DownloadEntry& entry = *rows.At(0);
    const FailureReason noSpace{TransferFailure::NoSpace, 0, "/d"};
    rows.FailRow(entry, 10, 20, u"/d/1.a.jpg", 1, noSpace);
    EXPECT_EQ(rows.CellText(0, kProgressColumn), u"失败");
    EXPECT_EQ(rows.CellText(0, kTargetColumn), u"/d/1.a.jpg");
    EXPECT_EQ(rows.Failure(0), noSpace);

    rows.ShowRetry(entry, 1, 2, 2);
    EXPECT_FALSE(rows.Failure(0).Failed()) << "a row being fetched again has not failed";
    rows.FailRow(entry, 0, 0, u"/d/1.a.jpg", 3, {TransferFailure::TimedOut, 0, {}});
    EXPECT_EQ(rows.Failure(0).kind, TransferFailure::TimedOut);
    rows.UpdateRow(entry, 20, 20, RowStatus::Done, u"/d/1.a.jpg", 4);
    EXPECT_FALSE(rows.Failure(0).Failed());
    rows.FailRow(entry, 0, 0, u"", 5, noSpace);
    rows.ResetRow(entry);
    EXPECT_FALSE(rows.Failure(0).Failed());
    EXPECT_FALSE(rows.Failure(7).Failed());
}

TEST(QueueRowsTest, UpdateRowOfAMissingRowChangesNothing) {
    QueueRows rows;
    rows.Add(Texts(u"d"));
    // With one entry, 0 lies before the first row and 2 after the last; both are ignored. Reading
    // a cell of a row that does not exist gives an empty text.
    rows.UpdateRow(0, 10, 10, RowStatus::Done, u"x", 1);
    rows.UpdateRow(2, 10, 10, RowStatus::Done, u"x", 1);
    EXPECT_EQ(rows.CellText(0, kProgressColumn), u"0%");
    EXPECT_EQ(rows.CellText(1, kProgressColumn), u"");
}

TEST(QueueRowsTest, KilobytesOfTheStatusLineHaveTwoDecimals) {
    EXPECT_EQ(row_texts::Kilobytes(1536), u"1.50");
}

class CountingSink final : public IQueueSink {
public:
    void RowChangesPending() override { ++pending; }
    void ButtonsChanged() override { ++buttons; }
    int pending = 0;
    int buttons = 0;
};

TEST(QueueRowsTest, ChangesAreCoalescedUntilTaken) {
    // Declared before the rows, which hold a plain pointer to it, so it is destroyed after them.
    CountingSink sink;
    QueueRows rows;
    rows.SetSink(&sink);
    rows.Add(Texts(u"a"));
    rows.Add(Texts(u"b"));
    rows.Add(Texts(u"c"));
    for (int i = 0; i < 100; ++i) {
        rows.UpdateRow(3, i, 100, RowStatus::Running, {}, 1);
        rows.UpdateRow(2, i, 100, RowStatus::Running, {}, 1);
    }
    // Three additions and two hundred reports lead to a single call; the sink is told again only
    // after TakeChanges has emptied the collected changes.
    EXPECT_EQ(sink.pending, 1);
    RowChanges changes = rows.TakeChanges();
    EXPECT_FALSE(changes.reset);
    EXPECT_EQ(changes.rowCount, 3u);
    // Rows come in the order of their first change and once each, not sorted: row number 3 was
    // reported before 2, which gives 2 and then 1. Added rows are not listed, as the row count
    // covers them.
    EXPECT_EQ(changes.changedRows, (std::vector<std::size_t>{2, 1}));

    rows.UpdateRow(1, 1, 100, RowStatus::Running, {}, 1);
    EXPECT_EQ(sink.pending, 2);
    EXPECT_EQ(rows.TakeChanges().changedRows, std::vector<std::size_t>{0});
    EXPECT_TRUE(rows.TakeChanges().changedRows.empty());
}

TEST(QueueRowsTest, ClearingKeepsHeldEntriesAndForgetsTheirRows) {
    QueueRows rows;
    rows.Add(Texts(u"old"));
    QueueRows::EntryRef held = rows.At(0);
    rows.Clear();
    rows.Add(Texts(u"new"));
    // The held entry still accepts the report, but it has no row any more, so neither the cells of
    // "new" nor the list of changed rows may be affected.
    rows.UpdateRow(*held, 10, 10, RowStatus::Done, u"/old", 1);

    EXPECT_EQ(held->Texts().description, u"old");
    EXPECT_EQ(rows.CellText(0, kTaskColumn), u"new");
    EXPECT_EQ(rows.CellText(0, kTargetColumn), u"");
    const RowChanges changes = rows.TakeChanges();
    // The reset flag tells the view to drop its old rows; it then needs only the new count, which
    // is 1.
    EXPECT_TRUE(changes.reset);
    EXPECT_EQ(changes.rowCount, 1u);
    EXPECT_TRUE(changes.changedRows.empty());
}

TEST(QueueRowsTest, AppendingNeverMovesAnEntry) {
    QueueRows rows;
    rows.Add(Texts(u"first"));
    // A plain address, kept to show that growth leaves entries where they are; code holding a
    // reference to an entry depends on that.
    const DownloadEntry* first = rows.At(0).get();
    for (int i = 0; i < 5000; ++i) {
        rows.Add(Texts(u"more"));
    }
    EXPECT_EQ(rows.At(0).get(), first);
    EXPECT_EQ(rows.Count(), 5001u);
    EXPECT_EQ(rows.At(5000)->SequenceNumber(), 5001);
    // The last valid index is 5,000, so one past it gives null and not an error.
    EXPECT_EQ(rows.At(5001), nullptr);
}

}  // namespace
