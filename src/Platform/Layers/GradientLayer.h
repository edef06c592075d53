#pragma once

#include "Platform/Layers/Layer.h"

#include <QList>
#include <QPointF>

namespace kiteline {

// A layer filled with a linear gradient over its bounds. Start and end points are in unit
// coordinates of the bounds ((0, 0) its top-left corner, (1, 1) its bottom-right one); the colours
// are spread evenly unless `locations` (0 to 1, one per colour) place them.
class GradientLayer : public Layer
{
public:
    const QList<Color>& colors() const { return m_colors; }
    void setColors(const QList<Color>& colors);
    const QList<double>& locations() const { return m_locations; }
    void setLocations(const QList<double>& locations);
    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(QPointF point);
    QPointF endPoint() const { return m_endPoint; }
    void setEndPoint(QPointF point);

protected:
    bool drawsOwnContent() const override { return !m_colors.isEmpty(); }
    bool clipsOwnDrawing() const override { return false; }
    void drawContent(QPainter& painter, const LayerDrawContext& context) const override;

private:
    QList<Color> m_colors;
    QList<double> m_locations;
    QPointF m_startPoint { 0.5, 0.0 };
    QPointF m_endPoint { 0.5, 1.0 };
};

}
