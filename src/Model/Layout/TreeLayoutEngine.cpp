#include "Model/Layout/TreeLayoutEngine.h"

#include "Platform/Values/Geometry.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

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

bool isDrawnAsUnderline(const Node& node)
{
    return node.shape == NodeShape::underline && node.style.borderWidth != StrokeThickness::invisible
        && node.parentUID.has_value();
}

// Working lists and the result of a large map are megabytes of fresh memory, each page of which
// faults in as it is first written. Asking for large pages makes that one fault per 2 MiB instead
// of per 4 KiB, which is most of the cost of filling them. Only advice: nothing changes if it is
// declined, and memory reserved but never written is never taken.
void adviseLargePages(const void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;
    if (bytes < 4 * largePage)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (begin + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t to = (begin + bytes) & ~(largePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

template <typename List>
void reserveLarge(List& list, qsizetype count)
{
    list.reserve(count);
    adviseLargePages(list.data(), size_t(count) * sizeof(typename List::value_type));
}

// What the passes read of one record, taken out of it in one go. The children stay in the
// record's own list, which lives as long as the graph or replacements the walk reads.
struct RecordFields
{
    const Node* record = nullptr;
    const NodeID* children = nullptr;
    qsizetype childCount = 0;
    NodeID uid = 0;
    NodeID parentUID = 0;
    QPointF center;
    QSizeF size;
    bool hasParentUID = false;
    bool underlined = false;

    static RecordFields of(const Node& record)
    {
        RecordFields fields;
        fields.record = &record;
        fields.children = record.childrenUIDs.constData();
        fields.childCount = record.childrenUIDs.size();
        fields.uid = record.uid;
        fields.parentUID = record.parentUID.value_or(0);
        fields.center = record.center;
        fields.size = record.size;
        fields.hasParentUID = record.parentUID.has_value();
        fields.underlined = isDrawnAsUnderline(record);
        return fields;
    }
};

// Where the walks find records, and which ids they have taken. Ids are handed out from a counter,
// so they lie close together: both live in flat arrays over the graph's id range, with the source
// and a set for ids outside it. Each lookup in the store is a search, and each record read on the
// way down a tree waits for the one above it; once a walk has made a good share of the map's
// worth of lookups, one pass over the store in id order takes the fields of every record into a
// table, so a walk over the whole map reads the store once, in order, while a walk over a small
// subtree never pays for the map.
class RecordIndex
{
public:
    explicit RecordIndex(const RecordSource& source)
        : m_source(source)
    {
        const Graph::NodeBin& bin = source.graph().nodeBin();
        if (bin.isEmpty())
            return;
        const NodeID low = bin.firstKey();
        const NodeID range = bin.lastKey() - low + 1;
        const NodeID size = NodeID(bin.size());
        // A range far wider than the map would make the arrays the larger cost.
        if (range < size * 64 + 4096) {
            m_low = low;
            m_taken.assign(size_t(range), 0);
            if (range < size * 4 + 4096)
                m_lookupsBeforeTable = std::max<qsizetype>(1024, bin.size() / 8);
        }
    }

    qsizetype mapSize() const { return m_source.graph().nodeBin().size(); }

    // False when no record goes by that id.
    bool find(NodeID uid, RecordFields& fields)
    {
        if (inRange(uid)) {
            if (m_table.empty() && m_lookupsBeforeTable > 0 && --m_lookupsBeforeTable == 0)
                fillTable();
            if (!m_table.empty()) {
                fields = m_table[size_t(uid - m_low)];
                return fields.record != nullptr;
            }
        }
        const Node* record = m_source.find(uid);
        if (!record)
            return false;
        fields = RecordFields::of(*record);
        return true;
    }

    // False when the id was taken before.
    bool take(NodeID uid)
    {
        if (inRange(uid)) {
            char& taken = m_taken[size_t(uid - m_low)];
            if (taken)
                return false;
            taken = 1;
            return true;
        }
        const qsizetype before = m_others.size();
        m_others.insert(uid);
        return m_others.size() != before;
    }

private:
    bool inRange(NodeID uid) const { return uid >= m_low && uid - m_low < NodeID(m_taken.size()); }

    void fillTable()
    {
        reserveLarge(m_table, qsizetype(m_taken.size()));
        m_table.assign(m_taken.size(), RecordFields());
        for (const Node& record : m_source.graph().nodeBin()) {
#if defined(__GNUC__)
            // The walk reads every child list next; asking now lets those reads overlap.
            __builtin_prefetch(record.childrenUIDs.constData());
#endif
            m_table[size_t(record.uid - m_low)] = RecordFields::of(record);
        }
        if (const QHash<NodeID, Node>* replacements = m_source.replacements()) {
            for (auto it = replacements->cbegin(); it != replacements->cend(); ++it) {
                if (inRange(it.key()))
                    m_table[size_t(it.key() - m_low)] = RecordFields::of(it.value());
            }
        }
    }

    const RecordSource& m_source;
    NodeID m_low = 0;
    std::vector<char> m_taken;
    QSet<NodeID> m_others;
    std::vector<RecordFields> m_table;
    qsizetype m_lookupsBeforeTable = 0;
};

// One tree in depth-first order, each parent before its children, each id once, the start at
// index 0. Built without recursion and stopping at ids already taken, so deep trees and damaged
// links (cycles, a node listed by two parents) are walked safely; for a sound tree it holds exactly
// the nodes of the subtree. The fields the passes read are copied out of the records once.
class FlatTree
{
public:
    int size() const { return int(m_items.size()); }
    const Node& record(int index) const { return *item(index).fields.record; }
    NodeID uid(int index) const { return item(index).fields.uid; }
    QPointF center(int index) const { return item(index).fields.center; }
    QSizeF nodeSize(int index) const { return item(index).fields.size; }
    bool hasParentUID(int index) const { return item(index).fields.hasParentUID; }
    bool listsChildren(int index) const { return item(index).fields.childCount > 0; }
    bool underlined(int index) const { return item(index).fields.underlined; }
    int treeParent(int index) const { return item(index).parent; }
    int firstChild(int index) const { return item(index).firstChild; }
    int nextSibling(int index) const { return item(index).nextSibling; }

    int add(const Node* record, int parent) { return add(RecordFields::of(*record), parent); }

    int add(const RecordFields& fields, int parent)
    {
        const int index = size();
        Item item;
        item.fields = fields;
        item.parent = parent;
        m_items.push_back(item);
        if (parent >= 0) {
            Item& owner = m_items[size_t(parent)];
            if (owner.lastChild < 0)
                owner.firstChild = index;
            else
                m_items[size_t(owner.lastChild)].nextSibling = index;
            owner.lastChild = index;
        }
        return index;
    }

    // Appends `top` and its descendants (through childrenUIDs) below `parent`.
    void appendSubtree(const Node* top, int parent, RecordIndex& index)
    {
        // Growing by doubling would copy the list and fault in fresh memory at every step; room for
        // the whole map costs only what is written.
        if (m_items.capacity() < size_t(index.mapSize()))
            reserveLarge(m_items, index.mapSize());
        std::vector<std::pair<RecordFields, int>> pending { { RecordFields::of(*top), parent } };
        RecordFields child;
        while (!pending.empty()) {
            const auto [fields, under] = pending.back();
            pending.pop_back();
            if (!index.take(fields.uid))
                continue;
            const int added = add(fields, under);
            for (qsizetype i = fields.childCount - 1; i >= 0; --i) {
                if (index.find(fields.children[i], child))
                    pending.emplace_back(child, added);
            }
        }
    }

    // The index of the record named by the node's parentUID, or -1 when this tree holds none.
    int parentByUID(int index) const
    {
        const Item& node = item(index);
        if (!node.fields.hasParentUID)
            return -1;
        if (node.parent >= 0 && item(node.parent).fields.uid == node.fields.parentUID)
            return node.parent;
        if (m_indexByUID.isEmpty()) {
            m_indexByUID.reserve(size());
            for (int i = 0; i < size(); ++i)
                m_indexByUID.insert(uid(i), i);
        }
        return m_indexByUID.value(node.fields.parentUID, -1);
    }

private:
    struct Item
    {
        RecordFields fields;
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
    };

    const Item& item(int index) const { return m_items[size_t(index)]; }

    std::vector<Item> m_items;
    mutable QHash<NodeID, int> m_indexByUID;
};

// The bounding box of a subtree's frames as the graph computes it (non-finite frames left out),
// kept up to date as the subtree moves down.
class SubtreeBox
{
public:
    void addFrame(QPointF center, QSizeF size)
    {
        const QRectF frame = geometry::frameCentered(center, size);
        if (!std::isfinite(frame.x()) || !std::isfinite(frame.y()) || !std::isfinite(frame.width())
            || !std::isfinite(frame.height()))
            return;
        include(geometry::minX(frame), geometry::minY(frame), geometry::maxX(frame), geometry::maxY(frame));
    }

    void addBox(const SubtreeBox& other)
    {
        if (other.m_any)
            include(other.m_left, other.m_top, other.m_right, other.m_bottom);
    }

    void moveDown(double distance)
    {
        if (!m_any)
            return;
        m_top += distance;
        m_bottom += distance;
    }

    QRectF rect() const
    {
        if (!m_any)
            return QRectF(0, 0, 0, 0);
        return QRectF(m_left, m_top, std::fabs(m_right - m_left), std::fabs(m_bottom - m_top));
    }

private:
    void include(double left, double top, double right, double bottom)
    {
        m_left = std::min(m_left, left);
        m_top = std::min(m_top, top);
        m_right = std::max(m_right, right);
        m_bottom = std::max(m_bottom, bottom);
        m_any = true;
    }

    double m_left = std::numeric_limits<double>::infinity();
    double m_top = std::numeric_limits<double>::infinity();
    double m_right = -std::numeric_limits<double>::infinity();
    double m_bottom = -std::numeric_limits<double>::infinity();
    bool m_any = false;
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
double downwardPush(const QRectF& a, const QRectF& b)
{
    if (!geometry::intersectsWithArea(a, b))
        return 0.0;
    const double bottom = geometry::maxY(b);
    double top = geometry::minY(a);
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

// Pushes each later sibling subtree below the one before it plus `verticalDistance`, children's
// levels before their parents'. The pushes are whole points and summed per node before they are
// added to its centre.
void separate(const FlatTree& tree, std::vector<QPointF>& centers, double verticalDistance)
{
    const int count = tree.size();
    std::vector<SubtreeBox> boxes(static_cast<size_t>(count));
    std::vector<double> push(static_cast<size_t>(count), 0.0);
    std::vector<char> pushed(static_cast<size_t>(count), 0);
    // Reverse tree order settles every subtree before its parent's level.
    for (int index = count - 1; index >= 0; --index) {
        SubtreeBox box;
        box.addFrame(centers[size_t(index)], tree.nodeSize(index));
        int previous = -1;
        for (int child = tree.firstChild(index); child >= 0; child = tree.nextSibling(child)) {
            if (previous >= 0) {
                QRectF above = boxes[size_t(previous)].rect();
                above.moveTop(above.y() + verticalDistance);
                const double distance = downwardPush(boxes[size_t(child)].rect(), above);
                push[size_t(child)] = distance;
                pushed[size_t(child)] = 1;
                boxes[size_t(child)].moveDown(distance);
            }
            box.addBox(boxes[size_t(child)]);
            previous = child;
        }
        boxes[size_t(index)] = box;
    }

    std::vector<double> total(static_cast<size_t>(count), 0.0);
    std::vector<char> moved(static_cast<size_t>(count), 0);
    for (int index = 1; index < count; ++index) {
        const int parent = tree.treeParent(index);
        total[size_t(index)] = total[size_t(parent)] + push[size_t(index)];
        moved[size_t(index)] = moved[size_t(parent)] || pushed[size_t(index)];
        if (moved[size_t(index)])
            centers[size_t(index)].setY(centers[size_t(index)].y() + total[size_t(index)]);
    }
}

// The centres of the directional layout of `tree`, in tree order.
std::vector<QPointF> placeDirectionally(const FlatTree& tree, Direction direction, const Axes& axes)
{
    const int count = tree.size();
    std::vector<QPointF> centers(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        centers[size_t(i)] = tree.center(i);
    const double rootCoordinate = axes.sibling(centers[0]);
    const double depthDistance = axes.depthDistance();
    const double siblingDistance = axes.siblingDistance();

    // Each child one depth distance beyond the box of the parent its parentUID names; parents come
    // first in tree order. A node without such a parent stays, with its descendants.
    std::vector<char> leftAlone(static_cast<size_t>(count), 0);
    for (int i = 1; i < count; ++i) {
        const int parent = leftAlone[size_t(tree.treeParent(i))] ? -1 : tree.parentByUID(i);
        if (parent < 0) {
            leftAlone[size_t(i)] = 1;
            continue;
        }
        const double parentDepth = axes.depth(centers[size_t(parent)]);
        const double parentHalf = axes.depthSize(tree.nodeSize(parent)) * 0.5;
        const double half = axes.depthSize(tree.nodeSize(i)) * 0.5;
        const double depth = direction == Direction::ascending ? ((parentDepth + parentHalf) + depthDistance) + half
                                                               : ((parentDepth - parentHalf) - depthDistance) - half;
        centers[size_t(i)] = axes.point(depth, axes.sibling(centers[size_t(i)]));
    }

    // Extents along the sibling axis, each computed once, children before parents.
    std::vector<double> padded(static_cast<size_t>(count));
    std::vector<double> extent(static_cast<size_t>(count));
    std::vector<double> childExtents(static_cast<size_t>(count), 0.0);
    for (int i = 0; i < count; ++i)
        padded[size_t(i)] = axes.siblingSize(tree.nodeSize(i)) + (siblingDistance + siblingDistance);
    for (int i = count - 1; i >= 0; --i) {
        if (!tree.listsChildren(i)) {
            extent[size_t(i)] = padded[size_t(i)];
            continue;
        }
        double sum = 0.0;
        for (int child = tree.firstChild(i); child >= 0; child = tree.nextSibling(child))
            sum = sum + extent[size_t(child)];
        childExtents[size_t(i)] = sum;
        extent[size_t(i)] = padded[size_t(i)] <= sum ? sum : padded[size_t(i)];
    }

    // Children side by side, the row centred on the parent; a node without a parentUID sits at the
    // start's own sibling coordinate, every other start at 0.
    std::vector<double> siblingCoordinate(static_cast<size_t>(count), 0.0);
    for (int i = 0; i < count; ++i) {
        if (!tree.hasParentUID(i))
            siblingCoordinate[size_t(i)] = rootCoordinate;
        if (!tree.listsChildren(i))
            continue;
        const double own = siblingCoordinate[size_t(i)];
        double position = childExtents[size_t(i)] * -0.5;
        for (int child = tree.firstChild(i); child >= 0; child = tree.nextSibling(child)) {
            siblingCoordinate[size_t(child)] = (extent[size_t(child)] * 0.5 + position) + own;
            position = position + extent[size_t(child)];
        }
    }
    for (int i = 0; i < count; ++i)
        centers[size_t(i)] = axes.point(axes.depth(centers[size_t(i)]), siblingCoordinate[size_t(i)]);

    if (axes.depthAlongX) {
        // The underline sits where the middle of the node would: half the padded height up, one
        // distance down, which leaves the node's own bottom edge on the line.
        const double distance = axes.verticalDistance;
        for (int i = 0; i < count; ++i) {
            if (tree.underlined(i))
                centers[size_t(i)].setY((centers[size_t(i)].y() - padded[size_t(i)] * 0.5) + distance);
        }
        separate(tree, centers, axes.verticalDistance);
    }
    return centers;
}

// Whole records are copied out in tree order, which jumps about the store: ask for the record a few
// places ahead so that its lines are on their way while this one is copied.
void prefetchAhead(const FlatTree& tree, int index)
{
#if defined(__GNUC__)
    constexpr int distance = 8;
    if (index + distance >= tree.size())
        return;
    const char* bytes = reinterpret_cast<const char*>(&tree.record(index + distance));
    for (size_t offset = 0; offset < sizeof(Node); offset += 64)
        __builtin_prefetch(bytes + offset);
#else
    Q_UNUSED(tree);
    Q_UNUSED(index);
#endif
}

void appendLaidOut(QList<Node>& result, const FlatTree& tree, const std::vector<QPointF>& centers, int from, double now)
{
    for (int i = from; i < tree.size(); ++i) {
        prefetchAhead(tree, i);
        result.append(tree.record(i));
        Node& node = result.last();
        node.center = centers[size_t(i)];
        // The layout's graphs are filled by insertNodes, which stamps records that have no time yet.
        if (node.createdTimestamp < 0.0)
            node.createdTimestamp = now;
    }
}

}

QList<Node> layoutDirectional(const Node& start, const RecordSource& source, Direction direction, const Axes& axes)
{
    const Node* startRecord = source.find(start.uid);
    if (!startRecord)
        return {};
    FlatTree tree;
    RecordIndex index(source);
    tree.appendSubtree(startRecord, -1, index);
    const std::vector<QPointF> centers = placeDirectionally(tree, direction, axes);
    QList<Node> result;
    reserveLarge(result, tree.size());
    appendLaidOut(result, tree, centers, 0, currentTimestamp());
    return result;
}

QList<Node> layoutBalanced(const Node& start, const RecordSource& source, const Axes& axes)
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

    const double now = currentTimestamp();
    QList<Node> result;
    reserveLarge(result, descendingSide.size() + ascendingSide.size() - 1);
    result.append(start);
    appendLaidOut(result, descendingSide, placeDirectionally(descendingSide, Direction::descending, axes), 1, now);
    appendLaidOut(result, ascendingSide, placeDirectionally(ascendingSide, Direction::ascending, axes), 1, now);
    return result;
}

QList<Node> unchangedSubtree(const Node& start, const Graph& graph)
{
    const Node* stored = graph.nodePointer(start.uid);
    if (!stored)
        return {};
    const RecordSource source(graph);
    FlatTree tree;
    tree.add(stored, -1);
    RecordIndex index(source);
    index.take(start.uid);
    for (const NodeID uid : start.childrenUIDs) {
        if (const Node* child = graph.nodePointer(uid))
            tree.appendSubtree(child, 0, index);
    }
    QList<Node> result;
    reserveLarge(result, tree.size());
    for (int i = 0; i < tree.size(); ++i) {
        prefetchAhead(tree, i);
        result.append(tree.record(i));
    }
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
    return layoutBalanced(node, RecordSource(graph, &rewritten), axes);
}

QPointF positionForNewChild(
    const Node& parent, const Node& child, const Graph& graph, const Axes& axes, std::optional<Direction> direction)
{
    const qsizetype existing = parent.childrenUIDs.size();
    const Node* grandparent = parent.parentUID ? graph.nodePointer(*parent.parentUID) : nullptr;

    QList<const Node*> siblings;
    if (child.parentUID) {
        if (const Node* holder = graph.nodePointer(*child.parentUID)) {
            for (const NodeID uid : holder->childrenUIDs) {
                const Node* sibling = graph.nodePointer(uid);
                if (sibling && sibling->uid != child.uid)
                    siblings.append(sibling);
            }
        }
    }

    bool descending = false;
    if (grandparent) {
        // A grandchild continues in the direction that leads from the grandparent to the parent.
        descending = axes.depth(grandparent->center) > axes.depth(parent.center);
    } else if (!direction) {
        int onDescendingSide = 0;
        int onAscendingSide = 0;
        for (const NodeID uid : parent.childrenUIDs) {
            if (const Node* existingChild = graph.nodePointer(uid))
                ++(axes.onDescendingSide(*existingChild) ? onDescendingSide : onAscendingSide);
        }
        descending = onDescendingSide < onAscendingSide;
    } else if (axes.depthAlongX) {
        descending = *direction == Direction::descending;
    } else {
        descending = existing % 2 == 1;
    }

    bool afterLast = false;
    if (!direction) {
        QList<const Node*> sameSide;
        for (const Node* sibling : siblings) {
            if (axes.onDescendingSide(*sibling) == descending)
                sameSide.append(sibling);
        }
        siblings = sameSide;
        afterLast = siblings.size() % 2 == 1;
    } else if (axes.depthAlongX) {
        afterLast = existing % 2 == 1;
    } else {
        afterLast = existing % 3 != 0;
    }
    std::stable_sort(siblings.begin(), siblings.end(),
        [&](const Node* a, const Node* b) { return axes.sibling(a->center) < axes.sibling(b->center); });

    const double depthDistance = axes.depthDistance();
    const double siblingDistance = axes.siblingDistance();
    const double parentDepth = axes.depth(parent.center);
    const double parentHalf = axes.depthSize(parent.size) * 0.5;
    const double childDepthHalf = axes.depthSize(child.size) * 0.5;
    const double depth = descending ? ((parentDepth - parentHalf) - depthDistance) - childDepthHalf
                                    : ((parentDepth + parentHalf) + depthDistance) + childDepthHalf;

    const double childSiblingHalf = axes.siblingSize(child.size) * 0.5;
    double sibling = axes.sibling(parent.center);
    if (!siblings.isEmpty() && afterLast) {
        const Node& last = *siblings.last();
        const double highEdge = axes.sibling(last.center) + axes.siblingSize(last.size) * 0.5;
        sibling = (highEdge + 2.0 * siblingDistance) + childSiblingHalf;
    } else if (!siblings.isEmpty()) {
        const Node& first = *siblings.first();
        const double lowEdge = axes.sibling(first.center) - axes.siblingSize(first.size) * 0.5;
        sibling = (lowEdge - 2.0 * siblingDistance) - childSiblingHalf;
    }
    return axes.point(depth, sibling);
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
    std::vector<QPointF> centers(size_t(tree.size()));
    for (int i = 0; i < tree.size(); ++i)
        centers[size_t(i)] = tree.center(i);
    separate(tree, centers, verticalDistance);

    // Writing detaches the store, which leaves the tree's record pointers behind.
    std::vector<std::pair<NodeID, QPointF>> laidOut;
    laidOut.reserve(size_t(tree.size()));
    for (int i = 0; i < tree.size(); ++i)
        laidOut.emplace_back(tree.uid(i), centers[size_t(i)]);
    Graph::NodeBin& bin = graph.nodeBin();
    for (const auto& [uid, center] : laidOut) {
        const auto it = bin.find(uid);
        if (it != bin.end())
            it->center = center;
    }
}

}
