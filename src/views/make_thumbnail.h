#pragma once

#include <QByteArrayView>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

// Side of a thumbnail in the album list, in pixels.
inline constexpr int kThumbnailSide = 100;

// The centred square of a picture: the full height of a wide one, the full width otherwise.
QRect CenteredSquare(QSize size);

// Decodes a cover, crops it to its centred square, scales it to the thumbnail side and writes
// "%d张" over a darkened strip at the bottom. A null image when the bytes are not a picture.
// The image holds side x ratio pixels, for a screen of that device pixel ratio.
QImage MakeThumbnail(QByteArrayView bytes, int pictureCount, const QFont& font,
                     qreal devicePixelRatio = 1.0);

// The placeholder shown until a cover arrives: two circular arrows, its teal key colour
// transparent. Drawn from the twice-as-dense picture on a screen denser than one pixel a point.
QImage PlaceholderThumbnail(qreal devicePixelRatio = 1.0);
