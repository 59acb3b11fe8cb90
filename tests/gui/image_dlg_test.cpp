/*
 * Drives the picture preview popup with real PNG files written to a temporary folder and checks
 * its geometry, pixels, cursor and actions. The fixture's Show hands a path to ShowImageFile and,
 * when that is accepted, places the popup beside an anchor widget and shows it, so the tests start
 * from a popup already on screen. What the links and picture do is read back from a fake desktop
 * that records its calls in order. The tests on hiding and on the hovered row move the real cursor
 * with QCursor::setPos, which takes screen coordinates, while MovePointer and the clicks use the
 * popup's own.
 */
#include "views/image_dlg.h"

#include <gtest/gtest.h>

#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include "gui/screenshot.h"
#include "support/fake_desktop_services.h"

namespace {

// Builds a fresh 800x500 owner window, an anchor inside it that plays the list, and one popup per
// test. Qt deletes anchor_ together with owner_, so the raw pointer needs no delete.
class ImageDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        owner_.setGeometry(0, 0, 800, 500);
        anchor_ = new QWidget(&owner_);
        // Leaves 400 pixels free on the left, enough for the 300-wide popup that the 600x400
        // pictures produce.
        anchor_->setGeometry(400, 60, 300, 300);
        owner_.show();
        popup_ = new CImageDlg(services_);
        popup_->CreatePopup(&owner_);
    }

    // A picture of a real format, in two colours so centring and scaling show in a grab.
    QString MakePicture(const QString& name, int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        // Pixel tests compare grabs with exactly this colour. PNG is lossless, so it survives the
        // trip through the file.
        picture.fill(QColor(40, 120, 200));
        const QString path = QDir(folder_.path()).filePath(name);
        // EXPECT and not ASSERT, because ASSERT macros can only be used in functions returning
        // void. The format is named outright, so the extension in the name does not decide it.
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }

    // Returns the answer of ShowImageFile and leaves the popup's place and visibility alone when
    // that is false. The address passed here is the one the copy link is later expected to copy.
    bool Show(const QString& path, const std::u16string& caption = u"湖边的树") {
        const bool accepted =
            popup_->ShowImageFile(caption, path.toStdU16String(),
                                  u"http://127.0.0.1:1/forum/pic/item/7.jpg", anchor_, true);
        if (accepted) {
            // Placed before it is shown, so it comes up with its final geometry.
            popup_->PlacePopup();
            popup_->show();
        }
        return accepted;
    }

    // The links carry their visible text as object name, so one string serves for both. Answers
    // null when no such button exists, which callers must check before use.
    QAbstractButton* Link(const char* text) {
        return popup_->findChild<QAbstractButton*>(QString::fromUtf8(text));
    }

    // Finds the label by the start of its text, not by a name. Hidden labels are found too, which
    // the no-picture test relies on; null means that no label has such a text.
    QLabel* SizeLabel() {
        for (QLabel* label : popup_->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("尺寸:"))) {
                return label;
            }
        }
        return nullptr;
    }

    // Delivers a move event straight to the popup without touching the real cursor. sendEvent
    // returns after the handler has run, so the cursor shape can be read at once.
    void MovePointer(QPoint at) {
        QMouseEvent move(QEvent::MouseMove, at, popup_->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(popup_, &move);
    }

    void ClickLink(const char* text) {
        QAbstractButton* link = Link(text);
        // Ends just this helper when it fails; the calling test goes on.
        ASSERT_NE(link, nullptr);
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(6, link->height() / 2));
    }

    QTemporaryDir folder_;
    // Declared before owner_ and therefore destroyed after it, so the services outlive the owner
    // and its child widgets.
    FakeDesktopServices services_;
    QWidget owner_;
    QWidget* anchor_ = nullptr;
    CImageDlg* popup_ = nullptr;
};

// One picture file and what it must lead to: the size it is drawn at and the size of the whole
// popup.
struct SizeCase {
    int width;
    int height;
    QSize display;
    QSize popup;
};

