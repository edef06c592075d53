#include "Platform/Layers/ShapeLayer.h"

#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/OutlineCut.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace kiteline {

namespace {

// A path whose control points span more than this, in layer units, crosses more than a view
// holds: it is cut into pieces of about a quarter of that along their control polygon. Shorter
// paths are stroked whole.
constexpr double shortestCutPath = 2048.0;
constexpr double pieceLength = 512.0;
// Halvings of one line or curve at most: 2^-16 of a path is far below a pixel.
constexpr int deepestCut = 16;

QPointF between(QPointF a, QPointF b, double t) { return a + (b - a) * t; }

double distance(QPointF a, QPointF b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }

// De Casteljau at one half of a line or cubic curve: both halves are exactly the two parts of
// the original.
void halve(const QPointF (&points)[4], bool curve, QPointF (&first)[4], QPointF (&second)[4])
{
    if (curve) {
        const QPointF q0 = between(points[0], points[1], 0.5);
        const QPointF q1 = between(points[1], points[2], 0.5);
        const QPointF q2 = between(points[2], points[3], 0.5);
        const QPointF r0 = between(q0, q1, 0.5);
        const QPointF r1 = between(q1, q2, 0.5);
        const QPointF middle = between(r0, r1, 0.5);
        first[0] = points[0];
        first[1] = q0;
        first[2] = r0;
        first[3] = middle;
        second[0] = middle;
        second[1] = r1;
        second[2] = q2;
        second[3] = points[3];
    } else {
        const QPointF middle = between(points[0], points[1], 0.5);
        first[0] = points[0];
        first[1] = middle;
        second[0] = middle;
        second[1] = points[1];
    }
}

// The box of a line's or a cubic curve's control points, as left, right, top, bottom.
struct Hull
{
    double left;
    double right;
    double top;
    double bottom;
};

Hull hullOf(const QPointF (&points)[4], bool curve)
{
    const int last = curve ? 3 : 1;
    double left = points[0].x();
    double right = left;
    double top = points[0].y();
    double bottom = top;
    for (int i = 1; i <= last; ++i) {
        left = std::min(left, points[i].x());
        right = std::max(right, points[i].x());
        top = std::min(top, points[i].y());
        bottom = std::max(bottom, points[i].y());
    }
    return { left, right, top, bottom };
}

// The visible part of a long stroke, gathered piece by piece in path order: consecutive pieces
// continue one subpath, a gap starts the next. Each line and curve is halved the same number of
// times whatever the area, so every paint strokes the same pieces: a dirty rectangle repainted
// alone shows exactly the pixels of a paint of the whole.
class StrokeCutter
{
public:
    StrokeCutter(const QRectF& area, QPainterPath& out)
        : m_area(area)
        , m_out(out)
    {
    }

    // A line or, with `curve`, a cubic curve of points[0..3].
    void add(const QPointF (&points)[4], bool curve)
    {
        double polygon = distance(points[0], points[1]);
        if (curve)
            polygon += distance(points[1], points[2]) + distance(points[2], points[3]);
        int depth = 0;
        for (double length = polygon; length > pieceLength && depth < deepestCut; length /= 2.0)
            ++depth;
        cut(points, curve, depth);
    }

private:
    // Halves the piece `depth` more times, keeping the pieces that meet the area; a piece that
    // misses it is dropped whole.
    void cut(const QPointF (&points)[4], bool curve, int depth)
    {
        const auto [left, right, top, bottom] = hullOf(points, curve);
        // A curve lies inside its control points' hull; straight pieces may have no width or height.
        if (!(left <= m_area.right() && right >= m_area.left() && top <= m_area.bottom() && bottom >= m_area.top())) {
            m_inRun = false;
            return;
        }
        if (depth == 0) {
            take(points, curve);
            return;
        }
        QPointF first[4];
        QPointF second[4];
        halve(points, curve, first, second);
        cut(first, curve, depth - 1);
        cut(second, curve, depth - 1);
    }

    void take(const QPointF (&points)[4], bool curve)
    {
        if (!m_inRun)
            m_out.moveTo(points[0]);
        m_inRun = true;
        if (curve)
            m_out.cubicTo(points[1], points[2], points[3]);
        else
            m_out.lineTo(points[1]);
    }

