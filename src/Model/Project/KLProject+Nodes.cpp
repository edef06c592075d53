#include "Model/Project/KLProject.h"

#include "Model/Foundation/TextMeasuring.h"

#include <QSet>
#include <cmath>

namespace kiteline {

namespace {

template <typename Range, typename CenterOf>
QPointF freeCenterAmong(const Range& nodes, CenterOf centerOf, QPointF center, QSizeF size)
{
    // One pass collects the heights already taken on this vertical; -0.0 counts as 0.0, as it compares.
    QSet<double> taken;
    for (const auto& node : nodes) {
        const QPointF other = centerOf(node);
        if (other.x() == center.x())
            taken.insert(other.y() + 0.0);
    }
    const double step = 1.5 * size.height();
    QPointF result = center;
    // Bounded by the number of taken places, so a zero or vanishing step cannot loop for ever.
    for (qsizetype tries = 0; tries <= taken.size() && taken.contains(result.y() + 0.0); ++tries)
        result.setY(result.y() + step);
    return result;
}

}

QPointF KLProject::freeCenter(const QList<Node>& among, QPointF center, QSizeF size)
{
    return freeCenterAmong(
        among, [](const Node& node) { return node.center; }, center, size);
}

Node KLProject::createRootNode(const QString& title, QPointF center)
{
    const NodeStyle style = levelStyle(NodeType::root);
    const QPointF free = freeCenterAmong(
        graph.nodeBin(), [](const Node& node) { return node.center; }, center, rootNodeSize);
    Node node(title, style, free, rootNodeSize);
    graph.updateNodes({ node });
    node.shape = levelShape(NodeType::root);
    node.style.branchColor = node.style.borderColor;
    node = autosize(node);
    graph.updateNodes({ node });
    return graph.node(node.uid).value_or(node);
}

Node KLProject::createChildNode(const Node& parent, const QString& title, QPointF center)
{
    const NodeType parentLevel = graph.nodeType(parent);
    const bool isMain = parentLevel == NodeType::root;
    const NodeStyle childLevelStyle = levelStyle(isMain ? NodeType::main : NodeType::sub);
    const Node created = graph.createNode(parent, title, childLevelStyle, center, childNodeSize);
    Node child = levelStyledNode(graph.node(created.uid).value_or(created));

    const NodeStyle parentLevelStyle = levelStyle(parentLevel);
    NodeStyle& style = child.style;
    if (parent.style.borderStyle != parentLevelStyle.borderStyle)
        style.borderStyle = parent.style.borderStyle;
    if (parent.style.branchStyle != parentLevelStyle.branchStyle)
        style.branchStyle = parent.style.branchStyle;
    if (!isMain) {
        style.borderColor = parent.style.borderColor;
        style.branchColor = parent.style.branchColor;
    }
    // Widths are measured against the root style under a root; the main style is the reference
    // also below sub nodes.
    const NodeStyle widthReference = levelStyle(isMain ? NodeType::root : NodeType::main);
    if (parent.style.borderWidth != widthReference.borderWidth)
        style.borderWidth = parent.style.borderWidth;
    if (parent.style.branchWidth != widthReference.branchWidth)
        style.branchWidth = parent.style.branchWidth;
    if (parent.childrenShouldInheritShape)
        child.shape = parent.shape;
    child.childrenShouldInheritShape = parent.childrenShouldInheritShape;

    child = autosize(child);
    graph.updateNodes({ child });
    return graph.node(child.uid).value_or(child);
}

std::optional<Node> KLProject::createParentNodeForRoot(
    const Node& node, const QString& title, QPointF center, QSizeF size)
{
    if (node.parentUID)
        return std::nullopt;
    Node root(title, levelStyle(NodeType::root), center, size);
    root.childrenUIDs = { node.uid };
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
