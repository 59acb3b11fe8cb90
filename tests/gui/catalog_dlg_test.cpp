/*
 * Drives the catalogue dialog with simulated clicks and keys and checks its lists, page box,
 * chosen bar and result. One fixture reads the sample site through a source that counts the reads;
 * the other answers from values the test sets. Reads go on after the click that starts them, so
 * the driver waits for IsReading to turn false after a gesture before a test looks at the
 * controls. The categories come only some time after opening, so tests wait for them before they
 * use the lists.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "dialog_checks.h"
#include "site/catalog_page.h"
#include "skin/norm_button.h"
#include "skin/skinned_message_box.h"
#include "support/gate.h"
#include "support/sample_site_suite.h"
#include "views/catalog_dlg.h"

namespace {

constexpr int kReadTimeoutMs = 10000;

// Passes the reads through to another source and notes each one.
class CountingSource {
public:
    explicit CountingSource(CatalogSource inner) : inner_(std::move(inner)) {}

    // The returned functions point to this object, so it must outlive the dialog that receives
    // them.
    CatalogSource Source() {
        return {[this] {
                    // Counted before the read is passed on, so a read that fails or is still
                    // running counts too.
                    ++categoryReads_;
                    return inner_.loadCategories();
                },
                [this](const CatalogCategory& category, const CatalogSubCategory& sub,
                       std::int32_t page) {
                    {
                        // The lock covers only the note and is released before the read, so
                        // Pages() never waits for a slow page.
                        std::lock_guard lock(mutex_);
                        pages_.push_back({sub.id, page});
                    }
                    return inner_.fetchBarListPage(category, sub, page);
                }};
    }

    int CategoryReads() const { return categoryReads_; }
    // (sub-category id, page) of every bar list read.
    std::vector<std::pair<int, int>> Pages() const {
        // Returns a copy made under the lock, which the test can compare while reads go on.
        std::lock_guard lock(mutex_);
        return pages_;
    }

private:
    CatalogSource inner_;
    std::atomic<int> categoryReads_{0};
    mutable std::mutex mutex_;
    std::vector<std::pair<int, int>> pages_;
};

// The dialog's controls and the user's gestures on them.
class CatalogDialogDriver {
public:
    explicit CatalogDialogDriver(CCatalogDlg& dialog) : dialog_(dialog) {}

    // Gives null when the dialog has no child of this type with this object name.
    template <typename T>
    T* Find(const char* name) {
        return dialog_.findChild<T*>(QString::fromLatin1(name));
    }
    QComboBox* Categories() { return Find<QComboBox>("categoryList"); }
    QComboBox* SubCategories() { return Find<QComboBox>("subCategoryList"); }
    QListWidget* Bars() { return Find<QListWidget>("barList"); }
    QLineEdit* PageBox() { return Find<QLineEdit>("pageEdit"); }
    QString PageCountText() { return Find<QLabel>("pageCountLabel")->text(); }

    void Open() {
        dialog_.show();
        // A failed assertion leaves only this helper; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog_));
    }
    void WaitForCategories() {
        // An empty answer would never meet this condition, so a test of that case has to wait for
        // the read counter instead.
        QTRY_VERIFY_WITH_TIMEOUT(Categories()->count() > 0 && !dialog_.IsReading(), kReadTimeoutMs);
    }
    // Returns only when the read the button may have started is over. A test that wants to look at
    // the dialog during a read must click the button directly.
    void Press(const char* button) {
        QTest::mouseClick(Find<CNormButton>(button), Qt::LeftButton);
        WaitForRead();
    }
    void WaitForRead() { QTRY_VERIFY_WITH_TIMEOUT(!dialog_.IsReading(), kReadTimeoutMs); }
    // Moves the drop-down list one entry down from the keyboard, as a user picks.
    void PickNext(QComboBox* list) {
        list->setFocus();
        // The key changes the selection itself, and that change may start a read, just as a button
        // does.
        QTest::keyClick(list, Qt::Key_Down);
        WaitForRead();
    }
    QStringList BarNames() {
        QStringList names;
        for (int row = 0; row < Bars()->count(); ++row) {
            names.append(Bars()->item(row)->text());
        }
        return names;
    }
    // The position is in the viewport's coordinates, which is why clicks on bars are sent to the
    // viewport and not to the list.
    QPoint ItemCentre(int row) { return Bars()->visualItemRect(Bars()->item(row)).center(); }
    void ClickBar(int row) {
        QTest::mouseClick(Bars()->viewport(), Qt::LeftButton, {}, ItemCentre(row));
    }

private:
    CCatalogDlg& dialog_;
};

class CatalogDialogTest : public SampleSiteSuite<dialog_checks::StyledDialogTest> {
protected:
    // The order matters: the dialog is built from the source and the driver from the dialog, and
    // they are destroyed in reverse.
    CountingSource source_{CatalogSource::Site()};
    CCatalogDlg dialog_{source_.Source()};
    CatalogDialogDriver driver_{dialog_};
};

TEST_F(CatalogDialogTest, ShowsTheCategoriesASecondAfterOpening) {
    QElapsedTimer clock;
    // Started before the dialog opens, so the time measured is never shorter than the dialog's own
    // delay.
    clock.start();
    driver_.Open();
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("查找贴吧"));
    EXPECT_EQ(driver_.Categories()->count(), 0);
    EXPECT_EQ(driver_.PageBox()->text(), QStringLiteral("1"));
    EXPECT_TRUE(driver_.PageCountText().isEmpty());
    QTest::qWait(500);
    // Half a second in, nothing has been read: the read belongs to the delay and not to the
    // opening.
    EXPECT_EQ(source_.CategoryReads(), 0);
    driver_.WaitForCategories();
    // a coarse one-second timer may fire up to 5 % early
    EXPECT_GE(clock.elapsed(), 950);
    EXPECT_EQ(source_.CategoryReads(), 1);

    // Read straight from the site, past the counting source, so the expected values do not add to
    // the counts.
    const std::vector<CatalogCategory> expected = LoadCatalogCategories().value();
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(driver_.Categories()->count(), static_cast<int>(expected.size()));
    for (int i = 0; i < driver_.Categories()->count(); ++i) {
        EXPECT_EQ(driver_.Categories()->itemText(i).toStdU16String(), expected[i].name);
    }
    EXPECT_EQ(driver_.Categories()->currentIndex(), 0);
    // The first category is selected without any gesture and fills the second list.
    ASSERT_EQ(driver_.SubCategories()->count(), static_cast<int>(expected[0].subCategories.size()));
    EXPECT_EQ(driver_.SubCategories()->currentText().toStdU16String(),
              expected[0].subCategories[0].name);
    EXPECT_EQ(driver_.Bars()->count(), 0);
    // Filling the lists does not yet ask for bars; that takes the query button or a new selection.
    EXPECT_TRUE(source_.Pages().empty());
    dialog_checks::ExpectEveryControlNamed(dialog_);
}

TEST_F(CatalogDialogTest, TurnsThePagesOfASubCategory) {
    driver_.Open();
    driver_.WaitForCategories();
    const std::vector<CatalogCategory> categories = LoadCatalogCategories().value();
    const CatalogSubCategory& first = categories[0].subCategories[0];
    const BarListPage page1 = FetchBarListPage(categories[0], first, 1);
    // With a single page, turning pages would show nothing.
    ASSERT_GT(page1.totalPages, 1);
    const int last = page1.totalPages;

    driver_.Press("queryButton");
    EXPECT_EQ(driver_.BarNames().size(), static_cast<int>(page1.barNames.size()));
    EXPECT_EQ(driver_.BarNames().first().toStdU16String(), page1.barNames.front());
    EXPECT_EQ(driver_.PageCountText(), QStringLiteral("共【%1】页").arg(last));
    SaveScreenshot(dialog_, QStringLiteral("catalog_dialog"));

    // Going back from page 1 stays on page 1 but still reads it, which is the second entry in the
    // list of reads below.
    driver_.Press("previousButton");
    // The step starts from the number typed in the box, not from the page shown. Next after 7
    // gives 8, or the last page if there are fewer: with 5 pages it gives 5.
    driver_.PageBox()->setText(QStringLiteral("7"));
    driver_.Press("nextButton");
    EXPECT_EQ(driver_.PageBox()->text(), QString::number(std::min(8, last)));
    // Next on the last page does not go past it but reads it once more.
    driver_.PageBox()->setText(QString::number(last));
    driver_.Press("nextButton");
    const BarListPage lastPage = FetchBarListPage(categories[0], first, last);
    EXPECT_EQ(driver_.BarNames().size(), static_cast<int>(lastPage.barNames.size()));

    // In order: the query, previous on page 1, next from 7, and next on the last page.
    std::vector<std::pair<int, int>> expected = {
        {first.id, 1}, {first.id, 1}, {first.id, std::min(8, last)}, {first.id, last}};
    EXPECT_EQ(source_.Pages(), expected);

    // A new sub-category reads its first page without the query button, and the page box returns
    // to 1.
    driver_.PickNext(driver_.SubCategories());
    const CatalogSubCategory& second = categories[0].subCategories[1];
    EXPECT_EQ(source_.Pages().back(), std::make_pair(static_cast<int>(second.id), 1));
    EXPECT_EQ(driver_.PageBox()->text(), QStringLiteral("1"));

    // A new category selects its own first sub-category, and the read that follows is for that
    // one.
    driver_.PickNext(driver_.Categories());
    EXPECT_EQ(driver_.SubCategories()->currentText().toStdU16String(),
              categories[1].subCategories[0].name);
    EXPECT_EQ(source_.Pages().back(),
              std::make_pair(static_cast<int>(categories[1].subCategories[0].id), 1));
}

TEST_F(CatalogDialogTest, ChoosesByClickAndClosesOnDoubleClick) {
    driver_.Open();
    driver_.WaitForCategories();
    driver_.Press("queryButton");
    ASSERT_GE(driver_.Bars()->count(), 3);

    driver_.ClickBar(1);
    EXPECT_EQ(QString::fromStdU16String(dialog_.ChosenBarName()), driver_.Bars()->item(1)->text());
    const QRect lastItem =
        driver_.Bars()->visualItemRect(driver_.Bars()->item(driver_.Bars()->count() - 1));
    // Clicks near the bottom right corner, where no bar lies; the earlier choice must remain.
    QTest::mouseClick(
        driver_.Bars()->viewport(), Qt::LeftButton, {},
        QPoint(driver_.Bars()->viewport()->width() - 3, driver_.Bars()->viewport()->height() - 3));
    // If the last bar reached into the corner, the click above would not have tested empty space.
    ASSERT_FALSE(lastItem.contains(driver_.Bars()->viewport()->rect().bottomRight()));
    EXPECT_EQ(QString::fromStdU16String(dialog_.ChosenBarName()), driver_.Bars()->item(1)->text());

    // a double click: the first click, then the second press the window system reports as one
    driver_.ClickBar(2);
    QTest::mouseDClick(driver_.Bars()->viewport(), Qt::LeftButton, {}, driver_.ItemCentre(2));
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog_.isVisible());
    // Bar 2 differs from the bar chosen before, so the double click must have made the choice as
    // well as closed the dialog.
    EXPECT_EQ(QString::fromStdU16String(dialog_.ChosenBarName()), driver_.Bars()->item(2)->text());
}

TEST_F(CatalogDialogTest, ChoosesFromTheKeyboard) {
    driver_.Open();
    dialog_.activateWindow();
    // A widget gets the keyboard focus only in an active window, so activation comes before
    // setFocus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    driver_.WaitForCategories();
    driver_.Press("queryButton");
    driver_.Bars()->setFocus();
    // Which bar the key leads to depends on the layout of the list, so the checks below compare
    // with the current item and not with a fixed row.
    QTest::keyClick(driver_.Bars(), Qt::Key_Right);
    QTest::keyClick(driver_.Bars(), Qt::Key_Return);
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    ASSERT_NE(driver_.Bars()->currentItem(), nullptr);
    EXPECT_EQ(QString::fromStdU16String(dialog_.ChosenBarName()),
              driver_.Bars()->currentItem()->text());
}

TEST_F(CatalogDialogTest, OkWithoutAChoiceAsksForABar) {
    // Must exist before the click, so that the message is recorded and no box is left waiting for
    // an answer.
    SkinnedMessageBox::ScopedRecorder boxes;
    driver_.Open();
    driver_.WaitForCategories();
    driver_.Press("okButton");
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].text, QStringLiteral("请选择贴吧"));
    EXPECT_TRUE(boxes.Requests()[0].caption.isEmpty());
    EXPECT_EQ(boxes.Requests()[0].buttons, QMessageBox::Ok);
    EXPECT_TRUE(dialog_.isVisible());
}

TEST_F(CatalogDialogTest, ReopeningKeepsTheCategoriesPageAndChoice) {
    driver_.Open();
    driver_.WaitForCategories();
    driver_.Press("queryButton");
    driver_.PageBox()->setText(QStringLiteral("2"));
    driver_.Press("nextButton");
    driver_.ClickBar(0);
    const std::u16string chosen = dialog_.ChosenBarName();
    ASSERT_FALSE(chosen.empty());
    driver_.Press("cancelButton");
    EXPECT_EQ(dialog_.result(), QDialog::Rejected);
    // Cancel sets the result to rejected but leaves the chosen bar as it was.
    EXPECT_EQ(dialog_.ChosenBarName(), chosen);

    driver_.Open();
    // Next went from the typed 2 to page 3, and the box still shows that number after closing and
    // opening.
    EXPECT_EQ(driver_.PageBox()->text(), QStringLiteral("3"));
    // The bars are emptied on opening, unlike the categories, which are kept and not read a second
    // time.
    EXPECT_EQ(driver_.Bars()->count(), 0);
    driver_.WaitForCategories();
    EXPECT_EQ(source_.CategoryReads(), 1);
    EXPECT_EQ(driver_.Categories()->currentIndex(), 0);
    EXPECT_EQ(driver_.SubCategories()->currentIndex(), 0);
    EXPECT_EQ(driver_.Bars()->count(), 0);

    SkinnedMessageBox::ScopedRecorder boxes;
    // No bar is listed now, yet the choice kept from the first opening is enough for OK.
    driver_.Press("okButton");
    EXPECT_TRUE(boxes.Requests().isEmpty());
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
    EXPECT_EQ(dialog_.ChosenBarName(), chosen);
}

// Catalogue answers made up by the test, for the cases the sample forum does not show.
class CatalogDialogLogicTest : public dialog_checks::StyledDialogTest {
protected:
    // The answers are looked up at the time of each read, so a test can change them after the
    // dialog is built. They have no lock, so a change must wait until no read is running.
    CatalogSource Fake() {
        return {[this] {
                    ++categoryReads_;
                    return categories_;
                },
                [this](const CatalogCategory&, const CatalogSubCategory&, std::int32_t page) {
                    pages_.push_back(page);
                    return BarListPage{{u"a", u"b"}, totalPages_};
                }};
    }

    std::vector<CatalogCategory> categories_;
    std::int32_t totalPages_ = 0;
    std::atomic<int> categoryReads_{0};
    std::vector<int> pages_;
};

TEST_F(CatalogDialogLogicTest, UnreadableCategoriesAreReadAgainAtTheNextOpening) {
    CCatalogDlg dialog(Fake());
    CatalogDialogDriver driver(dialog);
    driver.Open();
    // The list stays empty here, so the read counter tells that the read has begun, and only then
    // is it useful to wait for its end.
    QTRY_COMPARE_WITH_TIMEOUT(categoryReads_.load(), 1, kReadTimeoutMs);
    driver.WaitForRead();
    EXPECT_EQ(driver.Categories()->count(), 0);
    // Without a sub-category to ask about, the query button reads nothing.
    driver.Press("queryButton");
    EXPECT_TRUE(pages_.empty());
    driver.Press("cancelButton");

    // The first opening got no categories, so the second one reads again. The second category has
    // no sub-categories.
    categories_ = {{u"娱乐", 1, u"ent", {{u"明星", 101, 1}}}, {u"空", 2, u"none", {}}};
    driver.Open();
    driver.WaitForCategories();
    EXPECT_EQ(categoryReads_.load(), 2);
    // Selecting the category without sub-categories empties the second list and starts no read.
    driver.PickNext(driver.Categories());
    EXPECT_EQ(driver.SubCategories()->count(), 0);
    EXPECT_TRUE(pages_.empty());
}

TEST_F(CatalogDialogLogicTest, PageBoxRefusesTextAndAPageCountOfZeroLeadsToPageOne) {
    categories_ = {{u"娱乐", 1, u"ent", {{u"明星", 101, 1}}}};
    totalPages_ = 0;
    CCatalogDlg dialog(Fake());
    CatalogDialogDriver driver(dialog);
    driver.Open();
    driver.WaitForCategories();
    driver.Press("queryButton");
    EXPECT_EQ(driver.PageCountText(), QStringLiteral("共【0】页"));
    // With a page count of zero the next page is still 1, so page 1 is read twice and never page 0
    // or 2.
    driver.Press("nextButton");
    EXPECT_EQ(pages_, (std::vector<int>{1, 1}));

    SkinnedMessageBox::ScopedRecorder boxes;
    totalPages_ = 9;
    // The dialog learns the new count of 9 only from an answer, so a query has to come before the
    // next step.
    driver.Press("queryButton");
    driver.PageBox()->setText(QStringLiteral("x4"));
    // The refused text brings up the message but does not stop the step: page 2 follows page 1,
    // which was read last, and its number replaces the text.
    driver.Press("nextButton");
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("请输入一个整数。")});
    EXPECT_EQ(pages_.back(), 2);
    EXPECT_EQ(driver.PageBox()->text(), QStringLiteral("2"));
}

// A bar list read that waits until the test lets it answer.
class HeldBarList {
public:
    // Blocks the reading thread until Release. The page number is returned as the page count too,
    // so page 1 is reported as one of one.
    BarListPage Fetch(std::int32_t page) {
        released_.Wait();
        return {{u"held"}, page};
    }
    void Release() { released_.Open(); }

private:
    Gate released_;
};

TEST_F(CatalogDialogLogicTest, StaysResponsiveWhileAReadRunsAndDropsAnAnswerForAnEarlierOpening) {
    categories_ = {{u"娱乐", 1, u"ent", {{u"明星", 101, 1}}}};
    HeldBarList held;
    CatalogSource source = Fake();
    // Only the bar list is held back; the categories still come at once from the fake source.
    source.fetchBarListPage = [&held](const CatalogCategory&, const CatalogSubCategory&,
                                      std::int32_t page) { return held.Fetch(page); };
    CCatalogDlg dialog(source);
    CatalogDialogDriver driver(dialog);
    driver.Open();
    driver.WaitForCategories();
    // Clicked directly, because Press would wait for a read that cannot end before Release.
    QTest::mouseClick(driver.Find<CNormButton>("queryButton"), Qt::LeftButton);
    ASSERT_TRUE(dialog.IsReading());
    EXPECT_EQ(dialog.cursor().shape(), Qt::BusyCursor);
    EXPECT_FALSE(driver.Find<CNormButton>("nextButton")->isEnabled());
    EXPECT_FALSE(driver.Find<CNormButton>("okButton")->isEnabled());
    ASSERT_TRUE(driver.Find<CNormButton>("cancelButton")->isEnabled());
    // Cancel stays usable during a read and closes the dialog while the answer is still
    // outstanding.
    QTest::mouseClick(driver.Find<CNormButton>("cancelButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());

    driver.Open();
    // Released only after the second opening, so the answer to the first one arrives in a dialog
    // that is visible again. Its bar must not appear in the list.
    held.Release();
    driver.WaitForRead();
    EXPECT_EQ(driver.Bars()->count(), 0);
    EXPECT_EQ(dialog.PageCount(), 1);
    driver.WaitForCategories();
    EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(driver.Find<CNormButton>("okButton")->isEnabled());
    // The gate is still open, so this query is answered without another release and its bar is
    // listed.
    driver.Press("queryButton");
    EXPECT_EQ(driver.BarNames(), QStringList{QStringLiteral("held")});
}

}  // namespace
