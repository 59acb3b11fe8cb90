#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include <QAccessible>
#include <QCoreApplication>
#include <QTest>

#include "gui/main_window_fixture.h"
#include "skin/norm_tab_ctrl.h"
#include "views/download_queue_view.h"

namespace {

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

class StatusLineTest : public MainWindowTest {
protected:
    void AddSlowPictures(ScriptedServer& server, int count) {
        for (int i = 0; i < count; ++i) {
            server.AddReply(SlowPicture());
            const std::u16string url =
                server.BaseUrlText() + u"/slow" + QString::number(i).toStdU16String() + u".jpg";
            window_->AddDownload(QueuedAt(url, u"慢图", u"相册", u"吧"));
        }
    }

    void Press(const char* label) {
        QAbstractButton* button = ButtonLabelled(window_->QueueView(), QString::fromUtf8(label));
        ASSERT_NE(button, nullptr) << label;
        // A click on a disabled button does nothing, so without this check the fault would only
        // surface later as a timeout.
        ASSERT_TRUE(button->isEnabled()) << label;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // A run's report, followed by the run's counts.
    bool LineReportsRun(const char* text) {
        return WaitFor([&] { return IsRunReport(StatusText(*window_), text); });
    }
    static bool IsRunReport(const QString& line, const char* text) {
        return line.startsWith(QString::fromUtf8(text) + QStringLiteral("：完成 "));
    }

    // Once no worker is busy, every text a worker sent has been posted; show what is pending.
    void LetTheWorkersFinish() {
        // The order matters: sending the events while a worker is still busy would miss the texts
        // it posts afterwards.
        ASSERT_TRUE(WaitFor([&] { return window_->QueueView().BusyCount() == 0; }));
        QCoreApplication::sendPostedEvents(window_.get(), QEvent::MetaCall);
    }

    // Whether a transfer text was sent after the last time the text was.
    bool TransferTextAfter(const QString& text) const {
        const QStringList& texts = status_->Texts();
        // lastIndexOf() gives -1 for a text never sent, and the scan then covers the whole list
        // from 0. With the text last at index 3 of 6, it looks at 4 and 5.
        for (qsizetype i = texts.lastIndexOf(text) + 1; i < texts.size(); ++i) {
            if (texts[i].startsWith(QStringLiteral("正在下载"))) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(StatusLineTest, ARunsReportStaysWhileItsLastTransfersFinish) {
    ScriptedServer server;
    AddSlowPictures(server, 2);
    window_->SetThreadCount(1);
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);

    Press("开始下载");
    ASSERT_TRUE(WaitFor([&] { return status_->SawStartOf(QStringLiteral("正在下载 [")); }));
    Press("暂停");
    ASSERT_TRUE(LineReportsRun("下载暂停"));
    const QString paused = StatusText(*window_);
    LetTheWorkersFinish();
    EXPECT_EQ(StatusText(*window_), paused);
    EXPECT_TRUE(TransferTextAfter(paused))
        << "the running transfer went on reporting after the pause";

    // resuming is new work: its transfer is reported again
    Press("继续");
    ASSERT_TRUE(
        WaitFor([&] { return StatusText(*window_).startsWith(QStringLiteral("正在下载")); }));
    Press("取消");
    ASSERT_TRUE(LineReportsRun("下载取消"));
    const QString cancelled = StatusText(*window_);
    LetTheWorkersFinish();
    EXPECT_EQ(StatusText(*window_), cancelled);
}

TEST_F(StatusLineTest, AnOlderTextFromAThreadNeverReplacesANewerOneShownAtOnce) {
    std::thread worker([this] { window_->ReportTransfer({1, 1024, u"图"}); });
    worker.join();
    window_->QueueView().PauseDownloads();
    QCoreApplication::sendPostedEvents(window_.get(), QEvent::MetaCall);
    EXPECT_EQ(StatusText(*window_), QStringLiteral("暂停...."));
}

TEST_F(StatusLineTest, AReportIsShownAtOnceAndNoWaitingTransferTextReplacesIt) {
    auto fromWorker = [this](const std::function<void()>& report) {
        std::thread worker(report);
        worker.join();
        QCoreApplication::sendPostedEvents(window_.get(), QEvent::MetaCall);
    };
    fromWorker([this] { window_->ReportTransfer({1, 1024, u"图"}); });
    EXPECT_EQ(StatusText(*window_), QStringLiteral("正在下载 [1][1.00KB][图]"));
    fromWorker([this] { window_->ReportTransfer({1, 2048, u"图"}); });
    fromWorker([this] { window_->ReportRunEnd({RunEnd::Done, u"下载完毕", {3, 1, 2}, {}}); });
    EXPECT_EQ(StatusText(*window_), QStringLiteral("下载完毕：完成 3，跳过 1，失败 2"));
    ASSERT_TRUE(WaitFor([&] { return !window_->IsTransferTextWaiting(); }));
    EXPECT_EQ(StatusText(*window_), QStringLiteral("下载完毕：完成 3，跳过 1，失败 2"));
}

QString AccessibleName(QObject* object) {
    return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
}

TEST_F(StatusLineTest, ScreenReadersReadTheTextItShows) {
    CNormStatic& line = window_->StatusLine();
    window_->SetStatusText(u"下载完毕");
    // Set on the GUI thread, so it is readable without running any events, unlike the worker's
    // text below.
    EXPECT_EQ(AccessibleName(&line), QStringLiteral("下载完毕"));
    std::thread album([this] { window_->SetStatusText(u"添加完成，开始下载"); });
    album.join();
    QCoreApplication::sendPostedEvents(window_.get(), QEvent::MetaCall);
    EXPECT_EQ(AccessibleName(&line), QStringLiteral("添加完成，开始下载"));
    // a label announces a new text as a name change only while it has no fixed name
    EXPECT_TRUE(line.accessibleName().isEmpty());
    // The fixed word sits in the description, which leaves the name free to follow the text.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&line)->text(QAccessible::Description),
              QStringLiteral("状态"));
}

}  // namespace
