#include "KLDocument/KLDocument.h"
#include "KLDocument/KLDocument+ChildPlacement.h"
#include "Model/Graph/NodeFrameBox.h"
#include "Model/Layout/GraphLayouterFactory.h"
#include "Model/Layout/TreeLayoutRecords.h"
#include "Model/Project/FreeRootPlaces.h"
#include "Model/Project/KLProject+Styling.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <vector>

namespace kiteline {

// The children of every record of an imported forest, found once: for each record, the records
// its childrenUIDs name, in forest order, each record at most once. And what the insertion keeps
// while it creates node after node, so that each node costs the same whatever the outline's shape:
// where the next root goes, each tree's rules, and for each parent what placing a new child reads
// of the children it has so far.
class KLDocument::ImportedForest {
public:
    ImportedForest(const QList<Node>& records, const Graph& graph)
        : records(records)
        , inserted(records.size(), false)
        , places(QPointF(0, 0), KLProject::rootNodeSize)
    {
        // Ids are nearly always unique: the records of an id given more than once are listed apart.
        // Importers number their records from a counter, so the ids mostly lie close together and
        // are looked up in a list by id; others in a hash.
        QHash<NodeID, qsizetype> indexOfUid;
        QHash<NodeID, QList<qsizetype>> indicesOfRepeatedUid;
        NodeID lowest = 0;
        std::vector<qsizetype> indexBySlot;
        if (!records.isEmpty()) {
            const auto [least, most] = std::minmax_element(records.cbegin(), records.cend(),
                [](const Node& a, const Node& b) { return a.uid < b.uid; });
            lowest = least->uid;
            const quint64 span = quint64(most->uid) - quint64(lowest);
            if (span < quint64(records.size()) * 4 + 1024)
                indexBySlot.assign(std::size_t(span) + 1, -1);
            else
                indexOfUid.reserve(records.size());
        }
        const auto firstIndexOf = [&](NodeID uid) -> qsizetype {
            if (indexBySlot.empty()) {
                const auto found = indexOfUid.constFind(uid);
                return found == indexOfUid.cend() ? -1 : found.value();
            }
            const quint64 slot = quint64(uid) - quint64(lowest);
            return uid < lowest || slot >= indexBySlot.size() ? -1 : indexBySlot[std::size_t(slot)];
        };
        for (qsizetype i = 0; i < records.size(); ++i) {
            const NodeID uid = records.at(i).uid;
            const qsizetype first = firstIndexOf(uid);
            if (first < 0) {
                if (indexBySlot.empty())
                    indexOfUid.insert(uid, i);
                else
                    indexBySlot[std::size_t(quint64(uid) - quint64(lowest))] = i;
                continue;
            }
            QList<qsizetype>& repeated = indicesOfRepeatedUid[uid];
            if (repeated.isEmpty())
                repeated.append(first);
            repeated.append(i);
        }
        m_children.resize(records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            QList<qsizetype>& children = m_children[i];
            for (const NodeID uid : records.at(i).childrenUIDs) {
                if (!indicesOfRepeatedUid.isEmpty()) {
                    const auto repeated = indicesOfRepeatedUid.constFind(uid);
                    if (repeated != indicesOfRepeatedUid.cend()) {
                        children.append(repeated.value());
                        continue;
                    }
                }
                const qsizetype found = firstIndexOf(uid);
                if (found >= 0)
                    children.append(found);
            }
            if (children.size() > 1 && !std::is_sorted(children.cbegin(), children.cend(), std::less_equal<>())) {
                std::sort(children.begin(), children.end());
                children.erase(std::unique(children.begin(), children.end()), children.end());
            }
        }
        // No node stored before the insertion moves while it runs.
        for (const Node& node : graph.nodeBin())
            places.take(node.center);
    }

    const QList<qsizetype>& children(qsizetype record) const { return m_children.at(record); }

    const QList<Node>& records;
    // A record listed by two parents, or in a cycle, is inserted the first time it is reached.
    QList<bool> inserted;

    FreeRootPlaces places;
    SiblingRanks ranks;

    // The options of a tree's root, and the rules its layouter places new children by.
    struct Tree {
        LayoutOptions options;
        treelayout::NewChildRules rules;
    };
    QList<Tree> trees;

