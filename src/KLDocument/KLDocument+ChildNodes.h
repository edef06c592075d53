#pragma once

#include "Model/Graph/Node.h"

#include <QPointF>
#include <QString>
#include <optional>

namespace kiteline {

class KLDocument;

// Adds a child below `parent` (its current record). Without a centre the tree's layouter places
// it and it stays the last child; with one it goes there and the parent's children are re-sorted
// by position, as they are in a manual tree. `autolayoutTree` lays the whole tree out afterwards;
// `notify` sends documentDidAddNodes with the new node, the operation's only message. Returns the
// new node as stored; none when `parent` is not a node of the project.
std::optional<Node> createChildNode(KLDocument& document, const Node& parent, const QString& title,
    std::optional<QPointF> center, bool autolayoutTree, bool notify);

}
