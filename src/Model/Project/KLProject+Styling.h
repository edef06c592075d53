#pragma once

#include "Model/Graph/Node.h"
#include "Model/Graph/NodeID.h"

#include <QHash>
#include <QList>
#include <optional>

namespace kiteline {

// Palette positions of children: the rank of a child's id among its siblings' ids. Restyling many
// children of one parent sorts that parent's children once instead of counting once per child.
// The parents must not change while one instance is in use, but by children appended and told.
class SiblingRanks
{
public:
    // None when the parent does not list the child.
    std::optional<qsizetype> rank(const Node& parent, NodeID uid);
    // The parent has listed `uid` last since its children were ranked; a child with a larger id than
    // all before it (as new ids are) costs nothing to rank.
    void append(NodeID parent, NodeID uid);

private:
    QHash<NodeID, QList<NodeID>> m_sorted;
};

}
