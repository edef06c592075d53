#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace kiteline {

// The system font at `size` points (one point is one pixel), as the font catalogue resolves it.
QFont systemFontOfSize(qreal size);
// The size of the small system font.
constexpr qreal smallSystemFontSize = 11.0;

// The first character (a whole grapheme) of `text`, upper-cased; empty for an empty text.
QString firstLetter(const QString& text);

// The height of `text` broken into lines at `width`: the sum of its lines' heights. 0 for no text.
qreal textHeight(const QString& text, const QFont& font, qreal width);
// Draws `text` broken into lines at the rectangle's width, from its top edge down, in widget
// coordinates; `alignment` places each line horizontally.
void drawText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment,
    const QRectF& rect);

// A device RGB colour from hue, saturation and brightness, for painting.
QColor deviceHSBColor(double hue, double saturation, double brightness, double alpha = 1.0);
// A gradient from `bottom` at the rectangle's lower edge to `top` at its upper edge (widget coordinates).
QLinearGradient upwardGradient(const QRectF& rect, const QColor& bottom, const QColor& top);

// The strips of a frame `width` wide along the inside of `rect`: bottom, top, then the two sides
// between them. None for a width of 0 or less or an empty rectangle.
QList<QRectF> frameRects(const QRectF& rect, qreal width);

// A copy of `image` whose opaque parts take `color` (filled over with source-atop); its alpha is
// kept. A null image gives a null image.
QImage tinted(const QImage& image, const QColor& color);
// A copy of `image` without saturation: every pixel's grey value, alpha kept.
QImage desaturated(const QImage& image);

}
