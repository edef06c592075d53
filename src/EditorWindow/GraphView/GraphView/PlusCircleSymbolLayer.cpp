#include "EditorWindow/GraphView/GraphView/PlusCircleSymbolLayer.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace kiteline {

namespace {

// Of the disc's diameter: the plus's span and the thickness of its bars (a semibold weight).
constexpr double plusSpan = 0.5;
constexpr double barThickness = 0.1;

}

void PlusCircleSymbolLayer::setCircleColor(const Color& color)
{
    if (color == m_circleColor)
        return;
    m_circleColor = color;
    setNeedsDisplay();
}

void PlusCircleSymbolLayer::setPlusColor(const Color& color)
{
    if (color == m_plusColor)
        return;
    m_plusColor = color;
    setNeedsDisplay();
}

void PlusCircleSymbolLayer::drawContent(QPainter& painter, const LayerDrawContext& context) const
{
    const QRectF box = bounds();
    const double diameter = std::min(box.width(), box.height());
    if (!(diameter > 0.0))
        return;
    const QPointF center = box.center();
    const QRectF disc(center.x() - diameter / 2.0, center.y() - diameter / 2.0, diameter, diameter);
    const double span = diameter * plusSpan;
    const double bar = diameter * barThickness;
    QPainterPath plus;
    plus.addRoundedRect(QRectF(center.x() - span / 2.0, center.y() - bar / 2.0, span, bar), bar / 2.0, bar / 2.0);
    plus.addRoundedRect(QRectF(center.x() - bar / 2.0, center.y() - span / 2.0, bar, span), bar / 2.0, bar / 2.0);
    plus.setFillRule(Qt::WindingFill);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath circle;
    circle.addEllipse(disc);
    // The plus is cut out of the disc and filled on its own, so a translucent plus shows no disc
    // through it.
    painter.fillPath(circle.subtracted(plus), paintColor(m_circleColor, context));
    painter.fillPath(plus, paintColor(m_plusColor, context));
    painter.restore();
}

}
