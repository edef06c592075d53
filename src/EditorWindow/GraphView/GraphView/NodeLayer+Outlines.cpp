#include "EditorWindow/GraphView/GraphView/NodeLayer.h"

#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "Platform/Layers/SvgPathReader.h"
#include "Platform/Values/Geometry.h"

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <array>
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

namespace {

// The paths of one shape over one node rectangle: the outline, the halo around it and, for
// underline nodes, the line under the title. `built` is false when the shape has none (a missing
// cloud resource), which leaves the layers' paths as they were.
struct ShapePaths {
    NodeShape shape = NodeShape::underline;
    QRectF bounds;
    QPainterPath outline;
    QPainterPath halo;
    QPainterPath underline;
    bool built = false;
    bool used = false;
};

ShapePaths buildShapePaths(NodeShape shape, const QRectF& b)
{
    const QRectF g = b.adjusted(-haloOutset, -haloOutset, haloOutset, haloOutset);
    ShapePaths paths;
    paths.shape = shape;
    paths.bounds = b;
    paths.built = true;
    paths.used = true;
    switch (shape) {
    case NodeShape::underline:
        paths.underline.moveTo(0, 0);
        paths.underline.lineTo(geometry::maxX(b), 0);
        // The halo of an underline node is not grown: it lies behind the title.
        paths.halo = roundedRectangle(b, outlineCornerRadius);
        break;
    case NodeShape::rect:
        paths.outline = rectangle(b);
        paths.halo = rectangle(g);
        break;
    case NodeShape::roundedRect:
        paths.outline = roundedRectangle(b, outlineCornerRadius);
        paths.halo = roundedRectangle(g, outlineCornerRadius);
        break;
    case NodeShape::ellipse:
        paths.outline.addEllipse(b);
        paths.halo.addEllipse(g);
        break;
    case NodeShape::cloud:
        if (const std::optional<QPainterPath> outline = cloudOutline(b)) {
            paths.outline = *outline;
            paths.halo = *cloudOutline(g);
        } else {
            paths.built = false;
        }
        break;
    default:
        paths.outline = namedShapeOutline(shape, b, false);
        paths.halo = namedShapeOutline(shape, g, true);
        break;
    }
    // The rule shape layers start with, so handing the shared paths to them copies nothing.
    paths.outline.setFillRule(Qt::WindingFill);
    paths.halo.setFillRule(Qt::WindingFill);
    paths.underline.setFillRule(Qt::WindingFill);
    return paths;
}

// The nodes of a map come in few sizes: the paths of the last few are kept and handed out as
// shared copies instead of being built for every layer.
const ShapePaths& shapePaths(NodeShape shape, const QRectF& b)
{
    constexpr std::size_t kept = 16;
    thread_local std::array<ShapePaths, kept> recent;
    thread_local std::size_t next = 0;
    for (const ShapePaths& paths : recent) {
        if (paths.used && paths.shape == shape && paths.bounds == b)
            return paths;
    }
    ShapePaths& slot = recent[next];
    next = (next + 1) % kept;
    slot = buildShapePaths(shape, b);
    return slot;
}

}

// No outline, with the rule shape layers start with: a path made empty on the spot would get
// storage of its own in every layer it is handed to.
const QPainterPath& NodeLayer::noOutline()
{
    thread_local const QPainterPath path = [] {
        QPainterPath empty;
        empty.setFillRule(Qt::WindingFill);
        return empty;
    }();
    return path;
}

void NodeLayer::updateShapePath(NodeShape shape)
{
    const ShapePaths& paths = shapePaths(shape, bounds());
    const auto setHalo = [&] {
        if (made().focusRing) {
            made().focusRing->setPath(paths.halo);
        } else {
            m_haloPath = paths.halo;
            m_haloPathSet = true;
        }
    };
    if (shape == NodeShape::underline) {
        const NodeStyle& style = m_node.style;
        ShapeLayer& underline = *underlineLayer();
        underline.setHidden(m_layoutOptions.layoutType == LayoutOptions::LayoutType::vertical);
        underline.setStrokeColor(style.branchColor);
        underline.setFillColor(style.branchColor);
        underline.setLineWidth(strokeWidth(style.borderWidth));
        underline.setLineCap(ShapeLayer::LineCap::round);
        underline.setPath(paths.underline);
        // No outline: one not made yet stays so.
        if (m_shapeLayer)
            m_shapeLayer->setPath(noOutline());
        else
            m_outlinePathSet = true;
        setHalo();
        return;
    }

    if (m_underlineLayer)
        m_underlineLayer->setHidden(true);
    if (paths.built) {
        shapeLayer()->setPath(paths.outline);
        setHalo();
    }
}

void NodeLayer::updateBorder(const NodeStyle& style)
{
    const QList<double> dashes = dashPattern(style.borderStyle);
    if (!m_shapeLayer) {
        ShapeLayer::Stroke stroke = *m_outlineStroke;
        stroke.strokeColor = m_isFaded ? withAlphaComponent(style.borderColor, fadedStrokeAlpha) : style.borderColor;
        stroke.lineWidth = strokeWidth(style.borderWidth);
        stroke.lineDashPattern = dashes;
        setOutlineStroke(stroke);
    }
    if (m_shapeLayer) {
        m_shapeLayer->setStrokeColor(style.borderColor);
        m_shapeLayer->setLineWidth(strokeWidth(style.borderWidth));
    }
    if (made().hoverButton) {
        made().hoverButton->setTintColor(style.borderColor);
        made().hoverButton->updateAppearance();
    } else {
        ButtonColors colors = m_buttonColors ? *m_buttonColors : ButtonColors();
        colors.tint = style.borderColor;
        colors.appearedDocument = colors.document;
        if (!m_buttonColors || !(*m_buttonColors == colors))
            m_buttonColors = sharedButtonColors(colors);
    }
    if (m_shapeLayer && m_isFaded)
        m_shapeLayer->setStrokeColor(withAlphaComponent(style.borderColor, fadedStrokeAlpha));
    if (m_shapeLayer)
        m_shapeLayer->setLineDashPattern(dashes);
    if (m_underlineLayer)
        m_underlineLayer->setLineDashPattern(dashes);
}

double NodeLayer::sublayerOpacity() const { return m_sublayersFaded ? fadedOpacity : 1.0; }

void NodeLayer::updateFadedAppearance()
{
    const std::optional<Color> stroke = outlineStroke().strokeColor;
    const auto setStroke = [&](const Color& color) {
        if (m_shapeLayer) {
            m_shapeLayer->setStrokeColor(color);
        } else {
            ShapeLayer::Stroke changed = *m_outlineStroke;
            changed.strokeColor = color;
            setOutlineStroke(changed);
        }
    };
    if (m_isFaded) {
        setFilters(Filter::desaturate);
        if (stroke)
            setStroke(withAlphaComponent(*stroke, fadedStrokeAlpha));
    } else {
        setFilters({});
        if (stroke)
            setStroke(withAlphaComponent(*stroke, 1.0));
    }
    m_sublayersFaded = m_isFaded;
    const double opacity = sublayerOpacity();
    for (const std::shared_ptr<Layer>& sublayer : sublayers()) {
        if (sublayer != m_shapeLayer)
            sublayer->setOpacity(opacity);
    }
}

}
