/*
 * Drives a CSearchView as a user does, with keys, clicks and accessibility actions, and checks the
 * rows, labels, settings and downloads that result. Expected albums and pictures are read from the
 * sample forum by AlbumsOfPage and DownloadsOf, while a RecordingWindow keeps the status texts,
 * downloads and queue starts that the view reports. Runs go on in the background, so a test starts
 * one, keeps events going in WaitForRun and then checks. Settings and site addresses outlast a
 * single view: a test that points the addresses elsewhere puts them back.
 */
#include "views/search_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "gui/screenshot.h"
#include "net/web_client.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "site/album_page.h"
#include "site/picture_list.h"
#include "site/site_urls.h"
#include "skin/skinned_message_box.h"
#include "support/closed_port.h"
#include "support/recording_window.h"
#include "support/sample_site_suite.h"
#include "support/scripted_server.h"
#include "support/wait_until.h"
#include "views/image_tree_ctrl.h"
#include "views/one_key_param_dlg.h"
#include "views/set_basic_dlg.h"

namespace {

std::u16string ClosedSite() {
    return u"http://127.0.0.1:" + QString::number(ClosedPort()).toStdU16String();
}

using Download = RecordingWindow::Download;

constexpr std::chrono::seconds kViewWait(20);

// Handed to WaitUntil so that calls queued for the window's thread are carried out while a test
// waits on that same thread. One call works on events for at most about 10 ms, then the condition
// gets another look.
void ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What the sample forum holds, read with the site code on the test's own thread.
std::vector<AlbumRecord> AlbumsOfPage(const std::u16string& bar, int page,
                                      AlbumTotals* totals = nullptr) {
    WebClient client;
    std::vector<AlbumRecord> albums;
    // ReadAlbumPage needs somewhere to put the totals in any case, so a local record takes them
    // and is copied out just for callers that asked.
    AlbumTotals read;
    ReadAlbumPage(client, page, bar, albums, read);
    if (totals != nullptr) {
        *totals = read;
    }
    return albums;
}

// Builds the records the view is expected to hand over, field by field in the order
// RecordingWindow keeps them, so whole lists can be compared with ==. Index 2 is the description,
// which the queue's status texts quote; the last field stays empty.
std::vector<Download> DownloadsOf(const AlbumRecord& album, int limit) {
    WebClient client;
    std::vector<Download> downloads;
    ReadAlbumPictures(client, album, limit, [&](const std::vector<PictureRecord>& page) {
        for (const PictureRecord& picture : page) {
            downloads.push_back({picture.mediumUrl, picture.pictureUrl, picture.description,
                                 picture.albumTitle, album.barName, u""});
        }
    });
    return downloads;
}

// Gives each test a fresh view inside a fresh window, with one RecordingWindow passed for both
// arguments of SetWindow. A test may delete the view and build another, but view_ must then point
// to the new one or be null, because TearDown deletes whatever it holds.
class SearchViewTest : public SampleSiteSuite<> {
protected:
    static void SetUpTestSuite() {
        // the settings record keeps the data folder it found first: one folder for the process
        static QTemporaryDir home;
        // OneKeyTest inherits this set-up, so it runs once more for that suite. The local static
        // is made just the first time, and both suites therefore share one folder, which lives
        // until the program ends.
        home_ = &home;
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral("config")).toUtf8());
        qputenv("HOME", home.path().toUtf8());
        SampleSiteSuite::SetUpTestSuite();
    }

    void SetUp() override {
        // A fatal failure inside the base set-up leaves only that function; the wrapper ends this
        // one as well, so no view is built on a site that did not start.
        ASSERT_NO_FATAL_FAILURE(SampleSiteSuite::SetUp());
        // Settings carry over between tests. Mode 0, thumbnails, is put back before the view is
        // built, or a test that stopped midway in mode 1 would pass the list view on to the next.
        GetSettings().setDisplayMode(0);
        window_.resize(960, 720);
        view_ = new CSearchView(&window_);
        view_->SetWindow(&monitor_, &monitor_);
        view_->resize(window_.size());
        view_->show();
        window_.show();
    }

    // Runs before window_ is destroyed, so the view leaves its parent's children first and is not
    // deleted twice. Deleting null does nothing, which suits the tests that closed the view
    // themselves.
    void TearDown() override { delete view_; }

    CImageTreeCtrl& List() { return view_->ImageList(); }
    QComboBox& BarNameBox() { return *view_->findChild<QComboBox*>(); }
    // Two kinds of line edit have to be passed over: the editor inside the bar name box, and those
    // in dialogs and popups. The latter are descendants of the view too but belong to a window of
    // their own, which the window() comparison detects.
    QLineEdit& PageField() {
        for (QLineEdit* edit : view_->findChildren<QLineEdit*>()) {
            if (edit != BarNameBox().lineEdit() && edit->window() == view_->window()) {
                return *edit;
            }
        }
        throw std::logic_error("no page field");
    }
    // The text must match in full, so 下载 does not find 一键下载. Buttons of dialogs and popups are
    // left out by the same window() comparison as in PageField.
    QAbstractButton& Button(const char* text) {
        for (QAbstractButton* button : view_->findChildren<QAbstractButton*>()) {
            if (button->text() == QString::fromUtf8(text) && button->window() == view_->window()) {
                return *button;
            }
        }
        throw std::logic_error(text);
    }
    // Finds the totals by their first character, since the numbers after it change. Without such a
    // label the result is an empty string, which fails a comparison instead of crashing.
    QString TotalsText() {
        for (QLabel* label : view_->findChildren<QLabel*>()) {
            if (label->text().startsWith(u'共')) {
                return label->text();
            }
        }
        return {};
    }

    void Click(const char* text) { QTest::mouseClick(&Button(text), Qt::LeftButton); }
    // Returns at once when no run is going. A test that must see a run begin checks IsBusy()
    // straight after the action, as this wait alone cannot tell a finished run from one that never
    // started.
    bool WaitForRun() {
        return WaitUntil([this] { return !view_->IsBusy(); }, kViewWait, ProcessEvents);
    }
    // An item's data becomes 1 when its cover is in place. An empty list passes straight away, so
    // fill the rows before calling this.
    bool WaitForThumbnails() {
        return WaitUntil(
            [this] {
                for (int row = 0; row < List().GetItemCount(); ++row) {
                    if (List().GetItemData(row) != 1) {
                        return false;
                    }
                }
                return true;
            },
            kViewWait, ProcessEvents);
    }

    void TypeBarNameAndPressEnter(const QString& text) {
        // The committed text is inserted at the cursor, so an earlier name has to go first or the
        // two would run together.
        BarNameBox().lineEdit()->clear();
        // Chinese text arrives through the input method, committed as a whole
        QInputMethodEvent typing;
        typing.setCommitString(text);
        QCoreApplication::sendEvent(BarNameBox().lineEdit(), &typing);
        QTest::keyClick(BarNameBox().lineEdit(), Qt::Key_Return);
    }

    // Compares the list with the albums row by row: the first row of an album titled X must read
    // "1.X", and each row must be ticked. The title is filled in last, so a percent sign in it is
    // not taken for a placeholder.
    void ExpectRowsOf(const std::vector<AlbumRecord>& albums) {
        // Also protects the indexing below: with more rows than albums, albums[row] would run past
        // the end. The failure leaves this helper only; the calling test goes on.
        ASSERT_EQ(List().GetItemCount(), static_cast<int>(albums.size()));
        for (int row = 0; row < List().GetItemCount(); ++row) {
            EXPECT_EQ(List().GetItemText(row, CImageTreeCtrl::kName),
                      QStringLiteral("%1.%2").arg(row + 1).arg(
                          QString::fromStdU16String(albums[row].title)));
            EXPECT_EQ(List().GetItemText(row, CImageTreeCtrl::kAlbumId).toStdU16String(),
                      albums[row].albumId);
            EXPECT_TRUE(List().GetCheck(row));
        }
    }

    void SearchLandscape() {
        TypeBarNameAndPressEnter(QStringLiteral("风景"));
        ASSERT_TRUE(WaitForRun());
    }

    // Takes the path of the basic settings dialog: the values are put into its fields and the view
    // reads them back from there. The 7 threads, 20 seconds and folder are fixed because the
    // display mode test looks for them in the settings.
    void ApplyDisplayMode(int mode) {
        CSetBasicDlg dialog(GetSettings());
        CSetBasicDlg::Values values;
        values.threadCount = 7;
        values.displayMode = mode;
        values.folder = QDir(home_->path()).filePath(QStringLiteral("pictures"));
        values.timeoutSeconds = 20;
        dialog.SetValues(values);
        view_->ApplyBasicSettings(dialog);
    }

    // A pointer, because the static suite set-up has no test object to store the folder in; the
    // folder itself is the static inside that function.
    static QTemporaryDir* home_;
    RecordingWindow monitor_;
    QWidget window_;
    CSearchView* view_ = nullptr;
};

