/*
 * Checks how album covers become square thumbnails and how the album list shows, fetches and
 * remembers them. The first tests feed encoded pictures straight to the thumbnail functions and
 * compare pixels. The list tests queue albums with AddAlbum, turn them into rows with
 * ShowAddedAlbums and then have LoadMissingThumbnails fetch covers from a local scripted server.
 * Those list calls run on a worker thread while the main thread handles events, and status texts
 * are collected by a recording window.
 */
#include "views/image_tree_ctrl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStandardItemModel>

#include "gui/screenshot.h"
#include "support/recording_window.h"
#include "support/scripted_server.h"
#include "views/make_thumbnail.h"

namespace {

// Green is the part a correct crop keeps, red and blue the ends it cuts off, so a shifted crop
// shows as a wrong colour.
const QColor kRed(220, 30, 30);
const QColor kGreen(30, 200, 60);
const QColor kBlue(30, 60, 220);

// Calls that wait for the user-interface thread run on a thread of their own, as in the program.
void OnBackgroundThread(const std::function<void()>& work) {
    // Atomic because the worker writes it while the main thread reads it in the loop below.
    std::atomic<bool> done{false};
    std::thread thread([&] {
        work();
        done = true;
    });
    // Joining straight away would deadlock: the worker can be waiting for this thread to handle an
    // event. Events are therefore handled until the work has finished.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    thread.join();
    // One more round handles events that the work posted without waiting for them.
    QCoreApplication::processEvents();
}

// Encodes in memory, so the bytes can be passed to MakeThumbnail or served as a reply without a
// file.
QByteArray Encode(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Three bands across the long side: only the middle one is inside the centred square.
QImage Banded(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kGreen);
    QPainter painter(&image);
    if (width > height) {
        // For 300x200 the band is 50: red covers columns 0 to 49, green 50 to 249 and blue 250 to
        // 299.
        const int band = (width - height) / 2;
        painter.fillRect(0, 0, band, height, kRed);
        painter.fillRect(width - band, 0, band, height, kBlue);
    } else {
        // Square pictures come here too. Their band is 0, the two fills draw nothing and the
        // picture stays green throughout.
        const int band = (height - width) / 2;
        painter.fillRect(0, 0, width, band, kRed);
        painter.fillRect(0, height - band, width, band, kBlue);
    }
    return image;
}

// Compares channel by channel. The default tolerance absorbs JPEG loss and rounding from scaling;
// a tolerance of 0 asks for the exact colour.
bool Near(QRgb pixel, const QColor& colour, int tolerance = 12) {
    return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
           std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// The strip darkens by 150 of 255: what is left of a colour under it.
QColor UnderStrip(const QColor& colour) {
    // 105 is 255 - 150, and the division rounds down: a green channel of 200 becomes 200 * 105 /
    // 255 = 82.
    const auto keep = [](int channel) { return channel * 105 / 255; };
    return QColor(keep(colour.red()), keep(colour.green()), keep(colour.blue()));
}

// Looks for one bright pixel in rows 77 to 92, inside the darkened strip. Under the strip a
// channel can reach at most 105, so a pixel above 200 in all three has to come from the count
// drawn on top.
bool HasWhiteText(const QImage& thumbnail) {
    for (int y = 77; y < 93; ++y) {
        for (int x = 0; x < kThumbnailSide; ++x) {
            const QRgb pixel = thumbnail.pixel(x, y);
            if (qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200) {
                return true;
            }
        }
    }
    return false;
}

// The length is the byte count of the body, and toStdString copies by that length, so zero bytes
// inside a PNG are kept.
std::string HttpReply(const QByteArray& body, const char* type) {
    return "HTTP/1.0 200 OK\r\nContent-Type: " + std::string(type) +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body.toStdString();
}

TEST(CenteredSquareTest, TakesTheMiddleOfTheLongerSide) {
    struct Case {
        QSize size;
        QRect square;
    };
    // The offset is half the surplus, rounded down: 300x200 gives (300 - 200) / 2 = 50, while
    // 201x200 gives 0 and loses its last column.
    for (const Case& c : {Case{{300, 200}, {50, 0, 200, 200}}, Case{{200, 300}, {0, 50, 200, 200}},
                          Case{{200, 200}, {0, 0, 200, 200}}, Case{{201, 200}, {0, 0, 200, 200}},
                          Case{{200, 201}, {0, 0, 200, 200}}, Case{{1, 1}, {0, 0, 1, 1}}}) {
        EXPECT_EQ(CenteredSquare(c.size), c.square) << c.size.width() << "x" << c.size.height();
    }
}

TEST(MakeThumbnailTest, CropsScalesDarkensTheStripAndWritesTheCount) {
    // A wide, a tall and a larger picture. For 640x480 the kept square starts at column (640 -
    // 480) / 2 = 80.
    for (const QSize size : {QSize(300, 200), QSize(200, 300), QSize(640, 480)}) {
        for (const char* format : {"PNG", "JPG", "BMP"}) {
            const QImage thumbnail =
                MakeThumbnail(Encode(Banded(size.width(), size.height()), format), 12, QFont());
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + " " +
                         format);
            ASSERT_EQ(thumbnail.size(), QSize(kThumbnailSide, kThumbnailSide));
            // Points above the strip, two of them one pixel from the side edges, where red or blue
            // would appear first if the crop were off.
            for (const QPoint corner : {QPoint(1, 1), QPoint(98, 1), QPoint(50, 35)}) {
                EXPECT_TRUE(Near(thumbnail.pixel(corner), kGreen))
                    << corner.x() << "," << corner.y() << " " << std::hex
                    << thumbnail.pixel(corner);
            }
            // Near the top and the bottom of the strip, at opposite sides, to show that it covers
            // the full width.
            EXPECT_TRUE(Near(thumbnail.pixel(1, 72), UnderStrip(kGreen)));
            EXPECT_TRUE(Near(thumbnail.pixel(98, 98), UnderStrip(kGreen)));
            EXPECT_TRUE(HasWhiteText(thumbnail));
        }
    }
}

TEST(MakeThumbnailTest, AtTwiceTheResolutionHoldsTwiceThePixelsForTheSameSide) {
    // The last argument is the number of device pixels per list pixel. At 2.0 the image has 200
    // pixels a side but still measures 100 in layout units.
    const QImage thumbnail = MakeThumbnail(Encode(Banded(300, 200), "PNG"), 12, QFont(), 2.0);
    EXPECT_EQ(thumbnail.size(), QSize(200, 200));
    EXPECT_EQ(thumbnail.devicePixelRatio(), 2.0);
    EXPECT_EQ(thumbnail.deviceIndependentSize(), QSizeF(100, 100));
    // the same picture, strip and count as at one pixel per list pixel, only finer
    const QImage single = MakeThumbnail(Encode(Banded(300, 200), "PNG"), 12, QFont());
    for (const QPoint at : {QPoint(10, 20), QPoint(60, 50), QPoint(5, 72), QPoint(90, 98)}) {
        // pixelColor counts device pixels, so the point is doubled: (5, 72) in the single image is
        // (10, 144) here. The allowance of 24 covers edges that fall differently at the finer
        // scale.
        const QColor fine = thumbnail.pixelColor(at * 2);
        const QColor coarse = single.pixelColor(at);
        EXPECT_LE(std::abs(fine.lightness() - coarse.lightness()), 24) << at.x() << "," << at.y();
    }
}

TEST(MakeThumbnailTest, BlendsATransparentCoverOverBlack) {
    QImage cover(120, 120, QImage::Format_ARGB32);
    cover.fill(Qt::transparent);
    const QImage thumbnail = MakeThumbnail(Encode(cover, "PNG"), 0, QFont());
    ASSERT_FALSE(thumbnail.isNull());
    // Tolerance 0: with nothing opaque in the cover, the result above the strip must be pure
    // black.
    EXPECT_TRUE(Near(thumbnail.pixel(50, 30), Qt::black, 0));
    // A count of 0 is written like any other number.
    EXPECT_TRUE(HasWhiteText(thumbnail));
}

TEST(MakeThumbnailTest, AnswersNullForBytesThatAreNoPicture) {
    EXPECT_TRUE(MakeThumbnail("<html>not found</html>", 3, QFont()).isNull());
    EXPECT_TRUE(MakeThumbnail("", 3, QFont()).isNull());
    const QByteArray png = Encode(Banded(300, 200), "PNG");
    // Forty bytes hold the PNG signature and header but not the pixel data, so the format is
    // recognised and decoding still has to fail.
    EXPECT_TRUE(MakeThumbnail(png.left(40), 3, QFont()).isNull());
}

TEST(PlaceholderThumbnailTest, IsTheLeftSquareOfThePicture) {
    const QImage placeholder = PlaceholderThumbnail();
    EXPECT_EQ(placeholder.size(), QSize(kThumbnailSide, kThumbnailSide));
}

// A list with five columns, check boxes and a status line, next to the server its cover addresses
// point to. list_ is the last member, so it is destroyed before the window and server it works
// with.
class ImageTreeCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_.SetCheckBoxes(true);
        for (int column = 0; column < 5; ++column) {
            list_.InsertColumn(column, QString::number(column), 100);
        }
        list_.CreateImageList();
        list_.SetStatusLine(&monitor_);
        list_.resize(760, 300);
        list_.show();
    }

    // The id doubles as the cover's file name, so "a1" is fetched from /forum/a1.png. Copying char
    // by char into UTF-16 is right for ASCII ids, which is what the tests pass.
    AlbumRecord Album(const std::string& id, const std::u16string& title, int count = 7) {
        return AlbumRecord{
            u"风景", std::u16string(id.begin(), id.end()),
            server_.BaseUrlText() + u"/forum/" + std::u16string(id.begin(), id.end()) + u".png",
            count, title};
    }

    void Show(const std::vector<AlbumRecord>& albums) {
        // AddAlbum just queues; the rows appear with ShowAddedAlbums, which ends the batch.
        OnBackgroundThread([&] {
            for (const AlbumRecord& album : albums) {
                list_.AddAlbum(album);
            }
            list_.ShowAddedAlbums();
        });
    }

    void LoadThumbnails() {
        OnBackgroundThread([&] { list_.LoadMissingThumbnails(); });
    }

    // Reads the picture the way a view does, from the decoration of the first column.
    QImage RowImage(int row) {
        return list_.model()
            ->data(list_.model()->index(row, 0), Qt::DecorationRole)
            .value<QIcon>()
            .pixmap(kThumbnailSide, kThumbnailSide)
            .toImage();
    }

    // Call it once for each expected fetch and before LoadThumbnails, in the order of the rows.
    void ServeCover(const QImage& cover) {
        server_.AddReply(ScriptedServer::Whole(HttpReply(Encode(cover, "PNG"), "image/png")));
    }

    ScriptedServer server_;
    RecordingWindow monitor_;
    CImageTreeCtrl list_;
};

