/*
 * Draws lists, popups and banners with Qt's scale factor at 2 and judges from the grabbed pixels
 * whether pictures were made at that density or enlarged from half as many pixels. The test
 * pictures hold detail as fine as two pixels, which enlarging would blur or double, and small
 * helpers count or look for that detail. Widget geometry is in points while a grabbed image is in
 * pixels, so positions are doubled before a pixel is read. Where a list is filled from a second
 * thread, the test's own thread keeps handling events until that work ends. The last two tests
 * check widths of a box and of list items instead of sharpness.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

#include "gui/main_window_fixture.h"
#include "gui/screenshot.h"
#include "settings/settings_file.h"
#include "settings/settings_history.h"
#include "support/fake_desktop_services.h"
#include "support/recording_window.h"
#include "support/scripted_server.h"
#include "views/catalog_dlg.h"
#include "views/image_dlg.h"
#include "views/image_tree_ctrl.h"
#include "views/make_thumbnail.h"
#include "views/one_key_param_dlg.h"
#include "views/search_view.h"

namespace {

// This program runs as on a screen of twice the density; set before the application starts.
const bool kTwiceTheDensity = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();
const auto* const kHome = ::testing::AddGlobalTestEnvironment(new TemporaryHome);

// Vertical stripes of the given width, black and white.
QImage Stripes(int side, int stripe) {
    // The image starts out uninitialised, but the stripes cover every column. With a stripe of 2,
    // columns 0 and 1 are black, 2 and 3 white, and so on; a last stripe that does not fit is
    // clipped.
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    for (int x = 0; x < side; x += stripe) {
        painter.fillRect(x, 0, stripe, side, (x / stripe) % 2 == 0 ? Qt::black : Qt::white);
    }
    return image;
}

// Neighbouring screen pixels of a row that differ from black to white: none when a picture
// made for one pixel per point was scaled up, many when it was made at the screen's density.
int SharpSteps(const QImage& image, int y, int from, int to) {
    // The pixel at "from" is the first one read and "to" is excluded; both must lie within the
    // image. Lightness runs from 0 to 255, so a jump from black to white counts, while one from
    // black to a middle grey of 128 stays below 150. Two black, two white and one black pixel give
    // 2 steps.
    int steps = 0;
    for (int x = from + 1; x < to; ++x) {
        steps += std::abs(image.pixelColor(x, y).lightness() -
                          image.pixelColor(x - 1, y).lightness()) > 150;
    }
    return steps;
}

// Whether a line of the picture appears somewhere in the shown image, pixel for pixel: a
// picture scaled up from fewer pixels does not hold the dense picture's lines.
bool ShowsLine(const QImage& shown, const QImage& picture, int line) {
    // Both images are brought to the same 32-bit format, so that whole pixels can be compared
    // whatever format the grab or the picture came in.
    const QImage wanted = picture.convertToFormat(QImage::Format_RGB32);
    const QImage seen = shown.convertToFormat(QImage::Format_RGB32);
    const auto* row = reinterpret_cast<const QRgb*>(wanted.constScanLine(line));
    for (int y = 0; y < seen.height(); ++y) {
        const auto* seenRow = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
        // The bound keeps the comparison inside the row: a line of 160 pixels in a row of 200 is
        // tried at offsets 0 to 40. A picture wider than the shown image is tried nowhere and
        // gives false.
        for (int x = 0; x + wanted.width() <= seen.width(); ++x) {
            if (std::equal(row, row + wanted.width(), seenRow + x)) {
                return true;
            }
        }
    }
    return false;
}

// Steps between the two screen pixels of one point: none in a picture made for one pixel per
// point and doubled, many in one drawn at the screen's density.
int StepsWithinAPoint(const QImage& image) {
    int steps = 0;
    for (int y = 0; y < image.height(); ++y) {
        // Takes pixels in pairs, 0 with 1, then 2 with 3. An edge between 1 and 2 falls between
        // two points and is left out, since a doubled picture has such edges too.
        for (int x = 1; x < image.width(); x += 2) {
            steps += std::abs(image.pixelColor(x, y).lightness() -
                              image.pixelColor(x - 1, y).lightness()) > 60;
        }
    }
    return steps;
}

// The parent owns the list, so the callers never delete it. Sizes and column widths are in points;
// a grab of the list has twice as many pixels each way.
CImageTreeCtrl* MakeList(QWidget* parent, RecordingWindow* monitor) {
    auto* list = new CImageTreeCtrl(parent);
    list->SetCheckBoxes(true);
    for (int column = 0; column < 5; ++column) {
        list->InsertColumn(column, QString::number(column), 100);
    }
    list->CreateImageList();
    list->SetStatusLine(monitor);
    list->resize(400, 260);
    list->show();
    return list;
}

TEST(HighDensityTest, ThePlaceholderIsDrawnAtTheScreensDensity) {
    // The image holds twice the side in pixels but carries a ratio of 2, so it still takes up
    // kThumbnailSide points when drawn.
    const QImage placeholder = PlaceholderThumbnail(2.0);
    EXPECT_EQ(placeholder.size(), QSize(2 * kThumbnailSide, 2 * kThumbnailSide));
    EXPECT_EQ(placeholder.devicePixelRatio(), 2.0);

    RecordingWindow monitor;
    QWidget owner;
    CImageTreeCtrl* list = MakeList(&owner, &monitor);
    owner.show();
    std::atomic<bool> done{false};
    // The album is added from a second thread, and this thread handles events meanwhile. Joining
    // straight away would stop the event loop, and work handed over to the GUI thread could not
    // run.
    std::thread adder([&] {
        list->AddAlbum({u"吧", u"1", u"http://127.0.0.1:1/none.jpg", 7, u"圈"});
        list->ShowAddedAlbums();
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    adder.join();
    ASSERT_EQ(list->GetItemCount(), 1);

    const QImage shown = list->iconView()->viewport()->grab().toImage();
    // a line through both arrows' edges, and one through the upper arrow's head
    EXPECT_TRUE(ShowsLine(shown, placeholder, 70));
    // Lines are counted in the placeholder's own pixels, so 70 and 90 lie 35 and 45 points below
    // its top.
    EXPECT_TRUE(ShowsLine(shown, placeholder, 90));
    SaveScreenshot(*list, QStringLiteral("hidpi_placeholder"));
}

TEST(HighDensityTest, ThumbnailsAreDrawnAtTheScreensDensity) {
    ASSERT_TRUE(kTwiceTheDensity);
    ScriptedServer server;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Stripes(400, 2).save(&buffer, "PNG");
    // The reply is put together after the picture is encoded, because Content-Length has to state
    // the exact size of the PNG bytes.
    server.AddReply(
        ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                              std::to_string(png.size()) + "\r\n\r\n" + png.toStdString()));

    RecordingWindow monitor;
    QWidget owner;
    CImageTreeCtrl& list = *MakeList(&owner, &monitor);
    owner.show();
    // The checks below double every coordinate, which is right only at a ratio of exactly 2.
    ASSERT_EQ(list.iconView()->devicePixelRatioF(), 2.0);
    std::atomic<bool> done{false};
    // The whole load runs on its own thread while events are handled here. The flag is set last,
    // so the grab cannot happen before the thumbnails have been asked for and the calls have
    // returned.
    std::thread loader([&] {
        list.AddAlbum({u"吧", u"1", server.BaseUrlText() + u"/forum/1.png", 7, u"条纹"});
        list.ShowAddedAlbums();
        list.LoadMissingThumbnails();
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    loader.join();
    ASSERT_EQ(list.GetItemData(0), 1);

    const QImage shown = list.iconView()->viewport()->grab().toImage();
    const QRect row = list.iconView()->visualRect(list.model()->index(0, 0));
    const int y = (row.top() + 40) * 2;
    EXPECT_GT(SharpSteps(shown, y, row.left() * 2, row.right() * 2), 40);
    SaveScreenshot(list, QStringLiteral("hidpi_thumbnail"));
}

TEST(HighDensityTest, ThePreviewIsDrawnAtTheScreensDensity) {
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath(QStringLiteral("stripes.png"));
    // Stripes two pixels wide are detail that a picture reduced to one pixel per point and then
    // enlarged could not keep.
    ASSERT_TRUE(Stripes(1200, 2).save(path));
    FakeDesktopServices desktop;
    QWidget owner;
    owner.setGeometry(0, 0, 380, 280);
    auto* anchor = new QWidget(&owner);
    anchor->setGeometry(320, 0, 40, 40);
    owner.show();
    CImageDlg popup(desktop);
    popup.CreatePopup(&owner);
    ASSERT_TRUE(
        popup.ShowImageFile(u"条纹", path.toStdU16String(), u"http://x/1.jpg", anchor, true));
    popup.PlacePopup();
    popup.show();

    const QImage shown = popup.grab().toImage();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_GT(SharpSteps(shown, 100 * 2, 0, 300 * 2), 100);
    SaveScreenshot(popup, QStringLiteral("hidpi_preview"));
}

TEST(HighDensityTest, TheOneKeyBannerIsDrawnAtTheScreensDensity) {
    QWidget owner;
    owner.show();
    COneKeyParamDlg popup;
    popup.Create(&owner);
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
    QWidget* banner = nullptr;
    // The banner is found by its accessible name in Chinese, since no translation is installed
    // here. Changing that name in the dialog means changing it here as well.
    for (QWidget* child : popup.findChildren<QWidget*>()) {
        if (child->accessibleName() == QStringLiteral("一键下载")) {
            banner = child;
        }
    }
    ASSERT_NE(banner, nullptr);
    const QImage shown = banner->grab().toImage();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_GT(StepsWithinAPoint(shown), 40) << "the title and the sign have edges of their own";
    SaveScreenshot(popup, QStringLiteral("hidpi_one_key_popup"));
}

TEST(HighDensityTest, TheBarNameBoxKeepsItsWidthWhateverTheHistoryHolds) {
    Settings& settings = GetSettings();
    // The long name is stored before the view is made, so that the view can find it in the history
    // when it fills its box.
    AddBarHistory(settings, u"一个名字很长很长很长很长很长很长很长很长的贴吧");
    ASSERT_TRUE(SaveSettings(settings));
    QWidget window;
    window.resize(960, 300);
    auto* view = new CSearchView(&window);
    view->resize(window.size());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* box = view->findChild<QComboBox*>();
    ASSERT_NE(box, nullptr);
    // An empty box would keep its width anyway, so the width check means something only once the
    // history has reached the list.
    ASSERT_GT(box->count(), 0);
    EXPECT_EQ(box->width(), 200) << "as at one pixel per point";
    // The grab is in pixels: 200 points at a ratio of 2 make 400.
    EXPECT_EQ(box->grab().toImage().width(), 400);
    SaveScreenshot(window, QStringLiteral("hidpi_album_page"));
}

TEST(HighDensityTest, TheCataloguesNamesAreNotCutWhenTheListHasRoom) {
    // Atomic, so that counting stays correct on whichever thread the dialog calls its source.
    std::atomic<int> reads{0};
    CCatalogDlg catalogue(CatalogSource{
        [] {
            return std::vector<CatalogCategory>{{u"旅游", 3, u"lvyou", {{u"风景", 301, 1}}}};
        },
        [&reads](const CatalogCategory&, const CatalogSubCategory&, std::int32_t page) {
            // a page of short names first: the list once sized every name by the first it saw
            if (reads++ == 0) {
                return BarListPage{{u"足球1", u"足球2"}, page};
            }
            return BarListPage{{u"风景", u"城市 夜景", u"sunset", u"一个名字相当长的贴吧"}, page};
        }});
    catalogue.show();
    auto* subCategories = catalogue.findChild<QComboBox*>(QStringLiteral("subCategoryList"));
    // The single subcategory shows that the categories have arrived. A query sent earlier would
    // have nothing chosen to ask for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return subCategories->count() == 1; }, 10000));
    auto* query = catalogue.findChild<QPushButton*>(QStringLiteral("queryButton"));
    auto* bars = catalogue.findChild<QListWidget*>();
    QTest::keyClick(query, Qt::Key_Space);
    // Waiting for exactly 2 and then exactly 4 items keeps the two reads apart and shows that the
    // second page replaced the first instead of being added to it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bars->count() == 2; }, 10000));
    QTest::keyClick(query, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bars->count() == 4; }, 10000));
    for (int i = 0; i < bars->count(); ++i) {
        const QString name = bars->item(i)->text();
        // Both widths are in points, so no doubling is needed. An item sized by the earlier short
        // names would be narrower than the longest name here.
        EXPECT_GE(bars->visualItemRect(bars->item(i)).width(),
                  bars->fontMetrics().horizontalAdvance(name))
            << name.toStdString();
    }
    SaveScreenshot(catalogue, QStringLiteral("hidpi_catalogue"));
}

}  // namespace
