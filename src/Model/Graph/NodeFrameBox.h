#pragma once

#include "Model/Graph/Node.h"
#include "Platform/Values/Geometry.h"

#include <QRectF>

#include <cmath>
#include <limits>

namespace kiteline {

// The smallest rectangle holding the frames of the nodes added (each its size centred on its
// centre); frames with a non-finite coordinate are left out. The sides are kept as found, so
// adding the same frames in any order gives the very same box.
class NodeFrameBox
{
public:
    static QRectF frameOf(const Node& node) { return geometry::frameCentered(node.center, node.size); }
    static bool isFinite(const QRectF& frame)
    {
        return std::isfinite(frame.x()) && std::isfinite(frame.y()) && std::isfinite(frame.width())
            && std::isfinite(frame.height());
    }

    void add(const Node& node) { add(node.center, node.size); }
    // The frame of that size centred there.
    void add(QPointF center, QSizeF size)
    {
        const QRectF frame = geometry::frameCentered(center, size);
        if (!isFinite(frame))
            return;
        m_left = std::min(m_left, geometry::minX(frame));
        m_top = std::min(m_top, geometry::minY(frame));
        m_right = std::max(m_right, geometry::maxX(frame));
        m_bottom = std::max(m_bottom, geometry::maxY(frame));
        m_any = true;
    }

    // Whether the node's frame lies on a side of the box: without it the box may be smaller.
    bool reachesSide(const Node& node) const
    {
        const QRectF frame = frameOf(node);
        return isFinite(frame)
            && (geometry::minX(frame) <= m_left || geometry::minY(frame) <= m_top || geometry::maxX(frame) >= m_right
                || geometry::maxY(frame) >= m_bottom);
    }

    // The zero rectangle when no frame was added.
    QRectF box() const
    {
        if (!m_any)
            return QRectF(0, 0, 0, 0);
        return QRectF(m_left, m_top, std::fabs(m_right - m_left), std::fabs(m_bottom - m_top));
    }

private:
    double m_left = std::numeric_limits<double>::infinity();
    double m_top = std::numeric_limits<double>::infinity();
    double m_right = -std::numeric_limits<double>::infinity();
    double m_bottom = -std::numeric_limits<double>::infinity();
    bool m_any = false;
};

}