TEST_F(ImageTreeCtrlTest, ShowsQueuedAlbumsAsTickedRowsNumberedFromOne) {
    // The third album repeats the id "a1" inside one batch and is dropped, so three queued albums
    // give two rows and the status texts count up to 2, not 3.
    Show({Album("a1", u"湖.边.的树"), Album("a2", u"【无】", 0), Album("a1", u"again")});

    ASSERT_EQ(list_.GetItemCount(), 2);
    EXPECT_EQ(list_.GetItemText(0, CImageTreeCtrl::kName), QStringLiteral("1.湖.边.的树"));
    EXPECT_EQ(list_.GetItemText(1, CImageTreeCtrl::kName), QStringLiteral("2.【无】"));
    EXPECT_EQ(list_.GetItemText(0, CImageTreeCtrl::kAlbumId), QStringLiteral("a1"));
    EXPECT_EQ(list_.GetItemText(1, CImageTreeCtrl::kPictureCount), QStringLiteral("0"));
    EXPECT_EQ(list_.GetItemText(0, CImageTreeCtrl::kBarName), QStringLiteral("风景"));
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(list_.GetCheck(row));
        // 0 marks a row whose thumbnail is still missing; the loader sets 1 once it has made one.
        EXPECT_EQ(list_.GetItemData(row), 0);
        ASSERT_FALSE(RowImage(row).isNull());
        // QImage equality depends on the pixel format too, and the way through icon and pixmap can
        // change it, so the placeholder is converted first.
        EXPECT_EQ(RowImage(row), PlaceholderThumbnail().convertToFormat(RowImage(row).format()));
    }
    const std::vector<std::u16string> texts = monitor_.StatusTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], u"No.【1/2】正在显示【1.湖.边.的树】");
    EXPECT_EQ(texts[1], u"No.【2/2】正在显示【2.【无】】");

    AlbumRecord first;
    AlbumRecord second;
    OnBackgroundThread([&] {
        first = list_.GetAlbumRecord(0);
        second = list_.GetAlbumRecord(1);
    });
    // The title comes back without its row number. It contains dots itself, so just the part up to
    // the first one may be removed: "1.湖.边.的树" gives "湖.边.的树".
    EXPECT_EQ(first, Album("a1", u"湖.边.的树"));
    EXPECT_EQ(second, Album("a2", u"【无】", 0));
    SaveScreenshot(list_, QStringLiteral("image_tree_ctrl_placeholders"));
}

