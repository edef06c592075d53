#include "Model/Layout/TreeLayoutEngine.h"

#include "Model/Layout/TreeLayoutRecords.h"
#include "Platform/Values/Geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace kiteline::treelayout {

bool Axes::onDescendingSide(const Node& node) const
{
    return depthAlongX ? node.horizontalAffinity == HorizontalAffinity::left
                       : node.verticalAffinity == VerticalAffinity::above;
}

Node Axes::withSide(const Node& node, bool descending) const
{
    Node result = node;
    if (depthAlongX)
        result.horizontalAffinity = descending ? HorizontalAffinity::left : HorizontalAffinity::right;
    else
        result.verticalAffinity = descending ? VerticalAffinity::above : VerticalAffinity::below;
    return result;
}

const Node* RecordSource::find(NodeID uid) const
{
    if (m_replacements) {
        const auto replaced = m_replacements->constFind(uid);
        if (replaced != m_replacements->constEnd())
            return &replaced.value();
    }
    return m_graph.nodePointer(uid);
}

namespace {

// A rectangle as the graph's geometry holds one: origin and size.
struct Box
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    QRectF rect() const { return QRectF(x, y, width, height); }
    bool isPlain() const
    {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height) && width >= 0
            && height >= 0;
    }
};

// geometry::intersectsWithArea, with the sums it makes, for the boxes this pass builds.
bool intersectsWithArea(const Box& a, const Box& b)
{
    if (!a.isPlain() || !b.isPlain())
        return geometry::intersectsWithArea(a.rect(), b.rect());
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x + a.width > b.x && b.x + b.width > a.x
        && a.y + a.height > b.y && b.y + b.height > a.y;
}

// The bounding box of a subtree's frames as the graph computes it (non-finite frames left out),
// kept up to date as the subtree moves down. Made by empty(); a box made otherwise is left unwritten
// until assigned, so a list of them costs nothing to make. It holds a frame once left <= right:
// frames are finite, so no bound is ever NaN.
class SubtreeBox
{
public:
    SubtreeBox() { }
    static SubtreeBox empty()
    {
        SubtreeBox box;
        box.m_left = std::numeric_limits<double>::infinity();
        box.m_top = std::numeric_limits<double>::infinity();
        box.m_right = -std::numeric_limits<double>::infinity();
        box.m_bottom = -std::numeric_limits<double>::infinity();
        return box;
    }

    void addFrame(QPointF center, QSizeF size)
    {
        const double width = size.width();
        const double height = size.height();
        const double x = center.x() - width * 0.5;
        const double y = center.y() - height * 0.5;
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
            return;
        if (width >= 0 && height >= 0) {
            include(x, y, x + width, y + height);
            return;
        }
        const QRectF frame(x, y, width, height);
        include(geometry::minX(frame), geometry::minY(frame), geometry::maxX(frame), geometry::maxY(frame));
    }

    void addBox(const SubtreeBox& other)
    {
        if (other.any())
            include(other.m_left, other.m_top, other.m_right, other.m_bottom);
    }

    void moveDown(double distance)
    {
        if (!any())
            return;
        m_top += distance;
        m_bottom += distance;
    }

    Box box() const
    {
        if (!any())
            return Box();
        return Box { m_left, m_top, std::fabs(m_right - m_left), std::fabs(m_bottom - m_top) };
    }

private:
    bool any() const { return m_left <= m_right; }
    void include(double left, double top, double right, double bottom)
    {
        m_left = std::min(m_left, left);
        m_top = std::min(m_top, top);
        m_right = std::max(m_right, right);
        m_bottom = std::max(m_bottom, bottom);
    }

    double m_left;
    double m_top;
    double m_right;
    double m_bottom;
};

// How many whole points can be added to `y` in one sum with the same result as adding 1.0 that many
// times: sums that stay within y's binade (or run towards zero) are exact, so only crossing into a
// coarser binade rounds, and that step is taken alone. Zero when adding 1.0 changes nothing.
double exactUnitSteps(double y)
{
    constexpr double exactIntegers = 9007199254740992.0; // 2^53
    if (!(y + 1.0 != y))
        return 0.0;
    if (y == std::floor(y))
        return std::max(1.0, exactIntegers - y);
    if (y <= -1.0)
        return std::floor(-y);
    if (y < 1.0)
        return 1.0;
    int exponent = 0;
    std::frexp(y, &exponent);
    const double binadeTop = std::ldexp(1.0, exponent);
    return std::max(1.0, std::ceil(binadeTop - y) - 1.0);
}