    QRectF m_area;
    QPainterPath& m_out;
    bool m_inRun = false;
};


// Whether a line or cubic curve of points[0..3] comes into the area: a curve lies inside its
// control points' hull, and halving narrows the hull down to the curve.
bool pieceMeets(const QPointF (&points)[4], bool curve, const QRectF& area, int depth)
{
    const auto [left, right, top, bottom] = hullOf(points, curve);
    if (!(left <= area.right() && right >= area.left() && top <= area.bottom() && bottom >= area.top()))
        return false;
    if (depth == 0
        || (left >= area.left() && right <= area.right() && top >= area.top() && bottom <= area.bottom()))
        return true;
    QPointF first[4];
    QPointF second[4];
    halve(points, curve, first, second);
    return pieceMeets(first, curve, area, depth - 1) || pieceMeets(second, curve, area, depth - 1);
}

// Whether any line or curve of the path comes into the area. Closed subpaths count their closing
// line too.
bool pathMeets(const QPainterPath& path, const QRectF& area)
{
    // Halvings enough that a piece's hull is a few pixels wide for paths a view across.
    constexpr int depth = 10;
    const int count = path.elementCount();
    QPointF start;
    QPointF current;
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            if (i > 0 && current != start) {
                const QPointF closing[4] = { current, start, {}, {} };
                if (pieceMeets(closing, false, area, depth))
                    return true;
            }
            start = current = element;
            if (count == 1 && area.contains(current))
                return true;
            continue;
        }
        if (element.isCurveTo() && i + 2 < count) {
            const QPointF points[4] = { current, element, path.elementAt(i + 1), path.elementAt(i + 2) };
            if (pieceMeets(points, true, area, depth))
                return true;
            current = points[3];
            i += 2;
        } else {
            const QPointF points[4] = { current, element, {}, {} };
            if (pieceMeets(points, false, area, depth))
                return true;
            current = points[1];
        }
    }
    if (current != start) {
        const QPointF closing[4] = { current, start, {}, {} };
        return pieceMeets(closing, false, area, depth);
    }
    return false;
}
}

void ShapeLayer::setPath(QPainterPath path)
{
    // The rule is set on the path handed over, before it is shared: a rule set on a shared path
    // would copy all its elements.
    path.setFillRule(m_stroke->fillRule == FillRule::nonZero ? Qt::WindingFill : Qt::OddEvenFill);
    willChange(LayerKey::path);
    m_path = std::move(path);
    noteCuttable();
    didChange(LayerKey::path);
}

std::shared_ptr<const ShapeLayer::Stroke> ShapeLayer::defaultStroke()
{
    static const std::shared_ptr<const Stroke> stroke = std::make_shared<const Stroke>();
    return stroke;
}

void ShapeLayer::setStroke(const std::shared_ptr<const Stroke>& stroke)
{
    if (!stroke || stroke == m_stroke)
        return;
    const bool ruleChanged = stroke->fillRule != m_stroke->fillRule;
    willChange(LayerKey::fillColor);
    m_stroke = stroke;
    if (ruleChanged)
        m_path.setFillRule(m_stroke->fillRule == FillRule::nonZero ? Qt::WindingFill : Qt::OddEvenFill);
    didChange(LayerKey::fillColor);
}

void ShapeLayer::noteCuttable() { m_cuttableBounds = cuttableBounds(m_path); }

QRectF ShapeLayer::cuttableBounds(const QPainterPath& path)
{
    const int count = path.elementCount();
    if (count < 2 || !path.elementAt(0).isMoveTo())
        return QRectF();
    const QRectF bounds = path.controlPointRect();
    if (!(std::max(bounds.width(), bounds.height()) > shortestCutPath))
        return QRectF();
    const QPointF start = path.elementAt(0);
    QPointF end = start;
    for (int i = 1; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        // A second subpath caps and joins where cuts would change them.
        if (element.isMoveTo())
            return QRectF();
        end = element;
    }
    // A path back at its start is closed: its ends join, and cutting would cap them.
    if (end == start)
        return QRectF();
    return bounds;
}

