/*
 * Paints a linear gradient over the layer's bounds. The setters pass their values through assign
 * under the matching LayerKey, and drawContent maps the unit points to the bounds at draw time.
 */
#include "Platform/Layers/GradientLayer.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace kiteline {

void GradientLayer::setColors(const QList<Color>& colors) { assign(m_colors, colors, LayerKey::colors); }

void GradientLayer::setLocations(const QList<double>& locations) { assign(m_locations, locations, LayerKey::locations); }

void GradientLayer::setStartPoint(QPointF point) { assign(m_startPoint, point, LayerKey::startPoint); }

void GradientLayer::setEndPoint(QPointF point) { assign(m_endPoint, point, LayerKey::endPoint); }

void GradientLayer::drawContent(QPainter& painter, const LayerDrawContext& context) const
{
    const QRectF box = bounds();
    auto at = [&](QPointF unit) {
        return QPointF(box.x() + unit.x() * box.width(), box.y() + unit.y() * box.height());
    };
    QLinearGradient gradient(at(m_startPoint), at(m_endPoint));
    const qsizetype count = m_colors.size();
    // A list of locations of the wrong length is ignored as a whole.
    const bool placed = m_locations.size() == count;
    for (qsizetype i = 0; i < count; ++i) {
        // Three colours without locations stand at 0, 0.5 and 1; a single one stands at 0, which
        // avoids dividing by zero.
        const double stop = placed ? m_locations[i] : (count == 1 ? 0.0 : double(i) / double(count - 1));
        gradient.setColorAt(std::clamp(stop, 0.0, 1.0), paintColor(m_colors[i], context));
    }
    painter.fillRect(box, gradient);
}

}