// How many whole points `a` must move down until it no longer shares an area with `b`: the count
// that moving it one point at a time would reach, found without stepping. Once they intersect,
// moving down keeps them overlapping along x and only lowers a's top edge, so `a` is clear as soon
// as its top reaches b's bottom.
double downwardPush(const Box& a, const Box& b)
{
    if (!intersectsWithArea(a, b))
        return 0.0;
    const double bottom = b.isPlain() ? b.y + b.height : geometry::maxY(b.rect());
    double top = a.isPlain() ? a.y : geometry::minY(a.rect());
    double push = 0.0;
    while (top < bottom) {
        const double exact = exactUnitSteps(top);
        // Coordinates so large that a point no longer counts: stepping would never end there.
        if (exact == 0.0)
            break;
        double needed = std::max(1.0, std::ceil(bottom - top));
        if (needed <= exact) {
            // Within the exact range each candidate sum is exact, so the estimate is corrected exactly.
            while (needed > 1.0 && top + (needed - 1.0) >= bottom)
                needed -= 1.0;
            while (needed < exact && top + needed < bottom)
                needed += 1.0;
            if (top + needed >= bottom)
                return push + needed;
        }
        top += exact;
        push += exact;
    }
    return push;
}

// One side of a node's size, read alone: a pass that needs one side reads half the memory.
double depthSizeOf(const FlatTree& tree, int index, const Axes& axes)
{
    return axes.depthAlongX ? tree.nodeWidth(index) : tree.nodeHeight(index);
}

double siblingSizeOf(const FlatTree& tree, int index, const Axes& axes)
{
    return axes.depthAlongX ? tree.nodeHeight(index) : tree.nodeWidth(index);
}

// Takes no placements: where a later pass settles the centres.
struct NoPlacements
{
    void operator()(int, QPointF) const { }
};

// The centres of a tree's nodes by index, each coordinate in a list of its own.
struct Centers
{
    WorkList<double> depths;
    WorkList<double> siblings;

    QPointF at(int index, const Axes& axes) const
    {
        return axes.point(depths[size_t(index)], siblings[size_t(index)]);
    }
};

// Pushes each later sibling subtree below the one before it plus `verticalDistance`, children's
// levels before their parents'. The pushes are whole points and summed per node before they are
// added to its centre, which is then final and handed to `placed`, in tree order. A node no push reaches keeps its centre untouched (adding zero would turn
// -0 into 0): its sum is -0, which no push makes (they are never negative) and which adding
// anything else leaves behind, so the sign of the sum says whether any push was made.
template <typename Placed>
void separate(const FlatTree& tree, const Centers& centers, const Axes& axes, Placed&& placed)
{
    const double verticalDistance = axes.verticalDistance;
    const int count = tree.size();
    if (count == 0)
        return;
    // Every entry is written before it is read (the lists are made unwritten): a node's box and
    // push once its parent's level is settled, which in reverse tree order comes before the
    // parent's own box is needed; the start's here.
    WorkList<SubtreeBox> boxes(static_cast<size_t>(count));
    WorkList<double> push(static_cast<size_t>(count));
    constexpr double none = -0.0;
    push[0] = none;
    // Reverse tree order settles every subtree before its parent's level. The children of a node are
    // pushed apart as soon as its first child is settled, while their boxes are still at hand, and
    // the box of them all waits in the parent's entry until the parent adds its own frame. Bounds are
    // never NaN and ties keep the bound met first, so taking the children's together first gives the
    // same box.
    for (int index = count - 1; index >= 0; --index) {
        SubtreeBox box = SubtreeBox::empty();
        box.addFrame(centers.at(index, axes), tree.nodeSize(index));
        if (tree.childCount(index) > 0)
            box.addBox(boxes[size_t(index)]);
        boxes[size_t(index)] = box;
        if (!tree.isFirstChild(index))
            continue;
        const int parent = tree.treeParent(index);
        SubtreeBox children = SubtreeBox::empty();
        int previous = -1;
        tree.forEachChild(parent, [&](int child) {
            if (previous >= 0) {
                Box above = boxes[size_t(previous)].box();
                above.y = above.y + verticalDistance;
                const double distance = downwardPush(boxes[size_t(child)].box(), above);
                push[size_t(child)] = distance;
                boxes[size_t(child)].moveDown(distance);
            } else {
                push[size_t(child)] = none;
            }
            children.addBox(boxes[size_t(child)]);
            previous = child;
        });
        boxes[size_t(parent)] = children;
    }

    // In tree order each node's push becomes the sum of the pushes down to it; its parent's already
    // is, and only a parent's is read again.
    placed(0, centers.at(0, axes));
    for (int index = 1; index < count; ++index) {
        const double sum = push[size_t(tree.treeParent(index))] + push[size_t(index)];
        if (tree.childCount(index) > 0)
            push[size_t(index)] = sum;
        QPointF center = centers.at(index, axes);
        if (!std::signbit(sum))
            center.setY(center.y() + sum);
        placed(index, center);
    }
}

