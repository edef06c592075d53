/*
 * Builds small node trees for the layout tests and checks what a layouter returns. A test adds
 * nodes to a Forest, may alter them through the returned references, and then takes a Graph filled
 * from the records as they are at that moment. The two free functions index a returned list by id
 * and compare its centres with the expected ones.
 */
#pragma once

#include "Model/Graph/Graph.h"

#include <QMap>
#include <gtest/gtest.h>

namespace kiteline::layouttest {

// A small forest written node by node; children are listed with their parent in the order added.
class Forest
{
public:
    // Add a parent before its children: otherwise the child still records the parent's id, but no
    // childrenUIDs lists it.
    Node& add(NodeID uid, std::optional<NodeID> parent, QPointF center, QSizeF size)
    {
        Node node(uid, parent, NodeStyle());
        node.center = center;
        node.size = size;
        node.shape = NodeShape::rect;
        m_order.append(uid);
        Node& stored = m_nodes.insert(uid, node).value();
        if (parent && m_nodes.contains(*parent))
            m_nodes[*parent].childrenUIDs.append(uid);
        return stored;
    }

    // Creates a default node for an unknown id, which graph() would leave out; the const overload
    // needs an id that exists.
    Node& operator[](NodeID uid) { return m_nodes[uid]; }
    const Node& operator[](NodeID uid) const { return m_nodes.find(uid).value(); }

    Graph graph() const
    {
        Graph graph;
        for (NodeID uid : m_order)
            graph.insertNode(m_nodes.value(uid));
        return graph;
    }

private:
    QMap<NodeID, Node> m_nodes;
    QList<NodeID> m_order;
};

inline QMap<NodeID, Node> byUID(const QList<Node>& nodes)
{
    QMap<NodeID, Node> result;
    for (const Node& node : nodes) {
        EXPECT_FALSE(result.contains(node.uid)) << "node " << node.uid << " returned twice";
        result.insert(node.uid, node);
    }
    return result;
}

// The returned nodes are exactly those expected, at those centres (compared exactly).
inline void expectCentres(const QList<Node>& result, const QMap<NodeID, QPointF>& expected)
{
    const QMap<NodeID, Node> found = byUID(result);
    EXPECT_EQ(found.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // The key comparison above has already reported a missing node.
        if (!found.contains(it.key()))
            continue;
        EXPECT_EQ(found[it.key()].center.x(), it.value().x()) << "x of node " << it.key();
        EXPECT_EQ(found[it.key()].center.y(), it.value().y()) << "y of node " << it.key();
    }
}

}
