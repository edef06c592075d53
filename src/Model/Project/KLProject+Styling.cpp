/*
 * Works out the look of nodes from the project style: the style and shape of their level, the
 * palette colour of their place among siblings, and what they take from their parent.
 * levelStyledNode picks style and shape and passes them to styledNode, which lets sub nodes follow
 * their parent; apply goes through themedNodeIn and then spreads main colours in a second pass.
 * Except for apply, the KLProject methods here return changed copies, and the caller has to store
 * them. SiblingRanks can be passed along to save repeated counting, and holds good only while
 * child lists change through its append.
 */
#include "Model/Project/KLProject+Styling.h"

#include "Model/Foundation/TextMeasuring.h"
#include "Model/Project/KLProject.h"

#include <QHash>
#include <algorithm>

namespace kiteline {

namespace {

// The first position of `uid` in the ascending copy of `siblings`: the number of smaller ids.
std::optional<qsizetype> rankAmongSiblings(const QList<NodeID>& siblings, NodeID uid)
{
    // One pass without sorting. Among 12, 7 and 30, the id 12 has one smaller sibling and so rank
    // 1, wherever it stands in the list.
    qsizetype smaller = 0;
    bool found = false;
    for (NodeID sibling : siblings) {
        if (sibling < uid)
            ++smaller;
        else if (sibling == uid)
            found = true;
    }
    if (!found)
        return std::nullopt;
    return smaller;
}

// Empty only for an empty palette. Otherwise the index is valid: the rank by id, not by the order
// of display, so reordering children leaves their colours alone.
std::optional<qsizetype> paletteIndexIn(
    const Graph& graph, const ProjectStyle::Values& values, const Node& node, SiblingRanks* ranks)
{
    if (values.palette.isEmpty())
        return std::nullopt;
    const Node* parent = node.parentUID ? graph.nodePointer(*node.parentUID) : nullptr;
    // A node without a parent in the graph, or one its parent does not list, takes the first
    // entry.
    if (!parent)
        return 0;
    const std::optional<qsizetype> rank
        = ranks ? ranks->rank(*parent, node.uid) : rankAmongSiblings(parent->childrenUIDs, node.uid);
    if (!rank)
        return 0;
    // Wraps round when siblings outnumber entries: rank 7 in a palette of 5 gives entry 2. The
    // size cannot be zero after the check at the top.
    return *rank % values.palette.size();
}

// Shared by themedNode and apply: the colours a theme gives a main or sub node.
Node themedNodeIn(const Graph& graph, const ProjectStyle::Values& values, const Node& node, const NodeStyle& style,
    std::optional<NodeShape> shape, SiblingRanks* ranks)
{
    Node result = node;
    // Without a given shape the node keeps its own.
    result.shape = shape.value_or(node.shape);
    result.style = style;
    const NodeType type = graph.nodeType(node);
    if (type == NodeType::root)
        return result;
    // An empty palette keeps the level style's colours.
    if (const auto index = paletteIndexIn(graph, values, node, ranks)) {
        const PaletteEntry& entry = values.palette[*index];
        result.style.borderColor = entry.strokeColor;
        result.style.branchColor = entry.strokeColor;
        // The palette's fill is for main nodes under a theme with dynamic colours; sub nodes keep
        // the fill of the given style.
        result.style.fillColor
            = values.dynamicMainNodeColors && type == NodeType::main ? entry.fillColor : style.fillColor;
    }
    return result;
}

}

std::optional<qsizetype> SiblingRanks::rank(const Node& parent, NodeID uid)
{
    // Short lists are counted directly and never cached. From 16 children on, one sort serves all
    // later questions about that parent.
    if (parent.childrenUIDs.size() < 16)
        return rankAmongSiblings(parent.childrenUIDs, uid);
    auto it = m_sorted.find(parent.uid);
    // The sorted copy is made once per parent id and not compared with the child list again. A
    // link changed without append would give stale ranks.
    if (it == m_sorted.end()) {
        QList<NodeID> sorted = parent.childrenUIDs;
        std::sort(sorted.begin(), sorted.end());
        it = m_sorted.insert(parent.uid, sorted);
    }
    const QList<NodeID>& sorted = it.value();
    const auto position = std::lower_bound(sorted.begin(), sorted.end(), uid);
    // For a missing id lower_bound gives the end or the next larger id, so the value must be
    // compared. With duplicates it gives the first, which matches the count of smaller ids.
    if (position == sorted.end() || *position != uid)
        return std::nullopt;
    return position - sorted.begin();
}

void SiblingRanks::append(NodeID parent, NodeID uid)
{
    const auto it = m_sorted.find(parent);
    // Nothing to update: if this parent is sorted later, its child list is read then, with the new
    // id in it.
    if (it == m_sorted.end())
        return;
    QList<NodeID>& sorted = it.value();
    // Inserting at the upper bound keeps the list ascending, as the binary search in rank
    // requires.
    sorted.insert(std::upper_bound(sorted.cbegin(), sorted.cend(), uid) - sorted.cbegin(), uid);
}

NodeStyle KLProject::levelStyle(NodeType level) const
{
    switch (level) {
    case NodeType::root:
        return projectStyle.current.rootNodeStyle;
    case NodeType::main:
        return projectStyle.current.mainNodeStyle;
    // Sub leaves the switch for the return below, so a value outside the three levels would get
    // the sub style too.
    case NodeType::sub:
        break;
    }
    return projectStyle.current.subNodeStyle;
}

NodeShape KLProject::levelShape(NodeType level) const
{
    switch (level) {
    case NodeType::root:
        return projectStyle.current.rootNodeShape;
    case NodeType::main:
        return projectStyle.current.mainNodeShape;
    case NodeType::sub:
        break;
    }
    return projectStyle.current.subNodeShape;
}

std::optional<qsizetype> KLProject::paletteIndex(const Node& node) const
{
    return paletteIndexIn(graph, projectStyle.current, node, nullptr);
}

// A root takes the given style as it is. A main node gets palette colours and the root's branch
// width, and a sub node copies its parent's colours as they are stored in the graph at the time of
// the call.
Node KLProject::styledNode(
    const Node& node, const NodeStyle& style, std::optional<NodeShape> shape, SiblingRanks* ranks) const
{
    Node result = node;
    result.shape = shape.value_or(node.shape);
    result.style = style;
    const NodeType type = graph.nodeType(node);
    if (type == NodeType::root)
        return result;

    const ProjectStyle::Values& values = projectStyle.current;
    const Node* parent = node.parentUID ? graph.nodePointer(*node.parentUID) : nullptr;
    if (type == NodeType::main) {
        if (const auto index = paletteIndexIn(graph, values, node, ranks)) {
            const PaletteEntry& entry = values.palette[*index];
            result.style.borderColor = entry.strokeColor;
            result.style.branchColor = entry.strokeColor;
            result.style.fillColor = values.dynamicMainNodeColors ? entry.fillColor : style.fillColor;
        }
        // The branches leaving a root all take the root's branch width.
        if (parent)
            result.style.branchWidth = parent->style.branchWidth;
    } else if (parent) {
        // The parent's border colour serves for both border and branch, so the parent's own branch
        // colour plays no part.
        result.style.borderColor = parent->style.borderColor;
        result.style.branchColor = parent->style.borderColor;
        result.style.fillColor = parent->style.fillColor;
    } else if (!values.palette.isEmpty()) {
        result.style.borderColor = values.palette.first().strokeColor;
        result.style.branchColor = values.palette.first().strokeColor;
    }
    return result;
}

// Unlike styledNode, this colours a sub node from the palette by its own rank, not from its
// parent.
Node KLProject::themedNode(const Node& node, const NodeStyle& style, std::optional<NodeShape> shape) const
{
    return themedNodeIn(graph, projectStyle.current, node, style, shape, nullptr);
}

Node KLProject::levelStyledNode(const Node& node, SiblingRanks* ranks) const
{
    const NodeType level = graph.nodeType(node);
    const Node* parent = node.parentUID ? graph.nodePointer(*node.parentUID) : nullptr;
    // A parent that passes on its shape wins over the level's shape.
    const NodeShape shape = parent && parent->childrenShouldInheritShape ? parent->shape : levelShape(level);
    return styledNode(node, levelStyle(level), shape, ranks);
}

// The graph is not touched, so each node is styled against the stored parents, not against results
// earlier in the list.
QList<Node> KLProject::resetNodeStyle(const QList<Node>& nodes) const
{
    // Many children of one parent are ranked by one sort, not by counting once per child.
    SiblingRanks ranks;
    QList<Node> result;
    result.reserve(nodes.size());
    for (const Node& node : nodes)
        result.append(levelStyledNode(node, &ranks));
    return result;
}

void KLProject::apply(const ProjectStyle& style, bool applyShapes, bool applyBorders, bool autosizeNodes)
{
    // Set before the early return, so an empty project takes the theme too, and before the loop,
    // since levelStyle and levelShape read it.
    projectStyle = style;
    if (graph.nodeBin().isEmpty())
        return;

    const ProjectStyle::Values& values = projectStyle.current;
    // Every node is themed against the graph as it was when the theme arrived; links do not change.
    const Graph original = graph;
    SiblingRanks ranks;
    Graph::NodeBin& bin = graph.nodeBin();
    for (auto it = bin.begin(); it != bin.end(); ++it) {
        // The copy was taken just before and the loop adds or removes no nodes, so the key is
        // always found.
        const Node& node = *original.nodePointer(it.key());
        const NodeType level = original.nodeType(node);
        const NodeStyle& levelStyle = this->levelStyle(level);
        NodeStyle themed = levelStyle;
        // With borders left out, widths and line styles stay the node's own; colours still come
        // from the theme.
        if (!applyBorders) {
            themed.borderWidth = node.style.borderWidth;
            themed.borderStyle = node.style.borderStyle;
            themed.branchStyle = node.style.branchStyle;
            themed.branchWidth = node.style.branchWidth;
        }
        themed.userOverrides = node.style.userOverrides;
        // A size the user chose survives the theme: with a theme font of 14 points and an override
        // at 20, the node gets the theme's font at 20.
        themed.font = node.style.userOverrides.contains(NodeStyle::UserOverride::fontSize)
            ? levelStyle.font.withSize(node.style.font.pointSize)
            : levelStyle.font;
        const std::optional<NodeShape> shape = applyShapes ? std::optional(levelShape(level)) : std::nullopt;
        it.value() = themedNodeIn(original, values, node, themed, shape, &ranks);
    }

    // Main-branch colours: every tree below a main node takes the main node's colours.
    QList<NodeID> rootUIDs;
    for (auto it = bin.cbegin(); it != bin.cend(); ++it)
        if (!it.value().parentUID)
            rootUIDs.append(it.key());
    for (NodeID rootUID : std::as_const(rootUIDs)) {
        // A copy of the child ids, so writing to nodes in the loop cannot disturb the iteration.
        const QList<NodeID> mainUIDs = bin.value(rootUID).childrenUIDs;
        for (NodeID mainUID : mainUIDs) {
            auto mainIt = bin.find(mainUID);
            // A child id that names no node is passed over.
            if (mainIt == bin.end())
                continue;
            mainIt.value().style.branchColor = mainIt.value().style.borderColor;
            const Color borderColor = mainIt.value().style.borderColor;
            const Color fillColor = mainIt.value().style.fillColor;
            // The first pass coloured sub nodes by their own rank, so the second child of a main
            // node may hold entry 1 while the main node has entry 0. Here the whole branch takes
            // the main node's colours. Nodes not reached from a root keep those of the first pass.
            for (const Node& member : graph.subtree(mainIt.value())) {
                auto memberIt = bin.find(member.uid);
                if (memberIt == bin.end())
                    continue;
                memberIt.value().style.borderColor = borderColor;
                memberIt.value().style.branchColor = borderColor;
                memberIt.value().style.fillColor = fillColor;
            }
        }
    }

    // Comes last, when fonts, borders and shapes are final.
    if (autosizeNodes)
        for (auto it = bin.begin(); it != bin.end(); ++it)
            it.value() = autosize(it.value());
}

}