// The centres of the directional layout of `tree`, in tree order, each handed to `placed` as it is
// settled; the lists hold them all afterwards only when `keepCenters` asks for it.
template <typename Placed>
Centers placeDirectionally(
    const FlatTree& tree, Direction direction, const Axes& axes, bool keepCenters, Placed&& placed)
{
    const int count = tree.size();
    const double rootCoordinate = axes.sibling(tree.center(0));
    const double depthDistance = axes.depthDistance();
    const double siblingDistance = axes.siblingDistance();
    const double padding = siblingDistance + siblingDistance;

    // Extents along the sibling axis, each computed once, children before parents.
    // Made unwritten: each node's extent is written before its parent reads it. The sum of its
    // children's is written only for a node that lists children, which is all that reads it, and
    // kept in its depth, which nothing reads before the node is placed. A node's extent is read
    // last where its parent places it, which writes its sibling coordinate in its place: the two
    // lists end as the centres.
    Centers centers { WorkList<double>(static_cast<size_t>(count)), WorkList<double>(static_cast<size_t>(count)) };
    WorkList<double>& depths = centers.depths;
    WorkList<double>& extent = centers.siblings;
    // As in separating, the children's sum is taken once the first child is settled, and waits in
    // the parent's depth.
    for (int i = count - 1; i >= 0; --i) {
        const double padded = siblingSizeOf(tree, i, axes) + padding;
        if (tree.listsChildren(i)) {
            double sum = 0.0;
            if (tree.childCount(i) > 0)
                sum = depths[size_t(i)];
            else
                depths[size_t(i)] = sum;
            extent[size_t(i)] = padded <= sum ? sum : padded;
        } else {
            extent[size_t(i)] = padded;
        }
        if (!tree.isFirstChild(i))
            continue;
        const int parent = tree.treeParent(i);
        double sum = 0.0;
        tree.forEachChild(parent, [&](int child) { sum = sum + extent[size_t(child)]; });
        depths[size_t(parent)] = sum;
    }

    // Parents come before their children, so one pass in tree order places every node. Depth: each
    // child one depth distance beyond the box of the parent its parentUID names (whose depth is
    // already final when it comes earlier; only the depth of a parent is read); a node without such
    // a parent stays, with its descendants. Along the sibling axis: children side by side, the row
    // centred on the parent; a node without a parentUID sits at the start's own sibling coordinate,
    // every other start at 0.
    // Made unwritten: every node but the start is a child of one that comes before it, which
    // writes its sibling coordinate over its extent, and marks it left alone or not in its own step.
    WorkList<char> leftAlone(static_cast<size_t>(count));
    if (count > 0)
        leftAlone[0] = 0;
    const bool underlinesApply = axes.depthAlongX;
    const double underlineDistance = axes.verticalDistance;
    for (int i = 0; i < count; ++i) {
        double depth = axes.depth(tree.center(i));
        if (i > 0) {
            const int parent = leftAlone[size_t(tree.treeParent(i))] ? -1 : tree.parentByUID(i);
            leftAlone[size_t(i)] = parent < 0;
            if (parent >= 0) {
                // A parent named out of tree order (a damaged tree) is not placed yet: its depth is
                // still the one it came with.
                const double parentDepth = parent < i ? depths[size_t(parent)] : axes.depth(tree.center(parent));
                const double parentHalf = depthSizeOf(tree, parent, axes) * 0.5;
                const double half = depthSizeOf(tree, i, axes) * 0.5;
                depth = direction == Direction::ascending ? ((parentDepth + parentHalf) + depthDistance) + half
                                                          : ((parentDepth - parentHalf) - depthDistance) - half;
            }
        }
        double own = rootCoordinate;
        if (tree.hasParentUID(i))
            own = i > 0 ? extent[size_t(i)] : 0.0;
        const double childExtents = tree.listsChildren(i) ? depths[size_t(i)] : 0.0;
        QPointF center = axes.point(depth, own);
        // The underline sits where the middle of the node would: half the padded height up, one
        // distance down, which leaves the node's own bottom edge on the line.
        if (underlinesApply && tree.underlined(i)) {
            const double padded = siblingSizeOf(tree, i, axes) + padding;
            center.setY((center.y() - padded * 0.5) + underlineDistance);
        }
        // Children read only the depth of their parent.
        depths[size_t(i)] = axes.depth(center);
        if (keepCenters)
            extent[size_t(i)] = axes.sibling(center);
        placed(i, center);
        if (!tree.listsChildren(i))
            continue;
        double position = childExtents * -0.5;
        tree.forEachChild(i, [&](int child) {
            // Only the sibling coordinate: the child's depth holds the sum of its own children's.
            const double childExtent = extent[size_t(child)];
            extent[size_t(child)] = (childExtent * 0.5 + position) + own;
            position = position + childExtent;
        });
    }

    return centers;
}

