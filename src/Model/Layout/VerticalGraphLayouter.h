#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Layout/GraphLayouter.h"

namespace kiteline {

// Trees that grow downwards or upwards: children below or above their parent, siblings side by
// side.
class VerticalGraphLayouter : public GraphLayouter
{
public:
    enum class LayoutSubtype { topDown, bottomUp, balanced };

    Graph graph;
    double horizontalDistanceBetweenNodes = 0.0;
    LayoutSubtype subtype = LayoutSubtype::topDown;
    bool isManual = false;
    double verticalDistanceBetweenNodes = 0.0;

    VerticalGraphLayouter(const Graph& graph, double horizontalDistanceBetweenNodes, LayoutSubtype subtype,
        bool isManual, double verticalDistanceBetweenNodes);

    QList<Node> layoutTree(const Node& start) const override;
    QList<Node> balanceChildren(const Node& node) const override;
    QPointF positionForNewChild(const Node& parent, const Node& child) const override;

    // The start node as passed, then its children above laid out bottom up and those below top
    // down, all looked up in `graph`.
    QList<Node> layoutBalanced(const Node& start, const Graph& graph) const;
    // The subtree of the record `graph` holds under start's uid, grown in `direction` (bottomUp, or
    // topDown for anything else).
    QList<Node> layoutDirectional(const Node& start, const Graph& graph, LayoutSubtype direction) const;
};

}
