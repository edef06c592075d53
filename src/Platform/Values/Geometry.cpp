/*
 * Tests and transforms rectangles and writes numbers and points as text. The rectangle functions
 * first turn away null or NaN input, and where the sign of a size matters they go on with a
 * standardized copy, so later arithmetic can assume non-negative sizes. The results are new
 * values; the arguments stay untouched.
 */
#include "Platform/Values/Geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace kiteline::geometry {

bool containsPoint(const QRectF& rect, QPointF point)
{
    if (isNull(rect))
        return false;
    // Rectangles side by side share no point: x = 10 lies in 10..20 but not in 0..10. A zero width
    // or height contains nothing.
    const QRectF r = standardized(rect);
    return point.x() >= r.x() && point.x() < r.x() + r.width() && point.y() >= r.y()
        && point.y() < r.y() + r.height();
}

bool intersectsWithArea(const QRectF& a, const QRectF& b)
{
    if (isNull(a) || isNull(b))
        return false;
    const QRectF sa = standardized(a);
    const QRectF sb = standardized(b);
    // Every test is a positive comparison, so infinities and overflow fail rather than pass.
    return sa.width() > 0 && sa.height() > 0 && sb.width() > 0 && sb.height() > 0
        && sa.x() + sa.width() > sb.x() && sb.x() + sb.width() > sa.x()
        && sa.y() + sa.height() > sb.y() && sb.y() + sb.height() > sa.y();
}

QRectF insetBy(const QRectF& rect, double dx, double dy)
{
    if (isNull(rect) || std::isnan(dx) || std::isnan(dy))
        return nullRect();
    const QRectF r = standardized(rect);
    // Width 10 with dx 3 leaves 4, with dx 5 leaves 0, which is kept, and with dx 6 gives -2,
    // which becomes null.
    const double w = r.width() - 2 * dx;
    const double h = r.height() - 2 * dy;
    // Written as negations so that a NaN size, as from infinity minus infinity, also ends as null.
    if (!(w >= 0) || !(h >= 0))
        return nullRect();
    return QRectF(r.x() + dx, r.y() + dy, w, h);
}

QRectF offsetBy(const QRectF& rect, double dx, double dy)
{
    if (isNull(rect))
        return nullRect();
    // Not standardized: a negative width or height keeps its sign in the result.
    return QRectF(rect.x() + dx, rect.y() + dy, rect.width(), rect.height());
}

QRectF integral(const QRectF& rect)
{
    if (isNull(rect))
        return nullRect();
    const QRectF r = standardized(rect);
    const double left = std::floor(r.x());
    const double top = std::floor(r.y());
    // The edges are rounded, not the size: x 0.5 with width 1 ends at 1.5 and becomes 0..2, width
    // 2.
    const double right = std::ceil(r.x() + r.width());
    const double bottom = std::ceil(r.y() + r.height());
    return QRectF(left, top, right - left, bottom - top);
}

QRectF frameCentered(QPointF center, QSizeF size)
{
    return QRectF(center.x() - size.width() * 0.5, center.y() - size.height() * 0.5, size.width(), size.height());
}

QString describe(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    // Plain decimals below 2^53 and down to 1e-4, the scientific form outside that range.
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0 || (magnitude < 9007199254740992.0 && magnitude >= 1e-4);
    char buffer[64];
    // Without a precision argument to_chars writes the shortest digits that read back exactly. It
    // adds no terminator, so the length comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
        plain ? std::chars_format::fixed : std::chars_format::scientific);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // 340 comes out as "340" and gets ".0"; the scientific form keeps "1e+16" as it is.
    if (plain && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString describe(QPointF point)
{
    return QStringLiteral("(") + describe(point.x()) + QStringLiteral(", ") + describe(point.y()) + QStringLiteral(")");
}

}
