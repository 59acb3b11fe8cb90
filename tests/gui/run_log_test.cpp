/*
 * Checks the run log through real files in a temporary folder: runs built by FailedRun are
 * appended to a RunLog, and the files on disk are then read back or measured. Where whole lines
 * are compared, the time is fixed.
 */
#include "app/run_log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// failed is the count the run reports, listed the number of failures it details. With FailedRun(3,
// 2) the log names two pictures and says that 3 - 2 = 1 more is not listed.
RunEnded FailedRun(int failed, int listed) {
    RunEnded ended{RunEnd::Done, u"下载完毕", {1, 2, failed}, {}};
    for (int i = 0; i < listed; ++i) {
        ended.failures.push_back(
            {i + 1, u"图片", u"http://127.0.0.1:9/p.jpg", {TransferFailure::HttpStatus, 404, {}}});
    }
    return ended;
}

TEST(RunLogTest, WritesEachRunWithItsFailuresInAFolderItMakes) {
    QTemporaryDir home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("state/vantrel/vantrel.log"));
    RunLog log(path);
    const QDateTime at(QDate(2027, 1, 5), QTime(1, 2, 3));
    ASSERT_TRUE(
        log.Append(QStringLiteral("下载完毕：完成 1，跳过 2，失败 3"), FailedRun(3, 2), at));
    EXPECT_EQ(Read(path),
              QStringLiteral("2027-01-05 01:02:03 下载完毕：完成 1，跳过 2，失败 3\n"
                             "  失败 [1] 图片  http://127.0.0.1:9/p.jpg  服务器返回 404\n"
                             "  失败 [2] 图片  http://127.0.0.1:9/p.jpg  服务器返回 404\n"
                             "  另有 1 张失败的图片未列出\n"));
}

TEST(RunLogTest, StaysUnderItsLimitByKeepingOneOldFile) {
    QTemporaryDir home;
    const QString path = QDir(home.path()).filePath(QStringLiteral("vantrel.log"));
    constexpr qint64 kLimit = 1000;
    RunLog log(path, kLimit);
    const QDateTime at(QDate(2027, 1, 5), QTime(1, 2, 3));
    for (int run = 0; run < 40; ++run) {
        ASSERT_TRUE(log.Append(QStringLiteral("下载完毕：第 %1 次").arg(run), FailedRun(1, 1), at));
        // Checked after every append, so that a passing overrun shows too. Until the first
        // changeover the old file is missing and its size reads as 0.
        EXPECT_LE(QFile(path).size(), kLimit);
        EXPECT_LE(QFile(path + QStringLiteral(".1")).size(), kLimit);
    }
    EXPECT_TRUE(Read(path).contains(QStringLiteral("第 39 次")));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral(".1")));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".2")));
}

TEST(RunLogTest, AFolderThatCannotBeMadeFailsQuietly) {
    QTemporaryDir home;
    // A plain file stands where the path needs a folder, so the folder cannot be made, whatever
    // rights the tests run with.
    const QString blocker = QDir(home.path()).filePath(QStringLiteral("file"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    RunLog log(blocker + QStringLiteral("/vantrel/vantrel.log"));
    EXPECT_FALSE(log.Ensure());
    EXPECT_FALSE(
        log.Append(QStringLiteral("下载完毕"), FailedRun(0, 0), QDateTime::currentDateTime()));
}

}  // namespace
