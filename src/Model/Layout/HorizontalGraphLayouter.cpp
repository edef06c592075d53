/*
 * Hands both operations to the treelayout functions, the sibling separation with this layouter's
 * own vertical distance between nodes.
 */
#include "Model/Layout/HorizontalGraphLayouter.h"

#include "Model/Layout/TreeLayoutEngine.h"

namespace kiteline {

void HorizontalGraphLayouter::offsetUnderlineNodes(Graph& graph, double distance)
{
    treelayout::offsetUnderlineNodes(graph, distance);
}

void HorizontalGraphLayouter::separateSiblingSubtrees(const Node& node, Graph& graph) const
{
    treelayout::separateSiblingSubtrees(node, graph, verticalDistanceBetweenNodes);
}

}
