#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include "gui/screenshot.h"
#include "support/fake_desktop_services.h"
#include "support/recording_window.h"
#include "support/scripted_server.h"
#include "views/image_dlg.h"
#include "views/image_tree_ctrl.h"
#include "views/make_thumbnail.h"

namespace {

// This program runs as on a screen of twice the density; set before the application starts.
const bool kTwiceTheDensity = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

// Vertical stripes of the given width, black and white.
QImage Stripes(int side, int stripe) {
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
    const QImage wanted = picture.convertToFormat(QImage::Format_RGB32);
    const QImage seen = shown.convertToFormat(QImage::Format_RGB32);
    const auto* row = reinterpret_cast<const QRgb*>(wanted.constScanLine(line));
    for (int y = 0; y < seen.height(); ++y) {
        const auto* seenRow = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
        for (int x = 0; x + wanted.width() <= seen.width(); ++x) {
            if (std::equal(row, row + wanted.width(), seenRow + x)) {
                return true;
            }
        }
    }
    return false;
}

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
    const QImage placeholder = PlaceholderThumbnail(2.0);
    EXPECT_EQ(placeholder.size(), QSize(2 * kThumbnailSide, 2 * kThumbnailSide));
    EXPECT_EQ(placeholder.devicePixelRatio(), 2.0);

    RecordingWindow monitor;
    QWidget owner;
    CImageTreeCtrl* list = MakeList(&owner, &monitor);
    owner.show();
    std::atomic<bool> done{false};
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
    server.AddReply(
        ScriptedServer::Whole("HTTP/1.0 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                              std::to_string(png.size()) + "\r\n\r\n" + png.toStdString()));

    RecordingWindow monitor;
    QWidget owner;
    CImageTreeCtrl& list = *MakeList(&owner, &monitor);
    owner.show();
    ASSERT_EQ(list.iconView()->devicePixelRatioF(), 2.0);
    std::atomic<bool> done{false};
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

}  // namespace
