#pragma once

#include "Model/Project/KLProject.h"

namespace kiteline {

// Fills `project` with a balanced tree of `count` nodes: one root, ten main nodes, up to ten
// children below each node, with titles, notes and the level styles of the theme.
inline void fillWithBalancedTree(KLProject& project, int count)
{
    QList<Node> nodes;
    nodes.reserve(count);
    nodes.append(Node(QStringLiteral("Root"), project.levelStyle(NodeType::root), QPointF(0, 0), QSizeF(128, 48)));
    for (int i = 1; i < count; ++i) {
        Node& parent = nodes[(i - 1) / 10];
        Node child(QStringLiteral("Node %1").arg(i),
            project.levelStyle(parent.parentUID ? NodeType::sub : NodeType::main), QPointF(i * 10.0, i * 5.0),
            QSizeF(98, 38));
        child.parentUID = parent.uid;
        child.note = QStringLiteral("A note of node %1").arg(i);
        parent.childrenUIDs.append(child.uid);
        nodes.append(child);
    }
    project.graph.insertNodes(nodes);
}

// The graph of such a tree in a default project.
inline Graph balancedTreeGraph(int count)
{
    KLProject project;
    fillWithBalancedTree(project, count);
    return project.graph;
}

}
