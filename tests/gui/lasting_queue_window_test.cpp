// The window over a queue kept in the store: "其他设置", the restored queue, going on with it at
// start, the row menu over several rows, the rows of one state, and the notice of a database moved
// aside.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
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
#include "gui/screenshot.h"
#include "skin/line_color_list_ctrl.h"
#include "skin/norm_button.h"
#include "skin/norm_tab_ctrl.h"
#include "skin/skinned_message_box.h"
#include "store/vantrel_store.h"
#include "support/wait_until.h"
#include "views/download_queue_view.h"
#include "views/other_set_dlg.h"
#include "views/queue_table_model.h"

namespace {

using dialog_checks::Find;

// The variable exists so that the environment is registered during static initialisation, before
// the tests run. GoogleTest takes ownership of the object.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

// Shows the dialog alone, without a window or store behind it, filled with known values.
class OtherSettingsDialogTest : public dialog_checks::StyledDialogTest {
protected:
    void SetUp() override {
        // Restore on, skip off, 3 retries, 10 requests and 500 kilobytes. The options not listed
        // keep their defaults, which the first test reads back from the check boxes.
        dialog_.SetValues({true, false, 3, 10, 500});
        dialog_.show();
        // Keys and focus need a window that is really up, so the tests wait for that first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    }
    QLineEdit* Edit(const char* name) { return Find<QLineEdit>(dialog_, name); }

    COtherSetDlg dialog_;
};

TEST_F(OtherSettingsDialogTest, ShowsItsValuesWithEveryControlNamedAndReachedInOrder) {
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("其他设置"));
    EXPECT_TRUE(Find<QCheckBox>(dialog_, "restoreCheck")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog_, "skipCheck")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog_, "writeInfoCheck")->isChecked());
    EXPECT_EQ(Find<QCheckBox>(dialog_, "writeInfoCheck")->text(), QStringLiteral("保存相册信息"));
    EXPECT_EQ(Edit("retriesEdit")->text(), QStringLiteral("3"));
    EXPECT_EQ(Edit("requestsEdit")->text(), QStringLiteral("10"));
    EXPECT_EQ(Edit("kilobytesEdit")->text(), QStringLiteral("500"));
    dialog_checks::ExpectEveryControlNamed(dialog_);
    EXPECT_TRUE(Find<QCheckBox>(dialog_, "confirmClearCheck")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(dialog_, "resumeCheck")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(dialog_, "followCheck")->isChecked());
    const QList<QWidget*> chain = dialog_checks::TabChain(dialog_);
    // Stops the test before a shorter chain is indexed. Of the 16 stops, the ones checked below
    // pin the order in the first group and the place of the resume option.
    ASSERT_EQ(chain.size(), 16);
    EXPECT_EQ(chain[0], Find<QCheckBox>(dialog_, "restoreCheck"));
    EXPECT_EQ(chain[2], Find<QCheckBox>(dialog_, "writeInfoCheck"));
    EXPECT_EQ(chain[3], Edit("retriesEdit"));
    EXPECT_EQ(chain[5], Edit("kilobytesEdit"));
    EXPECT_EQ(chain[12], Find<QCheckBox>(dialog_, "resumeCheck"));
    SaveScreenshot(dialog_, QStringLiteral("other_settings"));
}

TEST_F(OtherSettingsDialogTest, ChecksEachNumberAgainstItsRange) {
    // One text typed into one field; the other fields hold valid values, so a message can come
    // just from the field under test.
    struct Case {
        const char* field;
        const char* text;
        const char* prompt;  // nullptr: accepted
    };
    // Values on both sides of the limits, such as 5 and 6 for the retries, plus a negative number
    // and "2x", where a number is followed by a letter.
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
        // Made anew for each case, so that its texts are those of this case alone.
        SkinnedMessageBox::ScopedRecorder boxes;
        // An accepted case hides the dialog and leaves its values changed, so both are set up
        // again before the next one.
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
            // After a refusal the dialog stays open with the focus in the wrong field, and
            // GetValues still gives the 3 set at the start: nothing typed has been taken over.
            EXPECT_EQ(dialog_.focusWidget(), Edit(item.field));
            EXPECT_EQ(dialog_.GetValues().retries, 3);
        }
    }
}

