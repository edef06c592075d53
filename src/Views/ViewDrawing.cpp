/*
 * Drawing helpers for views: text measured and drawn, fonts and colours, frame strips and
 * recoloured images. textHeight and drawText break lines through the same layOut, so a height
 * measured with one font and width fits what is later drawn with them. The image functions work on
 * copies and leave their argument untouched.
 */
#include "Views/ViewDrawing.h"

#include "Graphics/Color+Brightness.h"
#include "Platform/Values/FontCatalog.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>

namespace kiteline {

namespace {

// Lays `text` out in lines of `width` from y = 0; returns the total height.
qreal layOut(QTextLayout& layout, qreal width, Qt::Alignment alignment)
{
    QTextOption option(alignment);
    // Lines break between words where possible, and inside a word only when it is too wide for a
    // line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    qreal height = 0.0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what fills the line with text, so it has to come before the height
        // is read. Three lines of height 16 land at 0, 16 and 32, and the total is 48.
        line.setLineWidth(width > 0.0 ? width : 0.0);
        line.setPosition(QPointF(0.0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}

QFont systemFontOfSize(qreal size)
{
    const FontCatalog& catalog = FontCatalog::shared();
    return catalog.qfont(catalog.systemFont(size));
}

QString firstLetter(const QString& text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The boundary counts UTF-16 units, so a letter with a combining accent or a surrogate pair
    // stays whole. Upper-casing can lengthen the result: "ß" becomes "SS".
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1).toUpper();
}

qreal textHeight(const QString& text, const QFont& font, qreal width)
{
    // Qt's layout makes one line even for empty text, which would add a line's height.
    if (text.isEmpty())
        return 0.0;
    QTextLayout layout(text, font);
    return layOut(layout, width, Qt::AlignLeft);
}

void drawText(QPainter& painter, const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment,
    const QRectF& rect)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font);
    // Nothing clips to the rectangle: text with more lines than fit runs on below it.
    layOut(layout, rect.width(), alignment);
    painter.save();
    painter.setPen(color);
    layout.draw(&painter, rect.topLeft());
    painter.restore();
}

QColor deviceHSBColor(double hue, double saturation, double brightness, double alpha)
{
    return colorWithDeviceHue(hue, saturation, brightness, alpha).toQColor();
}

QLinearGradient upwardGradient(const QRectF& rect, const QColor& bottom, const QColor& top)
{
    QLinearGradient gradient(rect.bottomLeft(), rect.topLeft());
    gradient.setColorAt(0.0, bottom);
    gradient.setColorAt(1.0, top);
    return gradient;
}

QList<QRectF> frameRects(const QRectF& rect, qreal width)
{
    if (!(width > 0.0) || rect.isEmpty())
        return {};
    // The band never exceeds the rectangle, and the sides never get a negative height. A 10 by 6
    // rectangle with width 2 gives two strips of 10 by 2 and two sides of 2 by 2, so the corners
    // are covered once.
    const qreal band = std::min({ width, rect.width(), rect.height() });
    const qreal side = std::max(0.0, rect.height() - 2 * band);
    return { QRectF(rect.x(), rect.y(), rect.width(), band), QRectF(rect.x(), rect.bottom() - band, rect.width(), band),
        QRectF(rect.x(), rect.y() + band, band, side), QRectF(rect.right() - band, rect.y() + band, band, side) };
}

QImage tinted(const QImage& image, const QColor& color)
{
    if (image.isNull())
        return {};
    // QPainter cannot paint on indexed images, and source-atop needs an alpha channel to preserve.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (copy.isNull())
        return {};
    QPainter painter(&copy);
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(QRectF(0, 0, copy.width(), copy.height()), color);
    painter.end();
    copy.setDevicePixelRatio(image.devicePixelRatio());
    return copy;
}

QImage desaturated(const QImage& image)
{
    if (image.isNull())
        return {};
    // Alpha is not premultiplied here, so the grey comes from the pixel's real colour even where
    // it is translucent. qGray weights the channels 11:16:5, so pure red becomes 2805 / 32 = 87.
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, qAlpha(line[x]));
        }
    }
    copy.setDevicePixelRatio(image.devicePixelRatio());
    return copy;
}

}