// Pictures shrink to fit 300x300 and are not enlarged. The popup is at least 260 wide and 55
// taller than the drawn picture. For 1200x2400 the factor is 300/2400, which gives 150x300 drawn,
// so the popup is 260x355.
TEST_F(ImageDlgTest, ScalesIntoTheBoxAndSizesThePopup) {
    const SizeCase cases[] = {
        {600, 400, {300, 200}, {300, 255}},
        {1200, 2400, {150, 300}, {260, 355}},
        {200, 100, {200, 100}, {260, 155}},
        {300, 300, {300, 300}, {300, 355}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const QString path =
            MakePicture(QStringLiteral("p%1x%2.png").arg(c.width).arg(c.height), c.width, c.height);
        // The same popup takes the four pictures in turn, so sizes left over from the one before
        // would show up here.
        ASSERT_TRUE(Show(path));
        EXPECT_EQ(popup_->DisplaySize(), c.display);
        EXPECT_EQ(popup_->NaturalSize(), QSize(c.width, c.height));
        EXPECT_EQ(popup_->size(), c.popup);
        ASSERT_NE(SizeLabel(), nullptr);
        EXPECT_EQ(SizeLabel()->text(), QStringLiteral("尺寸:%1x%2").arg(c.width).arg(c.height));
        EXPECT_EQ(SizeLabel()->geometry(), QRect(5, c.display.height() + 9, 200, 16));
        // Links are 60 wide with 5 between them, and the last ends at 200 + 60 = 260, the
        // narrowest popup width. They start 34 below the picture and are 20 high, which leaves one
        // row of the 55-row footer.
        const int linkX[] = {5, 70, 135, 200};
        const char* links[] = {"查看大图", "设为壁纸", "定位此图", "复制网址"};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(Link(links[i]), nullptr);
            EXPECT_EQ(Link(links[i])->geometry(), QRect(linkX[i], c.display.height() + 34, 60, 20));
            EXPECT_TRUE(Link(links[i])->isVisible());
        }
    }
}

TEST_F(ImageDlgTest, SitsLeftOfTheAnchorLevelWithItsTop) {
    ASSERT_TRUE(Show(MakePicture(QStringLiteral("wide.png"), 600, 400)));
    const QPoint anchorTopLeft = anchor_->mapToGlobal(QPoint(0, 0));
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge that
    // must touch the anchor.
    EXPECT_EQ(popup_->geometry().right() + 1, anchorTopLeft.x());
    EXPECT_EQ(popup_->geometry().top(), anchorTopLeft.y());

    // PlacePopup is deliberately absent from this step: painting the popup through grab() and one
    // round of events must be enough for it to follow the moved anchor.
    anchor_->move(450, 80);
    popup_->grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(popup_->geometry().right() + 1, anchor_->mapToGlobal(QPoint(0, 0)).x());
    EXPECT_EQ(popup_->geometry().top(), anchor_->mapToGlobal(QPoint(0, 0)).y());

    // no room left of the list: right of it
    anchor_->move(100, 80);
    // With the anchor at x 100 there are 100 pixels to its left for a popup 300 wide, so the popup
    // goes to the anchor's right edge, at 100 + 300 = 400 within the owner.
    popup_->PlacePopup();
    EXPECT_EQ(popup_->geometry().left(), anchor_->mapToGlobal(QPoint(anchor_->width(), 0)).x());
    EXPECT_EQ(popup_->geometry().top(), anchor_->mapToGlobal(QPoint(0, 0)).y());
}

TEST_F(ImageDlgTest, WithNoRoomBesideTheListItCoversNeitherTheFirstColumnNorTheHoveredRow) {
    // Spans the full width of the owner and is its child, yet lives on the stack. It is destroyed
    // at the end of the test, before owner_, and takes itself off the parent's child list.
    QTableWidget list(12, 3, &owner_);
    list.setGeometry(0, 40, owner_.width(), 440);
    list.show();
    const QRect screen = list.screen()->availableGeometry();
    // One row near the top and one further down, so the larger free space lies on a different side
    // of the hovered row each time.
    for (const int hovered : {1, 9}) {
        SCOPED_TRACE(hovered);
        const QRect cell = list.visualRect(list.model()->index(hovered, 1));
        // Neither ShowImageFile nor PlacePopup is passed a row, so the cursor has to stand on it
        // before they are called.
        QCursor::setPos(list.viewport()->mapToGlobal(cell.center()));
        // Called directly because Show would pass anchor_, and here the list itself is the anchor.
        ASSERT_TRUE(popup_->ShowImageFile(
            u"湖边的树", MakePicture(QStringLiteral("wide.png"), 600, 400).toStdU16String(),
            u"http://127.0.0.1:1/x.jpg", &list, true));
        popup_->PlacePopup();
        const QRect popup = popup_->geometry();
        const QRect row(list.mapToGlobal(QPoint(0, 0)).x(),
                        list.viewport()->mapToGlobal(cell.topLeft()).y(), list.width(),
                        cell.height());
        // Measured from the viewport, whose origin lies inside the headers; the row rectangle
        // above starts at the list's own left edge and so includes the row header.
        const QRect firstColumn(list.viewport()->mapToGlobal(QPoint(0, 0)),
                                QSize(list.columnWidth(0), list.viewport()->height()));
        EXPECT_FALSE(popup.intersects(row));
        EXPECT_FALSE(popup.intersects(firstColumn));
        EXPECT_TRUE(screen.contains(popup));
    }
}