TEST_F(OtherSettingsDialogTest, KeysTickTypeAndConfirmOrCancel) {
    // From here the keys go to whichever widget has the focus, so the walk also depends on the Tab
    // order: skipCheck, then writeInfoCheck, then retriesEdit.
    Find<QCheckBox>(dialog_, "skipCheck")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Selects the 3 already there, so that typing 1 replaces it and does not make 31 or 13.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog_.GetValues().skipFetched);
    EXPECT_TRUE(dialog_.GetValues().writeInfo);
    EXPECT_EQ(dialog_.GetValues().retries, 1);

    dialog_.show();
    Edit("retriesEdit")->setText(QStringLiteral("4"));
    // Escape drops the 4 typed above, and GetValues keeps the 1 that was last confirmed.
    QTest::keyClick(Edit("retriesEdit"), Qt::Key_Escape);
    EXPECT_EQ(dialog_.result(), QDialog::Rejected);
    EXPECT_EQ(dialog_.GetValues().retries, 1);
}

TEST_F(OtherSettingsDialogTest, TheQueuePagesOptionsGoOnAndOffByKeys) {
    // Space flips each option from its default, so confirm and follow go off while resume goes on.
    for (const char* name : {"confirmClearCheck", "resumeCheck", "followCheck"}) {
        Find<QCheckBox>(dialog_, name)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    // The focus is still on the last check box, so Return has to confirm the dialog from there
    // too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_.GetValues().confirmClear);
    EXPECT_TRUE(dialog_.GetValues().resumeAtStart);
    EXPECT_FALSE(dialog_.GetValues().followDownloads);
    EXPECT_EQ(dialog_.GetValues().retries, 3) << "the other values stay";

    // without a restored queue there is nothing to go on with at start
    dialog_.show();
    QCheckBox* restore = Find<QCheckBox>(dialog_, "restoreCheck");
    restore->setFocus();
    // The restore option was on, so the first press turns it off and must disable the resume
    // option; the second press brings both back.
    QTest::keyClick(restore, Qt::Key_Space);
    EXPECT_FALSE(Find<QCheckBox>(dialog_, "resumeCheck")->isEnabled());
    QTest::keyClick(restore, Qt::Key_Space);
    EXPECT_TRUE(Find<QCheckBox>(dialog_, "resumeCheck")->isEnabled());
}

// The main window over a store in a folder of its own.
class LastingWindowTest : public ::testing::Test {
protected:
    // The store is opened here but the window is not, so a test can first write the rows and
    // options the window will find when it is built.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // Downloads land in the temporary folder and go away with it.
        GetSettings().setDownloadFolder(Path("downloads").toStdU16String());
        OpenStore();
    }
    void TearDown() override {
        // The window holds a plain pointer to the store, so it must go first.
        window_.reset();
        store_.reset();
    }

    QString Path(const char* name) const { return folder_.filePath(QString::fromUtf8(name)); }
    void OpenStore() {
        store_ = VantrelStore::Open(Path("vantrel.db").toStdU16String()).store;
        // Returns from this helper alone on failure; SetUp has nothing left to do after the call.
        ASSERT_NE(store_, nullptr);
    }
    // Call it after the store has been filled, since the window takes the queue from there when it
    // is built.
    void OpenWindow() {
        window_ = std::make_unique<CVantrelDlg>(desktop_, nullptr, store_.get());
        window_->move(320, 20);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        window_->Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
        // Changes the model still holds back are applied, so that Cell reads the current rows
        // straight after this call.
        Model().Flush();
    }
    QueueTableModel& Model() { return window_->QueueView().Model(); }
    CLineColorListCtrl& List() { return window_->QueueView().List(); }
    // Rows count from 0 in the complete queue, whatever state the list is limited to. Sequence
    // numbers start at 1, so sequence 4 is row 3.
    QString Cell(int row, int column) { return Model().index(row, column).data().toString(); }
    // Builds a queue row as the store keeps it. A row in a final state gets 20480 as its sizes,
    // which the list shows as 20KB, while others stay at zero as if nothing had been fetched yet.
    // The target path stays empty unless the caller gives one.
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
    void WriteOptions(bool resumeAtStart) {
        // Loaded first and changed in one field, so the other stored options are saved back as
        // they were.
        StoreOptions options = store_->LoadOptions();
        options.resumeAtStart = resumeAtStart;
        ASSERT_TRUE(store_->SaveOptions(options));
    }
    // Also serves as the sign that the queue is idle: tests wait for it to know that a run has
    // ended. A missing button counts as not enabled.
    bool StartEnabled() {
        QAbstractButton* start = ButtonLabelled(window_->QueueView(), QStringLiteral("开始下载"));
        return start != nullptr && start->isEnabled();
    }
    // The row menu of the current row, opened by the menu key, and one of its entries chosen by
    // keys.
    void ChooseFromRowMenu(const QString& text) {
        List().setFocus();
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                              List().mapToGlobal(QPoint(0, 0)));
        // The call returns with the menu open and not after a choice, so the keys that choose an
        // entry can be sent from here.
        QApplication::sendEvent(&List(), &key);
        QMenu& menu = window_->QueueView().RowMenu();
        ASSERT_TRUE(menu.isVisible());
        QAction* action = MenuAction(menu, text);
        // Ends this helper when it fails, not the test, which then fails at its own wait or check.
        ASSERT_NE(action, nullptr) << text.toStdString();
        menu.setActiveAction(action);
        QTest::keyClick(&menu, Qt::Key_Return);
    }
    // The rows the list shows, by their sequence numbers.
    QStringList ShownSequence() {
        // The model the list shows at the moment. It can be limited to one state, so its rows may
        // differ from those of Model(), which Cell reads.
        QAbstractItemModel* shown = List().model();
        QStringList numbers;
        for (int row = 0; row < shown->rowCount(); ++row) {
            numbers.append(shown->index(row, kSequenceColumn).data().toString());
        }
        return numbers;
    }
    // The body is three plain bytes, not a picture. The tests that use it still expect the row to
    // end as done, so the reply is taken by its headers and length.
    static ScriptedServer::Reply Jpeg() {
        return ScriptedServer::Whole(
            "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 3\r\n\r\nabc");
    }

    // Matches the complete text of an entry and answers null when there is none.
    QAction* MenuAction(QMenu& menu, const QString& text) {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        return nullptr;
    }

    // The first member and so the last to be destroyed: the store's file and the downloads are in
    // use until the others are gone.
    QTemporaryDir folder_;
    FakeDesktopServices desktop_;
    ScriptedServer server_;
    std::unique_ptr<VantrelStore> store_;
    std::unique_ptr<CVantrelDlg> window_;
};

