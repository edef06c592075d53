#pragma once

#include "Model/Graph/Graph.h"

#include <QList>

namespace kiteline {

// Helpers of the clipboard and import operations (KLDocument+CopyPaste.cpp).

// The graph's current record of each given node, in the given order; nodes the graph no longer
// holds are passed over.
QList<Node> refreshedNodes(const QList<Node>& nodes, const Graph& graph);

// The nodes whose uid is among `uids`, in the order of `nodes`.
QList<Node> filteredNodes(const QList<Node>& nodes, const QList<NodeID>& uids);

}