TEST_F(ImageDlgTest, TheSizeLabelIsDrawnInItsGrey) {
    ASSERT_TRUE(Show(MakePicture(QStringLiteral("wide.png"), 600, 400)));
    const QImage label = SizeLabel()->grab().toImage();
    // Antialiased letters blend towards the lighter background, so the darkest pixel is the pure
    // text colour. Starting at white makes an empty label fail as well.
    QColor darkest(Qt::white);
    for (int y = 0; y < label.height(); ++y) {
        for (int x = 0; x < label.width(); ++x) {
            const QColor pixel = label.pixelColor(x, y);
            if (pixel.lightness() < darkest.lightness()) {
                darkest = pixel;
            }
        }
    }
    EXPECT_EQ(darkest, QColor(0x79, 0x79, 0x79)) << darkest.name().toStdString();
}

TEST_F(ImageDlgTest, CentresANarrowPictureUnderItsCaptionStrip) {
    ASSERT_TRUE(Show(MakePicture(QStringLiteral("tall.png"), 1200, 2400)));
    const QImage shot = popup_->grab().toImage();
    // A grab is measured in device pixels, so this also requires a scale of one. Stopping here
    // keeps the reads below inside the image.
    ASSERT_EQ(shot.size(), QSize(260, 355));
    // Gives 55, so the picture covers columns 55 to 204. The probes at 53, 57 and 206 stand just
    // outside, inside and outside its edges.
    const int left = (260 - 150) / 2;
    EXPECT_EQ(shot.pixelColor(left - 2, 100), QColor(0xFB, 0xFB, 0xFB));
    EXPECT_EQ(shot.pixelColor(left + 2, 100), QColor(40, 120, 200));
    EXPECT_EQ(shot.pixelColor(left + 150 + 1, 100), QColor(0xFB, 0xFB, 0xFB));
    // the dark strip over the bottom 30 rows of the picture
    EXPECT_LT(shot.pixelColor(left + 2, 285).lightness(), QColor(40, 120, 200).lightness());
    // The picture is 300 rows high, so the strip covers rows 270 to 299. Row 265 is just above it
    // and keeps the plain colour, while row 285 is inside.
    EXPECT_EQ(shot.pixelColor(left + 2, 265), QColor(40, 120, 200));
    Show(MakePicture(QStringLiteral("landscape.png"), 600, 400));
    SaveScreenshot(*popup_, QStringLiteral("preview_popup"));
}

