#include "Inspector/CustomViews/OVBorderedView.h"

#include <QPainter>

#include <algorithm>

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
    if (shape == QStringLiteral("rect")) {
        const QRectF r = centerScanRect(bounds());
        if (stroke <= 0.0 || r.isEmpty())
            return {};
        // A frame along the inside: bottom, top, then the two sides between them.
        const qreal band = std::min({ stroke, r.width(), r.height() });
        return { QRectF(r.x(), r.y(), r.width(), band), QRectF(r.x(), r.bottom() - band, r.width(), band),
            QRectF(r.x(), r.y() + band, band, r.height() - 2 * band),
            QRectF(r.right() - band, r.y() + band, band, r.height() - 2 * band) };
    }
    if (shape == QStringLiteral("line"))
        return { centerScanRect(QRectF(0, height() / 2.0 - stroke / 2.0, width(), stroke)) };
    return {};
}

void OVBorderedView::paintEvent(QPaintEvent* event)
{
    OVView::paintEvent(event);
    QPainter painter(this);
    for (const QRectF& rect : strokeRects())
        if (!rect.isEmpty())
            painter.fillRect(toWidget(rect), m_color);
}

}
