#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Layout/GraphLayouter.h"

namespace kiteline {

// Trees that grow sideways: children to the right or left of their parent, siblings one below
// the other.
class HorizontalGraphLayouter : public GraphLayouter
{
public:
    enum class LayoutSubtype { leftToRight, rightToLeft, balanced };

    Graph graph;
    double horizontalDistanceBetweenNodes = 0.0;
    LayoutSubtype subtype = LayoutSubtype::leftToRight;
    bool isManual = false;
    double verticalDistanceBetweenNodes = 0.0;

    HorizontalGraphLayouter(const Graph& graph, double horizontalDistanceBetweenNodes, LayoutSubtype subtype,
        bool isManual, double verticalDistanceBetweenNodes);

    QList<Node> layoutTree(const Node& start) const override;
    QList<Node> balanceChildren(const Node& node) const override;
    QPointF positionForNewChild(const Node& parent, const Node& child) const override;

    // The start node as passed, then its left children's subtrees laid out right to left and its
    // right children's left to right, all looked up in `graph`.
    QList<Node> layoutBalanced(const Node& start, const Graph& graph) const;
    // The subtree of the record `graph` holds under start's uid, grown in `direction` (rightToLeft,
    // or leftToRight for anything else), underlined nodes on their line, sibling subtrees apart.
    QList<Node> layoutDirectional(const Node& start, const Graph& graph, LayoutSubtype direction) const;

    // Moves every underlined node with a parent and a visible border up by half its height less
    // `distance`, so its bottom edge lies on the line its centre was on.
    static void offsetUnderlineNodes(Graph& graph, double distance);
    // Below `node`, pushes each child's subtree down, in whole points, until its box lies at least
    // verticalDistanceBetweenNodes below the box of the child before it; deeper levels first.
    void separateSiblingSubtrees(const Node& node, Graph& graph) const;
};

}
