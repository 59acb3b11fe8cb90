/*
 * Presses keys in the main window against the sample forum and checks whether Enter starts a
 * search or presses the focused button. Keys go to whatever widget has the focus, so the window
 * must be active first. A search is counted by the status text it begins with, and must end before
 * the next one starts. ModalCloser shuts dialogs from a timer, so a key press that opens one can
 * still return.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "gui/main_window_fixture.h"
#include "support/sample_site_suite.h"
#include "views/image_tree_ctrl.h"
#include "views/one_key_param_dlg.h"
#include "views/search_view.h"

namespace {

const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

// Closes every modal dialog that opens, and remembers its title, so a wrong key press shows up
// as a dialog seen instead of a test that waits for a person.
class ModalCloser {
public:
    ModalCloser() {
        // The timer also fires inside a modal dialog's own event loop, which is what lets it close
        // a dialog that is blocking the test.
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened_ << modal->windowTitle();
                modal->close();
            }
        });
        timer_.start();
    }
    const QStringList& Opened() const { return opened_; }

private:
    QTimer timer_;
    QStringList opened_;
};

// The keys a user presses in the main window, against the sample forum.
class MainWindowKeysTest : public SampleSiteSuite<MainWindowTest> {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp returns only from there; this stops before window_ is
        // used, perhaps still null.
        ASSERT_NO_FATAL_FAILURE(SampleSiteSuite::SetUp());
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    CSearchView& Albums() { return window_->AlbumView(); }
    QComboBox& BarNameBox() { return *Albums().findChild<QComboBox*>(); }
    QPushButton& Button(const char* text) {
        auto* button =
            qobject_cast<QPushButton*>(ButtonLabelled(Albums(), QString::fromUtf8(text)));
        EXPECT_NE(button, nullptr) << text;
        return *button;
    }
    static QWidget* Focused() { return QApplication::focusWidget(); }
    void Press(Qt::Key key) {
        ASSERT_NE(Focused(), nullptr);
        QTest::keyClick(Focused(), key);
    }

    QLineEdit& PageField() {
        for (QLineEdit* edit : Albums().findChildren<QLineEdit*>()) {
            if (edit->accessibleName() == QStringLiteral("当前第")) {
                return *edit;
            }
        }
        throw std::logic_error("no page field");
    }
    int Searches() const { return status_->Count(QStringLiteral("开始读取数据")); }
    bool SearchEnded() {
        // The 30 rows of the previous search may still be listed, so the row count alone proves
        // nothing; the view must also have stopped being busy.
        return WaitFor(
            [this] { return !Albums().IsBusy() && Albums().ImageList().RowCount() == 30; });
    }
};

TEST_F(MainWindowKeysTest, StartsWithTheFocusInTheBarNameBox) {
    ASSERT_NE(Focused(), nullptr);
    // An editable combo box may hand the focus to its inner line edit.
    EXPECT_TRUE(Focused() == &BarNameBox() || Focused() == BarNameBox().lineEdit())
        << Focused()->metaObject()->className();
}

TEST_F(MainWindowKeysTest, EnterInTheBarNameBoxSearchesWhicheverButtonHadTheFocusBefore) {
    ModalCloser modals;
    Press(Qt::Key_Return);
    EXPECT_EQ(Searches(), 1);
    ASSERT_TRUE(SearchEnded());

    // buttons that once had the focus take no Enter from the box
    Button("一键下载").setFocus(Qt::TabFocusReason);
    Button("浏览").setFocus(Qt::TabFocusReason);
    BarNameBox().setFocus(Qt::MouseFocusReason);
    // Key_Enter is the keypad key, Key_Return the main one; the box must take both.
    Press(Qt::Key_Enter);
    EXPECT_EQ(Searches(), 2);
    ASSERT_TRUE(SearchEnded());

    PageField().setFocus(Qt::MouseFocusReason);
    Press(Qt::Key_Return);
    EXPECT_EQ(Searches(), 3);
    ASSERT_TRUE(SearchEnded());
    EXPECT_TRUE(modals.Opened().isEmpty()) << modals.Opened().join(u',').toStdString();
    EXPECT_FALSE(Albums().OneKeyPopup().isVisible());
}

TEST_F(MainWindowKeysTest, EnterOnAFocusedButtonPressesThatButton) {
    ModalCloser modals;
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), &Button("浏览"));
    Press(Qt::Key_Return);
    EXPECT_EQ(modals.Opened().size(), 1) << "the catalogue opened";

    // The dialog took the activation with it, and without an active window Press would find no
    // focus widget.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    Button("一键下载").setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Return);
    EXPECT_TRUE(Albums().OneKeyPopup().isVisible());
    EXPECT_EQ(Searches(), 0);
}

}  // namespace