QTemporaryDir* SearchViewTest::home_ = nullptr;

TEST_F(SearchViewTest, EnterSearchesTheTrimmedBarAndShowsItsFirstPageWithThumbnails) {
    AlbumTotals totals;
    const std::vector<AlbumRecord> first = AlbumsOfPage(u"风景", 1, &totals);
    ASSERT_EQ(first.size(), 30u);

    // An ideographic space in front, the suffix 吧 and a no-break space behind: both spaces are
    // trimmed, then 吧 is dropped, and 风景 is left in the box and in the history.
    TypeBarNameAndPressEnter(QStringLiteral("\u3000风景吧\u00A0"));
    // The run starts inside the key event, so the view is busy before any further event is
    // processed. Were it not, the next wait would pass without a page having been read.
    EXPECT_TRUE(view_->IsBusy());
    ASSERT_TRUE(WaitForRun());

    EXPECT_EQ(BarNameBox().currentText(), QStringLiteral("风景"));
    EXPECT_EQ(PageField().text(), QStringLiteral("1"));
    ExpectRowsOf(first);
    EXPECT_EQ(TotalsText(),
              QStringLiteral("共%1个相册 【%2】页").arg(totals.albumTotal).arg(totals.pageCount));
    EXPECT_EQ(monitor_.StatusTexts().at(0), u"开始读取数据");
    EXPECT_TRUE(Button("全选").isEnabled());
    EXPECT_TRUE(static_cast<QCheckBox&>(Button("全选")).isChecked());
    ASSERT_TRUE(WaitForThumbnails());
    // Takes the first row's picture as the list's delegate would get it. QIcon::pixmap does not
    // enlarge, so getting 100 by 100 back shows that the cover really has that size to give.
    const QImage thumbnail = List()
                                 .model()
                                 ->index(0, 0)
                                 .data(Qt::DecorationRole)
                                 .value<QIcon>()
                                 .pixmap(100, 100)
                                 .toImage();
    EXPECT_EQ(thumbnail.size(), QSize(100, 100));
    const std::vector<std::u16string> history = GetSettings().barHistory();
    // Searched for anywhere in the history, since other tests add names to the same settings.
    EXPECT_NE(std::find(history.begin(), history.end(), u"风景"), history.end());
    SaveScreenshot(*view_, QStringLiteral("search_view_thumbnails"));
}

