#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Graph/NodeFrameBox.h"

#include <QRectF>

#include <functional>
#include <vector>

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
    // The same box, where a whole measure reads the records `everyRecord` gives (all of the
    // graph's, in any order): a caller that lists them anyway saves a walk over the store.
    QRectF of(const Graph& graph, const std::function<const std::vector<const Node*>&()>& everyRecord);

private:
    template <typename MeasureWhole>
    QRectF measure(const Graph& graph, MeasureWhole measureWhole);
    // The box of `graph` from the kept one, or false when it has to be worked out whole.
    bool grow(const Graph& graph, NodeFrameBox& box) const;

    Graph::NodeBin m_nodes;
    NodeFrameBox m_box;
    bool m_measured = false;
};

}
