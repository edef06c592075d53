#pragma once

#include "Model/Graph/NodeID.h"

namespace kiteline {

// A link between two nodes; a link from a to b differs from one from b to a.
struct NodeConnection {
    NodeID firstNodeUID = 0;
    NodeID secondNodeUID = 0;

    friend bool operator==(const NodeConnection& a, const NodeConnection& b)
    {
        return a.firstNodeUID == b.firstNodeUID && a.secondNodeUID == b.secondNodeUID;
    }
    friend bool operator!=(const NodeConnection& a, const NodeConnection& b) { return !(a == b); }
};

}
