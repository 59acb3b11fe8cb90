/*
 * Opens the main window over a settings file that is unreadable, unwritable or absent, and counts
 * the warnings the user gets. Each test puts its obstacle at File() before OpenWindow(), then
 * searches to trigger saves. The message boxes are read from boxes_, and SettleEvents() runs
 * before the final count so that a late second notice would be seen.
 */
#include "views/settings_file_notice.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/vantrel_dlg.h"
#include "gui/main_window_fixture.h"
#include "settings/file_system_path.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "site/site_urls.h"
#include "skin/skinned_message_box.h"
#include "support/fake_desktop_services.h"
#include "support/scripted_server.h"
#include "views/search_view.h"

namespace {

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

// Each test starts a session of its own on the process's one settings record.
class SettingsFileNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetSettings().setFileState({});
        std::filesystem::remove_all(File());
        OverrideSiteUrlsForTesting(forum_.BaseUrlText(), forum_.BaseUrlText());
    }
    void TearDown() override {
        // The window goes first, so nothing it might write while closing can bring the file back
        // after the removal.
        window_.reset();
        std::filesystem::remove_all(File());
    }

    static std::filesystem::path File() { return FileSystemPath(SettingsFilePath(GetSettings())); }

    void OpenWindow() {
        window_ = std::make_unique<CVantrelDlg>(desktop_);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // A search saves the bar history.
    void SearchByKeyboard(const QString& bar) {
        CSearchView& view = window_->AlbumView();
        QLineEdit* name = view.findChild<QComboBox*>()->lineEdit();
        name->setText(bar);
        QTest::keyClick(name, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return !view.IsBusy(); }));
    }

    // Lets any queued notice show.
    static void SettleEvents() {
        // Handling one event may queue another, so a single pass could miss a notice.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
    }

    static QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

    ScriptedServer forum_;
    FakeDesktopServices desktop_;
    SkinnedMessageBox::ScopedRecorder boxes_;
    std::unique_ptr<CVantrelDlg> window_;
};

TEST_F(SettingsFileNoticeTest, AFileThatCannotBeReadIsToldOnceAndKept) {
    // The relative target is looked up in the link's own directory, so the link points at itself
    // and opening it fails with ELOOP.
    std::filesystem::create_symlink("vantrel.cfg", File());
    OpenWindow();
    // The first notice must be in before the searches, so that the saves can only add a second
    // one.
    ASSERT_TRUE(WaitFor([&] { return !boxes_.Requests().empty(); }));
    SearchByKeyboard(QStringLiteral("风景"));
    SearchByKeyboard(QStringLiteral("动漫"));
    SettleEvents();

    ASSERT_EQ(boxes_.Requests().size(), 1);
    const SkinnedMessageBox::Request& notice = boxes_.Requests().front();
    EXPECT_EQ(notice.icon, QMessageBox::Warning);
    EXPECT_TRUE(notice.text.startsWith(QStringLiteral("无法读取设置文件")))
        << notice.text.toStdString();
    EXPECT_TRUE(notice.text.contains(QString::fromStdString(File().string())));
    EXPECT_TRUE(notice.text.contains(Reason(ELOOP)));
    // symlink_status() looks at the link itself; status() would try to follow the loop. A link
    // still here means neither save replaced it.
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(File())));
}

TEST_F(SettingsFileNoticeTest, AFailedSaveIsToldOnceASession) {
    // A directory in the file's place makes the save fail with EISDIR.
    std::filesystem::create_directories(File());
    OpenWindow();
    SearchByKeyboard(QStringLiteral("风景"));
    SearchByKeyboard(QStringLiteral("动漫"));
    SettleEvents();

    ASSERT_EQ(boxes_.Requests().size(), 1);
    const QString text = boxes_.Requests().front().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("无法保存设置文件"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromStdString(File().string())));
    EXPECT_TRUE(text.contains(Reason(EISDIR)));
}

TEST_F(SettingsFileNoticeTest, SavesThatWorkTellNothing) {
    OpenWindow();
    SearchByKeyboard(QStringLiteral("风景"));
    SettleEvents();
    EXPECT_TRUE(boxes_.Requests().empty());
    // Proves that a save took place, so the silence is not just a save that never ran.
    EXPECT_TRUE(std::filesystem::is_regular_file(File()));
}

}  // namespace
