#pragma once

#include "Model/Graph/Graph.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace kiteline::importtest {

// The trees of a forest or graph as lines, one tab per level, roots in list order and children in
// childrenUIDs order: "A\n\tB\n\tC\nD". A child whose parentUID does not name its parent, or an id
// that names no record, shows as "!".
inline QString outline(const QList<Node>& nodes)
{
    QHash<NodeID, const Node*> byUid;
    for (const Node& node : nodes)
        byUid.insert(node.uid, &node);
    QStringList lines;
    struct Open {
        const Node* node;
        int depth;
    };
    QList<Open> open;
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
        if (!it->parentUID)
            open.append({ &*it, 0 });
    while (!open.isEmpty()) {
        const Open next = open.takeLast();
        lines.append(QString(next.depth, u'\t') + next.node->title);
        const QList<NodeID>& children = next.node->childrenUIDs;
        for (auto child = children.crbegin(); child != children.crend(); ++child) {
            const Node* record = byUid.value(*child);
            if (!record || record->parentUID != next.node->uid)
                lines.append(QStringLiteral("!"));
            else
                open.append({ record, next.depth + 1 });
        }
    }
    return lines.join(u'\n');
}

inline QString outline(const Graph& graph)
{
    return outline(graph.allNodes());
}

}
