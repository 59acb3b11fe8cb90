#include "app/vantrel_dlg.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "download/download_queue.h"
#include "download/download_settings.h"
#include "download/naming_rules.h"
#include "gui/main_window_fixture.h"
#include "settings/settings_file.h"
#include "skin/line_color_list_ctrl.h"
#include "skin/norm_tab_ctrl.h"
#include "support/sample_site_suite.h"
#include "support/scripted_server.h"
#include "views/advance_set_dlg.h"
#include "views/download_queue_view.h"
#include "views/image_dlg.h"
#include "views/image_tree_ctrl.h"
#include "views/one_key_param_dlg.h"
#include "views/queue_table_model.h"
#include "views/search_view.h"
#include "views/set_basic_dlg.h"

namespace {

// GoogleTest takes ownership of the environment, so nothing here deletes it. The variable exists
// so that the registration runs during static initialization, before the tests start.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

// Searches the menu bar's whole object tree, so entries inside the menus are found too. The text
// must match exactly, mnemonic included: the about entry is found as "关于Vantrel(&A)...", not
// without its "(&A)". Gives nullptr when nothing matches, so a caller that triggers the result
// directly must name an existing entry.
QAction* MenuItem(CVantrelDlg& window, const QString& text) {
    for (QAction* action : window.Menu().findChildren<QAction*>()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

// Runs action, which opens a modal dialog, and hands the dialog to inspect once it shows.
template <typename Dialog, typename Inspect>
void WithModal(const std::function<void()>& action, Inspect inspect) {
    bool seen = false;
    // Queued before action runs, because action blocks for as long as the dialog is open. The
    // timer then fires inside the dialog's own event loop. For the same reason inspect has to
    // close the dialog, or action does not return.
    QTimer::singleShot(0, [&] {
        // A failed ASSERT here leaves just this lambda, not the test. seen then stays false, and
        // the check after action fails as well.
        ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Set before inspect runs, so it records that a dialog of the expected type appeared and
        // says nothing about the outcome of inspect's own checks.
        seen = true;
        inspect(*dialog);
    });
    action();
    EXPECT_TRUE(seen);
}

// A 200 x 100 picture saved under name in folder.
QString SavedPicture(const QTemporaryDir& folder, const QString& name) {
    const QString path = QDir(folder.path()).filePath(name);
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    EXPECT_TRUE(picture.save(path));
    return path;
}

class VantrelDlgTest : public MainWindowTest {};

TEST_F(VantrelDlgTest, ShowsTwoTabsStatusLineAndMenu) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Vantrel V2.0"));
    ASSERT_EQ(window_->Tabs().count(), 2);
    EXPECT_EQ(window_->Tabs().tabText(0), QStringLiteral("贴吧"));
    EXPECT_EQ(window_->Tabs().tabText(1), QStringLiteral("下载队列"));
    EXPECT_EQ(window_->Tabs().currentIndex(), CVantrelDlg::kAlbumTab);
    EXPECT_FALSE(window_->Preview().isVisible());
    QStringList menus;
    for (QAction* menu : window_->Menu().actions()) {
        menus << menu->text();
    }
    EXPECT_EQ(menus, (QStringList{QStringLiteral("下载操作(&D)"), QStringLiteral("选项设置(&O)"),
                                  QStringLiteral("帮助(&H)")}));
    for (const char* item : {"退出", "基本设置", "高级设置", "关于Vantrel(&A)..."}) {
        EXPECT_NE(MenuItem(*window_, QString::fromUtf8(item)), nullptr) << item;
    }
    const QRect status = window_->StatusLine().geometry();
    EXPECT_EQ(status, QRect(0, window_->height() - 22, window_->width(), 22));
    EXPECT_EQ(window_->Tabs().geometry().left(), 10);
    EXPECT_EQ(window_->Tabs().geometry().right(), window_->width() - 11);
    EXPECT_EQ(window_->Tabs().geometry().bottom(), window_->height() - 26);
}

TEST_F(VantrelDlgTest, StatusTextsFromAnyThreadReachTheLine) {
    std::thread worker([this] {
        for (int i = 1; i <= 1000; ++i) {
            window_->ReportTransfer({i, 1152, u"湖%1"});
        }
    });
    worker.join();
    // the described texts, byte for byte, though the window words them itself
    ASSERT_TRUE(WaitFor(
        [&] { return StatusText(*window_) == QStringLiteral("正在下载 [1000][1.12KB][湖%1]"); }));
    window_->ShowWorkerStatus({12});
    EXPECT_EQ(StatusText(*window_), QStringLiteral("正在下载图:12"));
}

TEST_F(VantrelDlgTest, APreviewWithoutFileHidesThePopup) {
    QTemporaryDir folder;
    const QString path = SavedPicture(folder, QStringLiteral("a.png"));
    QWidget* anchor = &window_->QueueView().List();
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    window_->ShowPreview(u"说明", path.toStdU16String(), u"http://x/a.jpg", anchor, true);
    ASSERT_TRUE(window_->Preview().isVisible());
    EXPECT_EQ(window_->Preview().size(), QSize(260, 155));
    window_->ShowPreview(u"说明", u"", u"http://x/a.jpg", anchor, true);
    EXPECT_FALSE(window_->Preview().isVisible());
}

TEST_F(VantrelDlgTest, APreviewActionNoProgramTakesSaysSoInTheStatusLine) {
    QTemporaryDir folder;
    const QString path = SavedPicture(folder, QStringLiteral("湖.png"));
    desktop_.RefuseEverything();
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    window_->ShowPreview(u"湖", path.toStdU16String(), u"http://x/a.jpg",
                         &window_->QueueView().List(), true);
    ASSERT_TRUE(window_->Preview().isVisible());

    const struct {
        const char* action;
        const char* said;
    } cases[] = {{"查看大图", "无法打开图片：没有可以打开它的程序"},
                 {"定位此图", "无法定位图片：没有可以显示它的文件管理器"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        auto* button = window_->Preview().findChild<QAbstractButton*>(QString::fromUtf8(c.action));
        ASSERT_NE(button, nullptr);
        window_->SetStatusText(u"");
        QAccessible::queryAccessibleInterface(button)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
        EXPECT_TRUE(WaitFor([&] { return StatusText(*window_) == QString::fromUtf8(c.said); }));
    }
    SaveScreenshot(*window_, QStringLiteral("preview_action_refused"));
}

TEST_F(VantrelDlgTest, TheQueueTabHidesTheOneKeyPopup) {
    COneKeyParamDlg& popup = window_->AlbumView().OneKeyPopup();
    popup.show();
    ASSERT_TRUE(popup.isVisible());
    window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    EXPECT_FALSE(popup.isVisible());
    // Going back to the album tab must not bring the popup back; the user has to open it again.
    window_->Tabs().setCurrentIndex(CVantrelDlg::kAlbumTab);
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(VantrelDlgTest, ShowQueueAndStartFromAThreadSelectsTheQueueTab) {
    // As with the status texts, the GUI thread is blocked in join while this runs, so
    // ShowQueueAndStart has to return without waiting for the tab to change. The change is awaited
    // afterwards.
    std::thread album([this] { window_->ShowQueueAndStart(); });
    album.join();
    ASSERT_TRUE(WaitFor([&] { return window_->Tabs().currentIndex() == CVantrelDlg::kQueueTab; }));
    EXPECT_TRUE(window_->QueueView().isVisible());
    EXPECT_FALSE(window_->AlbumView().isVisible());
    ASSERT_TRUE(WaitFor([&] { return StatusShown("下载完毕"); }))
        << "an empty queue reports at once";
}

// Escape rejects a plain QDialog and Return presses its default button, so either key could end
// the program by accident if it were passed on.
TEST_F(VantrelDlgTest, EnterAndEscapeLeaveTheWindowOpen) {
    QTest::keyClick(window_.get(), Qt::Key_Escape);
    QTest::keyClick(window_.get(), Qt::Key_Return);
    EXPECT_TRUE(window_->isVisible());
}

TEST_F(VantrelDlgTest, TheAboutBoxShowsTheVersion) {
    WithModal<QDialog>([&] { MenuItem(*window_, QStringLiteral("关于Vantrel(&A)..."))->trigger(); },
                       [](QDialog& about) {
                           EXPECT_EQ(about.windowTitle(), QStringLiteral("Vantrel"));
                           auto* version = about.findChild<QLabel*>(QStringLiteral("version"));
                           ASSERT_NE(version, nullptr);
                           EXPECT_EQ(version->text(), QStringLiteral("Vantrel，V2.0 版"));
                           SaveScreenshot(about, QStringLiteral("about_box"));
                           QAbstractButton* ok = ButtonLabelled(about, QStringLiteral("确定"));
                           ASSERT_NE(ok, nullptr);
                           // Closes the box, which lets the menu command and with it WithModal
                           // return.
                           ok->click();
                       });
}

TEST_F(VantrelDlgTest, SettingsDialogsStartFromTheRecordAndStoreOnOk) {
    Settings& settings = GetSettings();
    WithModal<CSetBasicDlg>([&] { MenuItem(*window_, QStringLiteral("基本设置"))->trigger(); },
                            [&](CSetBasicDlg& dialog) {
                                EXPECT_EQ(dialog.GetValues().threadCount, settings.threadCount());
                                EXPECT_EQ(dialog.GetValues().folder.toStdU16String(),
                                          DownloadFolderText());
                                // Rejecting must leave no trace. The check below relies on no
                                // settings file having been written before this point in the test.
                                dialog.reject();
                            });
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdU16String(SettingsFilePath(settings))));

    WithModal<CAdvanceSetDlg>([&] { MenuItem(*window_, QStringLiteral("高级设置"))->trigger(); },
                              [](CAdvanceSetDlg& dialog) {
                                  // Starts from the values the dialog loaded and changes two of
                                  // them, so the others go back in as they were.
                                  CAdvanceSetDlg::Values values = dialog.GetValues();
                                  values.namePrefix = QStringLiteral("前_");
                                  values.nameMode = 1;
                                  dialog.SetValues(values);
                                  dialog.accept();
                              });
    // Accepting has to do two things: update the settings record in memory, checked first, and
    // write the file, checked last.
    EXPECT_EQ(settings.namePrefix(), u"前_");
    EXPECT_EQ(settings.nameMode(), 1);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdU16String(SettingsFilePath(settings))));
}