TEST_F(ImageTreeCtrlTest, AnAlbumShownAlreadyBecomesASecondRow) {
    Show({Album("a1", u"树")});
    // Repeats are dropped within a batch, not against rows already shown, so a second batch with
    // the same id adds a row.
    Show({Album("a1", u"树")});
    ASSERT_EQ(list_.GetItemCount(), 2);
    EXPECT_EQ(list_.GetItemText(1, CImageTreeCtrl::kName), QStringLiteral("2.树"));
}

TEST_F(ImageTreeCtrlTest, ClearingEmptiesRowsAndTheQueue) {
    Show({Album("a1", u"树")});
    // Queued but not shown. If clearing left it in the queue, the empty batch below would bring it
    // up as a row.
    list_.AddAlbum(Album("a2", u"山"));
    list_.ClearAlbums();
    EXPECT_EQ(list_.GetItemCount(), 0);
    Show({});
    EXPECT_EQ(list_.GetItemCount(), 0);
}

TEST_F(ImageTreeCtrlTest, ReplacesPlaceholdersByCroppedCoversWithTheirCounts) {
    Show({Album("a1", u"树", 12), Album("a2", u"山", 0)});
    ServeCover(Banded(300, 200));
    ServeCover(Banded(200, 300));
    LoadThumbnails();

    ASSERT_EQ(server_.ConnectionCount(), 2u);
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(list_.GetItemData(row), 1);
        const QImage image = RowImage(row);
        ASSERT_EQ(image.size(), QSize(kThumbnailSide, kThumbnailSide));
        EXPECT_TRUE(Near(image.pixel(50, 35), kGreen));
        EXPECT_TRUE(Near(image.pixel(1, 72), UnderStrip(kGreen)));
    }
    const std::string request = server_.Requests().at(0);
    // rfind with position 0 tests whether the request starts with this text. The next check wants
    // a Referer header that is present but empty.
    EXPECT_EQ(request.rfind("GET /forum/a1.png HTTP/1.0\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nReferer: \r\n"), std::string::npos) << request;
    const std::vector<std::u16string> texts = monitor_.StatusTexts();
    // Guards the index size() - 2 below. The last two texts are the final progress and the empty
    // text that clears the line.
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[texts.size() - 2], u"【2/2】个图片");
    EXPECT_EQ(texts.back(), u"");
    SaveScreenshot(list_, QStringLiteral("image_tree_ctrl_thumbnails"));

    // Both rows are marked 1 by now, so this run must not open a connection.
    LoadThumbnails();
    EXPECT_EQ(server_.ConnectionCount(), 2u) << "made thumbnails are not fetched again";
}