// The bar has three pages. The page field is both the place the buttons count from and the place
// the result is shown, so setting it by hand moves the starting point.
TEST_F(SearchViewTest, PagesForwardAndBackWithinTheBarsPages) {
    SearchLandscape();
    const std::vector<AlbumRecord> second = AlbumsOfPage(u"风景", 2);
    const std::vector<AlbumRecord> third = AlbumsOfPage(u"风景", 3);

    Click("下一页");
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(PageField().text(), QStringLiteral("2"));
    ExpectRowsOf(second);

    // From 5 the next page would be 6; the view goes to page 3, the last one, and corrects the
    // field to match.
    PageField().setText(QStringLiteral("5"));
    Click("下一页");
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(PageField().text(), QStringLiteral("3")) << "no page past the last";
    ExpectRowsOf(third);

    // Already on the last page: 3 is read again and the field does not move on to 4.
    Click("下一页");
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(PageField().text(), QStringLiteral("3"));
    ExpectRowsOf(third);

    Click("上一页");
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(PageField().text(), QStringLiteral("2"));
    ExpectRowsOf(second);

    // Enter ignores the page typed here. The totals are noted first, to show that the new search
    // reports the same bar and not something left over from page 3.
    PageField().setText(QStringLiteral("3"));
    const QString totals = TotalsText();
    SearchLandscape();
    EXPECT_EQ(PageField().text(), QStringLiteral("1")) << "a search starts at page 1";
    ExpectRowsOf(AlbumsOfPage(u"风景", 1));
    EXPECT_EQ(TotalsText(), totals);

    // At page 1 there is nothing before it, so the field stays at 1 and does not reach 0.
    Click("上一页");
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(PageField().text(), QStringLiteral("1"));
}

// Neither Enter nor the page button may start a run for a name of spaces. A run begins with a
// status text, so an empty record shows that none started, and no wait is needed. One-key download
// treats an empty name differently; see AnEmptyBarNameIsReadAsItIs.
TEST_F(SearchViewTest, ABlankBarNameReadsNothing) {
    TypeBarNameAndPressEnter(QStringLiteral("   "));
    Click("下一页");
    EXPECT_FALSE(view_->IsBusy());
    EXPECT_TRUE(monitor_.StatusTexts().empty());
    EXPECT_EQ(List().GetItemCount(), 0);
}

TEST_F(SearchViewTest, SwitchesBetweenListAndThumbnailsFromTheBasicSettings) {
    ApplyDisplayMode(1);
    EXPECT_EQ(List().GetView(), CColorListCtrl::View::Report);
    EXPECT_EQ(List().ListMode(), CImageTreeCtrl::kReport);
    EXPECT_EQ(monitor_.threadCount, 7);
    EXPECT_EQ(GetSettings().displayMode(), 1);
    EXPECT_EQ(GetSettings().timeoutSeconds(), 20);
    // Loaded from disk into a separate record, which shows that applying the dialog saves the
    // settings and does not just change them in memory.
    Settings stored;
    ASSERT_TRUE(LoadSettings(stored));
    EXPECT_EQ(stored.displayMode(), 1);
    EXPECT_EQ(stored.threadCount(), 7);
    EXPECT_EQ(stored.folderHistory().at(0),
              QDir(home_->path()).filePath(QStringLiteral("pictures")).toStdU16String());

    SearchLandscape();
    ASSERT_EQ(List().GetItemCount(), 30);
    // Something that must not happen cannot be waited for, so events run for 300 ms to give any
    // cover load the time to show itself.
    QTest::qWait(300);
    EXPECT_EQ(List().GetItemData(0), 0) << "the list view loads no covers";
    SaveScreenshot(*view_, QStringLiteral("search_view_list"));

    ApplyDisplayMode(0);
    EXPECT_EQ(List().GetView(), CColorListCtrl::View::LargeIcon);
    EXPECT_EQ(List().ListMode(), CImageTreeCtrl::kThumbnails);
    ASSERT_TRUE(WaitForThumbnails()) << "switching back loads the missing covers";
    SaveScreenshot(*view_, QStringLiteral("search_view_list_then_thumbnails"));
}

// Downloads must come album by album in row order, each with all its pictures, and one run at a
// time: attempts to start a second one while the first is busy must leave no trace.
TEST_F(SearchViewTest, DownloadHandsEveryPictureOfTheTickedAlbumsOverInOrder) {
    SearchLandscape();
    const std::vector<AlbumRecord> albums = AlbumsOfPage(u"风景", 1);
    // After a search the box is ticked, so this click clears all rows; rows 1 and 2, the second
    // and third albums, are then ticked singly.
    Click("全选");
    for (int row = 0; row < List().GetItemCount(); ++row) {
        ASSERT_FALSE(List().GetCheck(row));
    }
    List().SetCheck(1, true);
    List().SetCheck(2, true);
    SaveScreenshot(*view_, QStringLiteral("search_view_two_ticked"));

    Click("下载");
    EXPECT_FALSE(Button("下载").isEnabled());
    // Three attempts at a second run: the button that is now disabled, the one-key button, and
    // StartOneKey called directly, which no disabled button can hold back.
    Click("下载");
    Click("一键下载");
    view_->StartOneKey();
    ASSERT_TRUE(WaitForRun());

    std::vector<Download> expected = DownloadsOf(albums[1], albums[1].pictureCount);
    const std::vector<Download> third = DownloadsOf(albums[2], albums[2].pictureCount);
    expected.insert(expected.end(), third.begin(), third.end());
    // The two albums have 203 pictures together. Checking the sum keeps the comparison below from
    // passing on two lists that are both empty or cut short.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(3 + 200));
    EXPECT_EQ(monitor_.Downloads(), expected);
    EXPECT_EQ(monitor_.queueStarts, 1) << "a second run was refused";
    // the covers may still be loading: their texts mingle with the run's
    const std::vector<std::u16string> texts = monitor_.StatusTexts();
    // The search for the closing text starts from the last picture's text, so it proves the order
    // as well: the queue is announced as started after everything has been added.
    const auto lastAdded =
        std::find(texts.begin(), texts.end(), u"添加[" + expected.back()[2] + u"]到下载任务队列");
    ASSERT_NE(lastAdded, texts.end());
    EXPECT_NE(std::find(lastAdded, texts.end(), u"添加完成，开始下载"), texts.end());
}

