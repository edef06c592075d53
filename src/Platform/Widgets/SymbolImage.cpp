/*
 * Renders a named SVG resource into a transparent image sized in pixels, with a null image
 * returned as soon as a check fails.
 */
#include "Platform/Widgets/SymbolImage.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

// Q_INIT_RESOURCE must not be used inside a namespace, hence this wrapper at file scope.
static void initSymbolResources() { Q_INIT_RESOURCE(symbols); }

namespace kiteline {

QImage symbolImage(const QString& name, const QSizeF& size, qreal scale)
{
    initSymbolResources();
    if (!(size.width() > 0.0 && size.height() > 0.0 && scale > 0.0))
        return {};
    const QString path = QStringLiteral(":/symbols/") + name + QStringLiteral(".svg");
    if (!QFile::exists(path))
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage image(std::ceil(size.width() * scale), std::ceil(size.height() * scale),
        QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
    painter.end();
    // Set after painting, because a painter on a scaled image draws in points and the rectangle
    // above is in pixels.
    image.setDevicePixelRatio(scale);
    return image;
}

}
