#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kiteline {

// Rectangle arithmetic with the semantics stored documents and layouts were computed with, where
// QRectF differs: a rectangle with a negative width or height stands for its standardized form,
// empty rectangles count in unions and containment, containment of points is half-open,
// and there is a null rectangle (nothing at all) besides the zero rectangle (a point at 0, 0).
// Any NaN coordinate makes a rectangle behave as the null rectangle, so no test passes for it
// (QRectF::intersects answers true for NaN rectangles).
namespace geometry {

// The rectangle that stands for "nothing": origin at +infinity, size 0.
QRectF nullRect();
// True for the null rectangle and for any rectangle with a NaN coordinate.
bool isNull(const QRectF& rect);
// True for a null rectangle or a width or height of zero.
bool isEmpty(const QRectF& rect);

// The same area with a non-negative width and height; null stays null.
QRectF standardized(const QRectF& rect);

// Edges of the standardized rectangle.
double minX(const QRectF& rect);
double maxX(const QRectF& rect);
double minY(const QRectF& rect);
double maxY(const QRectF& rect);
double midX(const QRectF& rect);
double midY(const QRectF& rect);

// Equal after standardizing; two null rectangles are equal.
bool equalRects(const QRectF& a, const QRectF& b);

// Half-open: points on the minimum edges are inside, points on the maximum edges are not.
bool containsPoint(const QRectF& rect, QPointF point);

// True when `inner` adds nothing to `outer` in a union: edges included, an empty `inner` counts
// when it lies inside or on `outer`, and a null `inner` is inside every non-null rectangle.
bool containsRect(const QRectF& outer, const QRectF& inner);

// The smallest rectangle holding both; the null rectangle is the identity.
QRectF united(const QRectF& a, const QRectF& b);

// The shared area, or null when there is none. Rectangles that only touch share a rectangle of
// zero width or height, which is not null.
QRectF intersection(const QRectF& a, const QRectF& b);

// True when the intersection is not null (touching counts).
bool intersectsRect(const QRectF& a, const QRectF& b);

// True only when the two share an area: touching rectangles, and rectangles of zero width or
// height, do not intersect.
bool intersectsWithArea(const QRectF& a, const QRectF& b);

// Standardized, then moved in by dx on the left and right and dy at the top and bottom (outwards
// for negative values); null when nothing is left or the input is null.
QRectF insetBy(const QRectF& rect, double dx, double dy);

QRectF offsetBy(const QRectF& rect, double dx, double dy);

// Standardized, minimum edges rounded down and maximum edges rounded up; null stays null.
QRectF integral(const QRectF& rect);

// The rectangle of `size` centred on `center`.
QRectF frameCentered(QPointF center, QSizeF size);

// A number in the platform's text form: the shortest decimal that reads back exactly, with at
// least one digit after the point ("340.0", "45.5", "1e+16", "nan", "inf").
QString describe(double value);
// A point as "(x, y)", each coordinate as `describe` writes it.
QString describe(QPointF point);

// The small ones are defined here: a pass over a large canvas calls them millions of times.

// True when any coordinate is NaN.
inline bool hasNaN(const QRectF& rect)
{
    return std::isnan(rect.x()) || std::isnan(rect.y()) || std::isnan(rect.width()) || std::isnan(rect.height());
}

inline QRectF nullRect()
{
    const double infinity = std::numeric_limits<double>::infinity();
    return QRectF(infinity, infinity, 0, 0);
}

inline bool isNull(const QRectF& rect)
{
    if (hasNaN(rect))
        return true;
    const double infinity = std::numeric_limits<double>::infinity();
    return rect.x() == infinity || rect.y() == infinity;
}

inline bool isEmpty(const QRectF& rect)
{
    return isNull(rect) || rect.width() == 0 || rect.height() == 0;
}

inline QRectF standardized(const QRectF& rect)
{
    if (isNull(rect))
        return nullRect();
    double x = rect.x();
    double y = rect.y();
    double w = rect.width();
    double h = rect.height();
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRectF(x, y, w, h);
}

inline double minX(const QRectF& rect)
{
    return standardized(rect).x();
}

inline double maxX(const QRectF& rect)
{
    const QRectF r = standardized(rect);
    return r.x() + r.width();
}

inline double minY(const QRectF& rect)
{
    return standardized(rect).y();
}

inline double maxY(const QRectF& rect)
{
    const QRectF r = standardized(rect);
    return r.y() + r.height();
}

inline double midX(const QRectF& rect)
{
    const QRectF r = standardized(rect);
    return r.x() + r.width() * 0.5;
}

inline double midY(const QRectF& rect)
{
    const QRectF r = standardized(rect);
    return r.y() + r.height() * 0.5;
}

inline bool equalRects(const QRectF& a, const QRectF& b)
{
    const bool aNull = isNull(a);
    const bool bNull = isNull(b);
    if (aNull || bNull)
        return aNull && bNull;
    const QRectF sa = standardized(a);
    const QRectF sb = standardized(b);
    return sa.x() == sb.x() && sa.y() == sb.y() && sa.width() == sb.width() && sa.height() == sb.height();
}

inline bool containsRect(const QRectF& outer, const QRectF& inner)
{
    // A NaN on either side fails, although a NaN `inner` would be the identity of the union.
    if (hasNaN(outer) || hasNaN(inner) || isNull(outer))
        return false;
    return equalRects(united(outer, inner), outer);
}

inline QRectF united(const QRectF& a, const QRectF& b)
{
    if (isNull(a))
        return isNull(b) ? nullRect() : standardized(b);
    if (isNull(b))
        return standardized(a);
    const double left = std::min(minX(a), minX(b));
    const double top = std::min(minY(a), minY(b));
    const double right = std::max(maxX(a), maxX(b));
    const double bottom = std::max(maxY(a), maxY(b));
    return QRectF(left, top, right - left, bottom - top);
}

inline QRectF intersection(const QRectF& a, const QRectF& b)
{
    if (isNull(a) || isNull(b))
        return nullRect();
    const double left = std::max(minX(a), minX(b));
    const double top = std::max(minY(a), minY(b));
    const double right = std::min(maxX(a), maxX(b));
    const double bottom = std::min(maxY(a), maxY(b));
    if (!(left <= right) || !(top <= bottom))
        return nullRect();
    return QRectF(left, top, right - left, bottom - top);
}

inline bool intersectsRect(const QRectF& a, const QRectF& b)
{
    return !isNull(intersection(a, b));
}

}

}