// An empty list still counts as a complete run: nothing is added, yet the queue is started once. A
// one-key run that cannot reach the site, by contrast, starts nothing.
TEST_F(SearchViewTest, DownloadWithNothingTickedStillStartsTheQueue) {
    Click("下载");
    ASSERT_TRUE(WaitForRun());
    EXPECT_TRUE(monitor_.Downloads().empty());
    EXPECT_EQ(monitor_.queueStarts, 1);
    EXPECT_EQ(monitor_.LastStatusText(), u"添加完成，开始下载");
}

TEST_F(SearchViewTest, APageFieldWithoutAPageNumberGetsThePromptAndReadsNothing) {
    SkinnedMessageBox::ScopedRecorder boxes;
    // No number, a negative one, and one above the limit: 10000000 is still accepted, 10000001 is
    // not. Each refusal asks for one message box, which makes three.
    for (const char* typed : {"abc", "-1", "10000001"}) {
        PageField().setText(QString::fromUtf8(typed));
        Click("下一页");
        EXPECT_FALSE(view_->IsBusy()) << typed;
    }
    EXPECT_EQ(boxes.Requests().size(), 3);
    EXPECT_TRUE(monitor_.StatusTexts().empty());
    PageField().setText(QStringLiteral("10000000"));
    // No bar name has been typed in this test. The run can start because a new view already shows
    // 风景; with a blank name the button would do nothing and the check would fail.
    Click("下一页");
    EXPECT_TRUE(view_->IsBusy());
    ASSERT_TRUE(WaitForRun());
    EXPECT_EQ(boxes.Requests().size(), 3);
}

