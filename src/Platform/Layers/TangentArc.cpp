/*
 * Extends a path with a line and a circular arc that rounds the corner between the current
 * position and `next`, touching both lines. It finds the two touching points and the circle's
 * centre from the angle at the corner, then hands Qt a start angle and a signed sweep.
 */
#include "Platform/Layers/TangentArc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiteline {

void addArcToPoint(QPainterPath& path, QPointF corner, QPointF next, double radius)
{
    const QPointF start = path.elementCount() > 0 ? path.currentPosition() : corner;
    const QPointF toStart = start - corner;
    const QPointF toNext = next - corner;
    const double lengthToStart = std::hypot(toStart.x(), toStart.y());
    const double lengthToNext = std::hypot(toNext.x(), toNext.y());
    const double cross = toStart.x() * toNext.y() - toStart.y() * toNext.x();
    // Without a usable radius or a real corner there is no circle to fit, and the divisions below
    // would break down. An empty path lands here too, as its start equals the corner.
    if (!(radius > 0.0) || lengthToStart == 0.0 || lengthToNext == 0.0 || std::abs(cross) < 1e-12) {
        path.lineTo(corner);
        return;
    }
    const QPointF u = toStart / lengthToStart;
    const QPointF v = toNext / lengthToNext;
    // The angle between the two lines at the corner, and the distance from the corner to where the
    // circle touches each of them.
    const double cosine = std::clamp(u.x() * v.x() + u.y() * v.y(), -1.0, 1.0);
    const double angle = std::acos(cosine);
    // At a right angle with radius 10, the touching points lie 10 from the corner and the centre
    // about 14.14.
    const double touch = radius / std::tan(angle / 2.0);
    const QPointF first = corner + u * touch;
    const QPointF second = corner + v * touch;
    QPointF bisector = u + v;
    bisector /= std::hypot(bisector.x(), bisector.y());
    const QPointF center = corner + bisector * (radius / std::sin(angle / 2.0));

    path.lineTo(first);
    // QPainterPath angles run counter-clockwise with y up.
    auto degrees = [&](QPointF p) { return std::atan2(-(p.y() - center.y()), p.x() - center.x()) * 180.0 / std::numbers::pi; };
    const double startAngle = degrees(first);
    // Brought into -180 to 180 so the arc takes the short way: from 170 to -170 the difference of
    // -340 becomes 20.
    double sweep = degrees(second) - startAngle;
    while (sweep > 180.0)
        sweep -= 360.0;
    while (sweep < -180.0)
        sweep += 360.0;
    path.arcTo(QRectF(center.x() - radius, center.y() - radius, 2.0 * radius, 2.0 * radius), startAngle, sweep);
}

}
