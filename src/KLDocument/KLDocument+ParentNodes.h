#pragma once

#include "Model/Graph/Node.h"

#include <QString>
#include <optional>

namespace kiteline {

class KLDocument;

// Puts a new node above `node` (its current record): between it and its parent, or above a root
// as the tree's new root. The node and its subtree move as one to where a child of the new node
// goes, then the whole tree is laid out again. Sends documentDidAddNodes with the new node and
// returns it as stored; none, with nothing changed or sent, when `node` is not in the project or
// names a parent the project lacks.
std::optional<Node> createParentNode(KLDocument& document, const Node& node, const QString& title);

}