// The search comes first because the names are checked on real rows, and the window must be active
// before keyboard focus can be followed.
TEST_F(SearchViewTest, TabWalksTheControlsInReadingOrderAndEachIsNamed) {
    SearchLandscape();
    window_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    BarNameBox().setFocus();
    const std::vector<QWidget*> order = {
        &Button("浏览"),   &Button("搜索相册"), &Button("一键下载"),
        &Button("上一页"), &PageField(),        &Button("下一页"),
        &Button("全选"),   &Button("下载"),     List().currentView()};
    for (QWidget* expected : order) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        // The key goes to whichever widget holds the focus at that moment, so every step starts
        // where the last one ended, and one wrong stop throws off the steps after it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }

    const auto name = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    // Joins the names of all the labels tied to a widget, so a second, unwanted label makes the
    // text differ just as a missing one does.
    const auto labelledBy = [](QWidget* widget) {
        QString labels;
        for (const auto& [label, relation] :
             QAccessible::queryAccessibleInterface(widget)->relations(QAccessible::Label)) {
            labels += label->text(QAccessible::Name);
        }
        return labels;
    };
    EXPECT_EQ(labelledBy(&BarNameBox()), QStringLiteral("贴吧名称"));
    EXPECT_EQ(labelledBy(&PageField()), QStringLiteral("当前第"));
    EXPECT_EQ(name(&PageField()), QStringLiteral("当前第"));
    EXPECT_EQ(name(&Button("下载")), QStringLiteral("下载"));
    EXPECT_EQ(name(&Button("全选")), QStringLiteral("全选"));
    EXPECT_EQ(name(List().currentView()), QStringLiteral("相册列表"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(List().currentView());
    ASSERT_GT(list->childCount(), 0);
    // The list's accessible children may include more than the rows, so it is enough that one of
    // them carries the first row's label.
    bool rowNamed = false;
    for (int child = 0; child < list->childCount(); ++child) {
        rowNamed = rowNamed || list->child(child)->text(QAccessible::Name) ==
                                   List().GetItemText(0, CImageTreeCtrl::kName);
    }
    EXPECT_TRUE(rowNamed) << "a thumbnail is named by its label";
}

// Closes the view while its run is blocked in a call to the window's thread, the very thread that
// deletes the view. A destructor that only waited for the run to end would hang here: the run
// waits for the window and the window for the run.
TEST_F(SearchViewTest, ClosingWhileADownloadRunWaitsForTheWindowStopsTheRun) {
    SearchLandscape();
    // Both are atomic because the callback runs on the run's thread while the test reads and sets
    // them on its own.
    std::atomic<int> handed{0};
    std::atomic<bool> closing{false};
    // Every picture waits for the window; from the second on, until the view is closing. Were
    // the later ones let through, the events the wait below processes could hand over every
    // picture before the close on a loaded machine.
    monitor_.onAddDownload = [&] {
        const bool first = ++handed == 1;
        do {
            // The empty call returns once the window's thread has handled it. Blocking like this
            // works only from another thread; made on the window's own thread it would deadlock.
            QMetaObject::invokeMethod(
                &window_, [] {}, Qt::BlockingQueuedConnection);
        } while (!first && !closing);
    };
    Click("下载");
    ASSERT_TRUE(WaitUntil([&] { return handed > 1; }, kViewWait, ProcessEvents));
    // Must come before the delete. Picture 1 passed after one round trip, but picture 2 keeps
    // looping until this is set, and the run could not end before that.
    closing = true;
    delete view_;
    view_ = nullptr;
    // Far fewer pictures than this can have been handed over, since the second was still held when
    // closing began. The queue is not started for a run that was cut off.
    EXPECT_LT(handed, 450) << "the run ends at the next picture";
    EXPECT_EQ(monitor_.queueStarts, 0);
}

// Replaces the view with one whose catalogue gets fixed data: one category with one entry and a
// single page of two bars. Picking 山水吧 must put 山水 into the box, without the suffix, and leave the
// search to the user.
TEST_F(SearchViewTest, TheCatalogueHandsItsBarToTheBarNameWithoutReadingAPage) {
    delete view_;
    CatalogSource source;
    source.loadCategories = [] {
        return std::vector<CatalogCategory>{{u"旅游", 3, u"lvyou", {{u"风景", 301, 1}}}};
    };
    source.fetchBarListPage = [](const CatalogCategory&, const CatalogSubCategory&, std::int32_t) {
        return BarListPage{{u"山水吧", u"城市"}, 1};
    };
    view_ = new CSearchView(&window_, source);
    view_->SetWindow(&monitor_, &monitor_);
    view_->show();

    // the dialog runs modally: a timer plays the user inside it
    CCatalogDlg& dialog = view_->CatalogDialog();
    QTimer user;
    bool asked = false;
    // The dialog is the context object, so the connection ends with it. Ticks that come while the
    // dialog is hidden, still reading or without categories do nothing; the first useful one asks
    // for the bars, a later one picks the first.
    QObject::connect(&user, &QTimer::timeout, &dialog, [&] {
        auto* bars = dialog.findChild<QListWidget*>();
        if (!dialog.isVisible() || dialog.IsReading() ||
            dialog.findChild<QComboBox*>()->count() == 0) {
            return;
        }
        // The flag keeps later ticks from pressing the button again, which would start the reading
        // over instead of letting the list be used.
        if (!asked) {
            for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
                if (button->text() == QStringLiteral("查询")) {
                    button->click();
                    asked = true;
                }
            }
        } else if (bars->count() > 0) {
            emit bars->itemDoubleClicked(bars->item(0));
        }
    });
    user.start(20);
    // Returns only after the dialog has closed, so the timer has to be running by now; started
    // afterwards, it would never get to act.
    Click("浏览");
    user.stop();

    EXPECT_EQ(BarNameBox().currentText(), QStringLiteral("山水"));
    EXPECT_FALSE(view_->IsBusy());
    EXPECT_TRUE(monitor_.StatusTexts().empty()) << "no page is read";
}

// Covers two failures: a site that cannot be connected to while the catalogue loads its
// categories, and a bar list that gets no answer although the categories are there. Each must add
// exactly one message.
TEST_F(SearchViewTest, WithTheSiteUnreachableTheCatalogueSaysSoAndStaysEmpty) {
    delete view_;
    // Set before the new view exists, so whatever its catalogue reads goes to the closed port.
    OverrideSiteUrlsForTesting(ClosedSite(), Site().ImageUrl());
    view_ = new CSearchView(&window_);
    view_->SetWindow(&monitor_, &monitor_);
    view_->show();
    CCatalogDlg& dialog = view_->CatalogDialog();
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, &dialog, [&] {
        // Waits for a status text as well as for the end of the reading, because closing the
        // dialog sooner could leave the message unsaid and the count below at 0.
        if (dialog.isVisible() && !dialog.IsReading() && !monitor_.StatusTexts().empty()) {
            dialog.reject();
        }
    });
    user.start(20);
    Click("浏览");
    user.stop();
    OverrideSiteUrlsForTesting(Site().ForumUrl(), Site().ImageUrl());
    // Counts over the whole record. monitor_ serves both views of this test, so the count goes
    // from 1 to 2 and is not reset in between.
    const auto unreachable = [this] {
        const std::vector<std::u16string> texts = monitor_.StatusTexts();
        return std::count(texts.begin(), texts.end(), u"无法连接站点");
    };
    EXPECT_EQ(unreachable(), 1);
    EXPECT_EQ(dialog.findChild<QComboBox*>()->count(), 0) << "the lists stay empty, as described";

    // a bar list the site does not answer: its page count is the page asked for, as described
    delete view_;
    CatalogSource source;
    source.loadCategories = [] {
        return std::vector<CatalogCategory>{{u"旅游", 3, u"lvyou", {{u"风景", 301, 1}}}};
    };
    source.fetchBarListPage = [](const CatalogCategory&, const CatalogSubCategory&,
                                 std::int32_t page) {
        return BarListPage{{}, page, false};
    };
    view_ = new CSearchView(&window_, source);
    view_->SetWindow(&monitor_, &monitor_);
    view_->show();
    CCatalogDlg& again = view_->CatalogDialog();
    bool asked = false;
    // The timer is used again. Its connection to the first dialog is tied to that dialog's life,
    // so this handler deals with the new dialog alone.
    QObject::connect(&user, &QTimer::timeout, &again, [&] {
        if (!again.isVisible() || again.IsReading() ||
            again.findChild<QComboBox*>()->count() == 0) {
            return;
        }
        if (!asked) {
            asked = true;
            QTest::keyClick(again.findChild<QPushButton*>(QStringLiteral("queryButton")),
                            Qt::Key_Space);
        } else {
            SaveScreenshot(again, QStringLiteral("catalogue_site_unreachable"));
            again.reject();
        }
    });
    user.start(20);
    Click("浏览");
    user.stop();
    EXPECT_EQ(unreachable(), 2);
    // Page 1 was asked for and the source returned that number as the count, so the dialog shows
    // one page although it has no bars.
    EXPECT_EQ(again.PageCount(), 1);
}