const QPainterPath& ShapeLayer::strokedPart(const QPainterPath& path, double reach, const LayerDrawContext& context,
    QPainterPath& storage) const
{
    // A path on its way to another is cut as it is at this frame: every tile of the frame sees
    // the same one.
    const bool animating = isAnimating(LayerKey::path);
    if (!m_stroke->lineDashPattern.isEmpty()
        || geometry::isNull(animating ? cuttableBounds(path) : m_cuttableBounds))
        return path;
    // Cut even when all of it shows, so that whole and partial paints stroke the same pieces.
    const QRectF area = geometry::isNull(context.exposed) ? LayerRenderer::everything()
                                                          : context.exposed.adjusted(-reach, -reach, reach, reach);
    // A run of pieces ends and the next begins outside the grown area, where neither the cap
    // nor the missing join can reach into what is painted; inside a run the pieces meet
    // tangentially, as the parts of the curve they were cut from do.
    StrokeCutter cutter(area, storage);
    QPointF current = path.elementAt(0);
    const int count = path.elementCount();
    for (int i = 1; i < count; ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isCurveTo() && i + 2 < count) {
            const QPointF points[4] = { current, element, path.elementAt(i + 1), path.elementAt(i + 2) };
            cutter.add(points, true);
            current = points[3];
            i += 2;
        } else {
            const QPointF points[4] = { current, element, {}, {} };
            cutter.add(points, false);
            current = points[1];
        }
    }
    return storage;
}

void ShapeLayer::setFillColor(const std::optional<Color>& color) { assignStroke(&Stroke::fillColor, color, LayerKey::fillColor); }

void ShapeLayer::setStrokeColor(const std::optional<Color>& color)
{
    assignStroke(&Stroke::strokeColor, color, LayerKey::strokeColor);
}

void ShapeLayer::setLineWidth(double width) { assignStroke(&Stroke::lineWidth, width, LayerKey::lineWidth); }

void ShapeLayer::setLineDashPattern(const QList<double>& pattern)
{
    assignStroke(&Stroke::lineDashPattern, pattern, LayerKey::lineDashPattern);
}

void ShapeLayer::setLineDashPhase(double phase) { assignStroke(&Stroke::lineDashPhase, phase, LayerKey::lineDashPhase); }

void ShapeLayer::setLineCap(LineCap cap) { assignStroke(&Stroke::lineCap, cap, LayerKey::lineCap); }

void ShapeLayer::setLineJoin(LineJoin join) { assignStroke(&Stroke::lineJoin, join, LayerKey::lineJoin); }

void ShapeLayer::setMiterLimit(double limit) { assignStroke(&Stroke::miterLimit, limit, LayerKey::miterLimit); }

void ShapeLayer::setFillRule(FillRule rule)
{
    if (rule == m_stroke->fillRule)
        return;
    Stroke changed = *m_stroke;
    changed.fillRule = rule;
    m_stroke = sharedValue(changed);
    m_path.setFillRule(rule == FillRule::nonZero ? Qt::WindingFill : Qt::OddEvenFill);
    didChange(LayerKey::fillRule);
}

std::optional<Animation> ShapeLayer::actionForKey(LayerKey key) const
{
    switch (key) {
    case LayerKey::fillColor:
    case LayerKey::strokeColor:
    case LayerKey::lineWidth: {
        Animation animation;
        animation.key = key;
        animation.duration = Transaction::animationDuration();
        return animation;
    }
    default:
        return Layer::actionForKey(key);
    }
}

AnimatedValue ShapeLayer::modelValue(LayerKey key) const
{
    switch (key) {
    case LayerKey::path: return m_path;
    case LayerKey::fillColor: return m_stroke->fillColor ? AnimatedValue(m_stroke->fillColor->toQColor()) : AnimatedValue(QColor());
    case LayerKey::strokeColor:
        return m_stroke->strokeColor ? AnimatedValue(m_stroke->strokeColor->toQColor()) : AnimatedValue(QColor());
    case LayerKey::lineWidth: return m_stroke->lineWidth;
    default: return Layer::modelValue(key);
    }
}

const std::optional<Color>* ShapeLayer::colorProperty(LayerKey key) const
{
    switch (key) {
    case LayerKey::fillColor: return &m_stroke->fillColor;
    case LayerKey::strokeColor: return &m_stroke->strokeColor;
    default: return Layer::colorProperty(key);
    }
}

std::optional<QColor> ShapeLayer::hairlineColor(const LayerDrawContext& context) const
{
    if (hasAnimations() || !m_stroke->strokeColor || (m_stroke->fillColor && m_stroke->fillColor->alpha() > 0.0))
        return std::nullopt;
    return hairlineOf(paintColor(*m_stroke->strokeColor, context), m_stroke->lineWidth, context);
}

