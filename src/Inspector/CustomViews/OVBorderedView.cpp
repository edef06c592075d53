/*
 * Draws a frame or a middle line as filled rectangles. Each setter stores its value and asks for a
 * repaint, and paintEvent fills what strokeRects computes from the current values.
 */
#include "Inspector/CustomViews/OVBorderedView.h"

#include "Views/ViewDrawing.h"

#include <QPainter>

namespace kiteline {

OVBorderedView::OVBorderedView(QWidget* parent)
    : OVView(parent)
{
}

void OVBorderedView::setShape(const QString& shape)
{
    m_shape = shape;
    update();
}

void OVBorderedView::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void OVBorderedView::setStrokeWidth(int strokeWidth)
{
    m_strokeWidth = strokeWidth;
    update();
}

QList<QRectF> OVBorderedView::strokeRects() const
{
    const QString shape = m_shape.toLower();
    const qreal stroke = m_strokeWidth;
    if (shape == QStringLiteral("rect"))
        return frameRects(centerScanRect(bounds()), stroke);
    // Centred on half the height: at height 21 and stroke 1 the band starts at 10, before
    // alignment to pixels.
    if (shape == QStringLiteral("line"))
        return { centerScanRect(QRectF(0, height() / 2.0 - stroke / 2.0, width(), stroke)) };
    return {};
}

void OVBorderedView::paintEvent(QPaintEvent* event)
{
    OVView::paintEvent(event);
    QPainter painter(this);
    // Empty rectangles are skipped, as a zero stroke would give for the line.
    for (const QRectF& rect : strokeRects())
        if (!rect.isEmpty())
            painter.fillRect(toWidget(rect), m_color);
}

}
