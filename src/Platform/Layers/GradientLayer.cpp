#include "Platform/Layers/GradientLayer.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace kiteline {

void GradientLayer::setColors(const QList<Color>& colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    didChange(LayerKey::colors);
}

void GradientLayer::setLocations(const QList<double>& locations)
{
    if (locations == m_locations)
        return;
    m_locations = locations;
    didChange(LayerKey::locations);
}

void GradientLayer::setStartPoint(QPointF point)
{
    if (point == m_startPoint)
        return;
    m_startPoint = point;
    didChange(LayerKey::startPoint);
}

void GradientLayer::setEndPoint(QPointF point)
{
    if (point == m_endPoint)
        return;
    m_endPoint = point;
    didChange(LayerKey::endPoint);
}

void GradientLayer::drawContent(QPainter& painter, const LayerDrawContext& context) const
{
    const QRectF box = bounds();
    auto at = [&](QPointF unit) {
        return QPointF(box.x() + unit.x() * box.width(), box.y() + unit.y() * box.height());
    };
    QLinearGradient gradient(at(m_startPoint), at(m_endPoint));
    const qsizetype count = m_colors.size();
    const bool placed = m_locations.size() == count;
    for (qsizetype i = 0; i < count; ++i) {
        const double stop = placed ? m_locations[i] : (count == 1 ? 0.0 : double(i) / double(count - 1));
        gradient.setColorAt(std::clamp(stop, 0.0, 1.0), paintColor(m_colors[i], context));
    }
    painter.fillRect(box, gradient);
}

}
