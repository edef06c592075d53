/*
 * Finds the node that lies in a given direction from the selection and reports it to the delegate
 * as the new selection. selectNode tries three searches in turn: along the tree's structure, then
 * by position within the same tree, then by position among all nodes. The searches end in
 * selectFound, which leaves m_selectedNodeUIDs alone and tells the delegate. Positions are node
 * centres with y growing downwards, so up means a smaller y.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include <algorithm>
#include <cmath>

namespace kiteline {

namespace {

bool isVertical(const LayoutOptions& options) { return options.layoutType == LayoutOptions::LayoutType::vertical; }

double squaredDistance(QPointF a, QPointF b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return dx * dx + dy * dy;
}

// The nearest child strictly on one side of `selected`, nearest first by centre distance.
std::optional<Node> nearestChild(const Graph& graph, const Node& selected, const std::function<bool(const Node&)>& onSide)
{
    QList<Node> children = graph.nodes(selected.childrenUIDs);
    // Stable, so children at equal distance keep the order in which the graph returned them.
    std::stable_sort(children.begin(), children.end(), [&](const Node& a, const Node& b) {
        return squaredDistance(a.center, selected.center) < squaredDistance(b.center, selected.center);
    });
    for (const Node& child : children) {
        if (onSide(child))
            return child;
    }
    return std::nullopt;
}

// Angle in degrees of the vector from the candidate to the origin, in [0, 360), computed in single
// precision so exact diagonals fall on the same side every time.
double directionAngle(QPointF origin, QPointF candidate)
{
    const float dy = float(origin.y() - candidate.y());
    const float dx = float(origin.x() - candidate.x());
    double angle = double(std::atan2(dy, dx)) * 180.0 / 3.141592653589793;
    while (angle < 0)
        angle += 360.0;
    return angle;
}

// The angle points from the candidate back to the origin, so a candidate straight to the left has
// 0 degrees and one straight above has 90. Each boundary belongs to one sector: a candidate 10
// left and 10 up is at 45 and counts as left. A candidate on the very same centre has angle 0 and
// also counts as left.
bool inSector(double angle, GraphView::SelectionDirection direction)
{
    switch (direction) {
    case GraphView::SelectionDirection::left: return angle <= 45.0 || angle > 315.0;
    case GraphView::SelectionDirection::up: return angle > 45.0 && angle <= 135.0;
    case GraphView::SelectionDirection::right: return angle > 135.0 && angle <= 225.0;
    case GraphView::SelectionDirection::down: return angle > 225.0 && angle <= 315.0;
    }
    return false;
}

}

std::optional<Node> GraphView::firstSelectedNode() const
{
    // Passes over selected uids that the graph no longer holds.
    for (NodeID uid : m_selectedNodeUIDs) {
        if (const Node* node = m_graph.nodePointer(uid))
            return *node;
    }
    return std::nullopt;
}

// The root's options hold for its whole tree, whatever the node itself carries; the view's base
// options stand in when the root has none.
LayoutOptions GraphView::effectiveLayoutOptions(const Node& node) const
{
    return m_graph.root(node).layoutOptions.value_or(m_baseLayoutOptions);
}

// Returns true even without a delegate, so the caller's search ends here either way.
bool GraphView::selectFound(const Node& node)
{
    if (GraphViewDelegate* delegate = this->delegate())
        delegate->graphViewDidChangeSelection({ node }, true);
    return true;
}

bool GraphView::selectNode(SelectionDirection direction)
{
    if (const std::optional<Node> selected = firstSelectedNode()) {
        const QList<Node> tree = m_graph.subtree(m_graph.root(*selected));
        // A manual layout skips the structural search and goes by position alone.
        if (!effectiveLayoutOptions(*selected).isManual && selectNodeInTree(direction))
            return true;
        if (selectNearestNode(tree, direction))
            return true;
    }
    // Reached with no selection, or when the selected node's own tree has nothing on that side.
    return selectNearestNode(m_graph.allNodes(), direction);
}

bool GraphView::selectNodeInTree(SelectionDirection direction)
{
    const std::optional<Node> found = nodeInTree(direction);
    return found && selectFound(*found);
}

// Looks along the tree's axis for the parent or a child, and across it for a sibling. In a
// horizontal layout left and right run along the axis, up and down across it. Without a parent
// there are no siblings, so a root yields nothing across the axis.
std::optional<Node> GraphView::nodeInTree(SelectionDirection direction) const
{
    const std::optional<Node> selected = firstSelectedNode();
    if (!selected)
        return std::nullopt;
    const Node& sel = *selected;
    const bool vertical = isVertical(effectiveLayoutOptions(sel));
    const std::optional<Node> parent = m_graph.parent(sel);

    // Along the tree's axis: the parent on that side, else the nearest child on that side.
    auto alongAxis = [&](auto onSide) -> std::optional<Node> {
        // The parent wins over any child on the same side. For a node to the right of its parent,
        // left leads to the parent and right to the nearest child.
        if (parent && onSide(*parent))
            return parent;
        return nearestChild(m_graph, sel, onSide);
    };
    using Direction = SelectionDirection;
    if (vertical && direction == Direction::up)
        return alongAxis([&](const Node& n) { return n.center.y() < sel.center.y(); });
    if (vertical && direction == Direction::down)
        return alongAxis([&](const Node& n) { return n.center.y() > sel.center.y(); });
    if (!vertical && direction == Direction::left)
        return alongAxis([&](const Node& n) { return n.center.x() < sel.center.x(); });
    if (!vertical && direction == Direction::right)
        return alongAxis([&](const Node& n) { return n.center.x() > sel.center.x(); });

    // Across the axis: the siblings on the selected node's side of the parent.
    if (!parent)
        return std::nullopt;
    QList<Node> siblings;
    for (const Node& sibling : m_graph.nodes(parent->childrenUIDs)) {
        if (sibling.uid != sel.uid && sibling.uid != sel.parentUID)
            siblings.append(sibling);
    }
    const double parentAxis = vertical ? parent->center.y() : parent->center.x();
    // Keeps siblings on the selected node's side, since a root may have children on both. With the
    // parent at x 100 and the selected node at 40, a sibling at 160 is dropped, while one at
    // exactly 100 stays.
    const bool parentAfter = parentAxis > (vertical ? sel.center.y() : sel.center.x());
    siblings.removeIf([&](const Node& n) {
        const double axis = vertical ? n.center.y() : n.center.x();
        return parentAfter ? axis > parentAxis : axis < parentAxis;
    });
    const bool acrossX = direction == Direction::left || direction == Direction::right;
    const bool descending = direction == Direction::left || direction == Direction::up;
    auto key = [&](const Node& n) { return acrossX ? n.center.x() : n.center.y(); };
    const double selectedKey = key(sel);
    // Drops what lies behind the selected node; the sort then puts the nearest first. Going up
    // from y 50 with siblings at 10, 30 and 90 drops 90, orders the rest 30, 10 and picks 30. A
    // sibling at the same position stays and comes first.
    siblings.removeIf([&](const Node& n) { return descending ? key(n) > selectedKey : key(n) < selectedKey; });
    std::stable_sort(siblings.begin(), siblings.end(),
        [&](const Node& a, const Node& b) { return descending ? key(a) > key(b) : key(a) < key(b); });
    if (siblings.isEmpty())
        return std::nullopt;
    return siblings.front();
}

// Measures from the selected node's centre, or from the last mouse position when nothing is
// selected. The sector is judged by the candidate's centre, but the ranking goes by its nearest
// corner, so a large node can win over a small one whose centre is closer.
bool GraphView::selectNearestNode(const QList<Node>& among, SelectionDirection direction)
{
    QList<Node> candidates = among;
    QPointF origin = m_mouseMoveLocation;
    if (const std::optional<Node> selected = firstSelectedNode()) {
        origin = selected->center;
        candidates.removeIf([&](const Node& n) { return n.uid == selected->uid; });
    }
    candidates.removeIf([&](const Node& n) { return !inSector(directionAngle(origin, n.center), direction); });
    auto rect = [](const Node& n) { return QRectF(n.center - QPointF(n.size.width(), n.size.height()) * 0.5, n.size); };
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Node& a, const Node& b) {
        return squaredDistanceToNearestCorner(origin, rect(a)) < squaredDistanceToNearestCorner(origin, rect(b));
    });
    return !candidates.isEmpty() && selectFound(candidates.front());
}

bool GraphView::selectRootOfSelection()
{
    const std::optional<Node> selected = firstSelectedNode();
    return selected && selectFound(m_graph.root(*selected));
}

bool GraphView::selectFirstRootNode()
{
    // Takes the first node without a parent in the order of the node bin, not by position.
    for (const Node& node : m_graph.nodeBin()) {
        if (!node.parentUID)
            return selectFound(node);
    }
    return false;
}

// Measures to the corners, not the edges. For a rectangle 100 wide with its top left at (0,0), the
// point (50,-10) is 10 from the top edge but gets 50 * 50 + 10 * 10 = 2600.
double GraphView::squaredDistanceToNearestCorner(QPointF point, const QRectF& rect)
{
    const QPointF corners[] = { { rect.left(), rect.top() }, { rect.right(), rect.top() },
        { rect.right(), rect.bottom() }, { rect.left(), rect.bottom() } };
    double nearest = squaredDistance(point, corners[0]);
    for (const QPointF& corner : corners)
        nearest = std::min(nearest, squaredDistance(point, corner));
    return nearest;
}

}
