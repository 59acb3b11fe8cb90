// P6: the thumbnail pipeline of the album list (decode, crop, scale, strip, count text) on a
// 300 x 200 cover, JPEG and PNG, against QImageReader decoding the same bytes at the scaled size
// the thumbnail needs (the decoder's own fast path where it has one).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QRandomGenerator>

#include "support/goal_report.h"
#include "support/paired_timing.h"
#include "views/make_thumbnail.h"

namespace {

// Handed to report.Ratio as the limit for the thumbnail / QImageReader ratio, the same for JPEG
// and PNG.
constexpr double kLimit = 1.5;
constexpr int kBatches = 15;
constexpr int kCallsPerBatch = 40;

// A photograph-like cover: a sky gradient, a few shapes and grain.
QImage CoverPicture() {
    QImage image(300, 200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 200);
    sky.setColorAt(0, QColor(70, 130, 200));
    sky.setColorAt(1, QColor(230, 200, 150));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(40, 90, 40));
    painter.drawEllipse(QPoint(90, 210), 160, 80);
    painter.setBrush(QColor(250, 240, 200));
    painter.drawEllipse(QPoint(240, 50), 25, 25);
    // Painting has to be finished before the loop below writes the same pixels directly through
    // scanLine.
    painter.end();
    // The fixed seed gives the same grain on every run, so runs encode and time the same picture.
    QRandomGenerator grain(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // bounded(17) yields 0 to 16, so d runs from -8 to 8. One d goes to all three
            // channels, which changes brightness rather than tint, and qBound keeps the sum in a
            // byte: 250 + 8 = 258 becomes 255.
            const int d = static_cast<int>(grain.bounded(17)) - 8;
            line[x] = qRgb(qBound(0, qRed(line[x]) + d, 255), qBound(0, qGreen(line[x]) + d, 255),
                           qBound(0, qBlue(line[x]) + d, 255));
        }
    }
    return image;
}

QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is saved at quality 85; for other formats -1 asks Qt for its default setting.
    image.save(&buffer, format, std::strcmp(format, "JPEG") == 0 ? 85 : -1);
    return bytes;
}

// The picture decoded straight to the size whose short side is the thumbnail's.
QImage DecodeScaled(const QByteArray& bytes, QSize size) {
    // QBuffer wants a pointer to a non-const array, hence the local copy. QByteArray shares its
    // data implicitly, so this adds next to nothing to the timed call.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Must be set before read(), which is where the decoder can use it. Expanding makes the short
    // side equal kThumbnailSide: a 300 x 200 cover becomes 1.5 sides wide and one side high.
    reader.setScaledSize(
        size.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatioByExpanding));
    return reader.read();
}

void Compare(GoalReport& report, const QImage& picture, const char* format, const QFont& font) {
    const QByteArray cover = Encoded(picture, format);
    // Both paths are tried once before timing, because a decode that fails early would otherwise
    // be measured as a fast one.
    if (MakeThumbnail(cover, 42, font).isNull() || DecodeScaled(cover, picture.size()).isNull()) {
        std::fprintf(stderr, "the %s cover does not decode\n", format);
        std::exit(1);
    }
    // constBits touches each result without detaching it, so no pixel copy is added to either
    // side.
    const PairedTiming timing = TimeInTurn(
        kBatches, kCallsPerBatch, [&] { MakeThumbnail(cover, 42, font).constBits(); },
        [&] { DecodeScaled(cover, picture.size()).constBits(); });
    char line[200];
    std::snprintf(line, sizeof line,
                  "300 x 200 %s cover (%lld bytes), median of %d batches: MakeThumbnail %.1f us, "
                  "QImageReader at the scaled size %.1f us",
                  format, static_cast<long long>(cover.size()), kBatches, timing.subject * 1e6,
                  timing.peer * 1e6);
    report.Figure(line);
    report.Ratio(std::string("thumbnail of a ") + format + " cover / QImageReader scaled decode",
                 timing.ratio, 1, kLimit);
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is chosen when QApplication is constructed, so the default must be in place by
    // then; a value already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Widgets need a live QApplication, so this cannot move above it. The temporary list view is
    // gone after this statement, but the font is a copy.
    const QFont font = QListView().font();
    const QImage picture = CoverPicture();
    GoalReport report("P6");
    Compare(report, picture, "JPEG", font);
    Compare(report, picture, "PNG", font);
    return report.Finish();
}
