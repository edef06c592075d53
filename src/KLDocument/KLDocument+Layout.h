#pragma once

#include "Model/Graph/Node.h"
#include "Model/Layout/GraphLayouter.h"
#include "Model/Layout/LayoutOptions.h"

#include <QList>
#include <memory>

namespace kiteline {

class KLDocument;

// The document's layout, balancing, sorting and collision commands. Each works inside the caller's
// editing session (logging the session warning and carrying on without one), writes only through
// updateNodes with nodeMove and no notification, and tells no listener anything: listeners learn of
// the new positions from the caller's commit or cancel.

// A layouter for `options` over a copy of the project's graph as it is now; manual only when the
// options are manual and the layout is not forced. Checks no session.
std::unique_ptr<GraphLayouter> layouter(const KLDocument& document, const LayoutOptions& options, bool forceLayout);
// The options a tree is laid out with: its root's own, else the project's base options.
LayoutOptions effectiveLayoutOptions(const KLDocument& document, const Node& root);

// The whole tree that holds `node`, from its root.
void autolayoutWholeNodeTree(KLDocument& document, const Node& node, bool forceLayout);
// Every tree that holds one of the nodes, once each, in order of first appearance.
void autoLayoutWholeNodeTrees(KLDocument& document, const QList<Node>& nodes, bool forceLayout);
// The trees of the selected nodes.
void autolayoutSelectedNodes(KLDocument& document, bool forceLayout);
// Every tree of the graph.
void autoLayoutGraph(KLDocument& document, bool forceLayout);
// The subtree below `start`, grown away from start's parent, then moved as one so that `start`
// keeps the centre it was passed with.
void autolayoutPartialNodeTreeStartingAt(KLDocument& document, const Node& start, bool forceLayout);

// Shares the root's children out over both sides in every tree that follows the base options.
void balanceAllNodes(KLDocument& document);
// Balances, from its root, the tree of each selected node whose options are manual or balanced;
// a tree is balanced once for every selected node in it.
void balanceSelectedNode(KLDocument& document);
// Reorders each node's children by creation time (sortOrder true) or by title; ids that name no
// node are dropped. Nothing moves until the caller lays the trees out again.
void sortChildren(KLDocument& document, const QList<Node>& nodes, bool sortOrder);
// Stable sort by createdTimestamp (sortOrder true), or by lower-cased title compared by Unicode
// scalar values of its composed form, equal titles by createdTimestamp.
void sortNodes(QList<Node>& nodes, bool sortOrder);
// Pushes overlapping nodes apart while "isCollisionDetectionEnabled" is on.
void resolveCollisions(KLDocument& document);

}