TEST_F(LastingWindowTest, TheQueuePageShowsTheStoredRowsAsTheyWere) {
    const std::u16string base = server_.BaseUrlText();
    // The queue rows are the second part of the batch; the other lists stay empty. The four rows
    // cover three final states and one that is still waiting.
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
    // A waiting row shows its progress and not a word for its state.
    EXPECT_EQ(Cell(3, kProgressColumn), QStringLiteral("0%"));
    // 20480 bytes divided by 1024 gives the 20 shown.
    EXPECT_EQ(Cell(0, kSizeColumn), QStringLiteral("20KB"));
    EXPECT_EQ(Cell(2, kTaskColumn), QStringLiteral("图片 3"));
    EXPECT_EQ(Cell(3, kSequenceColumn), QStringLiteral("4"));
    EXPECT_TRUE(Cell(1, kTargetColumn).endsWith(QStringLiteral("2.图片 2.jpg")));
    QAbstractButton* clear = ButtonLabelled(window_->QueueView(), QStringLiteral("清空列表"));
    ASSERT_NE(clear, nullptr);
    // Rows that come from the store count like rows added in this run, so the list can be cleared
    // at once.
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
    // A single reply is enough, because just the failed row may be fetched.
    server_.AddReply(ScriptedServer::Whole(
        "HTTP/1.0 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 3\r\n\r\nabc"));
    OpenWindow();

    // the menu key opens the row menu of the current row; the keys choose its second entry
    List().setFocus();
    // Row 1 holds sequence 2, the failed one.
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
        // Flushed on every try, since the wait would otherwise compare cells that have not yet
        // taken in the queue's progress.
        Model().Flush();
        return Cell(1, kProgressColumn) == QStringLiteral("完成");
    }));
    // One connection shows that the finished row was left alone; its text alone could not tell, as
    // it would read the same after a second download.
    EXPECT_EQ(server_.ConnectionCount(), 1u);
    EXPECT_EQ(Cell(0, kProgressColumn), QStringLiteral("完成"));
}

