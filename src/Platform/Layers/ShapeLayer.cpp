#include "Platform/Layers/ShapeLayer.h"

#include "Platform/Layers/Transaction.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace kiteline {

void ShapeLayer::setPath(const QPainterPath& path)
{
    willChange(LayerKey::path);
    m_path = path;
    m_path.setFillRule(m_fillRule == FillRule::nonZero ? Qt::WindingFill : Qt::OddEvenFill);
    didChange(LayerKey::path);
}

void ShapeLayer::setFillColor(const std::optional<Color>& color)
{
    if (color == m_fillColor)
        return;
    willChange(LayerKey::fillColor);
    m_fillColor = color;
    didChange(LayerKey::fillColor);
}

void ShapeLayer::setStrokeColor(const std::optional<Color>& color)
{
    if (color == m_strokeColor)
        return;
    willChange(LayerKey::strokeColor);
    m_strokeColor = color;
    didChange(LayerKey::strokeColor);
}

void ShapeLayer::setLineWidth(double width)
{
    if (width == m_lineWidth)
        return;
    willChange(LayerKey::lineWidth);
    m_lineWidth = width;
    didChange(LayerKey::lineWidth);
}

void ShapeLayer::setLineDashPattern(const QList<double>& pattern)
{
    if (pattern == m_lineDashPattern)
        return;
    m_lineDashPattern = pattern;
    didChange(LayerKey::lineDashPattern);
}

void ShapeLayer::setLineDashPhase(double phase)
{
    if (phase == m_lineDashPhase)
        return;
    m_lineDashPhase = phase;
    didChange(LayerKey::lineDashPhase);
}

void ShapeLayer::setLineCap(LineCap cap)
{
    if (cap == m_lineCap)
        return;
    m_lineCap = cap;
    didChange(LayerKey::lineCap);
}

void ShapeLayer::setLineJoin(LineJoin join)
{
    if (join == m_lineJoin)
        return;
    m_lineJoin = join;
    didChange(LayerKey::lineJoin);
}

void ShapeLayer::setMiterLimit(double limit)
{
    if (limit == m_miterLimit)
        return;
    m_miterLimit = limit;
    didChange(LayerKey::miterLimit);
}

void ShapeLayer::setFillRule(FillRule rule)
{
    if (rule == m_fillRule)
        return;
    m_fillRule = rule;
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
    case LayerKey::fillColor: return m_fillColor ? AnimatedValue(m_fillColor->toQColor()) : AnimatedValue(QColor());
    case LayerKey::strokeColor:
        return m_strokeColor ? AnimatedValue(m_strokeColor->toQColor()) : AnimatedValue(QColor());
    case LayerKey::lineWidth: return m_lineWidth;
    default: return Layer::modelValue(key);
    }
}

bool ShapeLayer::drawsOwnContent() const
{
    return !m_path.isEmpty() && (m_fillColor || (m_strokeColor && m_lineWidth > 0.0));
}

QRectF ShapeLayer::ownContentExtent() const
{
    QRectF extent = drawnPath().boundingRect();
    if (m_strokeColor && m_lineWidth > 0.0) {
        // Miters reach out to the limit; caps and round joins stay within half the width.
        const double reach = m_lineWidth / 2.0 * (m_lineJoin == LineJoin::miter ? std::max(1.0, m_miterLimit) : 1.5);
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
    const QPainterPath path = drawnPath();
    if (path.isEmpty())
        return;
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
                                                         : m_lineWidth;
    // A zero-width QPen would draw a hairline: no width strokes nothing.
    if (!stroke || stroke->alpha() == 0 || !(width > 0.0))
        return;
    QPen pen(*stroke);
    pen.setWidthF(width);
    switch (m_lineCap) {
    case LineCap::butt: pen.setCapStyle(Qt::FlatCap); break;
    case LineCap::round: pen.setCapStyle(Qt::RoundCap); break;
    case LineCap::square: pen.setCapStyle(Qt::SquareCap); break;
    }
    switch (m_lineJoin) {
    // The SVG miter falls back to a bevel beyond the limit, as the stored documents' drawing did.
    case LineJoin::miter: pen.setJoinStyle(Qt::SvgMiterJoin); break;
    case LineJoin::round: pen.setJoinStyle(Qt::RoundJoin); break;
    case LineJoin::bevel: pen.setJoinStyle(Qt::BevelJoin); break;
    }
    pen.setMiterLimit(m_miterLimit);
    if (!m_lineDashPattern.isEmpty()) {
        // QPen measures dashes in line widths; the pattern is in points. An odd pattern repeats
        // once more so dashes and gaps keep alternating.
        QList<qreal> pattern;
        const int repeats = m_lineDashPattern.size() % 2 == 0 ? 1 : 2;
        for (int r = 0; r < repeats; ++r) {
            for (double length : m_lineDashPattern)
                pattern.append(std::max(length, 0.0) / width);
        }
        bool drawsSomething = false;
        for (qreal length : pattern)
            drawsSomething = drawsSomething || length > 0.0;
        if (drawsSomething) {
            pen.setDashPattern(pattern);
            pen.setDashOffset(m_lineDashPhase / width);
        }
    }
    painter.strokePath(path, pen);
}

}
