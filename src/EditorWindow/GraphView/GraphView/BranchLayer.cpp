/*
 * Turns the two dock points and node centres of a branch into a stroked path, a dash pattern and a
 * stacking position. The setters only store values, so a caller fills in the fields and then calls
 * updatePath. That call compares the geometry with what the path was last built from and runs
 * buildPath only on a difference. The new path then animates through actionForKey, which lends it
 * the timing of another property.
 */
#include "EditorWindow/GraphView/GraphView/BranchLayer.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "Platform/Layers/TangentArc.h"

#include <algorithm>
#include <cmath>

namespace kiteline {

namespace {

// Length of the curve's control handles as a share of the straight distance between the dock
// points.
constexpr double horizontalCurveShare = 0.2;
constexpr double verticalCurveShare = 0.1;
constexpr double largestCornerRadius = 4.0;

}

BranchLayer::BranchLayer() { setup(); }

void BranchLayer::setup()
{
    setDrawsAsynchronously(true);
    setAnchorPoint(QPointF(0.5, 0.5));
    setAutoresizingMask({});
    setMasksToBounds(false);
    setOpaque(false);
    setZPosition(GraphView::branchLayerZPosition);
    // The path is an open line; a fill would colour the area between a curve and its chord.
    setFillColor(std::nullopt);
    if (!strokeColor())
        setStrokeColor(Color::black());
}

void BranchLayer::buildPath(QPainterPath& path) const
{
    const QPointF p = m_parentDockPoint;
    const QPointF c = m_childDockPoint;
    const double dx = p.x() - c.x();
    const double dy = p.y() - c.y();
    const bool horizontal = m_layoutType == LayoutOptions::LayoutType::horizontal;
    path.moveTo(p);
    switch (m_branchType) {
    case LayoutOptions::BranchType::rounded: {
        const double length = std::sqrt(dx * dx + dy * dy);
        // With docks at (0,0) and (30,40) the length is 50, so a horizontal layout gets an offset
        // of 10. For a child to the right the control points are (10,0) and (20,40), and the curve
        // leaves and arrives horizontally.
        const double offset = length * (horizontal ? horizontalCurveShare : verticalCurveShare);
        if (horizontal) {
            // The side comes from the node centres, not the docks, so the curve sets off towards
            // the child even when the dock points lie close together or overlap.
            const double s = m_childNodeOrigin.x() < m_parentNodeOrigin.x() ? -offset : offset;
            path.cubicTo(QPointF(p.x() + s, p.y()), QPointF(c.x() - s, c.y()), c);
        } else {
            const double s = m_childNodeOrigin.y() < m_parentNodeOrigin.y() ? -offset : offset;
            path.cubicTo(QPointF(p.x(), p.y() + s), QPointF(c.x(), c.y() - s), c);
        }
        break;
    }
    case LayoutOptions::BranchType::angular: {
        QPointF k1;
        QPointF k2;
        if (horizontal) {
            // The elbow turns halfway between the docks. From (0,0) to (100,40) the corners are
            // (50,0) and (50,40).
            const double m = p.x() + (c.x() - p.x()) * 0.5;
            k1 = QPointF(m, p.y());
            k2 = QPointF(m, c.y());
        } else {
            const double m = p.y() + (c.y() - p.y()) * 0.5;
            k1 = QPointF(p.x(), m);
            k2 = QPointF(c.x(), m);
        }
        // Both arcs share the middle leg, so each may use at most half of it. Docks 100 apart in x
        // and 6 in y give a radius of 3 instead of 4. Docks level on either axis give 0, and the
        // arcs are skipped for a straight line.
        const double radius = std::min({ largestCornerRadius, std::abs(dx) * 0.5, std::abs(dy) * 0.5 });
        if (radius > 0.0) {
            addArcToPoint(path, k1, k2, radius);
            addArcToPoint(path, k2, c, radius);
        }
        path.lineTo(c);
        break;
    }
    case LayoutOptions::BranchType::line:
        path.lineTo(c);
        break;
    }
}

void BranchLayer::updatePath()
{
    if (m_parentNodeUID == 0 && m_childNodeUID == 0)
        return;
    const PathInputs inputs { m_parentDockPoint, m_childDockPoint, m_parentNodeOrigin, m_childNodeOrigin,
        m_layoutType, m_branchType };
    // A refresh that moved nothing rebuilds nothing: the path would come out the same.
    if (!m_pathBuilt || !(m_builtFrom == inputs)) {
        if (path().elementCount() == 0) {
            // The first path gets storage of its own length (an empty path would reserve room for
            // sixteen elements, three times what a curve holds), and later ones reuse it: a
            // relayout rebuilds thousands of branches.
            QPainterPath built(m_parentDockPoint);
            buildPath(built);
            setPath(std::move(built));
        } else {
            rebuildPath([this](QPainterPath& path) { buildPath(path); });
        }
        if (m_branchType == LayoutOptions::BranchType::angular)
            setLineJoin(LineJoin::round);
        m_builtFrom = inputs;
        m_pathBuilt = true;
    }
    // Held as the setter takes it: a colour handed over would be copied for every branch.
    static const std::optional<Color> clear = Color::clear();
    setBackgroundColor(clear);
    // The flag is needed because m_dashedFor starts out as solid: without it a new solid branch
    // would look as if its pattern had already been set.
    if (!m_dashesSet || m_dashedFor != m_branchStyle) {
        setLineDashPattern(dashPattern(m_branchStyle));
        m_dashedFor = m_branchStyle;
        m_dashesSet = true;
    }
    const double ox = m_parentNodeOrigin.x() - m_childNodeOrigin.x();
    const double oy = m_parentNodeOrigin.y() - m_childNodeOrigin.y();
    const double q = ox * ox + oy * oy;
    // Centres 100 apart add 0.0001 and centres 50 apart add 0.0004, which puts the shorter branch
    // on top. Coinciding centres would divide by zero and get the plain level. This runs even when
    // the path is kept, because a drag raises the position without changing what the path is built
    // from.
    setZPosition(q > 0.0 ? GraphView::branchLayerZPosition + 1.0 / q : GraphView::branchLayerZPosition);
}

std::optional<Animation> BranchLayer::actionForKey(LayerKey key) const
{
    if (animationsDisabled())
        return std::nullopt;
    if (key == LayerKey::path) {
        // The path morphs with the timing the transaction gives its implicit animations.
        if (std::optional<Animation> implicit = ShapeLayer::actionForKey(LayerKey::backgroundColor)) {
            implicit->key = LayerKey::path;
            implicit->fromValue = std::monostate {};
            implicit->toValue = std::monostate {};
            return implicit;
        }
    }
    return ShapeLayer::actionForKey(key);
}

}