TEST_F(LastingWindowTest, WithGoingOnAtStartTheRestoredWaitingEntriesStartOnceTheWindowIsUp) {
    const std::u16string base = server_.BaseUrlText();
    // The same stored queue is used twice: first by a window that must leave it alone, then by one
    // that must go on with it. Rows 2 and 4 wait, 1 is done and 3 has failed.
    ASSERT_TRUE(store_->Write(
        {false,
         {Entry(1, base + u"/p/1.jpg", RowStatus::Done, Path("downloads/1.jpg").toStdU16String()),
          Entry(2, base + u"/p/2.jpg", RowStatus::Waiting),
          Entry(3, base + u"/p/3.jpg", RowStatus::Failed, Path("downloads/3").toStdU16String()),
          Entry(4, base + u"/p/4.jpg", RowStatus::Waiting)},
         {},
         {}}));

    // off, as it starts: the queue comes back and waits for 开始下载
    OpenWindow();
    // Gives a start that was put off to the event loop the chance to happen, so that the count of
    // 0 below means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(StartEnabled());
    EXPECT_EQ(server_.ConnectionCount(), 0u);
    // The first window has to be gone before the option changes and a second one opens on the same
    // store.
    window_.reset();

    WriteOptions(true);
    server_.AddReply(Jpeg());
    server_.AddReply(Jpeg());
    // Built by hand because OpenWindow would select the queue page itself, and the change to that
    // page is part of what is tested.
    window_ = std::make_unique<CVantrelDlg>(desktop_, nullptr, store_.get());
    window_->show();
    // Directly after show() the album page is still in front: the downloads start later, from the
    // event loop, and the queue page comes forward with them.
    EXPECT_EQ(window_->Tabs().currentIndex(), CVantrelDlg::kAlbumTab);
    ASSERT_TRUE(WaitFor([&] {
        Model().Flush();
        return Cell(1, kProgressColumn) == QStringLiteral("完成") &&
               Cell(3, kProgressColumn) == QStringLiteral("完成") && StartEnabled();
    }));
    EXPECT_EQ(window_->Tabs().currentIndex(), CVantrelDlg::kQueueTab);
    // One connection for each of the two waiting rows. The failed one is not retried by going on
    // at start.
    EXPECT_EQ(server_.ConnectionCount(), 2u);
    EXPECT_EQ(Cell(2, kProgressColumn), QStringLiteral("失败")) << "a failed entry waits for 重试";
}