TEST_F(SearchViewTest, TheBarNameListOffersTheRememberedBarsMostRecentFirst) {
    SearchLandscape();
    TypeBarNameAndPressEnter(QStringLiteral("动漫"));
    ASSERT_TRUE(WaitForRun());
    // A second view fills its list when it is built, after both searches. It is a local child of
    // window_ and goes at the end of the test, before the window, so it is not deleted twice.
    CSearchView another(&window_);
    auto* names = another.findChild<QComboBox*>();
    QStringList expected;
    for (const std::u16string& name : GetSettings().barHistory()) {
        // The history can hold empty entries, which the box does not offer, so they are left out
        // here too; the order is kept, since it is what the test compares.
        if (!name.empty()) {
            expected << QString::fromStdU16String(name);
        }
    }
    ASSERT_TRUE(expected.contains(QStringLiteral("动漫")));
    QStringList shown;
    for (int i = 0; i < names->count(); ++i) {
        shown << names->itemText(i);
    }
    EXPECT_EQ(shown, expected);
    // No entry is selected: the name shown is text in the editor, not the choice of the most
    // recent bar, which here is 动漫.
    EXPECT_EQ(names->currentIndex(), -1);
    EXPECT_EQ(names->currentText(), QStringLiteral("风景"));
}

// Adds the way through the one-key popup to the fixture. The recorder is new for each test and
// StartOneKey expects exactly one queue start, so it can be called once per test.
class OneKeyTest : public SearchViewTest {
protected:
    void StartOneKey(const QString& bar, int count) {
        BarNameBox().lineEdit()->setText(bar);
        Click("一键下载");
        COneKeyParamDlg& popup = view_->OneKeyPopup();
        ASSERT_TRUE(WaitUntil([&] { return popup.isVisible(); }, kViewWait, ProcessEvents));
        QWidget& oneKey = Button("一键下载");
        const QPoint corner = oneKey.mapToGlobal(QPoint(oneKey.width(), oneKey.height()));
        // QRect::topRight() is the last pixel inside, hence the added 1. A popup at x = 100 with a
        // width of 200 has topRight at 299, and 300 is where the button's right edge must be.
        EXPECT_EQ(popup.geometry().topRight() + QPoint(1, 0), corner) << "under the button";
        popup.findChild<QLineEdit*>()->setText(QString::number(count));
        for (QPushButton* button : popup.findChildren<QPushButton*>()) {
            if (button->text() == QStringLiteral("开始")) {
                QTest::mouseClick(button, Qt::LeftButton);
            }
        }
        // The popup closes within the click itself, before the run has finished, so this is
        // checked without a wait.
        EXPECT_FALSE(popup.isVisible());
        ASSERT_TRUE(WaitForRun());
        ASSERT_EQ(monitor_.queueStarts, 1);
    }
};

// The first album alone can supply 60 pictures, so the run stops inside it. One-key download
// leaves the album list untouched, which therefore stays empty.
TEST_F(OneKeyTest, SixtyPicturesComeFromTheFirstAlbumOn) {
    const std::vector<AlbumRecord> albums = AlbumsOfPage(u"风景", 1);
    StartOneKey(QStringLiteral("风景"), 60);
    EXPECT_EQ(monitor_.Downloads(), DownloadsOf(albums[0], 60));
    EXPECT_EQ(List().GetItemCount(), 0);
    const std::vector<std::u16string> texts = monitor_.StatusTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"添加完成，开始下载"), texts.end());
    SaveScreenshot(*view_, QStringLiteral("search_view_one_key"));
}

// The name is refused on both routes, Enter and the one-key popup, with the same message. The
// character takes two UTF-16 units in a QString, so the message has to join them to name U+1F600
// and not one half.
TEST_F(OneKeyTest, ABarNameTheSiteCannotTakeIsRefusedWhereItIsTypedNamingTheCharacter) {
    const std::vector<std::u16string> history = GetSettings().barHistory();
    const QString refusal =
        QStringLiteral("贴吧名称中的字符“\U0001F600”（U+1F600）无法发送给站点，请去掉它。");
    SkinnedMessageBox::ScopedRecorder boxes;
    TypeBarNameAndPressEnter(QStringLiteral("猫\U0001F600"));
    EXPECT_EQ(boxes.Texts(), QStringList{refusal});
    SaveScreenshot(*view_, QStringLiteral("bar_name_refused"));

    // Emptied so that the second route is shown to ask for exactly one box of its own.
    boxes.Clear();
    // The spaces around the name show what a refusal leaves alone: the message is the same as
    // without them, yet the field is not trimmed, as the last check confirms.
    BarNameBox().lineEdit()->setText(QStringLiteral(" 猫\U0001F600 "));
    Click("一键下载");
    COneKeyParamDlg& popup = view_->OneKeyPopup();
    ASSERT_TRUE(WaitUntil([&] { return popup.isVisible(); }, kViewWait, ProcessEvents));
    QTest::keyClick(popup.findChild<QPushButton*>(QStringLiteral("startButton")), Qt::Key_Space);
    EXPECT_EQ(boxes.Texts(), QStringList{refusal});

    EXPECT_FALSE(view_->IsBusy());
    EXPECT_TRUE(monitor_.StatusTexts().empty()) << "no page was read";
    EXPECT_EQ(monitor_.queueStarts, 0);
    EXPECT_EQ(GetSettings().barHistory(), history) << "the name was not remembered";
    EXPECT_EQ(BarNameBox().currentText(), QStringLiteral(" 猫\U0001F600 ")) << "kept to be mended";
}

