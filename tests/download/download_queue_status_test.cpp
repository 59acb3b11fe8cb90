/*
 * Drives DownloadQueueStatus by hand, without a transfer, to check how its progress reports reach
 * the row and the monitor and which RunControl requests make it stop. The status gets rows,
 * monitor and control through one DownloadHost.
 */
#include "download/download_queue_status.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "download/row_texts.h"
#include "support/recording_queue_monitor.h"

namespace {

class DownloadQueueStatusTest : public testing::Test {
protected:
    DownloadQueueStatusTest() { rows.Add({u"m", u"u", u"风景", u"a", u"b", u""}); }

    RecordingQueueMonitor monitor;
    RunControl control;
    QueueRows rows;
    // Holds references to the three members above, so it must be declared after them.
    DownloadHost host{rows, monitor, control};
};

TEST_F(DownloadQueueStatusTest, EveryFifthReportUpdatesTheStatusLine) {
    DownloadQueueStatus status(1, *rows.At(0), host, std::chrono::steady_clock::now());
    for (int block = 1; block <= 16; ++block) {
        status.ReportProgress(16 * 1024, block * 1024);
        // The cell changes with every report, in whole percent rounded down: block 1 gives 100 /
        // 16 = 6%. The status line changes only at blocks 5, 10 and 15.
        EXPECT_EQ(rows.CellText(0, kProgressColumn), row_texts::Decimal(block * 100 / 16) + u"%");
    }
    const std::vector<std::u16string> expected = {u"正在下载 [1][5.00KB][风景]",
                                                  u"正在下载 [1][10.00KB][风景]",
                                                  u"正在下载 [1][15.00KB][风景]"};
    EXPECT_EQ(monitor.StatusTexts(), expected);
}

TEST_F(DownloadQueueStatusTest, OnlyACancelOrClosingStopsTheTransfer) {
    DownloadQueueStatus status(1, *rows.At(0), host, std::chrono::steady_clock::now());
    control.RequestPause();
    EXPECT_FALSE(status.ShouldStop());
    EXPECT_FALSE(status.Stopped());
    control.RequestCancel();
    EXPECT_TRUE(status.ShouldStop());
    EXPECT_TRUE(status.Stopped());

    // A fresh status with the cancel cleared, so only the closing can be what stops it.
    DownloadQueueStatus closed(1, *rows.At(0), host, std::chrono::steady_clock::now());
    control.ClearRequests();
    control.Close();
    EXPECT_TRUE(closed.ShouldStop());
}

}  // namespace
