#pragma once

#include <QPainterPath>
#include <QPointF>

namespace kiteline {

// Rounds the corner at `corner` of the line from the path's current point to `corner` and on to
// `next`: a straight segment to where a circle of `radius` touches the first line, then the arc of
// that circle to where it touches the second line. The path ends there, on the second line. A
// radius of 0, or three points on one line, add a straight segment to `corner` instead.
void addArcToPoint(QPainterPath& path, QPointF corner, QPointF next, double radius);

}