    // What placing a new child reads of the children a parent has so far, while they are created.
    // The creation gives every node a centre that is a number (sizes are measured, distances
    // fixed), so the extremes always order.
    QHash<NodeID, treelayout::NewChildSiblings> parents;

private:
    QList<QList<qsizetype>> m_children;
};

namespace {

// The parent's children in their order along the tree's cross axis; ties keep their order.
void sortChildrenInPlace(Graph& graph, NodeID parentUID, const LayoutOptions& options)
{
    const Node* parent = graph.nodePointer(parentUID);
    if (!parent)
        return;
    QList<Node> children = graph.nodes(parent->childrenUIDs);
    childplacement::sortByPosition(children, options);
    QList<NodeID> sorted;
    sorted.reserve(children.size());
    for (const Node& child : std::as_const(children))
        sorted.append(child.uid);
    graph.nodeBin().find(parentUID)->childrenUIDs = sorted;
}

}

std::optional<NodeID> KLDocument::insertImportedNode(
    const Node& record, std::optional<NodeID> parentUID, qsizetype& tree, ImportedForest& forest)
{
    Graph& graph = m_project.graph;
    std::optional<Node> created;
    if (!parentUID) {
        warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("createRootNode(title:center:notify:)"));
        created = m_project.createRootNode(record.title, forest.places);
        const LayoutOptions options = effectiveLayoutOptions(*created);
        tree = forest.trees.size();
        forest.trees.append({ options, layouter(options, false)->newChildRules() });
    } else {
        warnIfOutsideEditingSession(
            __FILE__, __LINE__, QStringLiteral("createChildNode(parent:title:center:autolayoutTree:notify:)"));
        created = m_project.appendChildNode(*parentUID, record.title, QPointF(0, 0), forest.ranks);
        if (!created)
            return std::nullopt;
        const Node& parent = *graph.nodePointer(*parentUID);
        const Node* grandparent = parent.parentUID ? graph.nodePointer(*parent.parentUID) : nullptr;
        const treelayout::NewChildSiblings& siblings = forest.parents[*parentUID];
        Q_ASSERT(siblings.ordered());
        created->center = treelayout::positionForNewChild(
            parent, grandparent, created->size, siblings, forest.trees.at(tree).rules);
        childplacement::setAffinities(*created, parent.center);
    }
    // The creation operations have fitted the node to its title already, and a note changes no
    // size: measuring again would only double the cost of a large import.
    Node node = *created;
    node.note = record.note;
    const QList<Node> stored = updateNodes({ node }, ProjectUpdateOperation::nodeResize, false);
    if (stored.isEmpty())
        return std::nullopt;
    const Node& result = stored.constFirst();
    forest.places.take(result.center);

    if (parentUID)
        forest.parents[*parentUID].add(result, forest.trees.at(tree).rules.axes);
    return result.uid;
}

void KLDocument::finishImportedParent(NodeID parentUID, qsizetype tree, ImportedForest& forest)
{
    // A manual tree keeps each parent's children in their order on the cross axis. Sorting once
    // when the last child is in gives the order that sorting after each one does: a stable sort of
    // the children in the order they came, as no child moves meanwhile.
    const LayoutOptions& options = forest.trees.at(tree).options;
    if (options.isManual)
        sortChildrenInPlace(m_project.graph, parentUID, options);
    forest.parents.remove(parentUID);
}

std::optional<Node> KLDocument::insertImportedSubtree(
    qsizetype record, std::optional<NodeID> parentUID, ImportedForest& forest)
{
    // Depth first with a stack of its own, children in forest order, so no depth of outline can
    // exhaust the call stack. A record whose node is not created hands its children on as roots.
    // Each tree's root is handed down with its rules, and a parent is finished once its last
    // child's subtree is in.
    struct Pending {
        qsizetype record; // -1: the parent's children are all in
        std::optional<NodeID> parentUID;
        qsizetype tree;
    };
    QList<Pending> pending { { record, parentUID, -1 } };
    std::optional<NodeID> top;
    bool isTop = true;
    while (!pending.isEmpty()) {
        const Pending next = pending.takeLast();
        if (next.record < 0) {
            finishImportedParent(*next.parentUID, next.tree, forest);
            continue;
        }
        if (forest.inserted.at(next.record)) {
            isTop = false;
            continue;
        }
        forest.inserted[next.record] = true;
        qsizetype tree = next.tree;
        const std::optional<NodeID> created
            = insertImportedNode(forest.records.at(next.record), next.parentUID, tree, forest);
        if (isTop)
            top = created;
        isTop = false;
        const QList<qsizetype>& children = forest.children(next.record);
        if (created && !children.isEmpty())
            pending.append({ -1, created, tree });
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.append({ *child, created, created ? tree : -1 });
    }
    return top ? m_project.graph.node(*top) : std::nullopt;
}