TEST_F(OneKeyTest, WithTheSiteUnreachableNothingStartsAndTheStatusLineSaysSo) {
    OverrideSiteUrlsForTesting(ClosedSite(), Site().ImageUrl());
    BarNameBox().lineEdit()->setText(QStringLiteral("风景"));
    Click("一键下载");
    COneKeyParamDlg& popup = view_->OneKeyPopup();
    ASSERT_TRUE(WaitUntil([&] { return popup.isVisible(); }, kViewWait, ProcessEvents));
    auto* start = popup.findChild<QPushButton*>(QStringLiteral("startButton"));
    // Presses the button as assistive software would. The effect may come only after further
    // events, so the popup's closing is waited for and not expected at once.
    QAccessible::queryAccessibleInterface(start)->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(WaitUntil([&] { return !popup.isVisible(); }, kViewWait, ProcessEvents));
    ASSERT_TRUE(WaitForRun());
    // The message can arrive after the view has stopped being busy, so it gets a wait of its own.
    ASSERT_TRUE(WaitUntil([this] { return monitor_.LastStatusText() == u"无法连接站点"; },
                          kViewWait, ProcessEvents));
    OverrideSiteUrlsForTesting(Site().ForumUrl(), Site().ImageUrl());
    EXPECT_TRUE(monitor_.Downloads().empty());
    EXPECT_EQ(monitor_.queueStarts, 0) << "nothing was queued, so nothing is started";
    EXPECT_EQ(List().GetItemCount(), 0);
    SaveScreenshot(*view_, QStringLiteral("one_key_site_unreachable"));
}

// 100000 is more than the bar holds, so the run must go through both pages and end when the albums
// do. The expected list is built the same way: page 1, then page 2, each album in full.
TEST_F(OneKeyTest, MorePicturesThanTheBarHasQueueEveryAlbumOfEveryPage) {
    AlbumTotals totals;
    std::vector<AlbumRecord> albums = AlbumsOfPage(u"动漫", 1, &totals);
    ASSERT_EQ(totals.pageCount, 2);
    const std::vector<AlbumRecord> second = AlbumsOfPage(u"动漫", 2);
    albums.insert(albums.end(), second.begin(), second.end());
    std::vector<Download> expected;
    for (const AlbumRecord& album : albums) {
        const std::vector<Download> pictures = DownloadsOf(album, album.pictureCount);
        expected.insert(expected.end(), pictures.begin(), pictures.end());
    }

    StartOneKey(QStringLiteral("动漫"), 100000);
    EXPECT_EQ(monitor_.Downloads(), expected);
    EXPECT_EQ(TotalsText(), QStringLiteral("共%1个相册 【2】页").arg(totals.albumTotal));
}

// An album page in the site's markup; albums get ids from 1 and the given picture count.
std::string AlbumPageReply(const std::string& albumTotal, int albums, int pictures) {
    // The total is passed as text and put in unchanged, so a test can send numbers that do not fit
    // an int. No length is given in the header; the body ends when the connection closes.
    std::string page =
        "HTTP/1.0 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n\r\n"
        "<span class=\"catalog_a_amount\">(" +
        albumTotal + ")</span><div class=\"picture_amount_total\">共有图片 9 张</div>";
    for (int id = 1; id <= albums; ++id) {
        page +=
            "<a class=\"grbm_ele_a grbm_ele_big\" hidefocus=\"true\" target=\"_blank\" "
            "href=\"/p/" +
            std::to_string(id) + "\"><img src=\"http://img.test/forum/c" + std::to_string(id) +
            ".jpg\"></a><span class=\"grbm_ele_pic_amount \">" + std::to_string(pictures) +
            "</span><a title=\"t" + std::to_string(id) + "\">";
    }
    return page;
}

std::string PictureListReply(int pictures) {
    std::string json =
        "HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n"
        "{\"data\":{\"pic_list\":[";
    for (int i = 1; i <= pictures; ++i) {
        json += "{\"pic_id\":\"p" + std::to_string(i) +
                "\",\"descr\":\"d\",\"murl\":\"m\",\"purl\":\"u\"},";
    }
    // The last entry is followed by a comma too, so the reader of picture lists has to put up with
    // one before the closing bracket.
    return json + "]}}";
}

