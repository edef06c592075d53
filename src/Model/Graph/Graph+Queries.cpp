/*
 * Answers read-only questions about the stored nodes: where a node stands in its tree, what hangs
 * below it, how much room the nodes take and how the tree reads as text. Links are ids looked up
 * step by step, so an id without a record ends a climb and is skipped on the way down. Climbs
 * follow parentUID and descents follow childrenUIDs, which need not agree; ids already met are
 * remembered so that loops end. Some walks hold pointers into the store, which must not change
 * while they run.
 */
#include "Model/Graph/Graph.h"

#include "Model/Graph/NodeFrameBox.h"
#include "Platform/Values/Geometry.h"

#include <QSet>

#include <cmath>
#include <limits>
#include <syslog.h>

namespace kiteline {

std::optional<Node> Graph::parent(const Node& node) const
{
    // The parameter hides the member function of the same name, so the call needs this->.
    return this->node(node.parentUID);
}

NodeType Graph::nodeType(const Node& node) const
{
    if (!node.parentUID)
        return NodeType::root;
    const Node* parent = nodePointer(*node.parentUID);
    // A node that names a parent without a record counts as sub, not root, although depth gives 0
    // for it.
    if (!parent)
        return NodeType::sub;
    // Only the parent's own parentUID decides, so no climb is needed and loops cannot matter.
    return parent->parentUID ? NodeType::sub : NodeType::main;
}

int Graph::depth(const Node& node) const
{
    return depth(node, nullptr);
}

// Walks up through stored parents, counting each ancestor once: the walk also ends at an id it
// has already passed. With a memo, the depths of the stored records on the way are kept, so a
// whole map is grouped in linear time; every record of a loop gets the depth a walk from it gives.
int Graph::depth(const Node& node, QHash<NodeID, int>* memo) const
{
    if (memo) {
        const auto known = memo->constFind(node.uid);
        if (known != memo->cend())
            return *known;
    }
    QList<NodeID> path { node.uid };
    QHash<NodeID, qsizetype> positions { { node.uid, 0 } };
    int depthAtTop = 0;
    qsizetype loopStart = -1;
    std::optional<NodeID> next = node.parentUID;
    while (next) {
        if (memo) {
            const auto known = memo->constFind(*next);
            if (known != memo->cend()) {
                // The known ancestor is one step above the last id on the path: if its depth is 3,
                // that last id has depth 4 and the ids before it count on from there.
                depthAtTop = *known + 1;
                break;
            }
        }
        const auto position = positions.constFind(*next);
        if (position != positions.cend()) {
            loopStart = *position;
            break;
        }
        const Node* parent = nodePointer(*next);
        if (!parent)
            break;
        // The path's size before the append is the index the parent is about to get, so this must
        // come first.
        positions.insert(parent->uid, path.size());
        path.append(parent->uid);
        next = parent->parentUID;
    }
    const qsizetype top = path.size() - 1;
    // Index 0 is the node itself and top the highest ancestor reached. Without a loop, a path of
    // three ids gives depths 2, 1, 0. If A's parent is B, B's is C and C's is B again, the path is
    // A, B, C with loopStart 1: B and C both get 1, the other members of their loop, and A gets 2.
    auto depthAt = [&](qsizetype i) {
        if (loopStart >= 0 && i >= loopStart)
            return int(top - loopStart);
        return depthAtTop + int(top - i);
    };
    if (memo) {
        for (qsizetype i = 0; i < path.size(); ++i)
            memo->insert(path[i], depthAt(i));
    }
    return depthAt(0);
}

QMap<int, QList<Node>> Graph::nodesGroupedByDepth(const QList<Node>& nodes) const
{
    QMap<int, QList<Node>> groups;
    QHash<NodeID, int> memo;
    for (const Node& node : nodes) {
        // The memo holds stored records only; a caller's copy with other links walks on its own.
        const Node* stored = nodePointer(node.uid);
        // A copy with another parent must not use the memo: it would read the stored record's
        // depth, or leave its own there under the same uid for later nodes to build on.
        const bool isStoredRecord = stored && stored->parentUID == node.parentUID;
        groups[depth(node, isStoredRecord ? &memo : nullptr)].append(node);
    }
    return groups;
}

// Gives the highest stored ancestor. In a loop that is the last record reached before an id
// repeats, so the answer depends on where the climb began. With no stored ancestor, the node's own
// stored record is preferred to the copy passed in, which comes back only when the store lacks it.
Node Graph::rootNode(const Node& node) const
{
    const Node* top = nullptr;
    QSet<NodeID> visited { node.uid };
    std::optional<NodeID> next = node.parentUID;
    while (next && !visited.contains(*next)) {
        const Node* parent = nodePointer(*next);
        if (!parent)
            break;
        visited.insert(parent->uid);
        top = parent;
        next = parent->parentUID;
    }
    if (top)
        return *top;
    if (const Node* own = nodePointer(node.uid))
        return *own;
    return node;
}

QList<Node> Graph::subtree(const Node& node) const
{
    QSet<NodeID> visited;
    std::vector<const Node*> records;
    collectSubtree(node, visited, records);
    QList<Node> result;
    result.reserve(qsizetype(records.size()));
    for (const Node* record : records)
        result.append(*record);
    return result;
}

QList<NodeID> Graph::subtreeUIDs(const Node& node) const
{
    QSet<NodeID> visited;
    std::vector<const Node*> records;
    collectSubtree(node, visited, records);
    QList<NodeID> result;
    result.reserve(qsizetype(records.size()));
    for (const Node* record : records)
        result.append(record->uid);
    return result;
}

// Appends the node and its descendants depth first, each parent before its children: if A lists B
// and C, and B lists D, the order is A, B, D, C. The first step down uses the list in the record
// passed in, later ones the stored lists. Ids already in visited are left out, so a caller can
// share one set between calls; the node's own children are still walked when the node itself was
// visited before.
void Graph::collectSubtree(const Node& node, QSet<NodeID>& visited, std::vector<const Node*>& into) const
{
    const Node* start = nodePointer(node.uid);
    if (!start)
        return;
    if (!visited.contains(node.uid)) {
        visited.insert(node.uid);
        into.push_back(start);
    }
    struct Level {
        const QList<NodeID>* children;
        qsizetype next;
    };
    std::vector<Level> stack { { &node.childrenUIDs, 0 } };
    while (!stack.empty()) {
        Level& level = stack.back();
        if (level.next >= level.children->size()) {
            stack.pop_back();
            continue;
        }
        // The id is copied and the place advanced before the push below, which may move the stack
        // and leave level dangling.
        const NodeID uid = (*level.children)[level.next++];
        if (visited.contains(uid))
            continue;
        const Node* child = nodePointer(uid);
        if (!child)
            continue;
        visited.insert(uid);
        into.push_back(child);
        stack.push_back({ &child->childrenUIDs, 0 });
    }
}

// The node itself is left out and need not be stored. For A listing B and C, and B listing D, this
// gives B, C, D, where subtree puts D before C.
QList<Node> Graph::allChildrenOfNode(const Node& node) const
{
    QList<Node> result;
    QSet<NodeID> seen { node.uid };
    // A node's children are listed together, then each child's descendants in the children's order.
    QList<const Node*> pending;
    QList<const Node*> listed;
    auto listChildren = [&](const QList<NodeID>& uids) {
        listed.clear();
        for (NodeID uid : uids) {
            if (seen.contains(uid))
                continue;
            const Node* child = nodePointer(uid);
            if (!child)
                continue;
            seen.insert(uid);
            result.append(*child);
            listed.append(child);
        }
        // Children are pushed last to first because takeLast takes from the end, so the first
        // child's descendants are listed before the second's.
        for (qsizetype i = listed.size() - 1; i >= 0; --i)
            pending.append(listed[i]);
    };
    listChildren(node.childrenUIDs);
    while (!pending.isEmpty())
        listChildren(pending.takeLast()->childrenUIDs);
    return result;
}

// Keeps the given order and tests the records passed in, so a node whose named parent is not
// stored is no root here, though rootNode may return it.
QList<Node> Graph::rootNodes(const QList<Node>& among) const
{
    QList<Node> roots;
    for (const Node& node : among) {
        if (nodeType(node) == NodeType::root)
            roots.append(node);
    }
    return roots;
}

QRectF Graph::boundingBox() const
{
    NodeFrameBox box;
    m_nodeBin.forEachUnordered([&box](NodeID, const Node& node) { box.add(node); });
    return box.box();
}

QRectF Graph::boundingBox(const QList<Node>& nodes) const
{
    NodeFrameBox box;
    for (const Node& node : nodes)
        box.add(node);
    return box.box();
}

QRectF Graph::contentRect(std::optional<QSizeF> screenSize) const { return contentRect(boundingBox(), screenSize); }

// With a screen size the box grows by half a screen on every side. Without one, the smallest
// listed rectangle centred on the origin that holds the box is taken: factor 5 gives 1500 by 1000
// from (-750, -500). A box too large for them all gets the last, 30000 by 20000, and may stick out
// of it.
QRectF Graph::contentRect(const QRectF& box, std::optional<QSizeF> screenSize)
{
    if (screenSize)
        return geometry::insetBy(box, -0.5 * screenSize->width(), -0.5 * screenSize->height());
    static constexpr double factors[] = { 5, 10, 20, 30, 40, 80, 100 };
    QRectF candidate;
    for (double k : factors) {
        candidate = QRectF(-150 * k, -100 * k, 300 * k, 200 * k);
        if (geometry::containsRect(candidate, box))
            return candidate;
    }
    return candidate;
}

QRectF Graph::printRect(double paperRatio) const
{
    const QRectF box = boundingBox();
    const double w = box.width();
    const double h = box.height();
    const double r = paperRatio;
    // A paper without a usable ratio (an unset or empty page) would make the rectangle infinite or
    // NaN, and nothing would print: the box is printed as it is, with the margin on every side.
    if (!std::isfinite(r) || !(r > 0))
        return geometry::insetBy(box, -36, -36);
    QSizeF size(w, h);
    // The ratio is width over height, and one side is only ever lengthened so the content still
    // fits. With ratio 2, a box of 400 by 100 becomes 400 by 200, and one of 400 by 300 becomes
    // 600 by 300.
    if (w > h)
        size = w / r > h ? QSizeF(w, w / r) : QSizeF(h * r, h);
    else if (h > w)
        size = h * r > w ? QSizeF(h * r, h) : QSizeF(w, w / r);
    // The top-left corner stays, so added room lies to the right or below. Dividing the vertical
    // margin by the ratio keeps the shape: 600 by 300 at ratio 2 grows to 672 by 336.
    return geometry::insetBy(QRectF(box.topLeft(), size), -36, -36 / r);
}

// Prints depth first from each root, one tab per level. Nodes that no root reaches through
// children lists, such as a detached loop, do not appear.
QStringList Graph::treeLines() const
{
    QStringList lines;
    QSet<NodeID> printed;
    struct Level {
        const QList<NodeID>* children;
        qsizetype next;
        int depth;
    };
    QList<Level> stack;
    auto print = [&](NodeID uid, int depth) {
        const Node* node = nodePointer(uid);
        if (!node || printed.contains(uid))
            return;
        // Marking the id before its children are stacked prints a node once even when several
        // lists name it or a list leads back to it.
        printed.insert(uid);
        QString line = QString(depth, QLatin1Char('\t')) + node->title + QStringLiteral(" [")
            + QString::number(node->uid) + QStringLiteral("] (") + geometry::describe(node->center)
            + QStringLiteral(")");
        // The title comes from the node's own parentUID, so it can differ from the node it is
        // indented under.
        if (const Node* parent = node->parentUID ? nodePointer(*node->parentUID) : nullptr)
            line += QStringLiteral("\tparent: ") + parent->title;
        lines.append(line);
        stack.append({ &node->childrenUIDs, 0, depth + 1 });
    };
    for (const Node& node : m_nodeBin) {
        if (nodeType(node) != NodeType::root)
            continue;
        print(node.uid, 0);
        while (!stack.isEmpty()) {
            Level& level = stack.last();
            if (level.next >= level.children->size()) {
                stack.removeLast();
                continue;
            }
            const NodeID uid = (*level.children)[level.next++];
            const int depth = level.depth;
            print(uid, depth); // may grow the stack, so `level` is not used after it
        }
    }
    return lines;
}

void Graph::printTree() const
{
    for (const QString& line : treeLines()) {
        // Titles are user text: never a format pattern.
        syslog(LOG_INFO, "%s", line.toUtf8().constData());
    }
}

}