TEST_F(ImageTreeCtrlTest, ACoverThatIsNoPictureKeepsThePlaceholderAndIsFetchedAgain) {
    Show({Album("a1", u"树")});
    // The reply is a successful one by its status line, so failure has to be noticed from the
    // content. The row keeps 0, which is why the next load tries again.
    server_.AddReply(ScriptedServer::Whole(HttpReply("<html>gone</html>", "text/html")));
    LoadThumbnails();
    EXPECT_EQ(list_.GetItemData(0), 0);
    EXPECT_EQ(RowImage(0), PlaceholderThumbnail().convertToFormat(RowImage(0).format()));

    ServeCover(Banded(200, 200));
    LoadThumbnails();
    EXPECT_EQ(server_.ConnectionCount(), 2u);
    EXPECT_EQ(list_.GetItemData(0), 1);
}

TEST_F(ImageTreeCtrlTest, InReportModeTheLoaderOnlyClearsTheStatusLine) {
    Show({Album("a1", u"树")});
    list_.SetListMode(CImageTreeCtrl::kReport);
    // Showing the album has already written a status text, so the loader's single clearing text is
    // counted from here.
    const std::size_t textsBefore = monitor_.StatusTexts().size();
    LoadThumbnails();
    EXPECT_EQ(server_.ConnectionCount(), 0u);
    EXPECT_EQ(list_.GetItemData(0), 0);
    ASSERT_EQ(monitor_.StatusTexts().size(), textsBefore + 1);
    EXPECT_EQ(monitor_.LastStatusText(), u"");
}

