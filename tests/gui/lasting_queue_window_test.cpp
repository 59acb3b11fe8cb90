// The window over a queue kept in the store: "其他设置", the restored queue, "重试失败的图片" and
// the notice of a database moved aside.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include "download/download_queue.h"
#include "download/row_status.h"
#include "gui/dialog_checks.h"
#include "gui/main_window_fixture.h"
#include "skin/line_color_list_ctrl.h"
#include "skin/norm_button.h"
#include "skin/norm_tab_ctrl.h"
#include "skin/skinned_message_box.h"
#include "store/vantrel_store.h"
#include "views/download_queue_view.h"
#include "views/other_set_dlg.h"
#include "views/queue_table_model.h"

namespace {

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

template <typename T>
T* Find(QWidget& parent, const char* name) {
    T* child = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class OtherSettingsDialogTest : public dialog_checks::StyledDialogTest {
protected:
    void SetUp() override {
        dialog_.SetValues({true, false, 3, 10, 500});
        dialog_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(dialog_, name); }

    COtherSetDlg dialog_;
};

TEST_F(OtherSettingsDialogTest, ShowsItsValuesWithEveryControlNamedAndReachedInOrder) {
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("其他设置"));
    EXPECT_TRUE(Find<QCheckBox>(dialog_, "restoreCheck")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog_, "skipCheck")->isChecked());
    EXPECT_EQ(Edit("retriesEdit")->text(), QStringLiteral("3"));
    EXPECT_EQ(Edit("requestsEdit")->text(), QStringLiteral("10"));
    EXPECT_EQ(Edit("kilobytesEdit")->text(), QStringLiteral("500"));
    dialog_checks::ExpectEveryControlNamed(dialog_);
    const QList<QWidget*> chain = dialog_checks::TabChain(dialog_);
    ASSERT_EQ(chain.size(), 7);
    EXPECT_EQ(chain[0], Find<QCheckBox>(dialog_, "restoreCheck"));
    EXPECT_EQ(chain[2], Edit("retriesEdit"));
    EXPECT_EQ(chain[4], Edit("kilobytesEdit"));
    SaveScreenshot(dialog_, QStringLiteral("other_settings"));
}

TEST_F(OtherSettingsDialogTest, ChecksEachNumberAgainstItsRange) {
    struct Case {
        const char* field;
        const char* text;
        const char* prompt;  // nullptr: accepted
    };
    const Case cases[] = {
        {"retriesEdit", "0", nullptr},
        {"retriesEdit", "5", nullptr},
        {"retriesEdit", "6", "请输入一个介于 0 和 5 之间的整数。"},
        {"retriesEdit", "-1", "请输入一个介于 0 和 5 之间的整数。"},
        {"retriesEdit", "2x", "请输入一个介于 0 和 5 之间的整数。"},
        {"requestsEdit", "1000", nullptr},
        {"requestsEdit", "1001", "请输入一个介于 0 和 1000 之间的整数。"},
        {"kilobytesEdit", "1000000", nullptr},
        {"kilobytesEdit", "1000001", "请输入一个介于 0 和 1000000 之间的整数。"},
    };
    for (const Case& item : cases) {
        SkinnedMessageBox::ScopedRecorder boxes;
        dialog_.SetValues({true, false, 3, 10, 500});
        dialog_.show();
        Edit(item.field)->setText(QString::fromUtf8(item.text));
        QTest::mouseClick(Find<CNormButton>(dialog_, "okButton"), Qt::LeftButton);
        SCOPED_TRACE(std::string(item.field) + " " + item.text);
        if (item.prompt == nullptr) {
            EXPECT_TRUE(boxes.Texts().isEmpty());
            EXPECT_EQ(dialog_.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog_.isVisible());
        } else {
            EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8(item.prompt)});
            EXPECT_TRUE(dialog_.isVisible());
            EXPECT_EQ(dialog_.focusWidget(), Edit(item.field));
            EXPECT_EQ(dialog_.GetValues().retries, 3);
        }
    }
}

TEST_F(OtherSettingsDialogTest, KeysTickTypeAndConfirmOrCancel) {
    Find<QCheckBox>(dialog_, "skipCheck")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog_.GetValues().skipFetched);
    EXPECT_EQ(dialog_.GetValues().retries, 1);

    dialog_.show();
    Edit("retriesEdit")->setText(QStringLiteral("4"));
    QTest::keyClick(Edit("retriesEdit"), Qt::Key_Escape);
    EXPECT_EQ(dialog_.result(), QDialog::Rejected);
    EXPECT_EQ(dialog_.GetValues().retries, 1);
}

// The main window over a store in a folder of its own.
class LastingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        GetSettings().setDownloadFolder(Path("downloads").toStdU16String());
        OpenStore();
    }
    void TearDown() override {
        window_.reset();
        store_.reset();
    }

    QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
    void OpenStore() {
        store_ = VantrelStore::Open(Path("vantrel.db").toStdU16String()).store;
        ASSERT_NE(store_, nullptr);
    }
    void OpenWindow() {
        window_ = std::make_unique<CVantrelDlg>(desktop_, nullptr, store_.get());
        window_->move(320, 20);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
        Model().Flush();
    }
    QueueTableModel& Model() { return window_->QueueView().Model(); }
    CLineColorListCtrl& List() { return window_->QueueView().List(); }
    QString Cell(int row, int column) { return Model().index(row, column).data().toString(); }
    StoredEntry Entry(int sequence, const std::u16string& url, RowStatus status,
                      const std::u16string& target = {}) {
        StoredEntry entry{u"m",    url,     u"图片 " + QString::number(sequence).toStdU16String(),
                          u"湖边", u"测试", u"",
                          {}};
        const bool final = IsFinal(status);
        entry.report = {sequence,
                        final ? 2 : 0,
                        static_cast<int>(status),
                        final ? 20480 : 0,
                        final ? 20480 : 0,
                        final ? 0.5 : 0,
                        0,
                        0,
                        target};
        return entry;
    }
    QAction* MenuAction(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    QTemporaryDir folder_;
    FakeDesktopServices desktop_;
    ScriptedServer server_;
    std::unique_ptr<VantrelStore> store_;
    std::unique_ptr<CVantrelDlg> window_;
};

