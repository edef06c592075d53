#pragma once

#include "Model/Graph/Node.h"

#include <QList>
#include <optional>

namespace kiteline {

class KLDocument;

// Removes the nodes, with their whole subtrees or (keepChildren) handing each node's children to
// its parent in its place. Selects the surviving parent of the first given node that has one
// (documentDidChangeSelection, sent whatever `notify` says), then, with `notify`,
// documentDidDeleteNodes with the nodes as passed. Nodes the project no longer holds are passed over.
void deleteNodes(KLDocument& document, const QList<Node>& nodes, bool keepChildren, bool notify);

// Cuts the node from its parent and makes it a root with the theme's root style and shape, fitted
// to its title. Returns the first record written (the former parent when there was one); none,
// with nothing written, when the node is not in the project.
std::optional<Node> detachNodeFromParent(KLDocument& document, const Node& node);

// Moves the node with its subtree under `newParent`, as its last child, and returns the records
// written (former parent, new parent, node); `notify` passes through to updateNodes. Refuses, with
// a log line, an empty result and nothing written: the node itself, one of its descendants, its
// current parent, a parent chain that loops, and records the project does not hold.
QList<Node> attachNode(KLDocument& document, const Node& node, const Node& newParent, bool notify);

}
