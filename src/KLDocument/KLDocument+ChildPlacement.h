#pragma once

#include "Model/Graph/Node.h"
#include "Model/Layout/LayoutOptions.h"

#include <QList>
#include <QPointF>

// How the creation of a child sets it beside its parent and among its siblings
// (KLDocument+ChildNodes.cpp); the insertion of imported trees follows the same rules.
namespace kiteline::childplacement {

// The child's sides from where it stands against its parent's centre.
void setAffinities(Node& node, QPointF parentCenter);

// Siblings ordered along the tree's cross axis; ties keep their order, so a newcomer goes after
// every sibling level with it.
void sortByPosition(QList<Node>& children, const LayoutOptions& options);

}
