#include "Model/Layout/HorizontalGraphLayouter.h"

#include "Model/Layout/TreeLayoutEngine.h"

namespace kiteline {

namespace {

treelayout::Axes axesOf(const HorizontalGraphLayouter& layouter)
{
    return { true, layouter.horizontalDistanceBetweenNodes, layouter.verticalDistanceBetweenNodes };
}

treelayout::Direction directionOf(HorizontalGraphLayouter::LayoutSubtype subtype)
{
    return subtype == HorizontalGraphLayouter::LayoutSubtype::rightToLeft ? treelayout::Direction::descending
                                                                          : treelayout::Direction::ascending;
}

}

HorizontalGraphLayouter::HorizontalGraphLayouter(const Graph& graph, double horizontalDistanceBetweenNodes,
    LayoutSubtype subtype, bool isManual, double verticalDistanceBetweenNodes)
    : graph(graph)
    , horizontalDistanceBetweenNodes(horizontalDistanceBetweenNodes)
    , subtype(subtype)
    , isManual(isManual)
    , verticalDistanceBetweenNodes(verticalDistanceBetweenNodes)
{
}

QList<Node> HorizontalGraphLayouter::layoutTree(const Node& start) const
{
    if (isManual)
        return treelayout::unchangedSubtree(start, graph);
    if (subtype == LayoutSubtype::balanced)
        return layoutBalanced(start, graph);
    return layoutDirectional(start, graph, subtype);
}

QList<Node> HorizontalGraphLayouter::balanceChildren(const Node& node) const
{
    return treelayout::balanceChildren(node, graph, axesOf(*this));
}

QPointF HorizontalGraphLayouter::positionForNewChild(const Node& parent, const Node& child) const
{
    std::optional<treelayout::Direction> direction;
    if (subtype != LayoutSubtype::balanced)
        direction = directionOf(subtype);
    return treelayout::positionForNewChild(parent, child, graph, axesOf(*this), direction);
}

QList<Node> HorizontalGraphLayouter::layoutBalanced(const Node& start, const Graph& graph) const
{
    return treelayout::layoutBalanced(start, treelayout::RecordSource(graph), axesOf(*this));
}

QList<Node> HorizontalGraphLayouter::layoutDirectional(
    const Node& start, const Graph& graph, LayoutSubtype direction) const
{
    return treelayout::layoutDirectional(start, treelayout::RecordSource(graph), directionOf(direction), axesOf(*this));
}

void HorizontalGraphLayouter::offsetUnderlineNodes(Graph& graph, double distance)
{
    treelayout::offsetUnderlineNodes(graph, distance);
}

void HorizontalGraphLayouter::separateSiblingSubtrees(const Node& node, Graph& graph) const
{
    treelayout::separateSiblingSubtrees(node, graph, verticalDistanceBetweenNodes);
}

}