TEST_F(ImageDlgTest, AFileThatIsNoPictureShowsTheNoPictureImageAndOffersNothingToDo) {
    // The extension promises a picture but the content is text, so the decision has to come from
    // decoding. The second path in the loop names a file that does not exist.
    const QString text = QDir(folder_.path()).filePath(QStringLiteral("not a picture.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    for (const QString& path : {text, QDir(folder_.path()).filePath(QStringLiteral("gone.jpg"))}) {
        SCOPED_TRACE(path.toStdString());
        // An unreadable picture is still accepted and shown, unlike an empty path, which is
        // refused.
        ASSERT_TRUE(Show(path));
        EXPECT_EQ(popup_->DisplaySize(), QSize(250, 184));
        EXPECT_FALSE(popup_->OffersActions());
        // The width stays at the minimum of 260, but the 55 rows of footer are gone, so the height
        // equals that of the image.
        EXPECT_EQ(popup_->size(), QSize(260, 184)) << "no footer under the picture";
        ASSERT_NE(SizeLabel(), nullptr);
        EXPECT_FALSE(SizeLabel()->isVisible()) << "no size of a picture it could not show";
        for (const char* action : {"查看大图", "设为壁纸", "定位此图", "复制网址"}) {
            auto* control = popup_->findChild<QWidget*>(QString::fromUtf8(action));
            ASSERT_NE(control, nullptr) << action;
            EXPECT_FALSE(control->isVisible()) << action;
        }
        // The middle of the popup. The 250-wide image covers columns 5 to 254, so the click does
        // land on it.
        QTest::mouseClick(popup_, Qt::LeftButton, {}, QPoint(130, 90));
        EXPECT_TRUE(services_.Calls().empty()) << "a click on the no-picture image opens nothing";
        MovePointer(QPoint(130, 90));
        EXPECT_EQ(popup_->cursor().shape(), Qt::ArrowCursor);
    }
    SaveScreenshot(*popup_, QStringLiteral("preview_no_picture"));

    // a picture shown after it offers everything again
    ASSERT_TRUE(Show(MakePicture(QStringLiteral("after.png"), 600, 400)));
    EXPECT_TRUE(popup_->OffersActions());
    EXPECT_TRUE(SizeLabel()->isVisible());
    EXPECT_EQ(SizeLabel()->text(), QStringLiteral("尺寸:600x400"));
}

TEST_F(ImageDlgTest, AnEmptyPathIsRefusedAndChangesNothing) {
    ASSERT_TRUE(Show(MakePicture(QStringLiteral("a.png"), 200, 100)));
    // A refusal has to come before any state changes: the picture shown earlier must keep its
    // drawn size.
    EXPECT_FALSE(popup_->ShowImageFile(u"x", u"", u"y", anchor_, true));
    EXPECT_EQ(popup_->DisplaySize(), QSize(200, 100));
}

TEST_F(ImageDlgTest, TheLinksAndThePictureActThroughTheDesktop) {
    // The blanks check that the path reaches the desktop as one unbroken string.
    const QString path = MakePicture(QStringLiteral("with blanks in name.png"), 600, 400);
    ASSERT_TRUE(Show(path));
    ClickLink("查看大图");
    ClickLink("设为壁纸");
    ClickLink("定位此图");
    ClickLink("复制网址");
    // Inside the 300x200 picture, where a click does the same as the first link and adds a second
    // "open".
    QTest::mouseClick(popup_, Qt::LeftButton, {}, QPoint(150, 100));
    const std::u16string file = path.toStdU16String();
    const std::vector<FakeDesktopServices::Call> expected = {
        {"open", file},   {"wallpaper", file},
        {"reveal", file}, {"copy", u"http://127.0.0.1:1/forum/pic/item/7.jpg"},
        {"open", file},
    };
    EXPECT_EQ(services_.Calls(), expected);

    services_.Clear();
    // Both points lie below the 200 rows of the picture. The clicks are sent to the popup itself
    // and not to a child widget lying there, so the popup's own handler must ignore them.
    QTest::mouseClick(popup_, Qt::LeftButton, {}, QPoint(150, 215));
    QTest::mouseClick(popup_, Qt::LeftButton, {}, QPoint(250, 250));
    EXPECT_TRUE(services_.Calls().empty());
}

TEST_F(ImageDlgTest, EveryLinkIsANamedButtonThatTabReachesAndAScreenReaderPresses) {
    const QString path = MakePicture(QStringLiteral("d.png"), 600, 400);
    ASSERT_TRUE(Show(path));
    const char* links[] = {"查看大图", "设为壁纸", "定位此图", "复制网址"};
    for (const char* text : links) {
        SCOPED_TRACE(text);
        QAbstractButton* link = Link(text);
        ASSERT_NE(link, nullptr);
        // Tests the Tab bit alone, since a focus policy may also contain the click bit.
        EXPECT_NE(link->focusPolicy() & Qt::TabFocus, 0);
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(link);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), QString::fromUtf8(text));
        EXPECT_TRUE(button->state().focusable);
        ASSERT_NE(button->actionInterface(), nullptr);
        EXPECT_TRUE(button->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction()));
    }

    // the popup never takes the focus from the list; its buttons follow each other for Tab
    for (int i = 0; i + 1 < 4; ++i) {
        // The focus chain also lists widgets that Tab passes over, so those are skipped until one
        // accepts Tab. The links accept it themselves, which ends the loop.
        QWidget* next = Link(links[i])->nextInFocusChain();
        while (next != nullptr && !(next->focusPolicy() & Qt::TabFocus)) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, Link(links[i + 1])) << "Tab goes on from " << links[i];
    }
    // One link is worked by key and the other three by the accessibility press action, so both
    // ways are covered in one run.
    QTest::keyClick(Link("复制网址"), Qt::Key_Space);
    for (const char* text : {"查看大图", "设为壁纸", "定位此图"}) {
        QAccessible::queryAccessibleInterface(Link(text))
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
    }
    const std::u16string file = path.toStdU16String();
    // a pressed button shows itself pressed for a moment before it acts
    EXPECT_TRUE(QTest::qWaitFor([this] { return services_.Calls().size() == 4; }));
    // Follows the order of the presses: the copy link comes first although it stands last in the
    // row.
    const std::vector<FakeDesktopServices::Call> expected = {
        {"copy", u"http://127.0.0.1:1/forum/pic/item/7.jpg"},
        {"open", file},
        {"wallpaper", file},
        {"reveal", file},
    };
    EXPECT_EQ(services_.Calls(), expected);
    SaveScreenshot(*popup_, QStringLiteral("preview_link_buttons"));
}

