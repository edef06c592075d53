#include "KLDocument/KLDocument.h"
#include "Model/Layout/GraphLayouterFactory.h"

#include <QHash>

#include <algorithm>

namespace kiteline {

// The children of every record of an imported forest, found once: for each record, the records
// its childrenUIDs name, in forest order, each record at most once.
class KLDocument::ImportedForest {
public:
    explicit ImportedForest(const QList<Node>& records)
        : records(records)
        , inserted(records.size(), false)
    {
        QHash<NodeID, QList<qsizetype>> indicesOfUid;
        indicesOfUid.reserve(records.size());
        for (qsizetype i = 0; i < records.size(); ++i)
            indicesOfUid[records.at(i).uid].append(i);
        m_children.resize(records.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            QList<qsizetype>& children = m_children[i];
            for (const NodeID uid : records.at(i).childrenUIDs) {
                const auto found = indicesOfUid.constFind(uid);
                if (found != indicesOfUid.cend())
                    children.append(found.value());
            }
            std::sort(children.begin(), children.end());
            children.erase(std::unique(children.begin(), children.end()), children.end());
        }
    }

    const QList<qsizetype>& children(qsizetype record) const { return m_children.at(record); }

    const QList<Node>& records;
    // A record listed by two parents, or in a cycle, is inserted the first time it is reached.
    QList<bool> inserted;

private:
    QList<QList<qsizetype>> m_children;
};

std::optional<NodeID> KLDocument::insertImportedNode(const Node& record, std::optional<NodeID> parentUID)
{
    std::optional<Node> created;
    if (parentUID) {
        const std::optional<Node> parent = m_project.graph.node(*parentUID);
        if (!parent)
            return std::nullopt;
        created = createChildNode(*parent, record.title, std::nullopt, false, false);
    } else {
        created = createRootNode(record.title, QPointF(0, 0), false);
    }
    if (!created)
        return std::nullopt;
    // The creation operations have fitted the node to its title already, and a note changes no
    // size: measuring again would only double the cost of a large import.
    Node node = *created;
    node.note = record.note;
    const QList<Node> stored = updateNodes({ node }, ProjectUpdateOperation::nodeResize, false);
    if (stored.isEmpty())
        return std::nullopt;
    return stored.constFirst().uid;
}

std::optional<Node> KLDocument::insertImportedSubtree(
    qsizetype record, std::optional<NodeID> parentUID, ImportedForest& forest)
{
    // Depth first with a stack of its own, children in forest order, so no depth of outline can
    // exhaust the call stack. A record whose node is not created hands its children on as roots.
    struct Pending {
        qsizetype record;
        std::optional<NodeID> parentUID;
    };
    QList<Pending> pending { { record, parentUID } };
    std::optional<NodeID> top;
    bool isTop = true;
    while (!pending.isEmpty()) {
        const Pending next = pending.takeLast();
        if (forest.inserted.at(next.record)) {
            isTop = false;
            continue;
        }
        forest.inserted[next.record] = true;
        const std::optional<NodeID> created = insertImportedNode(forest.records.at(next.record), next.parentUID);
        if (isTop)
            top = created;
        isTop = false;
        const QList<qsizetype>& children = forest.children(next.record);
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.append({ *child, created });
    }
    return top ? m_project.graph.node(*top) : std::nullopt;
}

QList<Node> KLDocument::insertImportedNodeTrees(const QList<Node>& nodes, QPointF location)
{
    ImportedForest forest(nodes);

    QList<Node> roots;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).parentUID)
            continue;
        if (std::optional<Node> root = insertImportedSubtree(i, std::nullopt, forest))
            roots.append(*root);
    }

    // Every tree is laid out with the base options, forced; a manual base lays out horizontally.
    QList<Node> result;
    for (const Node& root : std::as_const(roots)) {
        LayoutOptions options = m_project.baseLayoutOptions;
        if (options.isManual)
            options.layoutType = LayoutOptions::LayoutType::horizontal;
        const auto treeLayouter = makeLayouter(options, m_project.graph, true);
        const QList<Node> moved
            = updateNodes(treeLayouter->layoutTree(root), ProjectUpdateOperation::nodeMove, false);
        result.append(root);
        result.append(moved);
    }

    // A grid of 2 columns below 6 trees, else 3; each cell as large as its tree's bounding box,
    // columns and rows as wide and high as their largest box plus the gap.
    constexpr double gap = 100.0;
    const qsizetype count = roots.size();
    const qsizetype columns = count < 6 ? 2 : 3;
    const qsizetype rows = (count + columns - 1) / columns;
    QList<QList<Node>> trees;
    QList<QRectF> boxes;
    trees.reserve(count);
    boxes.reserve(count);
    for (const Node& root : std::as_const(roots)) {
        const Node current = m_project.graph.node(root.uid).value_or(root);
        trees.append(m_project.graph.subtree(current));
        boxes.append(m_project.graph.boundingBox(trees.constLast()));
    }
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
    // location; the trees are disjoint, so each is walked once and written once.
    const QPointF centring = location - QPointF(totalWidth / 2, totalHeight / 2);
    for (qsizetype k = 0; k < count; ++k) {
        QList<Node>& tree = trees[k];
        if (tree.isEmpty())
            continue;
        const QPointF cellCenter(columnLefts.at(k % columns) + boxes.at(k).width() / 2,
            rowTops.at(k / columns) + boxes.at(k).height() / 2);
        const QPointF toCell = cellCenter - tree.constFirst().center;
        for (Node& node : tree) {
            node.center += toCell;
            node.center += centring;
        }
        updateNodes(tree, ProjectUpdateOperation::nodeMove, false);
    }

    QList<NodeID> inserted;
    for (const Node& node : uniqued(result))
        inserted.append(node.uid);
    return m_project.graph.nodes(inserted);
}

}
