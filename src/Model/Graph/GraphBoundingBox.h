#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Graph/NodeFrameBox.h"

#include <QRectF>

namespace kiteline {

// A graph's bounding box (Graph::boundingBox), kept with the store it was worked out for. A graph
// that shares most of that store is measured from the records of the buckets they do not share:
// the box grows with their new frames, and is worked out whole again only when one of their old
// frames lay on a side of it and moved or went. Either way the box is the one Graph::boundingBox
// gives. A canvas asks after every edit, and a walk over every record of a big map is a
// noticeable part of a small edit's refresh.
class GraphBoundingBox
{
public:
    QRectF of(const Graph& graph);

private:
    // The box of `graph` from the kept one, or false when it has to be worked out whole.
    bool grow(const Graph& graph, NodeFrameBox& box) const;

    Graph::NodeBin m_nodes;
    NodeFrameBox m_box;
    bool m_measured = false;
};

}
