/*
 * Computes the in-between values of layer animations and gives layer keys their text names. A
 * timing function bends linear progress into eased progress, and the interpolation blends two
 * values of one kind by such a fraction, number by number. Where two values have no sensible
 * blend, the end value is returned at once, so a property jumps instead of failing. Nothing here
 * keeps state: each result depends only on the arguments and, for timing, the curve's control
 * points.
 */
#include "Platform/Layers/LayerAnimation.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kiteline {

QString name(LayerKey key)
{
    switch (key) {
    case LayerKey::position: return QStringLiteral("position");
    case LayerKey::bounds: return QStringLiteral("bounds");
    case LayerKey::anchorPoint: return QStringLiteral("anchorPoint");
    case LayerKey::zPosition: return QStringLiteral("zPosition");
    case LayerKey::hidden: return QStringLiteral("hidden");
    case LayerKey::opacity: return QStringLiteral("opacity");
    case LayerKey::masksToBounds: return QStringLiteral("masksToBounds");
    case LayerKey::cornerRadius: return QStringLiteral("cornerRadius");
    case LayerKey::backgroundColor: return QStringLiteral("backgroundColor");
    case LayerKey::borderWidth: return QStringLiteral("borderWidth");
    case LayerKey::borderColor: return QStringLiteral("borderColor");
    case LayerKey::shadowColor: return QStringLiteral("shadowColor");
    case LayerKey::shadowOpacity: return QStringLiteral("shadowOpacity");
    case LayerKey::shadowOffset: return QStringLiteral("shadowOffset");
    case LayerKey::shadowRadius: return QStringLiteral("shadowRadius");
    case LayerKey::contents: return QStringLiteral("contents");
    case LayerKey::contentsGravity: return QStringLiteral("contentsGravity");
    case LayerKey::contentsScale: return QStringLiteral("contentsScale");
    case LayerKey::filters: return QStringLiteral("filters");
    case LayerKey::path: return QStringLiteral("path");
    case LayerKey::fillColor: return QStringLiteral("fillColor");
    case LayerKey::strokeColor: return QStringLiteral("strokeColor");
    case LayerKey::lineWidth: return QStringLiteral("lineWidth");
    case LayerKey::lineDashPattern: return QStringLiteral("lineDashPattern");
    case LayerKey::lineDashPhase: return QStringLiteral("lineDashPhase");
    case LayerKey::lineCap: return QStringLiteral("lineCap");
    case LayerKey::lineJoin: return QStringLiteral("lineJoin");
    case LayerKey::miterLimit: return QStringLiteral("miterLimit");
    case LayerKey::fillRule: return QStringLiteral("fillRule");
    case LayerKey::string: return QStringLiteral("string");
    case LayerKey::font: return QStringLiteral("font");
    case LayerKey::foregroundColor: return QStringLiteral("foregroundColor");
    case LayerKey::alignmentMode: return QStringLiteral("alignmentMode");
    case LayerKey::wrapped: return QStringLiteral("wrapped");
    case LayerKey::colors: return QStringLiteral("colors");
    case LayerKey::locations: return QStringLiteral("locations");
    case LayerKey::startPoint: return QStringLiteral("startPoint");
    case LayerKey::endPoint: return QStringLiteral("endPoint");
    }
    // Reached only by a value outside the cases above, which gets a null string. Without a default
    // label, compilers that check enum switches can report a key left out.
    return QString();
}

