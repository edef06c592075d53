#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Layout/GraphLayouter.h"

namespace kiteline {

// What both tree layouters are: the same record and the same steps, with x and y exchanged. The
// depth axis (parent to child) is x when `depthAlongX`, y otherwise; each subtype enumeration lists
// the ascending direction (children at larger depth coordinates), the descending one and balanced,
// in that order.
template <typename Subtype, bool depthAlongX>
class TreeGraphLayouter : public GraphLayouter
{
public:
    using LayoutSubtype = Subtype;

    Graph graph;
    double horizontalDistanceBetweenNodes = 0.0;
    LayoutSubtype subtype = LayoutSubtype(0);
    bool isManual = false;
    double verticalDistanceBetweenNodes = 0.0;

    TreeGraphLayouter(const Graph& graph, double horizontalDistanceBetweenNodes, LayoutSubtype subtype, bool isManual,
        double verticalDistanceBetweenNodes);

    QList<Node> layoutTree(const Node& start) const override;
    LaidOutTree layoutTreePlacements(const Node& start) const override;
    QList<Node> balanceChildren(const Node& node) const override;
    QPointF positionForNewChild(const Node& parent, const Node& child) const override;
    treelayout::NewChildRules newChildRules() const override;

    // The start node as passed, then its children on the descending side (left, above) laid out in
    // that direction and those on the ascending side (right, below) in the other, all looked up in
    // `graph`.
    QList<Node> layoutBalanced(const Node& start, const Graph& graph) const;
    // The subtree of the record `graph` holds under start's uid, grown in `direction` (the
    // descending subtype, or the ascending one for anything else); the horizontal layouter also puts
    // underlined nodes on their line and sibling subtrees apart.
    QList<Node> layoutDirectional(const Node& start, const Graph& graph, LayoutSubtype direction) const;
};

}
