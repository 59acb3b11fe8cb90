/*
 * Turns the bytes of a cover into a square thumbnail with its picture count, and prepares the
 * placeholder used until then. DecodeSquare crops and scales, then MakeThumbnail flattens the
 * result to opaque pixels and draws the strip and the text over it. It works on QImage rather than
 * QPixmap, so a loader can run it off the user-interface thread.
 */
#include "views/make_thumbnail.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QString>

namespace {

// The strip runs from y = 70 to 100 and the count's rectangle, y = 77 to 93, lies inside it.
constexpr int kStripTop = 70;
// Out of 255: about 0.59, so under the black strip a channel value of 200 falls to about 82.
constexpr int kStripOpacity = 150;
constexpr QRect kCountRect{0, 77, kThumbnailSide, 16};
constexpr QRgb kPlaceholderKey = 0xFF008080;

// Only the top-left 5 x 5 pixels of the strip picture are used; it is solid black.
const QImage& StripPicture() {
    // Built on the first call; initialising a local static is thread-safe. The black fallback
    // keeps the strip when the resource does not load.
    static const QImage strip = [] {
        QImage image(QStringLiteral(":/images/strip.png"));
        if (image.isNull()) {
            image = QImage(5, 5, QImage::Format_RGB32);
            image.fill(Qt::black);
        }
        return image.copy(0, 0, 5, 5).convertToFormat(QImage::Format_RGB32);
    }();
    return strip;
}

QImage DecodeSquare(QByteArrayView bytes, int side) {
    // Wraps the bytes without copying them, so they must stay valid until the read below is done.
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // An empty size sends other formats, and a JPEG whose size cannot be read, to the full decode
    // below.
    const QSize size = reader.format() == "jpeg" ? reader.size() : QSize();
    if (!size.isEmpty()) {
        // the JPEG decoder crops and scales while it reads, at a fraction of the full cost
        reader.setClipRect(CenteredSquare(size));
        reader.setScaledSize(QSize(side, side));
        return reader.read();
    }
    QImage whole = reader.read();
    if (whole.isNull()) {
        return {};
    }
    const QRect square = CenteredSquare(whole.size());
    if (square != whole.rect()) {
        whole = whole.copy(square);
    }
    return whole.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

// The halved margin rounds down: 300 x 200 gives a 200-pixel square at x = 50, and 101 x 100 one
// at x = 0.
QRect CenteredSquare(QSize size) {
    const int w = size.width();
    const int h = size.height();
    if (w > h) {
        return {(w - h) / 2, 0, h, h};
    }
    return {0, (h - w) / 2, w, w};
}

QImage MakeThumbnail(QByteArrayView bytes, int pictureCount, const QFont& font,
                     qreal devicePixelRatio) {
    const QImage square = DecodeSquare(bytes, qRound(kThumbnailSide * devicePixelRatio));
    if (square.isNull()) {
        return {};
    }
    QImage thumbnail;
    if (square.hasAlphaChannel()) {
        thumbnail = QImage(square.size(), QImage::Format_RGB32);
        thumbnail.fill(Qt::black);
        // Transparent parts come out black. This is drawn before the pixel ratio is set, so both
        // rectangles are in real pixels, and the temporary painter ends before the next one opens.
        QPainter(&thumbnail).drawImage(thumbnail.rect(), square);
    } else {
        thumbnail = square.convertToFormat(QImage::Format_RGB32);
    }
    // the strip and the count are drawn in the list's coordinates, at the screen's resolution
    thumbnail.setDevicePixelRatio(devicePixelRatio);
    QPainter painter(&thumbnail);
    painter.setOpacity(kStripOpacity / 255.0);
    painter.drawImage(QRect(0, kStripTop, kThumbnailSide, kThumbnailSide - kStripTop),
                      StripPicture());
    // Back to full opacity, or the count would be as faint as the strip.
    painter.setOpacity(1.0);
    painter.setPen(Qt::white);
    painter.setFont(font);
    painter.drawText(kCountRect, Qt::AlignHCenter | Qt::AlignTop,
                     QCoreApplication::translate("MakeThumbnail", "%n张", nullptr, pictureCount));
    return thumbnail;
}

QImage PlaceholderThumbnail(qreal devicePixelRatio) {
    const bool dense = devicePixelRatio > 1.0;
    const int drawnSide = dense ? 2 * kThumbnailSide : kThumbnailSide;
    QImage image = QImage(dense ? QStringLiteral(":/images/placeholder@2x.png")
                                : QStringLiteral(":/images/placeholder.png"))
                       .copy(0, 0, drawnSide, drawnSide)
                       .convertToFormat(QImage::Format_ARGB32);
    const int side = qRound(kThumbnailSide * devicePixelRatio);
    // At ratio 1.5 the 200-pixel picture is scaled to 150; at 1 and 2 it is used as it is.
    if (side != drawnSide) {
        image = image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    image.setDevicePixelRatio(devicePixelRatio);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The cast and this comparison need the 32-bit ARGB format chosen above; only exact
            // matches turn transparent.
            if (line[x] == kPlaceholderKey) {
                line[x] = qRgba(0, 0, 0, 0);
            }
        }
    }
    return image;
}