std::optional<QColor> ShapeLayer::hairlineOf(QColor stroke, double width, const LayerDrawContext& context) const
{
    // A solid line narrower than about a device pixel covers what a one-pixel hairline of
    // proportionally fainter colour covers; Qt draws hairlines far faster than wide strokes.
    const double deviceWidth = width * context.deviceScale;
    if (!m_stroke->lineDashPattern.isEmpty() || !(width > 0.0) || !(deviceWidth < hairlineWidth))
        return std::nullopt;
    stroke.setAlphaF(float(stroke.alphaF() * deviceWidth));
    return stroke;
}

QPen hairlinePen(const QColor& color)
{
    QPen pen(color, 0.0);
    pen.setCosmetic(true);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

bool ShapeLayer::drawsOwnContent() const
{
    return !m_path.isEmpty() && (m_stroke->fillColor || (m_stroke->strokeColor && m_stroke->lineWidth > 0.0));
}

// How far a stroke reaches beyond its path, in multiples of half the line width: 1 for round
// joins and caps, more for square caps and for miters at the path's sharpest corner (up to the
// limit, past which the join is bevelled).
double strokeReach(const QPainterPath& path, ShapeLayer::LineJoin join, ShapeLayer::LineCap cap, double miterLimit)
{
    double reach = cap == ShapeLayer::LineCap::square ? std::sqrt(2.0) : 1.0;
    if (join != ShapeLayer::LineJoin::miter)
        return reach;
    auto corner = [&](QPointF into, QPointF outOf) {
        const double a = std::hypot(into.x(), into.y());
        const double b = std::hypot(outOf.x(), outOf.y());
        if (!(a > 0.0) || !(b > 0.0))
            return;
        // Half the angle between the two segments at the corner.
        const double cosine = std::clamp(-(into.x() * outOf.x() + into.y() * outOf.y()) / (a * b), -1.0, 1.0);
        const double halfAngle = std::acos(cosine) / 2.0;
        const double miter = halfAngle > 0.0 ? 1.0 / std::sin(halfAngle) : miterLimit + 1.0;
        if (miter <= miterLimit)
            reach = std::max(reach, miter);
    };
    // The directions into and out of every corner, curves by their control points; a subpath that
    // ends where it began has a corner there too.
    QPointF start;
    QPointF current;
    QPointF firstOut;
    QPointF lastIn;
    bool hasSegment = false;
    auto endSubpath = [&] {
        if (hasSegment && current == start)
            corner(lastIn, firstOut);
        hasSegment = false;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            endSubpath();
            start = current = element;
            continue;
        }
        QPointF out;
        QPointF in;
        QPointF end;
        if (element.isLineTo()) {
            end = element;
            out = in = end - current;
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            const QPointF c1 = element;
            const QPointF c2 = path.elementAt(i + 1);
            end = path.elementAt(i + 2);
            out = c1 - current;
            in = end - c2;
            i += 2;
        } else {
            continue;
        }
        if (end == current)
            continue;
        if (hasSegment)
            corner(lastIn, out);
        else
            firstOut = out;
        lastIn = in;
        hasSegment = true;
        current = end;
    }
    endSubpath();
    return reach;
}

QRectF ShapeLayer::ownContentExtent() const
{
    const QPainterPath path = drawnPath();
    QRectF extent = path.boundingRect();
    if (m_stroke->strokeColor && m_stroke->lineWidth > 0.0) {
        // A pixel of slack covers antialiasing.
        const double reach = m_stroke->lineWidth / 2.0 * strokeReach(path, m_stroke->lineJoin, m_stroke->lineCap, m_stroke->miterLimit) + 1.0;
        extent.adjust(-reach, -reach, reach, reach);
    }
    return extent;
}

QPainterPath ShapeLayer::drawnPath() const
{
    if (!isAnimating(LayerKey::path))
        return m_path;
    const AnimatedValue value = presentedValue(LayerKey::path);
    QPainterPath path = std::holds_alternative<QPainterPath>(value) ? std::get<QPainterPath>(value) : m_path;
    path.setFillRule(m_path.fillRule());
    return path;
}