TEST_F(LastingWindowTest, TheQueuePageShowsTheRowsOfOneStateInTheirOrder) {
    const std::u16string base = server_.BaseUrlText();
    // By sequence number: 1 and 6 are done, 2, 4 and 7 failed, 3 is skipped and 5 waits.
    const RowStatus states[] = {RowStatus::Done,   RowStatus::Failed,  RowStatus::Skipped,
                                RowStatus::Failed, RowStatus::Waiting, RowStatus::Done,
                                RowStatus::Failed};
    std::vector<StoredEntry> entries;
    for (int i = 0; i < int(std::size(states)); ++i) {
        const std::u16string number = QString::number(i + 1).toStdU16String();
        entries.push_back(Entry(i + 1, base + u"/p/" + number + u".jpg", states[i],
                                Path("downloads").toStdU16String() + u"/" + number));
    }
    ASSERT_TRUE(store_->Write({false, entries, {}, {}}));
    OpenWindow();
    QComboBox& choice = window_->QueueView().StateChoice();
    QStringList texts;
    for (int i = 0; i < choice.count(); ++i) {
        texts.append(choice.itemText(i));
    }
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("全部"), QStringLiteral("下载中"), QStringLiteral("失败"),
                           QStringLiteral("完成"), QStringLiteral("跳过")}));

    // the keys go down the choice: 下载中, 失败, 完成, 跳过, then back up to 全部
    const QStringList expected[] = {{},
                                    {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("7")},
                                    {QStringLiteral("1"), QStringLiteral("6")},
                                    {QStringLiteral("3")}};
    choice.setFocus();
    // The first expected list is empty: row 5 waits but is not being downloaded, so it does not
    // belong under 下载中.
    for (const QStringList& rows : expected) {
        // Each press moves the choice one entry down, so the lists have to stand in the order of
        // the entries after 全部.
        QTest::keyClick(&choice, Qt::Key_Down);
        EXPECT_EQ(ShownSequence(), rows) << choice.currentText().toStdString();
        if (choice.currentText() == QStringLiteral("失败")) {
            SaveScreenshot(*window_, QStringLiteral("queue_failed_rows"));
        }
    }
    QTest::keyClick(&choice, Qt::Key_Home);
    EXPECT_EQ(ShownSequence().size(), 7);
    // With 全部 chosen the list is given the queue's model directly, and the column widths must
    // survive the change of model and back.
    EXPECT_EQ(List().model(), &Model()) << "all rows are the queue's own model";
    EXPECT_EQ(List().columnWidth(kTaskColumn), 150) << "the columns keep their widths";

    // the failed rows, two of them chosen by keys, fetched again from the row menu
    server_.AddReply(Jpeg());
    server_.AddReply(Jpeg());
    // Now the list shows sequences 2, 4 and 7 as its rows 0, 1 and 2.
    choice.setCurrentIndex(choice.findText(QStringLiteral("失败")));
    List().setFocus();
    List().setCurrentIndex(List().model()->index(0, 0));
    // Shift extends the selection from the first shown row to the second, that is sequences 2 and
    // 4. In the complete queue they are not neighbours, so the menu has to translate the shown
    // rows back.
    QTest::keyClick(&List(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(List().selectionModel()->selectedRows().size(), 2);
    SaveScreenshot(*window_, QStringLiteral("queue_failed_rows_chosen"));
    ChooseFromRowMenu(QStringLiteral("重试失败的图片"));
    // A row leaves this view as soon as it is done, so the list shrinks by itself to the one that
    // was not chosen.
    ASSERT_TRUE(WaitFor([&] {
        Model().Flush();
        return ShownSequence() == QStringList{QStringLiteral("7")} && StartEnabled();
    })) << "rows 2 and 4 are done and leave the failed rows; row 7 was not chosen";
    EXPECT_EQ(server_.ConnectionCount(), 2u);
    // Rows 1, 3 and 6 of the complete queue are sequences 2, 4 and 7, whatever the list shows.
    EXPECT_EQ(Cell(1, kProgressColumn), QStringLiteral("完成"));
    EXPECT_EQ(Cell(3, kProgressColumn), QStringLiteral("完成"));
    EXPECT_EQ(Cell(6, kProgressColumn), QStringLiteral("失败"));
}

// First several rows chosen by keys are downloaded again, then a single one by a right click
// outside that selection.
TEST_F(LastingWindowTest, RedownloadFetchesEveryChosenRowAgain) {
    const std::u16string base = server_.BaseUrlText();
    std::vector<StoredEntry> entries;
    for (int i = 1; i <= 4; ++i) {
        const std::u16string number = QString::number(i).toStdU16String();
        entries.push_back(Entry(i, base + u"/p/" + number + u".jpg", RowStatus::Done,
                                Path("downloads").toStdU16String() + u"/" + number + u".jpg"));
    }
    ASSERT_TRUE(store_->Write({false, entries, {}, {}}));
    // One reply for each of the three rows chosen below.
    for (int i = 0; i < 3; ++i) {
        server_.AddReply(Jpeg());
    }
    OpenWindow();
    List().setFocus();
    // Starts at row 1 and goes down twice with Shift, so sequences 2, 3 and 4 are chosen and 1 is
    // not.
    List().setCurrentIndex(Model().index(1, 0));
    QTest::keyClick(&List(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&List(), Qt::Key_Down, Qt::ShiftModifier);
    ChooseFromRowMenu(QStringLiteral("重新下载"));
    // a connection is counted when accepted, its request only once read
    ASSERT_TRUE(WaitFor([&] { return server_.Requests().size() == 3; }));
    std::vector<std::string> fetched;
    for (const std::string& request : server_.Requests()) {
        // The search starts at 4, behind "GET ", and so finds the blank after the path. "GET
        // /p/2.jpg HTTP/1.0" is cut to "GET /p/2.jpg".
        fetched.push_back(request.substr(0, request.find(' ', 4)));
    }
    // Downloads may reach the server in any order, so the requests are sorted before they are
    // compared.
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched, (std::vector<std::string>{"GET /p/2.jpg", "GET /p/3.jpg", "GET /p/4.jpg"}));

    // a row outside the selection stands for itself
    server_.AddReply(Jpeg());
    // The first three downloads must have ended, so the fourth request can come from nothing but
    // the click below.
    ASSERT_TRUE(WaitFor([&] { return StartEnabled(); }));
    // visualRect answers in viewport coordinates, which is why the event goes to the viewport and
    // not to the list.
    const QPoint at = List().visualRect(Model().index(0, kTaskColumn)).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, List().viewport()->mapToGlobal(at));
    QApplication::sendEvent(List().viewport(), &click);
    QMenu& menu = window_->QueueView().RowMenu();
    ASSERT_TRUE(menu.isVisible());
    // The menu is closed before its action is triggered, so the clicked row has to be remembered
    // beyond the menu's closing.
    menu.hide();
    MenuAction(menu, QStringLiteral("重新下载"))->trigger();
    ASSERT_TRUE(WaitFor([&] { return server_.Requests().size() == 4; }));
    // Twelve characters are "GET " and the eight of the path. Sequence 1 was never selected, so
    // the menu took the row under the pointer.
    EXPECT_EQ(server_.Requests().back().substr(0, 12), "GET /p/1.jpg");
}

