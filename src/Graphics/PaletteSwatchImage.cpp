/*
 * Paints a small preview of a project style as a row of colour squares. paletteSwatchColors
 * gathers and sorts the colours, and paletteSwatchImage divides the width among them.
 */
#include "Graphics/PaletteSwatchImage.h"

#include "Graphics/Color+Brightness.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kiteline {

namespace {

constexpr qsizetype maximumPaletteSwatches = 6;
// Beyond this a strip is no preview any more; it also bounds the allocation.
constexpr qreal maximumSide = 4096.0;

}

QList<Color> paletteSwatchColors(const ProjectStyle& style)
{
    const ProjectStyle::Values& values = style.current;
    QList<Color> colors { values.backgroundColor, values.rootNodeStyle.fillColor };
    for (qsizetype i = 0; i < std::min(maximumPaletteSwatches, values.palette.size()); ++i)
        colors.append(values.palette.at(i).strokeColor);
    sortColorsByBrightness(colors);
    return colors;
}

QImage paletteSwatchImage(const ProjectStyle& style, const QSizeF& size, qreal scale)
{
    // Written as a negated whole so that NaN fails as well; a refused size or scale gives a null
    // image.
    if (!(size.width() > 0.0 && size.height() > 0.0 && size.width() <= maximumSide && size.height() <= maximumSide
            && scale > 0.0 && scale <= 8.0))
        return {};
    // Rounded up so that a fraction of a pixel still has room: 10.3 points at scale 2 take 21
    // pixels.
    QImage image(std::ceil(size.width() * scale), std::ceil(size.height() * scale), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Set before painting, so the painter works in points.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);

    const QList<Color> colors = paletteSwatchColors(style);
    // The background and root fill are always present, so the divisor is at least 2. With six
    // palette entries, a width of 80 gives squares of 10.
    const qreal side = size.width() / colors.size();
    QPainter painter(&image);
    for (qsizetype i = 0; i < colors.size(); ++i) {
        // Squares stand on the bottom edge of the picture.
        const QRectF square(i * side, size.height() - side, side, side);
        painter.fillRect(square, colors.at(i).toQColor());
    }
    painter.end();
    return image;
}

}
