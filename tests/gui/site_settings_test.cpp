// "其他设置" → "网络设置": how the site is reached, refused where it is typed wrong, and the window
// reading the forum typed there.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include "gui/dialog_checks.h"
#include "gui/main_window_fixture.h"
#include "net/network_options.h"
#include "platform/to_qstring.h"
#include "site/site_urls.h"
#include "skin/norm_button.h"
#include "skin/skinned_message_box.h"
#include "store/vantrel_store.h"
#include "support/sample_site_process.h"
#include "views/image_tree_ctrl.h"
#include "views/other_set_dlg.h"
#include "views/search_view.h"

namespace {

using dialog_checks::Find;

// Registration has to come before RUN_ALL_TESTS, so it is done by initialising a global. gtest
// takes ownership of the environment, and nothing here deletes it.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

// gtest makes a new fixture object for each test, so every test starts with its own dialog showing
// default values. The controls are looked up by object name, which makes those names part of what
// these tests rely on.
class SiteSettingsDialogTest : public dialog_checks::StyledDialogTest {
protected:
    // The values go in before the dialog is shown, and the wait matters because focus and key
    // presses need a window that is really on screen. If the wait fails, gtest skips the test
    // body.
    void SetUp() override {
        dialog_.SetValues({});
        dialog_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(dialog_, name); }
    QCheckBox* Reuse() { return Find<QCheckBox>(dialog_, "reuseCheck"); }
    // A real mouse click, so the button's own connection to the dialog is tested along with the
    // check behind it.
    void PressOk() { QTest::mouseClick(Find<CNormButton>(dialog_, "okButton"), Qt::LeftButton); }

    COtherSetDlg dialog_;
};

// Default options are shown in two ways: the site fields spell out the built-in addresses, while
// the proxy field stays empty with a placeholder. The box has three states: partly checked when
// nothing is chosen, unchecked for false and checked for true.
TEST_F(SiteSettingsDialogTest, ShowsTheBuildsAddressesAndReuseLeftToTheScheme) {
    EXPECT_EQ(Edit("forumEdit")->text(), ToQString(DefaultForumUrl()));
    EXPECT_EQ(Edit("imageEdit")->text(), ToQString(DefaultImageUrl()));
    EXPECT_TRUE(Edit("proxyEdit")->text().isEmpty());
    EXPECT_FALSE(Edit("proxyEdit")->placeholderText().isEmpty());
    EXPECT_TRUE(Edit("caCertEdit")->text().isEmpty());
    EXPECT_EQ(Reuse()->checkState(), Qt::PartiallyChecked);
    dialog_checks::ExpectEveryControlNamed(dialog_);

    // Tab goes on from the numbers through the site's rows to the queue page's options
    Edit("kilobytesEdit")->setFocus();
    // Each Tab goes to whatever holds the focus at that moment, not to a named control, so the
    // loop follows the real tab order and a control slipped in between would fail it.
    for (const char* name : {"forumEdit", "imageEdit", "proxyEdit", "caCertEdit"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Edit(name));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Reuse());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Find<QCheckBox>(dialog_, "confirmClearCheck"));

    NetworkOptions stored;
    stored.forumUrl = u"https://forum.test:8443";
    stored.proxyUrl = "socks5://127.0.0.1:1080";
    stored.reuseConnections = false;
    // The network options are the last of the six values. The dialog is already on screen here, so
    // this also shows that new values replace what is displayed.
    dialog_.SetValues({true, true, 2, 0, 0, stored});
    EXPECT_EQ(Edit("forumEdit")->text(), QStringLiteral("https://forum.test:8443"));
    EXPECT_EQ(Edit("proxyEdit")->text(), QStringLiteral("socks5://127.0.0.1:1080"));
    EXPECT_EQ(Reuse()->checkState(), Qt::Unchecked);
    SaveScreenshot(dialog_, QStringLiteral("other_settings_network"));
}

