#pragma once

#include "Model/Graph/Node.h"

#include <QList>

namespace kiteline {

// Pushes overlapping nodes apart with a two-dimensional physics simulation. It knows nothing of
// trees or layout options and keeps nothing between calls.
class GraphCollisionResolver
{
public:
    // Every collision outline is grown by this much beyond the node's frame on every side.
    static constexpr double cornerRadius = 20.0;
    static constexpr double timeStep = 1.0;
    // Checked steps after the first, unchecked one.
    static constexpr int maximumSettlingRepetitions = 128;

    // The given nodes in the given order; when two frames overlap, every simulated node comes back
    // with its centre where its body came to rest. Only `center` ever differs.
    QList<Node> resolve(const QList<Node>& nodes) const;
};

}
