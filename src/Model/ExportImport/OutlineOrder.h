#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Graph/Node.h"

#include <QList>
#include <functional>

namespace kiteline {

// The order every outline export writes a map in: the roots in the node table's order (ascending
// ids), each tree depth first, a node before its children, the children in their stored order.
// Child ids the graph does not hold are passed over with the subtrees they would have had.

// The graph's roots, in node-table order: what rootNodes(among:) keeps of all nodes, read without
// copying the rest.
QList<Node> outlineRoots(const Graph& graph);

// Visits `top` and its subtree in outline order without recursion, so no depth of tree can
// exhaust the stack. `enter` gets each node with its depth (the top at `depth`) and its item
// number among its siblings (the top at `itemNumber`, children counting from 1) before its
// children; `leave`, when given, gets it after its whole subtree. A node already visited in this
// walk (a damaged map that links a node twice or in a cycle) is passed over.
void walkOutline(const Graph& graph, const Node& top, int depth, int itemNumber,
    const std::function<void(const Node& node, int depth, int itemNumber)>& enter,
    const std::function<void(const Node& node, int depth)>& leave = {});

}
