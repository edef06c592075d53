/*
 * Builds a graph from a list of nodes and answers look-ups by id, which meet in nodePointer: its
 * callers copy the record only when the pointer is not null.
 */
#include "Model/Graph/Graph.h"

namespace kiteline {

Graph::Graph(const QList<Node>& nodes)
{
    insertNodes(nodes);
}

std::optional<Node> Graph::node(NodeID uid) const
{
    if (const Node* stored = nodePointer(uid))
        return *stored;
    return std::nullopt;
}

std::optional<Node> Graph::node(std::optional<NodeID> uid) const
{
    if (!uid)
        return std::nullopt;
    return node(*uid);
}

const Node* Graph::nodePointer(NodeID uid) const
{
    const auto it = m_nodeBin.constFind(uid);
    return it == m_nodeBin.cend() ? nullptr : &*it;
}

QList<Node> Graph::nodes(const QList<NodeID>& uids) const
{
    QList<Node> result;
    if (m_nodeBin.isEmpty())
        return result;
    // Room for the case that every id is stored; ids passed over just leave some unused.
    result.reserve(uids.size());
    for (NodeID uid : uids) {
        if (const Node* stored = nodePointer(uid))
            result.append(*stored);
    }
    return result;
}

QList<Node> Graph::allNodes() const
{
    return m_nodeBin.values();
}

}
