// P6: the thumbnail pipeline of the album list (decode, crop, scale, strip, count text) on a
// 300 x 200 JPEG cover, against a bare QImage::loadFromData of the same bytes.

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QRandomGenerator>

#include "support/goal_report.h"
#include "support/paired_timing.h"
#include "views/make_thumbnail.h"

namespace {

constexpr double kLimit = 1.5;
constexpr int kBatches = 15;
constexpr int kCallsPerBatch = 40;

// A photograph-like cover: a sky gradient, a few shapes and grain, saved as a common JPEG.
QByteArray CoverJpeg() {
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
    painter.end();
    QRandomGenerator grain(7);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int d = static_cast<int>(grain.bounded(17)) - 8;
            line[x] = qRgb(qBound(0, qRed(line[x]) + d, 255), qBound(0, qGreen(line[x]) + d, 255),
                           qBound(0, qBlue(line[x]) + d, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const QFont font = QListView().font();
    const QByteArray cover = CoverJpeg();
    if (MakeThumbnail(cover, 42, font).isNull() || QImage::fromData(cover).isNull()) {
        std::fprintf(stderr, "the cover does not decode\n");
        return 1;
    }
    GoalReport report("P6");
    const PairedTiming timing = TimeInTurn(
        kBatches, kCallsPerBatch, [&] { MakeThumbnail(cover, 42, font).constBits(); },
        [&] {
            QImage image;
            image.loadFromData(cover);
        });
    char line[160];
    std::snprintf(line, sizeof line,
                  "300 x 200 JPEG cover (%lld bytes), median of %d batches: MakeThumbnail %.1f us, "
                  "QImage::loadFromData %.1f us",
                  static_cast<long long>(cover.size()), kBatches, timing.subject * 1e6,
                  timing.peer * 1e6);
    report.Figure(line);
    report.Ratio("thumbnail pipeline / QImage::loadFromData", timing.ratio, 1, kLimit);
    return report.Finish();
}