TEST_F(VantrelDlgTest, AnIdleWindowClosesAtOnceAndWritesNothing) {
    Settings& settings = GetSettings();
    // Puts a known file on disk to compare with after the window has closed.
    ASSERT_TRUE(SaveSettings(settings));
    const QString file = QString::fromStdU16String(SettingsFilePath(settings));
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    const QDateTime savedAt = QFileInfo(file).lastModified();
    // Makes the record differ from the saved file, so a save on closing would change its bytes.
    // The choice between 8 and 9 guarantees a new value: a count of 9 becomes 8, anything else
    // becomes 9.
    settings.setThreadCount(settings.threadCount() == 9 ? 8 : 9);

    window_->close();
    EXPECT_FALSE(window_->isVisible());
    // Destroys the window as well, so that a write made by its destructor would also be noticed.
    window_.reset();
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);
    // The time catches a rewrite that happened to produce the same bytes.
    EXPECT_EQ(QFileInfo(file).lastModified(), savedAt);
    // Gives the fixture a live window again in place of the destroyed one.
    window_ = std::make_unique<CVantrelDlg>(desktop_);
}

TEST_F(VantrelDlgTest, ExitClosesAnIdleWindow) {
    MenuItem(*window_, QStringLiteral("退出"))->trigger();
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(VantrelDlgTest, ClosingWhileADownloadRunsWaitsForTheWorker) {
    ScriptedServer server;
    for (int i = 0; i < 2; ++i) {
        server.AddReply(SlowPicture());
        const std::u16string url =
            server.BaseUrlText() + u"/slow" + QString::number(i).toStdU16String() + u".jpg";
        window_->AddDownload(QueuedAt(url, u"慢图", u"相册", u"吧"));
    }
    window_->QueueView().StartDownloads();
    ASSERT_TRUE(WaitFor([&] { return window_->QueueView().BusyCount() > 0; }));

    window_->close();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_TRUE(window_->IsWaitingToClose());
    EXPECT_TRUE(window_->QueueView().Queue().IsCancelRequested());
    EXPECT_EQ(StatusText(*window_), QStringLiteral("取消...."));
    ASSERT_TRUE(WaitFor([&] { return !window_->isVisible(); }, 10000));
    EXPECT_EQ(window_->QueueView().BusyCount(), 0);
}

// The whole path against the sample forum: search, tick two albums, download.
class VantrelDlgSiteTest : public SampleSiteSuite<MainWindowTest> {
protected:
    // Looks the row up by title so that the test does not depend on the order of the search
    // results. Returns the first match, or -1 when no album has the title.
    int RowOfTitle(const std::u16string& title) {
        CImageTreeCtrl& albums = window_->AlbumView().ImageList();
        for (int row = 0; row < albums.RowCount(); ++row) {
            if (albums.GetAlbumRecord(row).title == title) {
                return row;
            }
        }
        return -1;
    }
};

// Input shorter than magic compares unequal, because left() then returns all of it: two bytes
// never match a three-byte signature.
bool StartsWith(const QByteArray& bytes, const QByteArray& magic) {
    return bytes.left(magic.size()) == magic;
}

TEST_F(VantrelDlgSiteTest, SearchTickTwoAlbumsAndDownloadThem) {
    CSearchView& albumView = window_->AlbumView();
    CImageTreeCtrl& albums = albumView.ImageList();
    QAbstractButton* search = ButtonLabelled(albumView, QStringLiteral("搜索相册"));
    ASSERT_NE(search, nullptr);
    QTest::mouseClick(search, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return albums.RowCount() == 30 && search->isEnabled(); }));
    ASSERT_TRUE(WaitFor([&] {
        for (int row = 0; row < albums.RowCount(); ++row) {
            if (albums.GetItemData(row) == 0) {
                return false;
            }
        }
        return true;
    }));
    SaveScreenshot(*window_, QStringLiteral("album_tab"));

    const int small = RowOfTitle(u"【无】");
    const int sunset = RowOfTitle(u"海边日落");
    ASSERT_GE(small, 0);
    ASSERT_GE(sunset, 0);
    for (int row = 0; row < albums.RowCount(); ++row) {
        albums.SetCheck(row, row == small || row == sunset);
    }
    QTest::mouseClick(ButtonLabelled(albumView, QStringLiteral("下载")), Qt::LeftButton);

    ASSERT_TRUE(WaitFor([&] { return window_->Tabs().currentIndex() == CVantrelDlg::kQueueTab; }));
    CDownloadQueueView& queue = window_->QueueView();
    QueueTableModel& model = queue.Model();
    ASSERT_TRUE(WaitFor([&] { return model.rowCount() == 63 && StatusShown("下载完毕"); }, 60000));
    model.Flush();
    EXPECT_TRUE(status_->SawStartOf(QStringLiteral("正在下载 [")))
        << "transfers reported their progress on the way";

    const std::u16string folder = DownloadFolderText();
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE(row);
        ASSERT_EQ(model.index(row, kProgressColumn).data().toString(), QStringLiteral("完成"));
        const std::u16string title =
            model.index(row, kAlbumColumn).data().toString().toStdU16String();
        const std::u16string description =
            model.index(row, kTaskColumn).data().toString().toStdU16String();
        const QString target = model.index(row, kTargetColumn).data().toString();
        const bool png = target.endsWith(QLatin1String(".png"));
        const std::u16string album = AlbumFolderText(u"风景", title);
        const std::u16string expected = PictureFolderText(folder, album) + u"/" +
                                        BuildFileName(CurrentNamingRules(), description, row + 1,
                                                      png ? u".png" : u".jpg", album);
        EXPECT_EQ(target.toStdU16String(), expected);
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(8);
        EXPECT_TRUE(png ? StartsWith(head, "\x89PNG") : StartsWith(head, "\xFF\xD8\xFF"));
    }
    // the folder opens once the run has said it ended, which a loaded machine can show apart
    ASSERT_TRUE(WaitFor([&] { return !desktop_.Calls().empty(); }));
    const std::vector<FakeDesktopServices::Call> opened = desktop_.Calls();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (FakeDesktopServices::Call{"open", folder + u"/风景"}));
}

}  // namespace