double TimingFunction::value(double t) const
{
    // The ends are answered exactly, without the search's small error, and progress outside 0 to 1
    // is held there.
    if (t <= 0.0)
        return 0.0;
    if (t >= 1.0)
        return 1.0;
    // x(s) = t solved by bisection on the curve parameter, then y(s).
    auto bezier = [](double a, double b, double s) {
        // The curve's end points are fixed at 0 and 1, so the first term drops out and the last is
        // s cubed.
        const double u = 1.0 - s;
        return 3.0 * u * u * s * a + 3.0 * u * s * s * b + s * s * s;
    };
    double low = 0.0;
    double high = 1.0;
    double s = t;
    // Halving needs x to grow with s, which holds while x1 and x2 lie within 0 to 1. For x1 =
    // 0.42, x2 = 1 and t = 0.5, the first s of 0.5 gives x = 0.6575, too far, so the search goes
    // on in 0 to 0.5. Forty rounds bound the work if the tolerance is not met sooner.
    for (int i = 0; i < 40; ++i) {
        s = (low + high) / 2.0;
        const double x = bezier(x1, x2, s);
        if (std::abs(x - t) < 1e-7)
            break;
        if (x < t)
            low = s;
        else
            high = s;
    }
    return bezier(y1, y2, s);
}

namespace {

// Does not clamp t: a curve whose y leaves 0 to 1 carries the value past its ends.
double mix(double a, double b, double t) { return a + (b - a) * t; }

QColor mixColors(QColor from, QColor to, double t)
{
    // A missing colour fades from or to the other one made transparent.
    if (!from.isValid() && !to.isValid())
        return to;
    if (!from.isValid()) {
        // Keeping the other colour's red, green and blue makes only the alpha move: from nothing
        // to opaque red at t = 0.25 is red at alpha 0.25, not a dark red mixed from black.
        from = to;
        from.setAlphaF(0.0f);
    }
    if (!to.isValid()) {
        to = from;
        to.setAlphaF(0.0f);
    }
    return QColor::fromRgbF(float(mix(from.redF(), to.redF(), t)), float(mix(from.greenF(), to.greenF(), t)),
        float(mix(from.blueF(), to.blueF(), t)), float(mix(from.alphaF(), to.alphaF(), t)));
}

// Point by point when both paths are built of the same elements; otherwise there is no blend.
std::optional<QPainterPath> mixPaths(const QPainterPath& from, const QPainterPath& to, double t)
{
    // Equal counts also keep elementAt below within both paths.
    if (from.elementCount() != to.elementCount())
        return std::nullopt;
    // Starting from a copy of the end path keeps its element types and fill rule; only the
    // positions are replaced. Curve control points are elements too, so they move along with the
    // end points.
    QPainterPath result = to;
    for (int i = 0; i < to.elementCount(); ++i) {
        const QPainterPath::Element a = from.elementAt(i);
        const QPainterPath::Element b = to.elementAt(i);
        if (a.type != b.type)
            return std::nullopt;
        result.setElementPositionAt(i, mix(a.x, b.x, t), mix(a.y, b.y, t));
    }
    return result;
}

}

// The result has the kind of `to` in every branch. Layer::animated relies on the kind, as it falls
// back to the model value when another one is held.
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double t)
{
    // Past this check both hold the same alternative, so the std::get calls below cannot throw.
    if (from.index() != to.index())
        return to;
    if (auto* a = std::get_if<double>(&from))
        return mix(*a, std::get<double>(to), t);
    if (auto* a = std::get_if<QPointF>(&from)) {
        const QPointF b = std::get<QPointF>(to);
        return QPointF(mix(a->x(), b.x(), t), mix(a->y(), b.y(), t));
    }
    if (auto* a = std::get_if<QSizeF>(&from)) {
        const QSizeF b = std::get<QSizeF>(to);
        return QSizeF(mix(a->width(), b.width(), t), mix(a->height(), b.height(), t));
    }
    if (auto* a = std::get_if<QRectF>(&from)) {
        const QRectF b = std::get<QRectF>(to);
        return QRectF(mix(a->x(), b.x(), t), mix(a->y(), b.y(), t), mix(a->width(), b.width(), t),
            mix(a->height(), b.height(), t));
    }
    if (auto* a = std::get_if<QColor>(&from))
        return mixColors(*a, std::get<QColor>(to), t);
    if (auto* a = std::get_if<QPainterPath>(&from)) {
        if (std::optional<QPainterPath> blended = mixPaths(*a, std::get<QPainterPath>(to), t))
            return *blended;
        // Paths built differently show the end shape for the whole animation, even at t = 0.
        return to;
    }
    return to;
}

}