TEST_F(SiteSettingsDialogTest, AMalformedEntryIsRefusedWithWhyAndTheDialogStays) {
    struct Case {
        const char* field;
        const char* text;
        const char* says;
    };
    // The rows cover one rule each, such as port 70000, which is above 65535. The site fields and
    // the proxy field differ: https is fine for a site but refused for a proxy. The last row needs
    // a path that does not exist on the machine running the test.
    const Case cases[] = {
        {"forumEdit", "forum.test", "论坛地址：地址须以 http:// 或 https:// 开头。"},
        {"forumEdit", "http://forum test", "论坛地址：地址中不能有空格或控制字符。"},
        {"forumEdit", "http://forum.test/photo", "论坛地址：地址只能包含协议、主机名和端口，"},
        {"imageEdit", "http://img.test:70000", "图片服务器地址：端口须是 1 到 65535 之间的整数。"},
        {"imageEdit", "https://user@img.test", "图片服务器地址：网站地址中不能带用户名和密码。"},
        {"imageEdit", "http://img_1.test", "图片服务器地址：主机名无效"},
        {"proxyEdit", "socks4://127.0.0.1:1080", "代理服务器：代理地址须以 http://、socks5://"},
        {"proxyEdit", "https://proxy.test", "代理服务器：代理地址须以 http://、socks5://"},
        {"proxyEdit", "http://u:p@127.0.0.1:3128", "代理服务器：代理的用户名和密码不会保存"},
        {"caCertEdit", "/no/such/ca.pem", "找不到证书文件，或无法读取：\n/no/such/ca.pem"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(std::string(item.field) + " " + item.text);
        // Made before OK is pressed, so the warning is recorded and no box waits for a click. A
        // new one for each case keeps the count at one.
        SkinnedMessageBox::ScopedRecorder boxes;
        // Clears the bad text of the case before, which could otherwise be reported in place of
        // this one.
        dialog_.SetValues({});
        dialog_.show();
        Edit(item.field)->setText(QString::fromUtf8(item.text));
        PressOk();
        ASSERT_EQ(boxes.Texts().size(), 1);
        // Only the beginning is compared, since several expected texts stop partway through the
        // message.
        EXPECT_TRUE(boxes.Texts()[0].startsWith(QString::fromUtf8(item.says)))
            << boxes.Texts()[0].toStdString();
        EXPECT_EQ(boxes.Requests()[0].icon, QMessageBox::Warning);
        EXPECT_TRUE(dialog_.isVisible());
        EXPECT_EQ(dialog_.focusWidget(), Edit(item.field));
        // The whole entry is selected, so the next thing typed replaces it.
        EXPECT_EQ(Edit(item.field)->selectedText(), Edit(item.field)->text());
        // A refused OK leaves the dialog's values as they were set, with nothing of the bad entry
        // in them.
        EXPECT_EQ(dialog_.GetValues().network, NetworkOptions{});
    }
}

TEST_F(SiteSettingsDialogTest, OkKeepsEachAddressInOneFormAndTheBuildsAsEmpty) {
    QTemporaryDir folder;
    // The certificate field needs a file that exists. This one is empty and is still accepted, so
    // OK does not look at the contents.
    const QString certificate = QDir(folder.path()).filePath(QStringLiteral("ca.pem"));
    QFile file(certificate);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    Edit("forumEdit")->setText(QStringLiteral("  HTTPS://Forum.Test:443/ "));
    // Typing the built-in address is kept as empty, the same as never having set one.
    Edit("imageEdit")->setText(ToQString(DefaultImageUrl()));
    Edit("proxyEdit")->setText(QStringLiteral("HTTP://127.0.0.1:3128"));
    Edit("caCertEdit")->setText(certificate);
    // space takes the box from partly checked round checked and unchecked
    Reuse()->setFocus();
    QTest::keyClick(Reuse(), Qt::Key_Space);
    EXPECT_EQ(Reuse()->checkState(), Qt::Checked);
    QTest::keyClick(Reuse(), Qt::Key_Space);
    EXPECT_EQ(Reuse()->checkState(), Qt::Unchecked);
    // The third press brings back partly checked and the fourth makes it checked, so all three
    // states are passed through before OK.
    QTest::keyClick(Reuse(), Qt::Key_Space);
    QTest::keyClick(Reuse(), Qt::Key_Space);
    EXPECT_EQ(Reuse()->checkState(), Qt::Checked);
    // A check box does not use Return, so the key goes on to the dialog, which presses its default
    // button.
    QTest::keyClick(Reuse(), Qt::Key_Return);
    ASSERT_EQ(dialog_.result(), QDialog::Accepted);
    const NetworkOptions& kept = dialog_.GetValues().network;
    EXPECT_EQ(kept.forumUrl, u"https://forum.test");
    EXPECT_EQ(kept.imageUrl, u"");
    EXPECT_EQ(kept.proxyUrl, "http://127.0.0.1:3128");
    EXPECT_EQ(kept.caCertFile, certificate.toStdString());
    EXPECT_EQ(kept.reuseConnections, true);

    // Second round: an emptied site field also means the built-in address, so the result equals
    // untouched options.
    dialog_.SetValues({});
    dialog_.show();
    Edit("forumEdit")->clear();
    PressOk();
    ASSERT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_EQ(dialog_.GetValues().network, NetworkOptions{});
}

// The main window over a store of its own, and a forum of the test's own that the build does not
// know of.
class SiteAtRunTimeTest : public ::testing::Test {
protected:
    // The order counts: the options in force are reset before the window exists, and the store is
    // opened before the window that gets a plain pointer to it.
    void SetUp() override {
        ASSERT_TRUE(site_.Started()) << site_.Error();
        ASSERT_TRUE(folder_.isValid());
        SetNetworkOptions({});
        store_ = VantrelStore::Open(
                     QDir(folder_.path()).filePath(QStringLiteral("vantrel.db")).toStdU16String())
                     .store;
        ASSERT_NE(store_, nullptr);
        window_ = std::make_unique<CVantrelDlg>(desktop_, nullptr, store_.get());
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    // Runs even when SetUp failed, where resetting an empty pointer does nothing. The window goes
    // first because it was given the store's raw pointer, and the options are reset so the next
    // test does not inherit this forum.
    void TearDown() override {
        window_.reset();
        store_.reset();
        SetNetworkOptions({});
    }

    SampleSiteProcess site_;
    QTemporaryDir folder_;
    FakeDesktopServices desktop_;
    std::unique_ptr<VantrelStore> store_;
    std::unique_ptr<CVantrelDlg> window_;
};

TEST_F(SiteAtRunTimeTest, TheAlbumViewReadsTheForumTypedInOtherSettings) {
    QAction* other = OtherSettingsAction(*window_);
    ASSERT_NE(other, nullptr);
    const QString forum = ToQString(site_.ForumUrl());
    const QString images = ToQString(site_.ImageUrl());
    // the dialog is modal: work it from the event loop once it shows
    QTimer::singleShot(0, [&] {
        // This runs inside trigger(), while the modal dialog's loop is going, so the locals
        // captured by reference are still alive.
        auto* dialog = qobject_cast<COtherSetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* forumEdit = dialog->findChild<QLineEdit*>(QStringLiteral("forumEdit"));
        forumEdit->setFocus();
        // Without the selection the typed address would be mixed into the one already shown.
        forumEdit->selectAll();
        QTest::keyClicks(forumEdit, forum);
        auto* imageEdit = dialog->findChild<QLineEdit*>(QStringLiteral("imageEdit"));
        imageEdit->selectAll();
        // The extra slash is typed on purpose; the address in force must come back without it.
        QTest::keyClicks(imageEdit, images + QStringLiteral("/"));
        QTest::keyClick(imageEdit, Qt::Key_Return);
    });
    other->trigger();
    // The setting has to arrive in two places: the addresses used from now on, and the store that
    // keeps them.
    EXPECT_EQ(ForumUrl(), site_.ForumUrl());
    EXPECT_EQ(ImageUrl(), site_.ImageUrl());
    EXPECT_EQ(store_->LoadOptions().network.forumUrl, site_.ForumUrl());
    EXPECT_EQ(store_->LoadOptions().network.imageUrl, site_.ImageUrl());

    CSearchView& albums = window_->AlbumView();
    QComboBox* barName = albums.findChild<QComboBox*>();
    ASSERT_NE(barName, nullptr);
    // Sent as an input method would, because simulated key clicks cannot type Chinese characters.
    QInputMethodEvent typing;
    typing.setCommitString(QStringLiteral("风景"));
    QCoreApplication::sendEvent(barName->lineEdit(), &typing);
    QTest::keyClick(barName->lineEdit(), Qt::Key_Return);
    CImageTreeCtrl& list = albums.ImageList();
    // every cover came from the image host in force: the album scan found it under that address
    ASSERT_TRUE(WaitFor([&] {
        // The scan runs in the background, so this is polled until the view is idle and all 30
        // rows are there.
        if (albums.IsBusy() || list.GetItemCount() != 30) {
            return false;
        }
        for (int row = 0; row < list.GetItemCount(); ++row) {
            // One row not marked 1 keeps the wait going, so a single missing cover makes the test
            // fail when time runs out.
            if (list.GetItemData(row) != 1) {
                return false;
            }
        }
        return true;
    }));
    SaveScreenshot(*window_, QStringLiteral("album_view_on_a_forum_set_at_run_time"));
}

}  // namespace
