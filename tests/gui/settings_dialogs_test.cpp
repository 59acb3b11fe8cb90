/*
 * Drives the basic settings, advanced settings and naming help dialogs with mouse clicks, key
 * strokes and field edits, then checks what they show, refuse and hand back. Each of the two
 * fixtures loads one dialog through SetValues, swaps its outside step (the folder browser or the
 * help window) for a recording lambda, and shows it before the test body runs. GetValues is the
 * evidence of what OK took: it changes on an accepted OK and keeps its old content after a refusal
 * or Cancel. The table-driven tests reuse one dialog across their rows, so values accepted in one
 * row are the starting point of the next. A last test without a fixture checks that the dialogs
 * cannot be resized.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialog_checks.h"
#include "settings/settings.h"
#include "settings/settings_file.h"
#include "settings/settings_history.h"
#include "skin/norm_button.h"
#include "skin/skinned_message_box.h"
#include "views/advance_set_desc_dlg.h"
#include "views/advance_set_dlg.h"
#include "views/catalog_dlg.h"
#include "views/set_basic_dlg.h"

namespace {

using dialog_checks::Find;

// Sends a left press and release to the named control, so the dialog reacts through its normal
// button handling before this returns. It looks for a CNormButton; radio buttons and the help link
// are other types, and the tests drive those directly.
void Click(QWidget& dialog, const char* button) {
    QTest::mouseClick(Find<CNormButton>(dialog, button), Qt::LeftButton);
}

// GoogleTest builds a new fixture for each test, so the folder, settings and dialog never carry
// over from one test to another. Within a test they do persist, which the table loops rely on.
class BasicSettingsDialogTest : public dialog_checks::StyledDialogTest {
protected:
    // The dialog was already constructed from empty settings when this runs. The history added
    // here must therefore reach the combo box through SetValues or show, not through the
    // constructor.
    void SetUp() override {
        ASSERT_TRUE(folders_.isValid());
        settings_.setDownloadFolder(Path(u"stored").toStdU16String());
        // Added oldest first, so "third" is the most recent entry and is expected at the top of
        // the list.
        for (const char16_t* folder : {u"first", u"second", u"third"}) {
            AddFolderHistory(settings_, Path(folder).toStdU16String());
        }
        // Positional values: 7 threads, display mode 1, the folder, a 30 second time-out and the
        // reserved number 1234. The folder is deliberately not one of the three history entries.
        dialog_.SetValues({7, 1, Path(u"stored"), 30, 1234});
        // Stands in for the real folder chooser, which would block the test waiting for a user. It
        // records the title and start folder of each call and returns whatever browserAnswer_
        // holds at that moment, so a test sets the answer before it clicks browse.
        dialog_.SetFolderBrowser([this](QWidget*, const QString& title, const QString& start) {
            browsed_.append({title, start});
            return browserAnswer_;
        });
        dialog_.show();
    }

    QString Path(const char16_t* name) const { return folders_.filePath(QString::fromUtf16(name)); }
    QLineEdit* Threads() { return Find<QLineEdit>(dialog_, "threadEdit"); }
    QLineEdit* Timeout() { return Find<QLineEdit>(dialog_, "timeoutEdit"); }
    QComboBox* Folders() { return Find<QComboBox>(dialog_, "folderList"); }

    QTemporaryDir folders_;
    Settings settings_;
    // Must stay below settings_: members are built in declaration order and destroyed in reverse,
    // so the settings exist before the dialog receives them and outlive it.
    CSetBasicDlg dialog_{settings_};
    // One entry per browse call, each holding the title and then the start folder.
    QList<QStringList> browsed_;
    // Empty unless a test fills it; an empty answer plays the part of a chooser closed without a
    // choice.
    QString browserAnswer_;
};

TEST_F(BasicSettingsDialogTest, ShowsTheStartOfALongFolderAndTheWholePathAsItsTip) {
    // The repeated part is 9 characters long, so 12 repeats add 108 characters to the path.
    const QString longFolder = Path(u"图片") + QStringLiteral("/很长的文件夹名称").repeated(12);
    dialog_.SetValues({7, 1, longFolder, 30, 0});
    QLineEdit* edit = Folders()->lineEdit();
    EXPECT_EQ(edit->text(), longFolder);
    // QLineEdit puts the cursor at the end when text is set and scrolls to it, which would hide
    // the start of a long path. Position 0 keeps the start in view.
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(Folders()->toolTip(), longFolder);
    SaveScreenshot(dialog_, QStringLiteral("basic_settings_long_folder"));
}

TEST_F(BasicSettingsDialogTest, ShowsItsValuesAndTheFolderHistoryMostRecentFirst) {
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("基本设置"));
    EXPECT_EQ(Threads()->text(), QStringLiteral("7"));
    EXPECT_EQ(Timeout()->text(), QStringLiteral("30"));
    EXPECT_TRUE(Find<QRadioButton>(dialog_, "modeRadio1")->isChecked());
    ASSERT_EQ(Folders()->count(), 3);
    EXPECT_EQ(Folders()->itemText(0), Path(u"third"));
    EXPECT_EQ(Folders()->itemText(1), Path(u"second"));
    EXPECT_EQ(Folders()->itemText(2), Path(u"first"));
    // Index -1 means no history entry is selected: the stored folder stands in the edit field
    // without being added to the list.
    EXPECT_EQ(Folders()->currentIndex(), -1);
    EXPECT_EQ(Folders()->currentText(), Path(u"stored"));
    dialog_checks::ExpectEveryControlNamed(dialog_);
    const QList<QWidget*> chain = dialog_checks::TabChain(dialog_);
    // Stops the test before the indexing below could run past the end of a shorter chain.
    ASSERT_GE(chain.size(), 8);
    EXPECT_EQ(chain[2], Threads());
    EXPECT_EQ(chain[3], Timeout());
    SaveScreenshot(dialog_, QStringLiteral("basic_settings"));
}

// The range is checked only on OK, and a refusal leaves the dialog open with the focus in the
// offending field and the previous values in place.
TEST_F(BasicSettingsDialogTest, ChecksThreadCountAndTimeOutRanges) {
    struct Case {
        const char* threads;
        const char* timeout;
        const char* prompt;  // nullptr: accepted
    };
    // The first two rows sit on the limits, 1 and 15 threads, 10 and 300 seconds; the next ones
    // step just outside. "5a" must be refused as a whole, not read as 5. In the last row both
    // fields are wrong, yet one prompt about the threads is expected, which fixes the order of the
    // checks.
    const Case cases[] = {
        {"1", "10", nullptr},
        {"15", "300", nullptr},
        {"0", "10", "请输入一个介于 1 和 15 之间的整数。"},
        {"16", "10", "请输入一个介于 1 和 15 之间的整数。"},
        {"5a", "10", "请输入一个介于 1 和 15 之间的整数。"},
        {"5", "9", "请输入一个介于 10 和 300 之间的整数。"},
        {"5", "301", "请输入一个介于 10 和 300 之间的整数。"},
        {"abc", "301", "请输入一个介于 1 和 15 之间的整数。"},
    };
    for (const Case& item : cases) {
        // A new recorder for each row, so Texts holds the prompts of this row alone.
        SkinnedMessageBox::ScopedRecorder boxes;
        // An accepted row closes the dialog, so it has to be shown again for the next one.
        dialog_.show();
        // Read before typing. After the second row is accepted this is 15, and the refused rows
        // that follow must leave it at 15.
        const int threadsBefore = dialog_.GetValues().threadCount;
        Threads()->setText(QString::fromUtf8(item.threads));
        Timeout()->setText(QString::fromUtf8(item.timeout));
        Click(dialog_, "okButton");
        if (item.prompt == nullptr) {
            EXPECT_TRUE(boxes.Texts().isEmpty()) << item.threads << " " << item.timeout;
            EXPECT_EQ(dialog_.result(), QDialog::Accepted);
            EXPECT_FALSE(dialog_.isVisible());
            EXPECT_EQ(dialog_.GetValues().threadCount, QString::fromUtf8(item.threads).toInt());
            EXPECT_EQ(dialog_.GetValues().timeoutSeconds, QString::fromUtf8(item.timeout).toInt());
        } else {
            EXPECT_EQ(boxes.Texts(), QStringList{QString::fromUtf8(item.prompt)})
                << item.threads << " " << item.timeout;
            EXPECT_TRUE(dialog_.isVisible());
            // Tells the two prompts apart by their upper limit: "15" occurs in the thread prompt,
            // but not in the one for 10 to 300.
            const bool threadsWrong = QString::fromUtf8(item.prompt).contains(QStringLiteral("15"));
            EXPECT_EQ(dialog_.focusWidget(), threadsWrong ? Threads() : Timeout());
            EXPECT_EQ(dialog_.GetValues().threadCount, threadsBefore);
        }
    }
}

TEST_F(BasicSettingsDialogTest, OkRefusesAFolderThatCannotTakeFilesAndStaysOpen) {
    // Creates an empty regular file, so the path exists but is not a folder, and nothing can be
    // created beneath it.
    QFile file(Path(u"a file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The accepted row has to stay last: the refused rows expect GetValues to return the folder
    // from SetUp, and an accepted OK replaces it.
    const struct {
        QString folder;
        QString message;  // empty: accepted
    } cases[] = {
        {Path(u"a file"), QStringLiteral("下载路径不是文件夹：\n") + Path(u"a file")},
        {Path(u"a file/pictures"),
         QStringLiteral("无法创建下载路径：\n") + Path(u"a file/pictures")},
        // a folder the system keeps read-only, to the administrator too
        {QStringLiteral("/proc"), QStringLiteral("下载路径不能写入文件：\n/proc")},
        {Path(u"new/pictures"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        SkinnedMessageBox::ScopedRecorder boxes;
        dialog_.show();
        Folders()->setFocus(Qt::TabFocusReason);
        // Selecting everything makes the typed path replace the old text instead of being inserted
        // into it.
        Folders()->lineEdit()->selectAll();
        QTest::keyClicks(Folders()->lineEdit(), c.folder);
        // Return in the folder field confirms the dialog here in place of a click on OK, so the
        // keyboard route runs the same folder checks.
        QTest::keyClick(Folders()->lineEdit(), Qt::Key_Return);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(boxes.Texts().isEmpty());
            EXPECT_EQ(dialog_.result(), QDialog::Accepted);
            EXPECT_EQ(dialog_.GetValues().folder, c.folder);
            EXPECT_FALSE(QFileInfo::exists(c.folder))
                << "the folder is made when a download needs it";
            continue;
        }
        EXPECT_EQ(boxes.Texts(), QStringList{c.message});
        EXPECT_TRUE(dialog_.isVisible());
        EXPECT_EQ(dialog_.GetValues().folder, Path(u"stored")) << "nothing was taken";
        // An editable combo box and its inner line edit share the focus, so either one may be
        // reported as the focus widget.
        EXPECT_TRUE(dialog_.focusWidget() == Folders() ||
                    dialog_.focusWidget() == Folders()->lineEdit());
        SaveScreenshot(dialog_, QStringLiteral("basic_settings_bad_folder"));
    }
}

TEST_F(BasicSettingsDialogTest, OkReadsEveryFieldAndCarriesTheReservedValue) {
    QTest::mouseClick(Find<QRadioButton>(dialog_, "modeRadio0"), Qt::LeftButton);
    Folders()->setEditText(Path(u"typed"));
    Click(dialog_, "okButton");
    const CSetBasicDlg::Values& values = dialog_.GetValues();
    EXPECT_EQ(values.displayMode, 0);
    EXPECT_EQ(values.folder, Path(u"typed"));
    // The number given in SetUp has to come back unchanged although the test never enters it.
    EXPECT_EQ(values.reserved, 1234);
    EXPECT_EQ(dialog_.result(), QDialog::Accepted);
}

TEST_F(BasicSettingsDialogTest, BrowseStartsAtTheStoredFolderAndKeepsTypedEntries) {
    Folders()->setEditText(Path(u"typed"));
    Threads()->setText(QStringLiteral("3"));
    browserAnswer_ = Path(u"chosen");
    Click(dialog_, "browseButton");
    ASSERT_EQ(browsed_.size(), 1);
    // The chooser starts at the stored folder even though another path has been typed by then.
    EXPECT_EQ(browsed_[0], (QStringList{QStringLiteral("选择路径"), Path(u"stored")}));
    EXPECT_EQ(Folders()->currentText(), Path(u"chosen"));
    EXPECT_EQ(Threads()->text(), QStringLiteral("3"));

    // Second round with an empty answer: the earlier choice must stay in the field instead of
    // being blanked.
    browserAnswer_.clear();
    Click(dialog_, "browseButton");
    EXPECT_EQ(Folders()->currentText(), Path(u"chosen"));
}

TEST_F(BasicSettingsDialogTest, CancelChangesNeitherTheRecordNorTheFile) {
    // Moves the configuration folder into the temporary one. It has to happen before the settings
    // are saved and their path is asked for, otherwise the test would work on the user's own
    // settings file.
    ASSERT_TRUE(qputenv("XDG_CONFIG_HOME", folders_.filePath(QStringLiteral("config")).toUtf8()));
    ASSERT_TRUE(SaveSettings(settings_));
    QFile file(QString::fromStdU16String(SettingsFilePath(settings_)));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    // Held as a separate copy, so later changes to the settings cannot alter the baseline.
    const SettingsBlock blockBefore = settings_.block();

    Threads()->setText(QStringLiteral("2"));
    Folders()->setEditText(Path(u"typed"));
    browserAnswer_ = Path(u"chosen");
    Click(dialog_, "browseButton");
    Click(dialog_, "cancelButton");

    EXPECT_EQ(dialog_.result(), QDialog::Rejected);
    const SettingsBlock blockAfter = settings_.block();
    // Compares the whole block byte by byte, so a change to any field shows up without the fields
    // being listed here.
    EXPECT_EQ(std::memcmp(&blockBefore, &blockAfter, sizeof(SettingsBlock)), 0);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// Counterpart for the advanced dialog, which is built without a Settings object and gets its
// content from SetValues alone.
class AdvancedSettingsDialogTest : public dialog_checks::StyledDialogTest {
protected:
    void SetUp() override {
        // Positional values: prefix, suffix, naming mode 1, then the two replacement texts.
        dialog_.SetValues({QStringLiteral("?2."), QString(), 1, QString(), QString()});
        // Records the parent widget instead of opening the help, so the tests can count the calls
        // and see which window asked.
        dialog_.SetHelpRunner([this](QWidget* parent) { helpParents_.append(parent); });
        dialog_.show();
    }

    // Replaces the whole content of the field, so nothing is left over from an earlier row or
    // call.
    void Type(const char* edit, const QString& text) {
        Find<QLineEdit>(dialog_, edit)->setText(text);
    }

    CAdvanceSetDlg dialog_;
    QList<QWidget*> helpParents_;
};

TEST_F(AdvancedSettingsDialogTest, ShowsItsValues) {
    EXPECT_EQ(dialog_.windowTitle(), QStringLiteral("高级设置"));
    EXPECT_EQ(Find<QLineEdit>(dialog_, "prefixEdit")->text(), QStringLiteral("?2."));
    EXPECT_TRUE(Find<QRadioButton>(dialog_, "modeRadio1")->isChecked());
    dialog_checks::ExpectEveryControlNamed(dialog_);
    SaveScreenshot(dialog_, QStringLiteral("advanced_settings"));
}

TEST_F(AdvancedSettingsDialogTest, ReportsOnlyTheFirstTextThatIsTooLong) {
    // The limit is 30 UTF-16 units per field, not bytes: thirty Chinese characters pass and 31
    // Latin letters fail. The mixed text below looks like 30 characters but has 29 + 2 = 31 units,
    // so it fails as well.
    const QString thirty(30, QChar(u'名'));
    const QString thirtyOne(31, QLatin1Char('a'));
    // a character outside the basic plane counts twice
    const QString twentyNineAndOneWide = QString(29, QLatin1Char('a')) + QString::fromUtf16(u"😀");
    struct Case {
        QString prefix, suffix, from, to;
        const char* message;  // nullptr: accepted
    };
    // The third row has both prefix and suffix too long but expects the prefix message alone. The
    // two replacement fields share one message.
    const Case cases[] = {
        {thirty, thirty, thirty, thirty, nullptr},
        {thirtyOne, QString(), QString(), QString(), "文件名前缀太长"},
        {thirtyOne, thirtyOne, QString(), QString(), "文件名前缀太长"},
        {QString(), twentyNineAndOneWide, QString(), QString(), "文件名后缀太长"},
        {QString(), QString(), thirtyOne, QString(), "替换字符串太长"},
        {QString(), QString(), QString(), thirtyOne, "替换字符串太长"},
    };
    for (const Case& item : cases) {
        SkinnedMessageBox::ScopedRecorder boxes;
        dialog_.show();
        Type("prefixEdit", item.prefix);
        Type("suffixEdit", item.suffix);
        Type("replaceFromEdit", item.from);
        Type("replaceToEdit", item.to);
        Click(dialog_, "okButton");
        if (item.message == nullptr) {
            EXPECT_TRUE(boxes.Requests().isEmpty());
            EXPECT_EQ(dialog_.result(), QDialog::Accepted);
            EXPECT_EQ(dialog_.GetValues().namePrefix, item.prefix);
            EXPECT_EQ(dialog_.GetValues().replaceTo, item.to);
            continue;
        }
        // Stops here if the count is wrong, since the lines below index the first request.
        ASSERT_EQ(boxes.Requests().size(), 1) << item.message;
        EXPECT_EQ(boxes.Requests()[0].text, QString::fromUtf8(item.message));
        EXPECT_EQ(boxes.Requests()[0].caption, QStringLiteral("Vantrel"));
        EXPECT_EQ(boxes.Requests()[0].icon, QMessageBox::Critical);
        EXPECT_TRUE(dialog_.isVisible());
        // A refusal must not clear or shorten what was typed, so that it can be corrected.
        EXPECT_EQ(Find<QLineEdit>(dialog_, "prefixEdit")->text(), item.prefix);
    }
}

TEST_F(AdvancedSettingsDialogTest, OkTakesTheNamingModeAndCancelKeepsTheValues) {
    QTest::mouseClick(Find<QRadioButton>(dialog_, "modeRadio2"), Qt::LeftButton);
    Type("suffixEdit", QStringLiteral("_?1"));
    Click(dialog_, "cancelButton");
    EXPECT_EQ(dialog_.result(), QDialog::Rejected);
    EXPECT_EQ(dialog_.GetValues().nameMode, 1);
    EXPECT_EQ(dialog_.GetValues().nameSuffix, QString());

    // Cancel leaves the edit fields as they were. The suffix is not typed again in this second
    // round, yet OK takes "_?1", which is still in its field from the first.
    dialog_.show();
    QTest::mouseClick(Find<QRadioButton>(dialog_, "modeRadio2"), Qt::LeftButton);
    Click(dialog_, "okButton");
    EXPECT_EQ(dialog_.GetValues().nameMode, 2);
    EXPECT_EQ(dialog_.GetValues().nameSuffix, QStringLiteral("_?1"));
}

TEST_F(AdvancedSettingsDialogTest, HelpLinkOpensTheHelpAndLeavesTheDialogAsItWas) {
    Type("prefixEdit", QStringLiteral("pic_"));
    QPushButton* link = Find<QPushButton>(dialog_, "helpLink");
    // Key focus needs an active window, so the test waits for activation before it moves the focus
    // with Tab.
    dialog_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
    Find<QLineEdit>(dialog_, "replaceToEdit")->setFocus();
    QTest::keyClick(&dialog_, Qt::Key_Tab);
    ASSERT_EQ(dialog_.focusWidget(), link);
    // Return must press the focused link and not the OK button. The dialog staying visible
    // afterwards shows that it was not confirmed.
    QTest::keyClick(link, Qt::Key_Return);
    ASSERT_EQ(helpParents_.size(), 1);
    EXPECT_EQ(helpParents_[0], &dialog_);
    EXPECT_TRUE(dialog_.isVisible());
    EXPECT_EQ(Find<QLineEdit>(dialog_, "prefixEdit")->text(), QStringLiteral("pic_"));
}

TEST_F(AdvancedSettingsDialogTest, HelpDialogShowsElevenLinesOverItsPicture) {
    CAdvanceSetDescDlg help;
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    EXPECT_EQ(help.windowTitle(), QStringLiteral("前后缀说明"));
    QLabel* picture = Find<QLabel>(help, "helpPicture");
    EXPECT_EQ(picture->pixmap().size(), QSize(500, 233));
    // The text lines are child labels of the picture, and findChildren returns siblings in child
    // order, so the indexes below follow that order.
    const QList<QLabel*> lines = picture->findChildren<QLabel*>();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.first()->text(),
              QStringLiteral("设置前后缀，可以在图片本来的文件名前后加上指定的字符"));
    EXPECT_TRUE(lines[1]->text().startsWith(QStringLiteral("如：图片本来的文件名为：")));
    EXPECT_TRUE(lines[4]->text().startsWith(QStringLiteral("则最后的图片名将变为")));
    EXPECT_EQ(lines.last()->text(), QStringLiteral("?2:图片在相册中的序号"));
    for (QLabel* line : lines) {
        // A label whose size hint is wider than its actual width would have its text cut off.
        EXPECT_LE(line->sizeHint().width(), line->width()) << line->text().toStdString();
    }
    SaveScreenshot(help, QStringLiteral("prefix_suffix_help"));
    Click(help, "okButton");
    EXPECT_EQ(help.result(), QDialog::Accepted);
    EXPECT_FALSE(help.isVisible());
}

TEST(SettingsDialogsTest, TheSettingsAndCatalogueDialogsHaveAFixedSize) {
    Settings settings;
    CSetBasicDlg basic(settings);
    CAdvanceSetDlg advanced;
    // Both callbacks return empty results, so the dialog can be built and shown without a real
    // catalogue source.
    CCatalogDlg catalogue(CatalogSource{[] { return std::vector<CatalogCategory>(); },
                                        [](const CatalogCategory&, const CatalogSubCategory&,
                                           std::int32_t) { return BarListPage(); }});
    for (QDialog* dialog : std::initializer_list<QDialog*>{&basic, &advanced, &catalogue}) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Equal minimum and maximum sizes are what stop a window from being resized; the flags
        // below cover the maximize button and the size grip.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize())
            << dialog->windowTitle().toStdString();
        EXPECT_EQ(dialog->size(), dialog->maximumSize());
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(dialog->isSizeGripEnabled());
    }
}

}  // namespace
