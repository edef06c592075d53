#include "EditorWindow/GraphView/GraphView/NodeLayer.h"

#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "Platform/Layers/SvgPathReader.h"
#include "Platform/Values/Geometry.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <optional>

// The canvas resources live in the core library, which is static: register them by hand.
static void initCanvasResources() { Q_INIT_RESOURCE(canvas); }

namespace kiteline {

namespace {

constexpr double haloOutset = 6.0;
constexpr double outlineCornerRadius = 8.0;
constexpr double fadedStrokeAlpha = 0.25;
constexpr double fadedOpacity = 0.25;
// The inner frame of an embedded node lies this far inside its outer one.
constexpr double embeddedInset = 4.0;

// The paths of the cloud resource, read once: the drawing is the same at every refresh.
const std::vector<SvgPath>& cloudPaths()
{
    static const std::vector<SvgPath> paths = [] {
        initCanvasResources();
        return SvgPathReader::readFile(QStringLiteral(":/cloud.svg")).value_or(std::vector<SvgPath> {});
    }();
    return paths;
}

// The last path of the cloud (the one that remains when each is set in turn) stretched over
// `rect`; none when there is no usable path.
std::optional<QPainterPath> cloudOutline(const QRectF& rect)
{
    const std::vector<SvgPath>& paths = cloudPaths();
    if (paths.empty())
        return std::nullopt;
    const QRectF box = paths.back().boundingBox();
    if (!(box.width() > 0.0) || !(box.height() > 0.0))
        return std::nullopt;
    const QTransform transform = QTransform::fromTranslate(-box.x(), -box.y())
        * QTransform::fromScale(rect.width() / box.width(), rect.height() / box.height())
        * QTransform::fromTranslate(rect.x(), rect.y());
    return transform.map(paths.back().path);
}

QPainterPath rectangle(const QRectF& rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

QPainterPath roundedRectangle(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// The outlines of the shapes that are drawn as their names say, over `r`.
QPainterPath namedShapeOutline(NodeShape shape, const QRectF& r, bool halo)
{
    const double w = r.width();
    const double h = r.height();
    const double x0 = r.left();
    const double y0 = r.top();
    const double x1 = r.right();
    const double y1 = r.bottom();
    switch (shape) {
    case NodeShape::embedded: {
        QPainterPath path = roundedRectangle(r, outlineCornerRadius);
        // A frame inside the frame; the halo is the outer one alone.
        const QRectF inner = r.adjusted(embeddedInset, embeddedInset, -embeddedInset, -embeddedInset);
        if (!halo && inner.width() > 0.0 && inner.height() > 0.0)
            path.addRoundedRect(inner, outlineCornerRadius - embeddedInset, outlineCornerRadius - embeddedInset);
        return path;
    }
    case NodeShape::pill: {
        const double radius = std::max(0.0, std::min(w, h) / 2.0);
        return roundedRectangle(r, radius);
    }
    case NodeShape::hexagon: {
        // Points at the middle of the left and right sides; regular when the box allows it.
        const double inset = std::clamp(h / 2.0 * 0.5773502691896257, 0.0, w / 4.0);
        return polygon({ QPointF(x0, y0 + h / 2.0), QPointF(x0 + inset, y0), QPointF(x1 - inset, y0),
            QPointF(x1, y0 + h / 2.0), QPointF(x1 - inset, y1), QPointF(x0 + inset, y1) });
    }
    case NodeShape::octagon: {
        const double cut = std::max(0.0, std::min(w, h) * 0.2928932188134524);
        return polygon({ QPointF(x0 + cut, y0), QPointF(x1 - cut, y0), QPointF(x1, y0 + cut), QPointF(x1, y1 - cut),
            QPointF(x1 - cut, y1), QPointF(x0 + cut, y1), QPointF(x0, y1 - cut), QPointF(x0, y0 + cut) });
    }
    case NodeShape::triangle:
        return polygon({ QPointF(x0 + w / 2.0, y0), QPointF(x1, y1), QPointF(x0, y1) });
    case NodeShape::diamond:
        return polygon({ QPointF(x0 + w / 2.0, y0), QPointF(x1, y0 + h / 2.0), QPointF(x0 + w / 2.0, y1),
            QPointF(x0, y0 + h / 2.0) });
    default:
        return rectangle(r);
    }
}

}

void NodeLayer::updateShapePath(NodeShape shape)
{
    const QRectF b = bounds();
    const QRectF g = b.adjusted(-haloOutset, -haloOutset, haloOutset, haloOutset);

    if (shape == NodeShape::underline) {
        const NodeStyle& style = m_node.style;
        m_underlineLayer->setHidden(m_layoutOptions.layoutType == LayoutOptions::LayoutType::vertical);
        m_underlineLayer->setStrokeColor(style.branchColor);
        m_underlineLayer->setFillColor(style.branchColor);
        m_underlineLayer->setLineWidth(strokeWidth(style.borderWidth));
        m_underlineLayer->setLineCap(ShapeLayer::LineCap::round);
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(geometry::maxX(b), 0);
        m_underlineLayer->setPath(line);
        m_shapeLayer->setPath(QPainterPath());
        // The halo of an underline node is not grown: it lies behind the title.
        m_focusRingLayer->setPath(roundedRectangle(b, outlineCornerRadius));
        return;
    }

    m_underlineLayer->setHidden(true);
    switch (shape) {
    case NodeShape::rect:
        m_shapeLayer->setPath(rectangle(b));
        m_focusRingLayer->setPath(rectangle(g));
        break;
    case NodeShape::roundedRect:
        m_shapeLayer->setPath(roundedRectangle(b, outlineCornerRadius));
        m_focusRingLayer->setPath(roundedRectangle(g, outlineCornerRadius));
        break;
    case NodeShape::ellipse: {
        QPainterPath outline;
        outline.addEllipse(b);
        QPainterPath halo;
        halo.addEllipse(g);
        m_shapeLayer->setPath(outline);
        m_focusRingLayer->setPath(halo);
        break;
    }
    case NodeShape::cloud:
        // A missing or empty resource leaves both paths as they were.
        if (const std::optional<QPainterPath> outline = cloudOutline(b)) {
            m_shapeLayer->setPath(*outline);
            m_focusRingLayer->setPath(*cloudOutline(g));
        }
        break;
    default:
        m_shapeLayer->setPath(namedShapeOutline(shape, b, false));
        m_focusRingLayer->setPath(namedShapeOutline(shape, g, true));
        break;
    }
}

void NodeLayer::updateBorder(const NodeStyle& style)
{
    m_shapeLayer->setStrokeColor(style.borderColor);
    m_shapeLayer->setLineWidth(strokeWidth(style.borderWidth));
    m_hoverButtonLayer->setTintColor(style.borderColor);
    m_hoverButtonLayer->updateAppearance();
    if (m_isFaded)
        m_shapeLayer->setStrokeColor(withAlphaComponent(style.borderColor, fadedStrokeAlpha));
    const QList<double> dashes = dashPattern(style.borderStyle);
    m_shapeLayer->setLineDashPattern(dashes);
    m_underlineLayer->setLineDashPattern(dashes);
}

void NodeLayer::updateFadedAppearance()
{
    const std::optional<Color> stroke = m_shapeLayer->strokeColor();
    if (m_isFaded) {
        setFilters(Filter::desaturate);
        if (stroke)
            m_shapeLayer->setStrokeColor(withAlphaComponent(*stroke, fadedStrokeAlpha));
    } else {
        setFilters({});
        if (stroke)
            m_shapeLayer->setStrokeColor(withAlphaComponent(*stroke, 1.0));
    }
    const double opacity = m_isFaded ? fadedOpacity : 1.0;
    for (const std::shared_ptr<Layer>& sublayer : sublayers()) {
        if (sublayer != m_shapeLayer)
            sublayer->setOpacity(opacity);
    }
}

}