TEST_F(LastingWindowTest, OtherSettingsFromTheMenuAreKeptInTheStore) {
    OpenWindow();
    QAction* other = OtherSettingsAction(*window_);
    ASSERT_NE(other, nullptr);

    // the dialog is modal: work it from the event loop once it shows
    QTimer::singleShot(0, [] {
        // Queued before the menu action is triggered, because trigger() does not return until the
        // dialog is closed. The timer fires inside the dialog's own event loop, when it is the
        // active modal widget.
        auto* dialog = qobject_cast<COtherSetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("retriesEdit"))->setText(QStringLiteral("4"));
        dialog->findChild<QLineEdit*>(QStringLiteral("requestsEdit"))->setText(QStringLiteral("7"));
        // Return in the edit confirms the dialog, which ends its loop and lets trigger() return.
        QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("requestsEdit")),
                        Qt::Key_Return);
    });
    other->trigger();
    // The new values must arrive in two places: in the store for the next start and in the running
    // queue for the downloads of this one.
    EXPECT_EQ(store_->LoadOptions().retries, 4);
    EXPECT_EQ(store_->LoadOptions().requestsPerSecond, 7);
    EXPECT_EQ(window_->QueueView().Queue().Options().retries, 4);

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<COtherSetDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("retriesEdit"))->setText(QStringLiteral("0"));
        // Escape closes the dialog with 0 in the field. The 4 confirmed before must still be in
        // the store.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    other->trigger();
    EXPECT_EQ(store_->LoadOptions().retries, 4);
}

