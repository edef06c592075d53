#include "Platform/Layers/OutlineCut.h"

#include <algorithm>
#include <cmath>

namespace kiteline {

namespace {

// A cubic curve's control points.
struct Cubic
{
    double x1, y1, x2, y2, x3, y3, x4, y4;

    // Halves as the raster engine does, operation for operation, so that the points it would
    // emit come out bit for bit the same.
    void split(Cubic& first, Cubic& second) const
    {
        const Cubic o = *this;
        const double cx = (o.x2 + o.x3) * .5;
        const double cy = (o.y2 + o.y3) * .5;
        first.x1 = o.x1;
        first.y1 = o.y1;
        first.x2 = (o.x1 + o.x2) * .5;
        first.y2 = (o.y1 + o.y2) * .5;
        second.x4 = o.x4;
        second.y4 = o.y4;
        second.x3 = (o.x3 + o.x4) * .5;
        second.y3 = (o.y3 + o.y4) * .5;
        first.x3 = (first.x2 + cx) * .5;
        first.y3 = (first.y2 + cy) * .5;
        second.x2 = (second.x3 + cx) * .5;
        second.y2 = (second.y3 + cy) * .5;
        first.x4 = second.x1 = (first.x3 + second.x2) * .5;
        first.y4 = second.y1 = (first.y3 + second.y2) * .5;
    }

    // Whether the engine draws this curve as the line between its ends.
    bool flat(double flatness) const
    {
        const double dy = y4 - y1;
        const double dx = x4 - x1;
        double length = std::abs(dx) + std::abs(dy);
        double deviation;
        if (length > 1.0) {
            deviation = std::abs(dx * (y1 - y2) - dy * (x1 - x2)) + std::abs(dx * (y1 - y3) - dy * (x1 - x3));
        } else {
            deviation = std::abs(x1 - x2) + std::abs(y1 - y2) + std::abs(x1 - x3) + std::abs(y1 - y3);
            length = 1.0;
        }
        return deviation < flatness * length;
    }
};

// Builds the cut one subpath at a time. Edges that come into the area are kept as they are; a
// run of edges outside it is replaced by its projection onto the area's edge (each point moved to
// the nearest point of the area), joined to the kept edges at the run's real ends. Moving a point
// outside the area to the nearest point of it never crosses the inside, so every point inside is
// wound around as often as before: the non-zero fill there is the same, and the kept edges give
// its antialiased border the same coverage.
class Cutter
{
public:
    Cutter(const QRectF& area, double flatness, QPainterPath& out)
        : m_left(area.left())
        , m_top(area.top())
        , m_right(area.right())
        , m_bottom(area.bottom())
        , m_flatness(flatness)
        , m_out(out)
    {
    }

    // The subpath starts with its first edge: where that lies outside, at the start's projection,
    // so that the run through the start needs no line out to the real start and back.
    void moveTo(QPointF point)
    {
        closeSubpath();
        m_start = m_current = point;
        m_open = true;
        m_started = false;
    }

    void lineTo(QPointF point) { edgeTo(point); }

    // Flattened as the engine flattens it: halved until flat, at most nine times. Parts whose
    // hull misses the area go straight to their end: whatever the engine would make of them lies
    // in that hull, which the projection does not cross either.
    void cubicTo(QPointF c1, QPointF c2, QPointF end)
    {
        Cubic stack[10];
        int levels[10];
        stack[0] = { m_current.x(), m_current.y(), c1.x(), c1.y(), c2.x(), c2.y(), end.x(), end.y() };
        levels[0] = 9;
        int top = 0;
        while (top >= 0) {
            Cubic& curve = stack[top];
            const double left = std::min({ curve.x1, curve.x2, curve.x3, curve.x4 });
            const double right = std::max({ curve.x1, curve.x2, curve.x3, curve.x4 });
            const double upper = std::min({ curve.y1, curve.y2, curve.y3, curve.y4 });
            const double lower = std::max({ curve.y1, curve.y2, curve.y3, curve.y4 });
            if (!meets(left, upper, right, lower) || levels[top] == 0 || curve.flat(m_flatness)) {
                edgeTo(QPointF(curve.x4, curve.y4));
                --top;
                continue;
            }
            // The first half goes on top, to be emitted first.
            curve.split(stack[top + 1], curve);
            levels[top + 1] = --levels[top];
            ++top;
        }
    }

