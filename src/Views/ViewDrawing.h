#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;

namespace kiteline {

// The system font at `size` points (one point is one pixel), as the font catalogue resolves it.
QFont systemFontOfSize(qreal size);
// The size of the small system font.
constexpr qreal smallSystemFontSize = 11.0;

// The height of `text` broken into lines at `width`: the sum of its lines' heights. 0 for no text.
qreal textHeight(const QString& text, const QFont& font, qreal width);
// Draws `text` broken into lines at the rectangle's width, from its top edge down, in widget
// coordinates; `alignment` places each line horizontally.
void drawText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment,
    const QRectF& rect);

// A copy of `image` whose opaque parts take `color` (filled over with source-atop); its alpha is
// kept. A null image gives a null image.
QImage tinted(const QImage& image, const QColor& color);
// A copy of `image` without saturation: every pixel's grey value, alpha kept.
QImage desaturated(const QImage& image);

}
