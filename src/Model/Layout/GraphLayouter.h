#pragma once

#include "Model/Graph/Node.h"
#include "Model/Layout/LaidOutTree.h"
#include "Model/Layout/TreeLayoutEngine.h"

#include <QList>
#include <QPointF>

namespace kiteline {

// Lays out the trees of one graph copy. A layouter is made for one call and never changes; its
// operations return new records, which callers write back by uid (the order of a returned list
// carries no meaning).
class GraphLayouter
{
public:
    virtual ~GraphLayouter() = default;

    // The start node and all its descendants with new centres (unchanged when manual).
    virtual QList<Node> layoutTree(const Node& start) const = 0;
    // The same layout without copying the records, for callers that write back only what changes.
    virtual LaidOutTree layoutTreePlacements(const Node& start) const = 0;
    // The node's children spread over its two sides, then the tree laid out on both sides.
    virtual QList<Node> balanceChildren(const Node& node) const = 0;
    // Where a new child of `parent` goes before any layout runs.
    virtual QPointF positionForNewChild(const Node& parent, const Node& child) const = 0;
    // The rules of that placement, for callers that place many children one after the other
    // through treelayout::positionForNewChild without holding the layouter.
    virtual treelayout::NewChildRules newChildRules() const = 0;
};

}
