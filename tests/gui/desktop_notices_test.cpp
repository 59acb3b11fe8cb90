/*
 * Runs the main window's queue against a scripted server and checks what the desktop is told: the
 * progress on the task bar entry and the notice at the end of a run. A recorder stands in for the
 * desktop and keeps each notice and progress value. Each test scripts the replies, adds the
 * downloads, decides which window is active and then starts the queue with RunTheQueue, which
 * returns once the progress has been shown and hidden again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "gui/main_window_fixture.h"
#include "skin/norm_tab_ctrl.h"
#include "store/vantrel_store.h"
#include "support/recording_desktop_notices.h"
#include "views/download_queue_view.h"

namespace {

// Registered while the program's globals are set up, so it is in place before any test runs. The
// test framework owns the object and deletes it; the pointer is not used again.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

ScriptedServer::Reply Answer(const char* type, const std::string& body) {
    return ScriptedServer::Whole(std::string("HTTP/1.0 200 OK\r\nContent-Type: ") + type +
                                 "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                                 body);
}

class DesktopNoticesTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<CVantrelDlg>(desktop_, nullptr, nullptr, &notices_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        // With one worker the pictures are requested one after another, so the scripted replies
        // meet them in the order they were added.
        window_->SetThreadCount(1);
        // The start button lies on this tab, which must be shown before the button can take the
        // focus.
        window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    }

    // Two pictures of the bar 风景 arrive, a third answer of 壁纸 is no picture.
    void AddThreePictures() {
        server_.AddReply(Answer("image/jpeg", std::string(4096, 'x')));
        server_.AddReply(Answer("image/jpeg", std::string(4096, 'y')));
        server_.AddReply(Answer("text/html", "<html>gone</html>"));
        const char16_t* bars[] = {u"风景", u"风景", u"壁纸"};
        for (int i = 0; i < 3; ++i) {
            const std::u16string url =
                server_.BaseUrlText() + u"/" + QString::number(i).toStdU16String() + u".jpg";
            window_->AddDownload(QueuedAt(url, u"图", u"相册", bars[i]));
        }
    }

    void Activate(QWidget& widget) {
        widget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }

    // Starts the queue and waits until the window has heard that it stopped.
    void RunTheQueue() {
        QAbstractButton* start = ButtonLabelled(window_->QueueView(), QStringLiteral("开始下载"));
        ASSERT_NE(start, nullptr);
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Space);
        // The progress is also hidden before a run starts, so the second wait means something only
        // after this one. A test that runs the queue twice must empty progressShown in between.
        ASSERT_TRUE(WaitFor([&] { return !notices_.progressShown.empty(); }));
        ASSERT_TRUE(WaitFor([&] { return !notices_.progressVisible; }));
    }

    ScriptedServer server_;
    FakeDesktopServices desktop_;
    RecordingDesktopNotices notices_;
    // Declared last and so destroyed first, while the server, services and recorder it was given
    // still exist.
    std::unique_ptr<CVantrelDlg> window_;
};

TEST_F(DesktopNoticesTest, ARunThatEndsUnseenIsNotifiedWithItsBarsAndCounts) {
    // Takes the activation away from the main window and must stay alive until the run has ended.
    QWidget elsewhere;
    elsewhere.show();
    Activate(elsewhere);
    AddThreePictures();
    RunTheQueue();

    ASSERT_EQ(notices_.notices.size(), 1u);
    EXPECT_EQ(notices_.notices[0].summary, u"下载结束");
    // A bar is named once however many of its pictures were queued, and also when its only picture
    // failed.
    EXPECT_EQ(notices_.notices[0].body, u"贴吧：风景、壁纸\n完成 2 张，跳过 0 张，失败 1 张");
    // the task bar entry starts with every picture to come and never goes back
    EXPECT_EQ(notices_.progressShown.front().progress, 0.0);
    // The count is the number of pictures still to come, here all three.
    EXPECT_EQ(notices_.progressShown.front().count, 3);
    for (std::size_t i = 1; i < notices_.progressShown.size(); ++i) {
        EXPECT_GE(notices_.progressShown[i].progress, notices_.progressShown[i - 1].progress);
        EXPECT_LE(notices_.progressShown[i].progress, 1.0);
    }
}

TEST_F(DesktopNoticesTest, TheNoticeCountsItsOwnRunWithTheSkippedApart) {
    QTemporaryDir folder;
    std::unique_ptr<VantrelStore> store =
        VantrelStore::Open(QDir(folder.path()).filePath(QStringLiteral("v.db")).toStdU16String())
            .store;
    ASSERT_NE(store, nullptr);
    // Replaces the window from SetUp with one that has a store. Its thread count is not set, which
    // does no harm because the replies are all alike.
    window_ = std::make_unique<CVantrelDlg>(desktop_, nullptr, store.get(), &notices_);
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    QWidget elsewhere;
    elsewhere.show();
    Activate(elsewhere);
    // The number goes into both address and title, so adding the same number again means the same
    // picture.
    const auto add = [&](int number) {
        const std::u16string url =
            server_.BaseUrlText() + u"/" + QString::number(number).toStdU16String() + u".jpg";
        window_->AddDownload(
            QueuedAt(url, u"图" + QString::number(number).toStdU16String(), u"相册", u"风景"));
    };
    // Three replies serve five downloads: two in the first run and one in the second, as skipped
    // pictures are not requested.
    for (int i = 0; i < 3; ++i) {
        server_.AddReply(Answer("image/jpeg", std::string(4096, 'x')));
    }
    add(1);
    add(2);
    RunTheQueue();
    ASSERT_EQ(notices_.notices.size(), 1u);
    EXPECT_EQ(notices_.notices[0].body, u"贴吧：风景\n完成 2 张，跳过 0 张，失败 0 张");

    // the same two again, fetched before and still on disk, and one new
    add(1);
    add(2);
    add(3);
    // Without this, RunTheQueue would take the first run's progress for a sign that the second has
    // begun.
    notices_.progressShown.clear();
    RunTheQueue();
    ASSERT_EQ(notices_.notices.size(), 2u);
    // The notice covers the second run alone; counts over both runs would give 3 done.
    EXPECT_EQ(notices_.notices[1].body, u"贴吧：风景\n完成 1 张，跳过 2 张，失败 0 张");
    // The window is a member and would outlive the local store it uses, so it is destroyed here
    // first.
    window_.reset();
}

TEST_F(DesktopNoticesTest, ARunThatEndsInTheActiveWindowIsNotNotified) {
    // The run ends in front of the user, so the progress is still shown but no notice is sent.
    Activate(*window_);
    AddThreePictures();
    RunTheQueue();
    EXPECT_TRUE(notices_.notices.empty());
}

TEST_F(DesktopNoticesTest, TheTaskBarEntryFollowsTheRowsDuringARun) {
    // the second picture trickles in, so the entry is updated while the run lasts
    server_.AddReply(Answer("image/jpeg", std::string(4096, 'x')));
    server_.AddReply(SlowPicture());
    for (int i = 0; i < 2; ++i) {
        const std::u16string url =
            server_.BaseUrlText() + u"/" + QString::number(i).toStdU16String() + u".jpg";
        window_->AddDownload(QueuedAt(url, u"图", u"相册", u"风景"));
    }
    RunTheQueue();
    // One of two rows done is exactly 0.5 in binary, so the values can be compared for equality.
    // One picture is then still to come.
    const auto halfway = std::find_if(
        notices_.progressShown.begin(), notices_.progressShown.end(),
        [](const RecordingDesktopNotices::Progress& shown) { return shown.progress == 0.5; });
    ASSERT_NE(halfway, notices_.progressShown.end());
    EXPECT_EQ(halfway->count, 1);
}

}  // namespace
