/*
 * Opens the one-key popup over an owner window and checks when the typed count is taken, when
 * startOneKey is emitted and what hides the popup. Open shows and activates the popup, which stays
 * up until something hides it, and the spy counts signals over the whole test. The start button
 * takes the count and emits; Enter takes it without emitting; Escape, the close button and losing
 * the activation hide the popup, and a refused count leaves it open.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "dialog_checks.h"
#include "skin/draw_button.h"
#include "skin/norm_button.h"
#include "skin/skinned_message_box.h"
#include "views/one_key_param_dlg.h"

namespace {

class OneKeyPopupTest : public dialog_checks::StyledDialogTest {
protected:
    void SetUp() override {
        owner_.resize(400, 300);
        owner_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner_));
        popup_.Create(&owner_);
    }

    void Open() {
        popup_.show();
        popup_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&popup_));
    }

    QLineEdit* Count() { return popup_.findChild<QLineEdit*>(QStringLiteral("countEdit")); }
    void Start() {
        QTest::mouseClick(popup_.findChild<CNormButton*>(QStringLiteral("startButton")),
                          Qt::LeftButton);
    }

    // Declared before popup_, so it is destroyed after it. The other way round, the owner would
    // delete its child popup_, which is a member and not on the heap.
    QWidget owner_;
    COneKeyParamDlg popup_;
    QSignalSpy starts_{&popup_, &COneKeyParamDlg::startOneKey};
};

TEST_F(OneKeyPopupTest, OpensHiddenAndShowsSixtyTheFirstTime) {
    EXPECT_FALSE(popup_.isVisible());
    EXPECT_EQ(popup_.parentWidget(), &owner_);
    Open();
    EXPECT_EQ(Count()->text(), QStringLiteral("60"));
    EXPECT_EQ(popup_.Count(), 60);
    EXPECT_EQ(popup_.focusWidget(), Count());
    dialog_checks::ExpectEveryControlNamed(popup_);
    EXPECT_EQ(dialog_checks::AccessibleName(Count()), QStringLiteral("数量"));
    SaveScreenshot(popup_, QStringLiteral("one_key_popup"));
}

TEST_F(OneKeyPopupTest, RefusesCountsOutsideItsRangeAndStartsNothing) {
    Open();
    // 0 and 100001 lie just outside 1 to 100000. Refused text is not taken, so Count() stays at 60
    // throughout.
    for (const char* typed : {"0", "100001", "-5", "abc", ""}) {
        SkinnedMessageBox::ScopedRecorder boxes;
        Count()->setText(QString::fromUtf8(typed));
        Start();
        EXPECT_EQ(boxes.Texts(),
                  QStringList{QStringLiteral("请输入一个介于 1 和 100000 之间的整数。")})
            << typed;
        EXPECT_TRUE(popup_.isVisible()) << typed;
        EXPECT_EQ(popup_.Count(), 60);
    }
    EXPECT_EQ(starts_.count(), 0);
}

TEST_F(OneKeyPopupTest, StartHidesThenStartsAndKeepsTheCount) {
    Open();
    Count()->setText(QStringLiteral("100000"));
    Start();
    EXPECT_FALSE(popup_.isVisible());
    EXPECT_EQ(starts_.count(), 1);
    EXPECT_EQ(popup_.Count(), 100000);

    Open();
    Count()->setText(QStringLiteral("500"));
    Start();
    Open();
    EXPECT_EQ(Count()->text(), QStringLiteral("500"));
    EXPECT_EQ(popup_.Count(), 500);
}

TEST_F(OneKeyPopupTest, EnterTakesTheCountWithoutStartingAndEscapeOrCloseHide) {
    Open();
    Count()->setText(QStringLiteral("25"));
    QTest::keyClick(Count(), Qt::Key_Return);
    EXPECT_FALSE(popup_.isVisible());
    EXPECT_EQ(popup_.Count(), 25);
    EXPECT_EQ(starts_.count(), 0);

    Open();
    Count()->setText(QStringLiteral("40"));
    // Escape drops the 40, so Count() still gives the 25 that Enter took.
    QTest::keyClick(Count(), Qt::Key_Escape);
    EXPECT_FALSE(popup_.isVisible());
    EXPECT_EQ(popup_.Count(), 25);

    Open();
    QTest::mouseClick(popup_.findChild<CDrawButton*>(QStringLiteral("closeButton")),
                      Qt::LeftButton);
    EXPECT_FALSE(popup_.isVisible());
    EXPECT_EQ(starts_.count(), 0);
}

TEST_F(OneKeyPopupTest, HidesWhenAnotherWindowIsActivated) {
    Open();
    owner_.activateWindow();
    // The change of activation arrives through the event loop, so the check is repeated until it
    // holds or times out.
    QTRY_VERIFY(!popup_.isVisible());
    EXPECT_EQ(starts_.count(), 0);
    EXPECT_EQ(popup_.Count(), 60);
}

TEST_F(OneKeyPopupTest, CanBeDraggedByItsSurface) {
    Open();
    popup_.move(100, 100);
    QWidget* banner = popup_.childAt(20, 20);
    ASSERT_NE(banner, nullptr);
    // The pointer goes from (20, 20) to (50, 40), a shift of (30, 20), which takes the popup from
    // (100, 100) to (130, 120).
    QTest::mousePress(banner, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(banner, QPoint(50, 40));
    QTest::mouseRelease(banner, Qt::LeftButton, {}, QPoint(50, 40));
    EXPECT_EQ(popup_.pos(), QPoint(130, 120));
}

}  // namespace