    // The fill closes every subpath with a line back to its start.
    void closeSubpath()
    {
        if (!m_open)
            return;
        m_open = false;
        if (!m_started)
            return;
        if (m_current != m_start)
            edgeTo(m_start);
        // A run that ends at the start's projection is back where the subpath began.
        if (m_outside && m_begin != nearest(m_start))
            m_out.lineTo(m_start);
        m_outside = false;
    }

private:
    bool meets(double left, double top, double right, double bottom) const
    {
        return left <= m_right && right >= m_left && top <= m_bottom && bottom >= m_top;
    }

    QPointF nearest(QPointF point) const
    {
        return QPointF(std::clamp(point.x(), m_left, m_right), std::clamp(point.y(), m_top, m_bottom));
    }

    void edgeTo(QPointF end)
    {
        const QPointF start = m_current;
        m_current = end;
        const bool kept = meets(std::min(start.x(), end.x()), std::min(start.y(), end.y()),
            std::max(start.x(), end.x()), std::max(start.y(), end.y()));
        if (!m_started) {
            m_started = true;
            m_begin = kept ? start : nearest(start);
            m_out.moveTo(m_begin);
            m_outside = !kept;
        }
        if (kept) {
            if (m_outside)
                m_out.lineTo(start);
            m_outside = false;
            m_out.lineTo(end);
            return;
        }
        if (!m_outside)
            m_out.lineTo(nearest(start));
        m_outside = true;
        project(start, end);
    }

    // The projection of a line outside the area: straight between the points where the line
    // crosses the lines of the area's sides, where the projection bends.
    void project(QPointF start, QPointF end)
    {
        double bends[4];
        int count = 0;
        const auto crossing = [&](double side, double from, double span) {
            if (span == 0.0)
                return;
            const double t = (side - from) / span;
            if (!(t > 0.0 && t < 1.0))
                return;
            // In order as they come: four at most.
            int at = count++;
            for (; at > 0 && bends[at - 1] > t; --at)
                bends[at] = bends[at - 1];
            bends[at] = t;
        };
        const QPointF span = end - start;
        crossing(m_left, start.x(), span.x());
        crossing(m_right, start.x(), span.x());
        crossing(m_top, start.y(), span.y());
        crossing(m_bottom, start.y(), span.y());
        for (int i = 0; i < count; ++i)
            addProjected(nearest(start + span * bends[i]));
        addProjected(nearest(end));
    }

    // Points along one side in a row merge: the rasterizer walks each edge it is given.
    void addProjected(QPointF point)
    {
        const int count = m_out.elementCount();
        if (count >= 2) {
            const QPointF last = m_out.elementAt(count - 1);
            const QPointF before = m_out.elementAt(count - 2);
            if (m_out.elementAt(count - 1).isLineTo()
                && ((last.x() == before.x() && point.x() == last.x()) || (last.y() == before.y() && point.y() == last.y()))
                && onSide(last) && onSide(before)) {
                m_out.setElementPositionAt(count - 1, point.x(), point.y());
                return;
            }
        }
        if (count > 0 && QPointF(m_out.elementAt(count - 1)) == point)
            return;
        m_out.lineTo(point);
    }

    bool onSide(QPointF point) const
    {
        return point.x() == m_left || point.x() == m_right || point.y() == m_top || point.y() == m_bottom;
    }

    double m_left;
    double m_top;
    double m_right;
    double m_bottom;
    double m_flatness;
    QPainterPath& m_out;
    QPointF m_start;
    QPointF m_current;
    // Where the subpath began in the cut: its start, or the start's projection.
    QPointF m_begin;
    bool m_open = false;
    bool m_started = false;
    bool m_outside = false;
};

}

void cutOutline(const QPainterPath& outline, const QRectF& area, double flatness, QPainterPath& into)
{
    into.clear();
    into.setFillRule(Qt::WindingFill);
    Cutter cutter(area, flatness, into);
    const int count = outline.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        if (element.isMoveTo()) {
            cutter.moveTo(element);
        } else if (element.isCurveTo() && i + 2 < count) {
            cutter.cubicTo(element, outline.elementAt(i + 1), outline.elementAt(i + 2));
            i += 2;
        } else {
            cutter.lineTo(element);
        }
    }
    cutter.closeSubpath();
}

std::optional<double> rasterScale(const QTransform& transform)
{
    const QTransform::TransformationType type = transform.type();
    if (type <= QTransform::TxTranslate)
        return 1.0;
    if (type != QTransform::TxScale)
        return std::nullopt;
    const double scale = std::max(std::abs(transform.m11()), std::abs(transform.m22()));
    if (!(scale > 0.0))
        return std::nullopt;
    return scale;
}

}