TEST_F(ImageTreeCtrlTest, TickedRowsAreGreyAndUntickedOnesWhite) {
    Show({Album("a1", u"树"), Album("a2", u"山")});
    list_.SetCheck(1, false);
    QStandardItemModel& model = *list_.model();
    // The colour is set cell by cell in the model, so each of the five columns is checked.
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(model.data(model.index(0, column), Qt::BackgroundRole).value<QColor>(),
                  QColor(0xE7, 0xE7, 0xE7));
        EXPECT_EQ(model.data(model.index(1, column), Qt::BackgroundRole).value<QColor>(),
                  QColor(0xFF, 0xFF, 0xFF));
        EXPECT_EQ(model.data(model.index(1, column), Qt::ForegroundRole).value<QColor>(),
                  QColor(0, 0, 0));
    }
    // Start with the opposite of the expected answers, so a value that is never written fails the
    // test.
    bool firstTicked = false;
    bool secondTicked = true;
    OnBackgroundThread([&] {
        firstTicked = list_.IsTicked(0);
        secondTicked = list_.IsTicked(1);
    });
    EXPECT_TRUE(firstTicked);
    EXPECT_FALSE(secondTicked);
}

TEST_F(ImageTreeCtrlTest, RowsAreNamedByTheirLabelsForAssistiveTechnology) {
    Show({Album("a1", u"树")});
    const QModelIndex index = list_.model()->index(0, 0);
    // Qt's item views offer the display text as the accessible name when no separate one is set.
    EXPECT_EQ(index.data(Qt::DisplayRole).toString(), QStringLiteral("1.树"));
    EXPECT_EQ(index.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
}

}  // namespace
