/*
 * Creates nodes and works them into the graph: free-standing roots, children, and parents slipped
 * in above an existing node. The creators first store or link a record, then settle its style and
 * size, store it again and hand back the graph's own copy. That order matters because
 * levelStyledNode looks up the parent in the graph, so a link that is not stored yet would not
 * count. The two child creators differ in how they link, and share finishedChild for what follows.
 */
#include "Model/Project/KLProject.h"

#include "Model/Foundation/TextMeasuring.h"
#include "Model/Project/FreeRootPlaces.h"
#include "Model/Project/KLProject+Styling.h"

#include <cmath>

namespace kiteline {

namespace {

// The centres in the range are all marked as taken before a place is asked for, so the answer
// takes the whole range into account. centerOf reads the centre out of whatever the range holds.
template <typename Range, typename CenterOf>
QPointF freeCenterAmong(const Range& nodes, CenterOf centerOf, QPointF center, QSizeF size)
{
    FreeRootPlaces places(center, size);
    for (const auto& node : nodes)
        places.take(centerOf(node));
    return places.next();
}

// Below a root comes a main node; below a main or a sub node comes a sub node, however deep.
NodeStyle childLevelStyle(const KLProject& project, NodeType parentLevel)
{
    return project.levelStyle(parentLevel == NodeType::root ? NodeType::main : NodeType::sub);
}

// The new child `created` of `parent` (the parent's record, whichever list of children it holds)
// styled for its level and its parent, fitted to its title and stored.
Node finishedChild(KLProject& project, const Node& parent, NodeType parentLevel, const Node& created, SiblingRanks* ranks)
{
    Graph& graph = project.graph;
    const bool isMain = parentLevel == NodeType::root;
    // The stored record is styled, because it carries the parent link that palette colour and
    // branch width depend on.
    Node child = project.levelStyledNode(graph.node(created.uid).value_or(created), ranks);

    const NodeStyle parentLevelStyle = project.levelStyle(parentLevel);
    NodeStyle& style = child.style;
    // Only a parent that departs from its own level's style hands its border style on; otherwise
    // the child keeps what its level gave it. The branch style follows the same rule.
    if (parent.style.borderStyle != parentLevelStyle.borderStyle)
        style.borderStyle = parent.style.borderStyle;
    if (parent.style.branchStyle != parentLevelStyle.branchStyle)
        style.branchStyle = parent.style.branchStyle;
    // A main node keeps the palette colours it just received.
    if (!isMain) {
        style.borderColor = parent.style.borderColor;
        style.branchColor = parent.style.branchColor;
    }
    // Widths are measured against the root style under a root; the main style is the reference
    // also below sub nodes.
    const NodeStyle widthReference = project.levelStyle(isMain ? NodeType::root : NodeType::main);
    // With a reference width of 2, a parent at 3 gives the child 3, while a parent at 2 leaves the
    // child at the width it already has.
    if (parent.style.borderWidth != widthReference.borderWidth)
        style.borderWidth = parent.style.borderWidth;
    if (parent.style.branchWidth != widthReference.branchWidth)
        style.branchWidth = parent.style.branchWidth;
    if (parent.childrenShouldInheritShape)
        child.shape = parent.shape;
    child.childrenShouldInheritShape = parent.childrenShouldInheritShape;

    // Fitted only once style and shape are settled, then stored, so the graph never keeps a size
    // from before the restyling.
    child = autosize(child);
    graph.updateNodes({ child });
    return graph.node(child.uid).value_or(child);
}

}

QPointF KLProject::freeCenter(const QList<Node>& among, QPointF center, QSizeF size)
{
    return freeCenterAmong(
        among, [](const Node& node) { return node.center; }, center, size);
}

// Every node in the graph counts as taken, not just the roots.
Node KLProject::createRootNode(const QString& title, QPointF center)
{
    FreeRootPlaces places(center, rootNodeSize);
    for (const Node& node : graph.nodeBin())
        places.take(node.center);
    return createRootNode(title, places);
}

Node KLProject::createRootNode(const QString& title, FreeRootPlaces& places)
{
    const NodeStyle style = levelStyle(NodeType::root);
    Node node(title, style, places.next(), rootNodeSize);
    graph.updateNodes({ node });
    // Shape, branch colour and size change only the local copy; the second updateNodes brings them
    // into the graph.
    node.shape = levelShape(NodeType::root);
    node.style.branchColor = node.style.borderColor;
    node = autosize(node);
    graph.updateNodes({ node });
    return graph.node(node.uid).value_or(node);
}

Node KLProject::createChildNode(const Node& parent, const QString& title, QPointF center)
{
    // The level is read before the child is linked. The parent's style later comes from the
    // argument, not from a fresh lookup.
    const NodeType parentLevel = graph.nodeType(parent);
    const Node created = graph.createNode(parent, title, childLevelStyle(*this, parentLevel), center, childNodeSize);
    return finishedChild(*this, parent, parentLevel, created, nullptr);
}

std::optional<Node> KLProject::appendChildNode(
    NodeID parentUID, const QString& title, QPointF center, SiblingRanks& ranks)
{
    const Node* parent = graph.nodePointer(parentUID);
    if (!parent)
        return std::nullopt;
    const NodeType parentLevel = graph.nodeType(*parent);
    const std::optional<Node> created
        = graph.appendNewChild(parentUID, title, childLevelStyle(*this, parentLevel), center, childNodeSize);
    if (!created)
        return std::nullopt;
    // Must come before the styling: a list already sorted for this parent would otherwise lack the
    // new id, and the child would get palette entry 0. As the 17th child with the highest id it
    // has rank 16, which in a palette of 6 is entry 4.
    ranks.append(parentUID, created->uid);
    // The parent's record as stored now: only its list of children has changed, which the style does not read.
    return finishedChild(*this, *graph.nodePointer(parentUID), parentLevel, *created, &ranks);
}

std::optional<Node> KLProject::createParentNodeForRoot(
    const Node& node, const QString& title, QPointF center, QSizeF size)
{
    if (node.parentUID)
        return std::nullopt;
    Node root(title, levelStyle(NodeType::root), center, size);
    root.childrenUIDs = { node.uid };
    // Both ends of the link are stored before any restyling, so the former root is seen as a child
    // of the new one.
    graph.updateNodes({ root });
    Node former = node;
    former.parentUID = root.uid;
    graph.updateNodes({ former });
    root = autosize(root);
    // The former root is now R's only child: a main node with the first palette entry.
    const Node restyledFormer = levelStyledNode(graph.node(former.uid).value_or(former));
    const Node restyledRoot = levelStyledNode(root);
    graph.updateNodes({ restyledFormer, restyledRoot });
    return graph.node(root.uid);
}

Node KLProject::insertParentNode(
    const Node& parent, const Node& node, const QString& title, QPointF center, QSizeF size)
{
    const bool isMain = graph.nodeType(parent) == NodeType::root;
    const NodeStyle style = levelStyle(isMain ? NodeType::main : NodeType::sub);
    const Node inserted = graph.insertParentNode(node, parent, title, style, center, size);
    Node middle = levelStyledNode(graph.node(inserted.uid).value_or(inserted));
    // Taken from the parent unconditionally, unlike in finishedChild, where only a departure from
    // the level style is passed on.
    middle.style.borderStyle = parent.style.borderStyle;
    middle.style.branchStyle = parent.style.branchStyle;
    if (parent.childrenShouldInheritShape)
        middle.shape = parent.shape;
    middle.childrenShouldInheritShape = parent.childrenShouldInheritShape;
    graph.updateNodes({ middle });
    middle = autosize(middle);
    graph.updateNodes({ middle });
    return graph.node(middle.uid).value_or(middle);
}

}