void ShapeLayer::drawContent(QPainter& painter, const LayerDrawContext& context) const
{
    QPainterPath path = drawnPath();
    if (path.isEmpty())
        return;
    // The path's drawing form is built when it is first drawn; a private copy keeps threads that
    // draw this layer at once from building the shared one together.
    if (context.concurrent)
        path.setElementPositionAt(0, path.elementAt(0).x, path.elementAt(0).y);
    const auto colorOf = [&](LayerKey key) -> std::optional<QColor> {
        std::optional<QColor> color = presentedColor(key);
        if (color && context.desaturate)
            color = desaturated(*color);
        return color;
    };
    if (const std::optional<QColor> fill = colorOf(LayerKey::fillColor); fill && fill->alpha() > 0)
        painter.fillPath(path, *fill);

    const std::optional<QColor> stroke = colorOf(LayerKey::strokeColor);
    const double width = isAnimating(LayerKey::lineWidth) ? std::get<double>(presentedValue(LayerKey::lineWidth))
                                                         : m_stroke->lineWidth;
    // A zero-width QPen would draw a hairline: no width strokes nothing.
    if (!stroke || stroke->alpha() == 0 || !(width > 0.0))
        return;
    // Hairlines are stroked whole: their pen flattens curves cheaply and skips what is outside.
    if (const std::optional<QColor> hairline = hairlineOf(*stroke, width, context)) {
        painter.strokePath(path, hairlinePen(*hairline));
        return;
    }
    QPen pen(*stroke);
    pen.setWidthF(width);
    switch (m_stroke->lineCap) {
    case LineCap::butt: pen.setCapStyle(Qt::FlatCap); break;
    case LineCap::round: pen.setCapStyle(Qt::RoundCap); break;
    case LineCap::square: pen.setCapStyle(Qt::SquareCap); break;
    }
    switch (m_stroke->lineJoin) {
    // The SVG miter falls back to a bevel beyond the limit, as the stored documents' drawing did.
    case LineJoin::miter: pen.setJoinStyle(Qt::SvgMiterJoin); break;
    case LineJoin::round: pen.setJoinStyle(Qt::RoundJoin); break;
    case LineJoin::bevel: pen.setJoinStyle(Qt::BevelJoin); break;
    }
    pen.setMiterLimit(m_stroke->miterLimit);
    if (!m_stroke->lineDashPattern.isEmpty()) {
        // QPen measures dashes in line widths; the pattern is in points. An odd pattern repeats
        // once more so dashes and gaps keep alternating.
        QList<qreal> pattern;
        const int repeats = m_stroke->lineDashPattern.size() % 2 == 0 ? 1 : 2;
        for (int r = 0; r < repeats; ++r) {
            for (double length : m_stroke->lineDashPattern)
                pattern.append(std::max(length, 0.0) / width);
        }
        bool drawsSomething = false;
        for (qreal length : pattern)
            drawsSomething = drawsSomething || length > 0.0;
        if (drawsSomething) {
            pen.setDashPattern(pattern);
            pen.setDashOffset(m_stroke->lineDashPhase / width);
        }
    }
    // What the stroke may cover beyond its path, in layer units: its reach and a device pixel or
    // two of antialiasing.
    const double reach = width / 2.0 * strokeReach(path, m_stroke->lineJoin, m_stroke->lineCap, m_stroke->miterLimit)
        + 2.0 / std::max(context.deviceScale, 1e-6);
    // A stroke that comes nowhere near the painted area is not stroked: Qt would flatten it and
    // walk it across the whole target to find that out.
    if (!geometry::isNull(context.exposed)
        && !pathMeets(path, context.exposed.adjusted(-reach, -reach, reach, reach)))
        return;
    QPainterPath part;
    const QPainterPath& stroked = strokedPart(path, reach, context, part);
    // A shorter stroke that reaches out of the painted area is filled as its outline cut to that
    // area: Qt's rasterizer would walk all of it, whatever it shows. Solid lines only (dashes are
    // laid along the whole path), and wider than a device pixel: Qt draws thinner pens with a
    // stroker of its own, not as an outline.
    const std::optional<double> scale = rasterScale(painter.combinedTransform());
    if (&stroked != &path || geometry::isNull(context.exposed) || !m_stroke->lineDashPattern.isEmpty() || !scale
        || !(width * *scale > 1.0)
        || geometry::containsRect(context.exposed, path.controlPointRect().adjusted(-reach, -reach, reach, reach))) {
        painter.strokePath(stroked, pen);
        return;
    }
    // The outline the painter's own stroke fills; cut two device pixels beyond the painted area,
    // so that the edges the cut moves cover none of its pixels.
    const double margin = 2.0 / *scale;
    cutOutline(QPainterPathStroker(pen).createStroke(path), context.exposed.adjusted(-margin, -margin, margin, margin),
        rasterFlatnessInPixels / *scale, part);
    painter.fillPath(part, pen.brush());
}

}
