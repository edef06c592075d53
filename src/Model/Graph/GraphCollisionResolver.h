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

    // Where a pass spent its processor time, for benchmarks, in nanoseconds: the whole pass, the
    // physics library's steps, making the bodies and adding them to its space, of that the library's
    // own indexing of their shapes, and the settle tests after the steps; with the number of steps
    // and bodies.
    struct PassTimes {
        qint64 total = 0;
        qint64 steps = 0;
        qint64 adding = 0;
        qint64 indexing = 0;
        qint64 settling = 0;
        int stepCount = 0;
        int bodies = 0;
    };

    // The given nodes in the given order; when two frames overlap, every simulated node comes back
    // with its centre where its body came to rest. Only `center` ever differs.
    QList<Node> resolve(const QList<Node>& nodes, PassTimes* times = nullptr) const;
};

}