TEST_F(LastingWindowTest, TheQueuePageShowsTheStoredRowsAsTheyWere) {
    const std::u16string base = server_.BaseUrlText();
    ASSERT_TRUE(store_->Write({false,
                               {Entry(1, base + u"/p/1.jpg", RowStatus::Done,
                                      Path("downloads/测试/湖边/1.图片 1.jpg").toStdU16String()),
                                Entry(2, base + u"/p/2.jpg", RowStatus::Skipped,
                                      Path("downloads/测试/湖边/2.图片 2.jpg").toStdU16String()),
                                Entry(3, base + u"/p/3.jpg", RowStatus::Failed,
                                      Path("downloads/测试/湖边/3.图片 3").toStdU16String()),
                                Entry(4, base + u"/p/4.jpg", RowStatus::Waiting)},
                               {},
                               {}}));
    OpenWindow();
    ASSERT_EQ(Model().rowCount(), 4);
    EXPECT_EQ(Cell(0, kProgressColumn), QStringLiteral("完成"));
    EXPECT_EQ(Cell(1, kProgressColumn), QStringLiteral("跳过"));
    EXPECT_EQ(Cell(2, kProgressColumn), QStringLiteral("失败"));
    EXPECT_EQ(Cell(3, kProgressColumn), QStringLiteral("0%"));
    EXPECT_EQ(Cell(0, kSizeColumn), QStringLiteral("20KB"));
    EXPECT_EQ(Cell(2, kTaskColumn), QStringLiteral("图片 3"));
    EXPECT_EQ(Cell(3, kSequenceColumn), QStringLiteral("4"));
    EXPECT_TRUE(Cell(1, kTargetColumn).endsWith(QStringLiteral("2.图片 2.jpg")));
    QAbstractButton* clear = ButtonLabelled(window_->QueueView(), QStringLiteral("清空列表"));
    ASSERT_NE(clear, nullptr);
    EXPECT_TRUE(clear->isEnabled());
    SaveScreenshot(*window_, QStringLiteral("restored_queue"));
}

TEST_F(LastingWindowTest, RetryingTheFailedFromTheRowMenuFetchesOnlyThoseAgain) {
    const std::u16string base = server_.BaseUrlText();
    ASSERT_TRUE(store_->Write(
        {false,
         {Entry(1, base + u"/p/1.jpg", RowStatus::Done, Path("downloads/1.jpg").toStdU16String()),
          Entry(2, base + u"/p/2.jpg", RowStatus::Failed, Path("downloads/2").toStdU16String())},
         {},
         {}}));
    server_.AddReply(ScriptedServer::Whole(
        "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 3\r\n\r\nabc"));
    OpenWindow();

    // the menu key opens the row menu of the current row; the keys choose its second entry
    List().setFocus();
    List().setCurrentIndex(Model().index(1, 0));
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                          List().mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&List(), &key);
    QMenu& menu = window_->QueueView().RowMenu();
    ASSERT_TRUE(menu.isVisible());
    QAction* retry = MenuAction(menu, QStringLiteral("重试失败的图片"));
    ASSERT_NE(retry, nullptr);
    menu.setActiveAction(retry);
    QTest::keyClick(&menu, Qt::Key_Return);

    ASSERT_TRUE(WaitFor([&] {
        Model().Flush();
        return Cell(1, kProgressColumn) == QStringLiteral("完成");
    }));
    EXPECT_EQ(server_.ConnectionCount(), 1u);
    EXPECT_EQ(Cell(0, kProgressColumn), QStringLiteral("完成"));
}

TEST_F(LastingWindowTest, OtherSettingsFromTheMenuAreKeptInTheStore) {
    OpenWindow();
    QMenu* options = nullptr;
    for (QAction* action : window_->Menu().actions()) {
        if (action->text() == QStringLiteral("选项设置(&O)")) {
            options = action->menu();
        }
    }
    ASSERT_NE(options, nullptr);
    QAction* other = MenuAction(*options, QStringLiteral("其他设置"));
    ASSERT_NE(other, nullptr);

    // the dialog is modal: work it from the event loop once it shows
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<COtherSetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("retriesEdit"))->setText(QStringLiteral("4"));
        dialog->findChild<QLineEdit*>(QStringLiteral("requestsEdit"))->setText(QStringLiteral("7"));
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("requestsEdit")),
                        Qt::Key_Return);
    });
    other->trigger();
    EXPECT_EQ(store_->LoadOptions().retries, 4);
    EXPECT_EQ(store_->LoadOptions().requestsPerSecond, 7);
    EXPECT_EQ(window_->QueueView().Queue().Options().retries, 4);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<COtherSetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("retriesEdit"))->setText(QStringLiteral("0"));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    other->trigger();
    EXPECT_EQ(store_->LoadOptions().retries, 4);
}

TEST_F(LastingWindowTest, ADatabaseMovedAsideIsToldInAWarning) {
    OpenWindow();
    SkinnedMessageBox::ScopedRecorder boxes;
    window_->TellStoreMovedAside(u"/data/vantrel.db.broken-20261218-101500");
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(
        boxes.Texts()[0].contains(QStringLiteral("/data/vantrel.db.broken-20261218-101500")));
}

}  // namespace
