/*
 * Turns a recipe into an encoded image, entirely in memory. The picture is built in layers whose
 * order matters: gradient, translucent circles, grain over both, and the number last so that the
 * grain does not roughen it. The noise is seeded from the album and picture numbers and the digits
 * are plain rectangles, so nothing depends on chance or installed fonts. No state is shared
 * between calls.
 */
#include "sample_images.h"

#include <cstdint>

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

namespace sample_forum {
namespace {

// Segments a to g of a seven-segment digit, bit 0 = a; drawn without fonts, so the pictures
// are the same on every machine.
constexpr std::uint8_t kDigitSegments[] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                           0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr std::uint8_t kDashSegments = 0x40;

// The cell is the outer edge of the digit, and strokes grow inwards from it. The bars must stay in
// the order of the segment bits, and the caller sets the brush beforehand.
void DrawSegments(QPainter& painter, std::uint8_t segments, QRectF cell, qreal thickness) {
    const qreal x = cell.left(), y = cell.top(), w = cell.width(), h = cell.height();
    const qreal half = h / 2;
    const QRectF bars[] = {
        {x, y, w, thickness},                            // a
        {x + w - thickness, y, thickness, half},         // b
        {x + w - thickness, y + half, thickness, half},  // c
        {x, y + h - thickness, w, thickness},            // d
        {x, y + half, thickness, half},                  // e
        {x, y, thickness, half},                         // f
        {x, y + half - thickness / 2, w, thickness},     // g
    };
    for (int i = 0; i < 7; ++i) {
        if (segments & (1 << i)) {
            painter.drawRect(bars[i]);
        }
    }
}

// The text must be non-empty and hold only digits and dashes, since any other character would
// index outside the digit table.
void DrawNumberText(QImage& image, const std::string& text) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Takes a third of the height unless the width is tighter. "1-45" on 480 x 640 gives
    // min(213.3, 480 / 3.2) = 150. A character advances by 0.75 of the digit height, so dividing
    // by 0.8 leaves a margin at the sides.
    const qreal digitHeight = std::min(image.height() / 3.0, image.width() / (text.size() * 0.8));
    const qreal digitWidth = digitHeight / 2;
    const qreal thickness = std::max(2.0, digitHeight / 8);
    const qreal advance = digitWidth * 1.5;
    // The last character's advance includes a gap of half a digit with nothing after it; adding
    // that half back centres the visible text.
    const qreal left = (image.width() - advance * text.size() + digitWidth / 2) / 2;
    const qreal top = (image.height() - digitHeight) / 2;
    // Two passes make an outline: black first, enlarged by half a stroke on every side, then white
    // at the true size. A stroke of 8 gets a black one of 16 beneath it, which shows 4 on each
    // side.
    for (const auto& [colour, grow] : {std::pair{Qt::black, thickness / 2}, {Qt::white, 0.0}}) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(colour));
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            const std::uint8_t segments = c == '-' ? kDashSegments : kDigitSegments[c - '0'];
            const QRectF cell(left + i * advance - grow, top - grow, digitWidth + 2 * grow,
                              digitHeight + 2 * grow);
            DrawSegments(painter, segments, cell, thickness + 2 * grow);
        }
    }
}

void AddGrain(QImage& image, int amplitude, std::uint32_t seed) {
    if (amplitude == 0) {
        return;
    }
    std::uint32_t state = seed * 2654435761u + 1;
    for (int y = 0; y < image.height(); ++y) {
        // Treats a row as 32-bit pixels, so the image must be in a format such as the RGB32 that
        // Draw creates.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            // Uses the top eight bits, because the low bits of such a generator repeat quickly.
            // The result lies between -amplitude and +amplitude: with 5, a top byte of 255 gives
            // 255 % 11 - 5 = -3.
            const int delta = static_cast<int>(state >> 24) % (2 * amplitude + 1) - amplitude;
            const QRgb p = line[x];
            // Blue moves against red and green, so the grain varies in colour as well as
            // brightness; clamping stops a channel from wrapping round.
            line[x] =
                qRgb(std::clamp(qRed(p) + delta, 0, 255), std::clamp(qGreen(p) + delta, 0, 255),
                     std::clamp(qBlue(p) - delta, 0, 255));
        }
    }
}

QImage Draw(const ImageRecipe& recipe) {
    QImage image(recipe.width, recipe.height, QImage::Format_RGB32);
    const int hue = (recipe.albumNumber * 37) % 360;
    QLinearGradient gradient(0, 0, recipe.width, recipe.height);
    gradient.setColorAt(0, QColor::fromHsv(hue, 160, 230));
    // Only this end depends on the picture number, so the pictures of an album share their top
    // left colour and differ towards the bottom right.
    gradient.setColorAt(1, QColor::fromHsv((hue + 60 + recipe.pictureNumber * 53) % 360, 220, 120));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60));
    const int rings = recipe.pictureNumber % 5 + 1;
    for (int i = 0; i < rings; ++i) {
        const int r = recipe.height / (3 + i);
        painter.drawEllipse(QPoint(recipe.width * (i + 1) / (rings + 1), recipe.height / 3), r, r);
    }
    // The painter has to finish before AddGrain writes to the pixels directly and before
    // DrawNumberText opens a second painter on the same image.
    painter.end();
    static constexpr int kGrain[] = {0, 5, 12, 18};
    // The clamp keeps an out-of-range detail inside the table.
    AddGrain(image, kGrain[std::clamp(recipe.detail, 0, 3)],
             static_cast<std::uint32_t>(recipe.albumNumber * 1000 + recipe.pictureNumber));
    std::string label = std::to_string(recipe.albumNumber);
    if (recipe.pictureNumber > 0) {
        label += "-" + std::to_string(recipe.pictureNumber);
    }
    DrawNumberText(image, label);
    return image;
}

}  // namespace

ImageFile RenderImage(const ImageRecipe& recipe) {
    const QImage image = Draw(recipe);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // For PNG, -1 asks for Qt's default setting; 85 is the JPEG quality.
    image.save(&buffer, recipe.png ? "PNG" : "JPG", recipe.png ? -1 : 85);
    return {recipe.png ? "image/png" : "image/jpeg", bytes.toStdString()};
}

}  // namespace sample_forum