TEST_F(LastingWindowTest, ADatabaseMovedAsideIsToldInAWarning) {
    OpenWindow();
    SkinnedMessageBox::ScopedRecorder boxes;
    // The path is only a text to be shown, so no such file has to exist. The warning must name it
    // in full, since the user needs it to find the old database.
    window_->TellStoreMovedAside(u"/data/vantrel.db.broken-20261218-101500");
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(
        boxes.Texts()[0].contains(QStringLiteral("/data/vantrel.db.broken-20261218-101500")));
}

// The disk fills under a running window: the first write that fails is told, once, in the status
// line and a warning; later failures add nothing.
TEST_F(LastingWindowTest, AStoreThatStopsKeepingRecordsIsToldOnceInTheStatusLineAndAWarning) {
    OpenWindow();
    SkinnedMessageBox::ScopedRecorder boxes;
    StoreBatch batch;
    // The address is short, but the 20000 characters beside it make the record large, so that
    // writing it needs the file to grow.
    batch.fetched.push_back({u"http://127.0.0.1/full.jpg", std::u16string(20000, u'x'), 1, 1});
    {
        // files of this process cannot grow: the write fails as on a full disk
        rlimit saved{};
        // Both limits are kept, because the block below must put them back exactly.
        getrlimit(RLIMIT_FSIZE, &saved);
        // Growing a file beyond the limit raises SIGXFSZ, which ends the process by default. While
        // it is ignored, the write fails with an error that the store can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        // Just the soft limit goes to 0. With the hard limit as it was, the process may raise the
        // soft one again without special rights.
        const rlimit full{0, saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &full);
        // Two failures, so that the single warning checked below shows the second one was kept
        // quiet. EXPECT does not leave the block, so the limit and the signal handler are put back
        // even when a check fails.
        EXPECT_FALSE(store_->Write(batch));
        EXPECT_FALSE(store_->Write(batch));
        // Lifted before anything else is written: the limit holds for the whole process and would
        // also stop the screenshot.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }
    // Write has returned false long before this; the warning itself arrives through the event
    // loop, so events are handled until it is there.
    ASSERT_TRUE(WaitUntil([&] { return !boxes.Requests().isEmpty(); }, std::chrono::seconds(30),
                          [] { QCoreApplication::processEvents(); }));
    // One more round, in which a second warning would have its chance to appear before they are
    // counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(boxes.Texts()[0].contains(QStringLiteral("下载队列和下载记录未能保存：磁盘已满")))
        << boxes.Texts()[0].toStdString();
    // The warning names the database file, while the status line keeps to the short text with the
    // reason.
    EXPECT_TRUE(boxes.Texts()[0].contains(Path("vantrel.db")));
    EXPECT_EQ(window_->StatusLine().text(), QStringLiteral("下载队列和下载记录未保存：磁盘已满"));
    SaveScreenshot(*window_, QStringLiteral("store_not_kept"));
    // A different fault and another path still add no box: the window tells of a store that is not
    // kept once, not once per reason.
    window_->TellStoreNotKept(StoreFault::kReadOnly, u"/elsewhere");
    EXPECT_EQ(boxes.Requests().size(), 1);
    // With the limit gone the store takes a write again, so the earlier failures have not put it
    // out of use.
    EXPECT_TRUE(store_->Write({true, {}, {}, {}}));
}

}  // namespace