// The total promises far more pages than exist, so the run cannot go by it. Page 1 has one album,
// its picture list follows, and page 2 has no albums: that ends the run after three requests, well
// short of the 100000 pictures asked for.
TEST_F(OneKeyTest, AnAbsurdAlbumTotalEndsAtTheFirstPageWithoutAlbums) {
    ScriptedServer forum;
    forum.AddReply(ScriptedServer::Whole(AlbumPageReply("99999999999", 1, 3)));
    forum.AddReply(ScriptedServer::Whole(PictureListReply(3)));
    forum.AddReply(ScriptedServer::Whole(AlbumPageReply("99999999999", 0, 0)));
    OverrideSiteUrlsForTesting(forum.BaseUrlText(), u"http://img.test");

    StartOneKey(QStringLiteral("风景"), 100000);
    OverrideSiteUrlsForTesting(Site().ForumUrl(), Site().ImageUrl());

    EXPECT_EQ(monitor_.Downloads().size(), 3u);
    const std::vector<std::string> requests = forum.Requests();
    ASSERT_EQ(requests.size(), 3u);
    // The space after the 2 is where the address ends in the request line; it keeps page 20 or 21
    // from matching.
    EXPECT_NE(requests[2].find("&pn=2 "), std::string::npos) << requests[2];
}

// The proof is that the delete returns: a destructor that hung or let the run touch the deleted
// view would stop the program here. The busy check makes sure there is a run to interrupt.
TEST_F(SearchViewTest, ClosingDuringAPageReadStopsTheRun) {
    TypeBarNameAndPressEnter(QStringLiteral("风景"));
    ASSERT_TRUE(view_->IsBusy());
    delete view_;
    view_ = nullptr;
    SUCCEED();
}

// Unlike the search, one-key download sends an empty name to the site. The answer has no albums,
// yet the run counts as complete and the queue is started, as StartOneKey checks.
TEST_F(OneKeyTest, AnEmptyBarNameIsReadAsItIs) {
    StartOneKey(QString(), 60);
    EXPECT_TRUE(monitor_.Downloads().empty());
    EXPECT_EQ(TotalsText(), QStringLiteral("共0个相册 【0】页"));
}

TEST_F(SearchViewTest, SelectAllSetsEveryRowHoweverTheBoxIsChanged) {
    SearchLandscape();
    ASSERT_EQ(List().RowCount(), 30);
    auto& selectAll = static_cast<QCheckBox&>(Button("全选"));
    const auto ticked = [this] {
        int count = 0;
        for (int row = 0; row < List().RowCount(); ++row) {
            // GetCheck gives true or false, which adds 1 or 0.
            count += List().GetCheck(row);
        }
        return count;
    };
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&selectAll);
    ASSERT_NE(box->actionInterface(), nullptr);
    // Toggles the box with neither mouse nor key, so the rows follow only if the view reacts to
    // the change of state and not to a click. The count goes from 30 to 0 here, then back to 30
    // with Space.
    box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(selectAll.isChecked());
    EXPECT_EQ(ticked(), 0);

    selectAll.setFocus(Qt::TabFocusReason);
    QTest::keyClick(&selectAll, Qt::Key_Space);
    EXPECT_TRUE(selectAll.isChecked());
    EXPECT_EQ(ticked(), 30);

    QAbstractItemView* rows = List().currentView();
    rows->setFocus(Qt::TabFocusReason);
    // Space acts on the current row, so row 4, the fifth, is made current first. Clearing its box
    // alone leaves 29.
    rows->setCurrentIndex(List().model()->index(4, 0));
    QTest::keyClick(rows, Qt::Key_Space);
    EXPECT_FALSE(List().GetCheck(4)) << "Space on a row ticks it as a click on its box does";
    EXPECT_EQ(ticked(), 29);
}

// Three outcomes with a text each: no connection, an error answer, and a readable page with no
// albums. Only the last one changes the totals, since only there was a page really read.
TEST_F(SearchViewTest, APageThatCannotBeReadOrABarWithoutAlbumsSaysSo) {
    SearchLandscape();
    const QString totals = TotalsText();
    // The run says its outcome after it has looked for missing covers, which asks the window:
    // the wait keeps the window's events going, as the program's event loop does.
    const auto said = [this](const char16_t* text) {
        return WaitUntil(
            [this, text] {
                const std::vector<std::u16string> texts = monitor_.StatusTexts();
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            },
            kViewWait, ProcessEvents);
    };
    OverrideSiteUrlsForTesting(ClosedSite(), Site().ImageUrl());
    TypeBarNameAndPressEnter(QStringLiteral("风景"));
    ASSERT_TRUE(WaitForRun());
    EXPECT_TRUE(said(u"无法连接站点"));
    EXPECT_EQ(TotalsText(), totals) << "the totals of the last page read stay";
    // The old rows are gone although nothing replaced them, so albums of an earlier page cannot be
    // mistaken for the result of this search.
    EXPECT_EQ(List().RowCount(), 0);

    ScriptedServer forum;
    forum.AddReply(ScriptedServer::Whole(
        "HTTP/1.0 503 Service Unavailable\r\nContent-Type: text/html\r\n\r\n<html>busy</html>"));
    OverrideSiteUrlsForTesting(forum.BaseUrlText(), Site().ImageUrl());
    TypeBarNameAndPressEnter(QStringLiteral("风景"));
    ASSERT_TRUE(WaitForRun());
    EXPECT_TRUE(said(u"无法读取相册页"));
    EXPECT_EQ(TotalsText(), totals);

    // The same server goes on to its next reply, so the address set above still holds for this
    // third search.
    forum.AddReply(ScriptedServer::Whole(AlbumPageReply("0", 0, 0)));
    TypeBarNameAndPressEnter(QStringLiteral("风景"));
    ASSERT_TRUE(WaitForRun());
    OverrideSiteUrlsForTesting(Site().ForumUrl(), Site().ImageUrl());
    EXPECT_TRUE(said(u"该贴吧没有相册"));
    EXPECT_EQ(TotalsText(), QStringLiteral("共0个相册 【0】页"));
}

}  // namespace