TEST_F(ImageDlgTest, TheHandPointerShowsOnlyOverThePicture) {
    ASSERT_TRUE(Show(MakePicture(QStringLiteral("b.png"), 600, 400)));
    MovePointer(QPoint(100, 100));
    EXPECT_EQ(popup_->cursor().shape(), Qt::PointingHandCursor);
    // The second move checks that the cursor is set back: this point is 15 rows below the picture.
    MovePointer(QPoint(250, 215));
    EXPECT_EQ(popup_->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ImageDlgTest, HidesWhenThePointerHasLeftPopupAndAnchor) {
    ASSERT_TRUE(Show(MakePicture(QStringLiteral("c.png"), 600, 400)));
    QCursor::setPos(popup_->geometry().center());
    // Hiding is checked at intervals, so waiting one interval and 300 ms more makes sure that a
    // check has taken place.
    QTest::qWait(CImageDlg::kHideIntervalMs + 300);
    EXPECT_TRUE(popup_->isVisible()) << "the pointer rests on the popup";

    QCursor::setPos(anchor_->mapToGlobal(anchor_->rect().center()));
    QTest::qWait(CImageDlg::kHideIntervalMs + 300);
    EXPECT_TRUE(popup_->isVisible()) << "the pointer rests on the list";

    // Near the corner of the owner, outside both the anchor at 400 to 699 and the popup to its
    // left.
    QCursor::setPos(QPoint(790, 490));
    QTest::qWait(CImageDlg::kHideIntervalMs + 300);
    EXPECT_FALSE(popup_->isVisible());
}

TEST_F(ImageDlgTest, HidesAsSoonAsThePointerLeavesForNeitherPopupNorAnchor) {
    ASSERT_TRUE(Show(MakePicture(QStringLiteral("d.png"), 600, 400)));
    // One event object serves all the sends, because sendEvent does not take ownership of it.
    QEvent leave(QEvent::Leave);
    // The cursor is moved before the leave event is sent, since the event does not say where the
    // pointer went and the decision depends on its present place.
    QCursor::setPos(popup_->geometry().center());
    QApplication::sendEvent(anchor_, &leave);
    EXPECT_TRUE(popup_->isVisible()) << "from the list onto the popup";
    QCursor::setPos(anchor_->mapToGlobal(anchor_->rect().center()));
    QApplication::sendEvent(popup_, &leave);
    EXPECT_TRUE(popup_->isVisible()) << "from the popup back onto the list";
    QCursor::setPos(QPoint(790, 490));
    QApplication::sendEvent(anchor_, &leave);
    EXPECT_FALSE(popup_->isVisible()) << "off the list elsewhere: no wait for the next tick";

    // The cursor still stands off both widgets, so the popup can be shown there and hides when the
    // leave event comes, now from its own side.
    ASSERT_TRUE(Show(MakePicture(QStringLiteral("d.png"), 600, 400)));
    QApplication::sendEvent(popup_, &leave);
    EXPECT_FALSE(popup_->isVisible()) << "off the popup elsewhere";
}

}  // namespace
