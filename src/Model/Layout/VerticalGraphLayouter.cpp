/*
 * Lays out a node tree vertically by turning the layouter's distances and subtype into the axes
 * and direction that the shared treelayout functions take; only layoutTree looks at isManual.
 */
#include "Model/Layout/VerticalGraphLayouter.h"

#include "Model/Layout/TreeLayoutEngine.h"

namespace kiteline {

namespace {

treelayout::Axes axesOf(const VerticalGraphLayouter& layouter)
{
    // Horizontal comes before vertical; both are doubles, so a swap would still compile.
    return { false, layouter.horizontalDistanceBetweenNodes, layouter.verticalDistanceBetweenNodes };
}

// Balanced would come out as ascending, just like topDown, so layoutTree and positionForNewChild
// test for it first.
treelayout::Direction directionOf(VerticalGraphLayouter::LayoutSubtype subtype)
{
    return subtype == VerticalGraphLayouter::LayoutSubtype::bottomUp ? treelayout::Direction::descending
                                                                     : treelayout::Direction::ascending;
}

}

VerticalGraphLayouter::VerticalGraphLayouter(const Graph& graph, double horizontalDistanceBetweenNodes,
    LayoutSubtype subtype, bool isManual, double verticalDistanceBetweenNodes)
    : graph(graph)
    , horizontalDistanceBetweenNodes(horizontalDistanceBetweenNodes)
    , subtype(subtype)
    , isManual(isManual)
    , verticalDistanceBetweenNodes(verticalDistanceBetweenNodes)
{
}

QList<Node> VerticalGraphLayouter::layoutTree(const Node& start) const
{
    // Manual wins over the subtype, so even a balanced tree goes through unchangedSubtree.
    if (isManual)
        return treelayout::unchangedSubtree(start, graph);
    if (subtype == LayoutSubtype::balanced)
        return layoutBalanced(start, graph);
    return layoutDirectional(start, graph, subtype);
}

QList<Node> VerticalGraphLayouter::balanceChildren(const Node& node) const
{
    return treelayout::balanceChildren(node, graph, axesOf(*this));
}

QPointF VerticalGraphLayouter::positionForNewChild(const Node& parent, const Node& child) const
{
    // Stays empty for balanced; bottomUp gives descending and topDown ascending.
    std::optional<treelayout::Direction> direction;
    if (subtype != LayoutSubtype::balanced)
        direction = directionOf(subtype);
    return treelayout::positionForNewChild(parent, child, graph, axesOf(*this), direction);
}

QList<Node> VerticalGraphLayouter::layoutBalanced(const Node& start, const Graph& graph) const
{
    return treelayout::layoutBalanced(start, treelayout::RecordSource(graph), axesOf(*this));
}

QList<Node> VerticalGraphLayouter::layoutDirectional(
    const Node& start, const Graph& graph, LayoutSubtype direction) const
{
    // Follows the direction argument, not the subtype member, and the graph parameter hides the
    // member of that name.
    return treelayout::layoutDirectional(start, treelayout::RecordSource(graph), directionOf(direction), axesOf(*this));
}

}