// Appends the placements of the directional layout of `tree` from `from` on, with its sibling
// subtrees separated where the axes ask for it, each as the last pass settles it: a node's fields
// are still at hand then. The separation runs once the placing lists are given back, so it writes
// into memory they warmed.
void layOut(LaidOutTree& result, const FlatTree& tree, int from, Direction direction, const Axes& axes)
{
    const auto placed = [&](int i, QPointF center) {
        if (i >= from)
            result.append({ tree.recordPointer(i), tree.uid(i), center, tree.center(i), tree.unstamped(i) });
    };
    if (!axes.depthAlongX) {
        placeDirectionally(tree, direction, axes, false, placed);
        return;
    }
    const Centers centers = placeDirectionally(tree, direction, axes, true, NoPlacements());
    separate(tree, centers, axes, placed);
}

}

LaidOutTree layoutDirectional(const Node& start, const RecordSource& source, Direction direction, const Axes& axes)
{
    // The layout's graphs are filled by insertNodes, which stamps records that have no time yet.
    LaidOutTree result(source.graph(), currentTimestamp());
    const Node* startRecord = source.find(start.uid);
    if (!startRecord)
        return result;
    FlatTree tree;
    RecordIndex index(source);
    tree.appendSubtree(startRecord, -1, index);
    result.reserve(tree.size());
    layOut(result, tree, 0, direction, axes);
    return result;
}

LaidOutTree layoutBalanced(const Node& start, const RecordSource& source, const Axes& axes)
{
    Node descendingStart = start;
    Node ascendingStart = start;
    descendingStart.childrenUIDs.clear();
    ascendingStart.childrenUIDs.clear();
    QList<std::pair<const Node*, bool>> children;
    for (const NodeID uid : start.childrenUIDs) {
        const Node* child = source.find(uid);
        if (!child)
            continue;
        const bool descending = axes.onDescendingSide(*child);
        (descending ? descendingStart : ascendingStart).childrenUIDs.append(uid);
        children.append({ child, descending });
    }

    FlatTree descendingSide;
    FlatTree ascendingSide;
    descendingSide.add(&descendingStart, -1);
    ascendingSide.add(&ascendingStart, -1);
    RecordIndex index(source);
    index.take(start.uid);
    // A descendant goes with the child whose subtree holds it, whatever its own side.
    for (const auto& [child, descending] : children)
        (descending ? descendingSide : ascendingSide).appendSubtree(child, 0, index);

    LaidOutTree result(source.graph(), currentTimestamp());
    result.reserve(descendingSide.size() + ascendingSide.size() - 1);
    result.append({ result.hold(start), start.uid, start.center, start.center, start.createdTimestamp < 0.0 });
    layOut(result, descendingSide, 1, Direction::descending, axes);
    layOut(result, ascendingSide, 1, Direction::ascending, axes);
    return result;
}

LaidOutTree unchangedSubtree(const Node& start, const Graph& graph)
{
    LaidOutTree result(graph, std::nullopt);
    const Node* stored = graph.nodePointer(start.uid);
    if (!stored)
        return result;
    const RecordSource source(graph);
    FlatTree tree;
    tree.add(stored, -1);
    RecordIndex index(source);
    index.take(start.uid);
    for (const NodeID uid : start.childrenUIDs) {
        if (const Node* child = graph.nodePointer(uid))
            tree.appendSubtree(child, 0, index);
    }
    result.reserve(tree.size());
    for (int i = 0; i < tree.size(); ++i)
        result.append({ tree.recordPointer(i), tree.uid(i), tree.center(i), tree.center(i), tree.unstamped(i) });
    return result;
}