QList<Node> KLDocument::insertImportedNodeTrees(const QList<Node>& nodes, QPointF location)
{
    return m_project.graph.nodes(insertImportedForest(nodes, location));
}

QList<NodeID> KLDocument::insertImportedForest(const QList<Node>& nodes, QPointF location)
{
    ImportedForest forest(nodes, m_project.graph);

    QList<Node> roots;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).parentUID)
            continue;
        if (std::optional<Node> root = insertImportedSubtree(i, std::nullopt, forest))
            roots.append(*root);
    }

    // Every tree is laid out with the base options, forced; a manual base lays out horizontally.
    // The layout's centres are kept and each tree's box is taken from them, so that every node is
    // written once, with its place in the grid. The result lists each tree's root, then the tree
    // in the layout's order.
    Graph& graph = m_project.graph;
    struct Placed {
        NodeID uid;
        QPointF center;
    };
    QList<QList<Placed>> trees;
    QList<QRectF> boxes;
    trees.reserve(roots.size());
    boxes.reserve(roots.size());
    QList<NodeID> order;
    for (const Node& root : std::as_const(roots)) {
        LayoutOptions options = m_project.baseLayoutOptions;
        if (options.isManual)
            options.layoutType = LayoutOptions::LayoutType::horizontal;
        const LaidOutTree laidOut = makeLayouter(options, graph, true)->layoutTreePlacements(root);
        QList<Placed> tree;
        tree.reserve(laidOut.size());
        NodeFrameBox box;
        order.append(root.uid);
        for (qsizetype i = 0; i < laidOut.size(); ++i) {
            const LaidOutTree::Placement& placement = laidOut.at(i);
            box.add(placement.center(), placement.record()->size);
            tree.append({ placement.uid(), placement.center() });
            order.append(placement.uid());
        }
        trees.append(tree);
        boxes.append(box.box());
    }

    // A grid of 2 columns below 6 trees, else 3; each cell as large as its tree's bounding box,
    // columns and rows as wide and high as their largest box plus the gap.
    constexpr double gap = 100.0;
    const qsizetype count = roots.size();
    const qsizetype columns = count < 6 ? 2 : 3;
    const qsizetype rows = (count + columns - 1) / columns;
    QList<double> columnWidths(columns, 0.0);
    QList<double> rowHeights(rows, 0.0);
    for (qsizetype k = 0; k < count; ++k) {
        columnWidths[k % columns] = std::max(columnWidths[k % columns], boxes.at(k).width() + gap);
        rowHeights[k / columns] = std::max(rowHeights[k / columns], boxes.at(k).height() + gap);
    }
    // Left edges of the columns and tops of the rows; the last entry is the grid's whole size.
    QList<double> columnLefts { 0.0 };
    for (const double width : std::as_const(columnWidths))
        columnLefts.append(columnLefts.constLast() + width);
    QList<double> rowTops { 0.0 };
    for (const double height : std::as_const(rowHeights))
        rowTops.append(rowTops.constLast() + height);
    const double totalWidth = columnLefts.constLast();
    const double totalHeight = rowTops.constLast();

    // Each tree moves its root to the centre of its cell, then the grid moves to centre on the
    // location; the trees are disjoint, so each node is written once.
    const QPointF centring = location - QPointF(totalWidth / 2, totalHeight / 2);
    QList<Graph::NodeMove> moves;
    moves.reserve(order.size());
    for (qsizetype k = 0; k < count; ++k) {
        const QList<Placed>& tree = trees.at(k);
        if (tree.isEmpty())
            continue;
        const QPointF cellCenter(columnLefts.at(k % columns) + boxes.at(k).width() / 2,
            rowTops.at(k / columns) + boxes.at(k).height() / 2);
        const QPointF toCell = cellCenter - tree.constFirst().center;
        for (const Placed& placed : tree) {
            QPointF center = placed.center;
            center += toCell;
            center += centring;
            moves.append({ placed.uid, center });
        }
    }
    // The layouts' kept table shares every bucket of the store, which every move writes to.
    treelayout::releaseKeptStore();
    graph.moveNodes(moves);

    QList<NodeID> inserted;
    QSet<NodeID> seen;
    for (const NodeID uid : std::as_const(order)) {
        if (!seen.contains(uid)) {
            seen.insert(uid);
            inserted.append(uid);
        }
    }
    return inserted;
}

}
