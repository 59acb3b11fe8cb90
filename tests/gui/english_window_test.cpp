/*
 * Shows the program's windows, dialogs, menus and boxes under an English locale and checks that
 * their texts hold no Chinese characters and are not cut off. Two global environments come first:
 * a temporary home, then the locale with its translation. Most tests then build a window and hand
 * it to ShowAndCheck, which exposes it, saves a screenshot and passes it to ExpectEnglishAndWhole
 * for measuring. Sizes mean something only after the window is shown, so that order matters. Texts
 * that no widget search reaches, such as menu items, status lines and model cells, are compared in
 * the tests themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include "app/about_dlg.h"
#include "app/vantrel_dlg.h"
#include "dialog_checks.h"
#include "download/row_texts.h"
#include "gui/main_window_fixture.h"
#include "gui/screenshot.h"
#include "platform/ui_translation.h"
#include "settings/settings.h"
#include "settings/ui_language.h"
#include "skin/norm_tab_ctrl.h"
#include "skin/skinned_message_box.h"
#include "store/store_fault.h"
#include "support/fake_desktop_services.h"
#include "views/advance_set_desc_dlg.h"
#include "views/advance_set_dlg.h"
#include "views/catalog_dlg.h"
#include "views/download_queue_view.h"
#include "views/image_dlg.h"
#include "views/one_key_param_dlg.h"
#include "views/other_set_dlg.h"
#include "views/queue_row_source.h"
#include "views/queue_table_model.h"
#include "views/set_basic_dlg.h"

namespace {

// The whole program runs as a user whose locale is English.
class EnglishLocale final : public ::testing::Environment {
public:
    // GoogleTest calls this inside RUN_ALL_TESTS, after main has made the QApplication, so qApp is
    // valid here. A fatal failure in a global set-up keeps the tests from running, so none of them
    // runs with the wrong language.
    void SetUp() override {
        // These three take precedence over LANG when a message language is chosen. Left set on a
        // developer's machine, they could outvote the value given below.
        for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
            unsetenv(name);
        }
        setenv("LANG", "en_US.UTF-8", 1);
        ASSERT_EQ(UiLanguageOfEnvironment(), UiLanguage::kEnglish);
        ASSERT_TRUE(InstallUiTranslation(*qApp, UiLanguageOfEnvironment()));
    }
};

// The order of these two lines counts: GoogleTest sets environments up in the order they were
// added and tears them down in reverse, so the home is in place before the language is chosen.
// GoogleTest also owns both objects; they must not be deleted here.
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);
const auto* const kEnglish = ::testing::AddGlobalTestEnvironment(new EnglishLocale);

// Looks at character ranges, not words: U+3000 to U+9FFF takes in CJK punctuation and kana besides
// the ideographs, and U+FF00 to U+FFEF the full-width forms. So a lone full-width comma (U+FF0C)
// left in an English sentence counts as Chinese too.
bool HasChinese(const QString& text) {
    static const QRegularExpression chinese(
        QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
    return text.contains(chinese);
}

// Names a widget by class, text and window title, so a failed check in a window with many labels
// can be traced to one of them.
QString Describe(const QWidget& widget, const QString& text) {
    return QStringLiteral("%1 \"%2\" in %3")
        .arg(QString::fromUtf8(widget.metaObject()->className()), text,
             widget.window()->windowTitle());
}

// Every label and button a user sees speaks English and shows all of its text.
void ExpectEnglishAndWhole(QWidget& window) {
    // The search goes through all levels of children. isVisibleTo leaves out widgets that are
    // hidden themselves or sit in a hidden parent, so a page that is not current goes unchecked; a
    // test must bring it to the front first.
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty()) {
            continue;
        }
        const std::string what = Describe(*label, label->text()).toStdString();
        EXPECT_FALSE(HasChinese(label->text())) << what;
        const QSize room = label->contentsRect().size();
        // A wrapped label may use several lines, so its height at the present width decides. An
        // unwrapped one must fit its full hint in width, and one line of its font in the height
        // left inside the margins.
        if (label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << what;
        } else {
            EXPECT_LE(label->sizeHint().width(), label->width()) << what;
            EXPECT_LE(label->fontMetrics().height(), room.height()) << what;
        }
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty()) {
            continue;
        }
        const std::string what = Describe(*button, button->text()).toStdString();
        EXPECT_FALSE(HasChinese(button->text())) << what;
        // A button's hint includes its frame and padding as the style reckons them, so it is
        // compared with the whole widget and not with an inner rectangle.
        EXPECT_LE(button->sizeHint().width(), button->width()) << what;
        EXPECT_LE(button->sizeHint().height(), button->height()) << what;
    }
    // Tab bars are not filtered by visibility, and every tab is read, current or not.
    for (QTabBar* tabs : window.findChildren<QTabBar*>()) {
        for (int tab = 0; tab < tabs->count(); ++tab) {
            EXPECT_FALSE(HasChinese(tabs->tabText(tab))) << tabs->tabText(tab).toStdString();
            // The ampersand only marks the shortcut key and is not drawn as such, so it is taken
            // out before measuring: "&Download" is measured as "Download". tabText returns a copy,
            // so the tab keeps its marker.
            EXPECT_LE(tabs->fontMetrics().horizontalAdvance(tabs->tabText(tab).remove(u'&')),
                      tabs->tabRect(tab).width())
                << tabs->tabText(tab).toStdString();
        }
    }
}

// The wait comes before the screenshot and the measuring because layouts settle when a window is
// shown. If the wait fails, the assertion leaves only this helper: the calling test is marked
// failed but goes on with its next line.
void ShowAndCheck(QWidget& window, const QString& shot) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    SaveScreenshot(window, shot);
    ExpectEnglishAndWhole(window);
    // and a screen reader names its controls in English too
    for (QWidget* control : dialog_checks::TabChain(window)) {
        const QString name = dialog_checks::AccessibleName(control);
        EXPECT_FALSE(HasChinese(name)) << Describe(*control, name).toStdString();
    }
}

TEST(EnglishWindowTest, MainWindowItsMenusAndPagesSpeakEnglish) {
    FakeDesktopServices desktop;
    CVantrelDlg window(desktop);
    ShowAndCheck(window, QStringLiteral("english_main"));
    QStringList titles;
    for (QAction* menu : window.Menu().actions()) {
        titles.append(menu->text());
        // Each title in the menu bar must carry a submenu, since its pointer is used without a
        // check. Item texts are read from the actions, so the menus need not be open.
        for (QAction* item : menu->menu()->actions()) {
            EXPECT_FALSE(HasChinese(item->text())) << item->text().toStdString();
        }
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&Download"), QStringLiteral("&Options"),
                                   QStringLiteral("&Help")}));
    // Alt and a title's key still open that menu
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier);
    // Opening a menu goes through the event loop, so both steps are waited for: first the bar's
    // active action, then the popup being visible. Only then can the popup be photographed.
    ASSERT_TRUE(WaitFor([&window] { return window.Menu().activeAction() != nullptr; }));
    QMenu* options = window.Menu().activeAction()->menu();
    ASSERT_TRUE(WaitFor([options] { return options->isVisible(); }));
    SaveScreenshot(*options, QStringLiteral("english_options_menu"));
    EXPECT_EQ(options->actions().constFirst()->text(), QStringLiteral("Basic Settings"));
    // Closes the popup, so that it is not left open over the window while the reports below are
    // made.
    QTest::keyClick(options, Qt::Key_Escape);

    // the core's reports of the site and of transfers, told by their types and values
    StatusHistory status(window);
    // The loss is reported before the return because the second text says "again". The status
    // texts are compared as an ordered list, so swapping these calls would fail the test.
    window.ReportHost({false});
    window.ReportHost({true});
    window.ShowWorkerStatus({11});
    // 419840 bytes divided by 1024 is 410, hence "410.00KB" in the expected text. The album's
    // Chinese name is data, not wording of the program, and must come through unchanged; that is
    // why this text is compared exactly and not passed to HasChinese.
    window.ReportTransfer({11, 419840, u"相片 1-11"});
    EXPECT_EQ(status.Texts(),
              (QStringList{QStringLiteral("Site unreachable; paused"),
                           QStringLiteral("Site reachable again; downloading"),
                           QStringLiteral("Downloading picture 11"),
                           QStringLiteral("Downloading [11][410.00KB][相片 1-11]")}));
}

TEST(EnglishWindowTest, QueuePageSpeaksEnglish) {
    FakeDesktopServices desktop;
    CVantrelDlg window(desktop);
    window.show();
    // The queue page has to be current before the check, or its widgets would count as hidden and
    // be skipped.
    window.Tabs().setCurrentIndex(CVantrelDlg::kQueueTab);
    ShowAndCheck(window, QStringLiteral("english_queue"));
    QStringList headings;
    // Headings are asked of the model, so a column scrolled out of sight or too narrow to read is
    // checked as well.
    const QAbstractItemModel& model = window.QueueView().Model();
    for (int column = 0; column < model.columnCount(); ++column) {
        headings.append(model.headerData(column, Qt::Horizontal).toString());
        EXPECT_FALSE(HasChinese(headings.back())) << headings.back().toStdString();
    }
}

// Rows as the core shows them, in its own words.
class CoreWordedRows final : public QueueRowSource {
public:
    // Progress cells carry Chinese wording on purpose: if the model passed them through instead of
    // wording the row from its numbers, the comparison in the test would fail. Columns the test
    // does not read get a filler.
    std::u16string CellText(std::size_t row, int column) const override {
        switch (column) {
            case kProgressColumn:
                return kRows[row].progressCell;
            case kTimeColumn:
                return row_texts::Time(kRows[row].progress.elapsedSeconds);
            default:
                return u"1";
        }
    }
    RowProgress Progress(std::size_t row) const override { return kRows[row].progress; }
    FailureReason Failure(std::size_t) const override { return {}; }
    // Reports a full reset with all five rows on every call, and keeps no record of having been
    // asked before.
    RowChanges TakeRowChanges() override {
        return {.reset = true, .rowCount = std::size(kRows), .changedRows = {}};
    }

    // Pairs the numbers of a row with the text the core would show for them. The two must agree,
    // as in attempt 2 of 3 beside a cell ending in "2/3", or 1 of 2 bytes beside "50%".
    struct Row {
        RowProgress progress;
        const char16_t* progressCell;
    };
    static constexpr Row kRows[] = {
        {{.status = RowStatus::Done, .elapsedSeconds = 0.44}, u"完成"},
        {{.status = RowStatus::Failed, .elapsedSeconds = 3}, u"失败"},
        {{.status = RowStatus::Skipped}, u"跳过"},
        {{.status = RowStatus::Retrying, .elapsedSeconds = 1.5, .attempt = 2, .attempts = 3},
         u"重试 2/3"},
        {{.status = RowStatus::Running, .bytesDone = 1, .totalBytes = 2, .elapsedSeconds = 12.5},
         u"50%"}};
};

TEST(EnglishWindowTest, ARowsProgressAndTimeAreToldByItsNumbers) {
    CoreWordedRows rows;
    QueueTableModel model(rows);
    // The source tells its row count only through TakeRowChanges, so the model has to take the
    // changes before the loop asks for rows. With no rows both lists would stay empty and the
    // comparisons fail.
    model.Flush();
    QStringList progress;
    QStringList time;
    for (int row = 0; row < model.rowCount(); ++row) {
        progress.append(model.index(row, kProgressColumn).data().toString());
        // Progress is read as displayed, but time through the accessible text, the wording meant
        // for a screen reader.
        time.append(model.index(row, kTimeColumn).data(Qt::AccessibleTextRole).toString());
    }
    EXPECT_EQ(progress, (QStringList{QStringLiteral("Done"), QStringLiteral("Failed"),
                                     QStringLiteral("Skipped"), QStringLiteral("Retry 2/3"),
                                     QStringLiteral("50%")}));
    // Seconds are given with two decimals: 3 becomes "3.00 s" and 12.5 becomes "12.50 s". The
    // skipped row sets no time at all and is expected to read as zero.
    EXPECT_EQ(time, (QStringList{QStringLiteral("0.44 s"), QStringLiteral("3.00 s"),
                                 QStringLiteral("0.00 s"), QStringLiteral("1.50 s"),
                                 QStringLiteral("12.50 s")}));
}

TEST(EnglishWindowTest, PreviewSpeaksEnglish) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("wide.png"));
    QImage picture(640, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path, "PNG"));
    QWidget owner;
    owner.setGeometry(0, 0, 800, 500);
    auto* anchor = new QWidget(&owner);
    anchor->setGeometry(400, 60, 300, 300);
    owner.show();
    FakeDesktopServices desktop;
    auto* preview = new CImageDlg(desktop);
    preview->CreatePopup(&owner);
    // The picture's name is Chinese, so the check below also fails if a visible label or button,
    // or the accessible name of a control in the tab chain, repeats it.
    ASSERT_TRUE(preview->ShowImageFile(u"湖边的树", path.toStdU16String(),
                                       u"http://127.0.0.1:1/forum/pic/item/7.jpg", anchor, true));
    preview->PlacePopup();
    ShowAndCheck(*preview, QStringLiteral("english_preview"));
}

// The window's warnings about its database, shown as the real boxes, in English and whole.
TEST(EnglishWindowTest, MessageBoxesSpeakEnglishAndShowTheirWholeText) {
    int shown = 0;
    // The handler holds a reference to the local counter, so the previous one must be put back
    // before this test returns. Each request is built into a real box, measured, and answered with
    // Ok as if the user had pressed it.
    const auto previous = SkinnedMessageBox::SetHandler(
        [&shown](QWidget* parent, const SkinnedMessageBox::Request& request) {
            const auto box = SkinnedMessageBox::Build(parent, request);
            box->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box.get()));
            SaveScreenshot(*box, QStringLiteral("english_message_box_%1").arg(++shown));
            ExpectEnglishAndWhole(*box);
            // Qt gives this object name to the text label inside a QMessageBox. The label is used
            // without a null check, so the skinned box has to keep that name.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const QRect room = label->contentsRect();
            // Measures the text itself, apart from the label's own size hint. The height of 10000
            // is only a generous limit, so that the width alone decides where lines break.
            const QRect needed = label->fontMetrics().boundingRect(
                QRect(0, 0, room.width(), 10000), label->wordWrap() ? Qt::TextWordWrap : 0,
                label->text());
            EXPECT_LE(needed.width(), room.width()) << label->text().toStdString();
            EXPECT_LE(needed.height(), room.height()) << label->text().toStdString();
            return QMessageBox::Ok;
        });
    {
        // The inner block destroys the window while the handler is still installed, so a box asked
        // for during its destruction would also be counted.
        FakeDesktopServices desktop;
        CVantrelDlg window(desktop);
        window.TellStoreMovedAside(u"/home/user/.local/share/vantrel/vantrel.db.damaged-1");
        window.TellStoreNotKept(StoreFault::kNewerVersion,
                                u"/home/user/.local/share/vantrel/vantrel.db");
    }
    SkinnedMessageBox::SetHandler(previous);
    // Guards against a warning that never reached the handler: the checks inside it would then not
    // have run, and the test would pass without looking at anything.
    EXPECT_EQ(shown, 2);
}

TEST(EnglishWindowTest, EveryDialogSpeaksEnglishAndShowsItsWholeTexts) {
    Settings settings;
    CSetBasicDlg basic(settings);
    ShowAndCheck(basic, QStringLiteral("english_basic_settings"));
    CAdvanceSetDlg advanced;
    ShowAndCheck(advanced, QStringLiteral("english_advanced_settings"));
    CAdvanceSetDescDlg help;
    ShowAndCheck(help, QStringLiteral("english_prefix_help"));
    COtherSetDlg other;
    ShowAndCheck(other, QStringLiteral("english_other_settings"));
    // Both callbacks answer at once with empty results, so the dialog is checked without reading a
    // real catalogue.
    CCatalogDlg catalogue(CatalogSource{[] { return std::vector<CatalogCategory>(); },
                                        [](const CatalogCategory&, const CatalogSubCategory&,
                                           std::int32_t) { return BarListPage(); }});
    ShowAndCheck(catalogue, QStringLiteral("english_catalogue"));
    COneKeyParamDlg oneKey;
    ShowAndCheck(oneKey, QStringLiteral("english_one_key"));
    CAboutDlg about;
    ShowAndCheck(about, QStringLiteral("english_about"));
    // Equal minimum and maximum sizes mean the user cannot resize these three. Text cut off in
    // them could not be uncovered by enlarging the dialog.
    for (CGrayDialogEx* dialog :
         std::initializer_list<CGrayDialogEx*>{&basic, &advanced, &catalogue}) {
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize())
            << dialog->windowTitle().toStdString();
    }
}

}  // namespace