QList<Node> balanceChildren(const Node& node, const Graph& graph, const Axes& axes)
{
    QList<const Node*> children;
    for (const NodeID uid : node.childrenUIDs) {
        if (const Node* child = graph.nodePointer(uid))
            children.append(child);
    }
    // The first side's children last to first, then the second side's in order: the first half of
    // that order (the odd one included) goes to the first side, so as few children as possible
    // change sides.
    QList<const Node*> ordered;
    ordered.reserve(children.size());
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (axes.onDescendingSide(**it))
            ordered.append(*it);
    }
    for (const Node* child : children) {
        if (!axes.onDescendingSide(*child))
            ordered.append(child);
    }
    const qsizetype firstSide = (ordered.size() + 1) / 2;
    QHash<NodeID, Node> rewritten;
    for (qsizetype i = 0; i < ordered.size(); ++i)
        rewritten.insert(ordered[i]->uid, axes.withSide(*ordered[i], i < firstSide));
    return layoutBalanced(node, RecordSource(graph, &rewritten), axes).records();
}

namespace {

// A grandchild continues in the direction that leads from the grandparent to the parent; a child
// of a root goes to the side with fewer children under the balanced rules, else the direction's.
bool newChildDescends(const Node& parent, const Node* grandparent, qsizetype existing, qsizetype onDescendingSide,
    qsizetype onAscendingSide, const NewChildRules& rules)
{
    const Axes& axes = rules.axes;
    if (grandparent)
        return axes.depth(grandparent->center) > axes.depth(parent.center);
    if (!rules.direction)
        return onDescendingSide < onAscendingSide;
    if (axes.depthAlongX)
        return *rules.direction == Direction::descending;
    return existing % 2 == 1;
}

// `considered`: the siblings taken into account, all of them or with no direction those on the
// child's side.
bool newChildGoesAfterLast(qsizetype existing, qsizetype considered, const NewChildRules& rules)
{
    if (!rules.direction)
        return considered % 2 == 1;
    if (rules.axes.depthAlongX)
        return existing % 2 == 1;
    return existing % 3 != 0;
}

QPointF newChildPosition(const Node& parent, QSizeF childSize, bool descending, bool afterLast,
    const SiblingExtremes& siblings, const Axes& axes)
{
    const double depthDistance = axes.depthDistance();
    const double siblingDistance = axes.siblingDistance();
    const double parentDepth = axes.depth(parent.center);
    const double parentHalf = axes.depthSize(parent.size) * 0.5;
    const double childDepthHalf = axes.depthSize(childSize) * 0.5;
    const double depth = descending ? ((parentDepth - parentHalf) - depthDistance) - childDepthHalf
                                    : ((parentDepth + parentHalf) + depthDistance) + childDepthHalf;

    const double childSiblingHalf = axes.siblingSize(childSize) * 0.5;
    double sibling = axes.sibling(parent.center);
    if (siblings.count > 0 && afterLast) {
        const double highEdge = siblings.highest + siblings.highestHalf;
        sibling = (highEdge + 2.0 * siblingDistance) + childSiblingHalf;
    } else if (siblings.count > 0) {
        const double lowEdge = siblings.lowest - siblings.lowestHalf;
        sibling = (lowEdge - 2.0 * siblingDistance) - childSiblingHalf;
    }
    return axes.point(depth, sibling);
}

}

void SiblingExtremes::add(const Node& sibling, const Axes& axes)
{
    ++count;
    if (!ordered)
        return;
    const double key = axes.sibling(sibling.center);
    if (std::isnan(key)) {
        ordered = false;
        return;
    }
    const double half = axes.siblingSize(sibling.size) * 0.5;
    if (count == 1 || key < lowest) {
        lowest = key;
        lowestHalf = half;
    }
    if (count == 1 || !(key < highest)) {
        highest = key;
        highestHalf = half;
    }
}

void NewChildSiblings::add(const Node& child, const Axes& axes)
{
    all.add(child, axes);
    (axes.onDescendingSide(child) ? descendingSide : ascendingSide).add(child, axes);
}

