#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Model/Graph/GraphCollisionResolver.h"
#include "Model/Layout/GraphLayouterFactory.h"

#include <QSet>
#include <algorithm>
#include <bit>

namespace kiteline {

namespace {

using Direction = LayoutOptions::LayoutDirection;

// The graph's root of the tree that holds `node`, or none when the node is not stored: a layouter
// handed a record the graph lacks would write it back into the graph.
std::optional<Node> storedRoot(const Graph& graph, const Node& node)
{
    if (!graph.nodePointer(node.uid))
        return std::nullopt;
    return graph.rootNode(node);
}

// The root of every tree, as the graph holds them.
QList<Node> treeRoots(const Graph& graph)
{
    QList<Node> roots;
    for (const Node& node : graph.nodeBin()) {
        if (!node.parentUID)
            roots.append(node);
    }
    return roots;
}

bool sameBits(QPointF a, QPointF b)
{
    return std::bit_cast<quint64>(a.x()) == std::bit_cast<quint64>(b.x())
        && std::bit_cast<quint64>(a.y()) == std::bit_cast<quint64>(b.y());
}

void writeMoves(KLDocument& document, const QList<Node>& nodes)
{
    document.updateNodes(nodes, ProjectUpdateOperation::nodeMove, false);
}

// Lower-cased title in composed form as scalar values: equal keys are canonically equivalent.
QList<uint> titleKey(const QString& title)
{
    return title.toLower().normalized(QString::NormalizationForm_C).toUcs4();
}

}

std::unique_ptr<GraphLayouter> KLDocument::layouter(const LayoutOptions& options, bool forceLayout) const
{
    return makeLayouter(options, m_project.graph, forceLayout);
}

LayoutOptions KLDocument::effectiveLayoutOptions(const Node& root) const
{
    return root.layoutOptions.value_or(m_project.baseLayoutOptions);
}

void KLDocument::autolayoutWholeNodeTree(const Node& node, bool forceLayout)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("autolayoutWholeNodeTree(_:forceLayout:)"));
    const std::optional<Node> root = storedRoot(m_project.graph, node);
    if (!root)
        return;
    const auto treeLayouter = layouter(effectiveLayoutOptions(*root), forceLayout);
    // Only what moves is written: storing the other records back would change nothing.
    treeLayouter->layoutTreePlacements(*root).writeTo(m_project.graph);
}

void KLDocument::autoLayoutWholeNodeTrees(const QList<Node>& nodes, bool forceLayout)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("autoLayoutWholeNodeTrees(_:forceLayout:)"));
    // All roots are found before the first tree moves; each tree once, in order of first appearance.
    QList<Node> roots;
    QSet<NodeID> seen;
    for (const Node& node : nodes) {
        const std::optional<Node> root = storedRoot(m_project.graph, node);
        if (!root || seen.contains(root->uid))
            continue;
        seen.insert(root->uid);
        roots.append(*root);
    }
    for (const Node& root : roots)
        autolayoutWholeNodeTree(root, forceLayout);
}

void KLDocument::autolayoutSelectedNodes(bool forceLayout)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("autolayoutSelectedNodes(forceLayout:)"));
    const KLProject& project = m_project;
    autoLayoutWholeNodeTrees(project.graph.nodes(project.selectedNodeUIDs), forceLayout);
}

void KLDocument::autoLayoutGraph(bool forceLayout)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("autoLayoutGraph(forceLayout:)"));
    autoLayoutWholeNodeTrees(treeRoots(m_project.graph), forceLayout);
}