QPointF positionForNewChild(
    const Node& parent, const Node& child, const Graph& graph, const Axes& axes, std::optional<Direction> direction)
{
    const NewChildRules rules { axes, direction };
    const qsizetype existing = parent.childrenUIDs.size();
    const Node* grandparent = parent.parentUID ? graph.nodePointer(*parent.parentUID) : nullptr;

    // The siblings taken into account, in list order: all of them, or with no direction those on
    // the side the child goes to.
    QList<const Node*> siblings;
    if (child.parentUID) {
        if (const Node* holder = graph.nodePointer(*child.parentUID)) {
            siblings.reserve(holder->childrenUIDs.size());
            for (const NodeID uid : holder->childrenUIDs) {
                const Node* sibling = graph.nodePointer(uid);
                if (sibling && sibling->uid != child.uid)
                    siblings.append(sibling);
            }
        }
    }

    qsizetype onDescendingSide = 0;
    qsizetype onAscendingSide = 0;
    if (!grandparent && !direction) {
        for (const NodeID uid : parent.childrenUIDs) {
            if (const Node* existingChild = graph.nodePointer(uid))
                ++(axes.onDescendingSide(*existingChild) ? onDescendingSide : onAscendingSide);
        }
    }
    const bool descending = newChildDescends(parent, grandparent, existing, onDescendingSide, onAscendingSide, rules);
    if (!direction)
        siblings.removeIf([&](const Node* sibling) { return axes.onDescendingSide(*sibling) != descending; });
    const bool afterLast = newChildGoesAfterLast(existing, siblings.size(), rules);

    // Only the lowest and the highest sibling count, found in one pass; when a coordinate is no
    // number, the sort itself decides.
    SiblingExtremes extremes;
    for (const Node* sibling : std::as_const(siblings))
        extremes.add(*sibling, axes);
    if (!extremes.ordered) {
        std::stable_sort(siblings.begin(), siblings.end(),
            [&](const Node* a, const Node* b) { return axes.sibling(a->center) < axes.sibling(b->center); });
        const Node& first = *siblings.constFirst();
        const Node& last = *siblings.constLast();
        extremes.lowest = axes.sibling(first.center);
        extremes.lowestHalf = axes.siblingSize(first.size) * 0.5;
        extremes.highest = axes.sibling(last.center);
        extremes.highestHalf = axes.siblingSize(last.size) * 0.5;
    }
    return newChildPosition(parent, child.size, descending, afterLast, extremes, axes);
}

QPointF positionForNewChild(const Node& parent, const Node* grandparent, QSizeF childSize,
    const NewChildSiblings& siblings, const NewChildRules& rules)
{
    const qsizetype existing = siblings.all.count;
    const bool descending = newChildDescends(parent, grandparent, existing, siblings.descendingSide.count,
        siblings.ascendingSide.count, rules);
    const SiblingExtremes& considered
        = rules.direction ? siblings.all : (descending ? siblings.descendingSide : siblings.ascendingSide);
    const bool afterLast = newChildGoesAfterLast(existing, considered.count, rules);
    return newChildPosition(parent, childSize, descending, afterLast, considered, rules.axes);
}

void offsetUnderlineNodes(Graph& graph, double distance)
{
    for (Node& node : graph.nodeBin()) {
        if (isDrawnAsUnderline(node))
            node.center.setY((node.center.y() - node.size.height() * 0.5) + distance);
    }
}

void separateSiblingSubtrees(const Node& node, Graph& graph, double verticalDistance)
{
    const Node* stored = graph.nodePointer(node.uid);
    if (!stored)
        return;
    const RecordSource source(graph);
    FlatTree tree;
    RecordIndex index(source);
    tree.appendSubtree(stored, -1, index);
    const Axes axes { true, 0.0, verticalDistance };
    Centers centers { WorkList<double>(size_t(tree.size())), WorkList<double>(size_t(tree.size())) };
    for (int i = 0; i < tree.size(); ++i) {
        centers.depths[size_t(i)] = axes.depth(tree.center(i));
        centers.siblings[size_t(i)] = axes.sibling(tree.center(i));
    }
    // Writing detaches the store, which leaves the tree's record pointers behind.
    std::vector<std::pair<NodeID, QPointF>> laidOut;
    laidOut.reserve(size_t(tree.size()));
    separate(tree, centers, axes, [&](int i, QPointF center) { laidOut.emplace_back(tree.uid(i), center); });
    Graph::NodeBin& bin = graph.nodeBin();
    for (const auto& [uid, center] : laidOut) {
        const auto it = bin.find(uid);
        if (it != bin.end())
            it->center = center;
    }
}

}