void KLDocument::autolayoutPartialNodeTreeStartingAt(const Node& start, bool forceLayout)
{
    warnIfOutsideEditingSession(
        __FILE__, __LINE__, QStringLiteral("autolayoutPartialNodeTreeStartingAt(_:forceLayout:)"));
    if (!start.parentUID) {
        autolayoutWholeNodeTree(start, forceLayout);
        return;
    }
    const Graph& graph = m_project.graph;
    const Node* current = graph.nodePointer(start.uid);
    if (!current)
        return;
    const Node startRecord = *current;
    LayoutOptions options = effectiveLayoutOptions(graph.rootNode(start));
    // The subtree grows away from the parent, whatever the tree's own direction.
    if (const std::optional<Node> parent = graph.parent(start)) {
        const bool horizontal = options.layoutType == LayoutOptions::LayoutType::horizontal;
        const double parentCoordinate = horizontal ? parent->center.x() : parent->center.y();
        const double startCoordinate = horizontal ? start.center.x() : start.center.y();
        options.layoutDirection = parentCoordinate > startCoordinate ? Direction::descending : Direction::ascending;
    }
    const auto treeLayouter = layouter(options, forceLayout);
    const LaidOutTree laidOut = treeLayouter->layoutTreePlacements(startRecord);
    // The whole subtree moves back by the start's displacement, so that the start keeps its place.
    const std::optional<QPointF> placed = laidOut.centerOf(start.uid);
    laidOut.writeTo(m_project.graph, placed ? *placed - start.center : QPointF());
}

void KLDocument::balanceAllNodes()
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("balanceAllNodes()"));
    const QList<Node> roots = treeRoots(m_project.graph);
    for (const Node& candidate : roots) {
        const std::optional<Node> root = storedRoot(m_project.graph, candidate);
        if (!root || root->layoutOptions)
            continue;
        // The base direction is not looked at: every tree on the base options is balanced.
        const auto treeLayouter = layouter(m_project.baseLayoutOptions, false);
        writeMoves(*this, treeLayouter->balanceChildren(*root));
    }
}

void KLDocument::balanceSelectedNode()
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("balanceSelectedNode()"));
    const QList<Node> selected = m_project.graph.nodes(m_project.selectedNodeUIDs);
    for (const Node& node : selected) {
        const std::optional<Node> root = storedRoot(m_project.graph, node);
        if (!root)
            continue;
        const LayoutOptions options = effectiveLayoutOptions(*root);
        if (!options.isManual && options.layoutDirection != Direction::balanced)
            continue;
        const auto treeLayouter = layouter(options, false);
        writeMoves(*this, treeLayouter->balanceChildren(*root));
    }
}

void KLDocument::sortChildren(const QList<Node>& nodes, bool sortOrder)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("sortChildren(of:sortOrder:)"));
    for (const Node& node : nodes) {
        const Graph& graph = m_project.graph;
        const Node* current = graph.nodePointer(node.uid);
        if (!current)
            continue;
        QList<Node> children = graph.nodes(node.childrenUIDs);
        sortNodes(children, sortOrder);
        Node parent = *current;
        parent.childrenUIDs.clear();
        parent.childrenUIDs.reserve(children.size());
        for (const Node& child : children)
            parent.childrenUIDs.append(child.uid);
        writeMoves(*this, { parent });
    }
}

void KLDocument::sortNodes(QList<Node>& nodes, bool sortOrder)
{
    if (sortOrder) {
        std::stable_sort(nodes.begin(), nodes.end(),
            [](const Node& a, const Node& b) { return a.createdTimestamp < b.createdTimestamp; });
        return;
    }
    // Each title is folded and composed once, not at every comparison.
    struct Keyed {
        QList<uint> title;
        Node node;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(nodes.size()));
    for (const Node& node : nodes)
        keyed.push_back({ titleKey(node.title), node });
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
        if (a.title == b.title)
            return a.node.createdTimestamp < b.node.createdTimestamp;
        return std::lexicographical_compare(a.title.cbegin(), a.title.cend(), b.title.cbegin(), b.title.cend());
    });
    for (qsizetype i = 0; i < nodes.size(); ++i)
        nodes[i] = keyed[size_t(i)].node;
}

void KLDocument::resolveCollisions()
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("resolveCollisions()"));
    if (!Settings::standard().boolValue(settingsKey::isCollisionDetectionEnabled))
        return;
    const QList<Node> given = m_project.graph.allNodes();
    const QList<Node> resolved = GraphCollisionResolver().resolve(given);
    // The resolver hands back every given node, in the given order, moved or not, and changes only
    // centres; the unmoved ones would be written back as they are, so only the moved ones are.
    Q_ASSERT(resolved.size() == given.size());
    QList<Node> moved;
    for (qsizetype i = 0; i < resolved.size() && i < given.size(); ++i) {
        if (!sameBits(given[i].center, resolved[i].center))
            moved.append(resolved[i]);
    }
    writeMoves(*this, moved);
}

}
