/*
 * Turns pasteboard bytes into a node list with unique ids, links that stay inside the list and no
 * cycles. The bytes are decoded, indexed by uid, stripped of outside links and only then tested
 * for cycles. That order matters: the cycle test looks up linked uids in the index without
 * checking that they are there, and a missing one would read as index 0.
 */
#include "Model/Graph/PasteboardNodeList.h"

#include "Model/Graph/Node+JSON.h"
#include "Platform/Coding/KeyedCoding.h"

#include <QHash>

namespace kiteline {

namespace {

// Every parent link (child to parent) and child link (parent to child) read as an edge from parent
// to child; a cycle among them leaves some node whose incoming edges never all go.
bool linksFormCycle(const QList<Node>& nodes, const QHash<NodeID, qsizetype>& indexOf)
{
    QList<QList<qsizetype>> edges(nodes.size());
    QList<qsizetype> incoming(nodes.size(), 0);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes.at(i);
        if (node.parentUID) {
            edges[indexOf.value(*node.parentUID)].append(i);
            ++incoming[i];
        }
        // A link recorded at both ends gives two edges: when node 0 lists node 1 as child and node
        // 1 names it as parent, incoming[1] is 2, and freeing node 0 takes both away.
        for (NodeID child : node.childrenUIDs) {
            const qsizetype c = indexOf.value(child);
            edges[i].append(c);
            ++incoming[c];
        }
    }
    QList<qsizetype> ready;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (incoming.at(i) == 0)
            ready.append(i);
    }
    qsizetype freed = 0;
    while (!ready.isEmpty()) {
        const qsizetype i = ready.takeLast();
        ++freed;
        for (qsizetype c : std::as_const(edges[i])) {
            if (--incoming[c] == 0)
                ready.append(c);
        }
    }
    // A node that is its own parent never gets down to 0 incoming edges, so it counts as a cycle;
    // an empty list gives 0 < 0, no cycle.
    return freed < nodes.size();
}

}

QList<Node> readPasteboardNodeList(const QByteArray& data)
{
    QList<Node> nodes = nodesFromPropertyList(data);

    QHash<NodeID, qsizetype> indexOf;
    indexOf.reserve(nodes.size());
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const NodeID uid = nodes.at(i).uid;
        if (indexOf.contains(uid))
            throw DecodingError::dataCorrupted({ QStringLiteral("Index %1").arg(i) },
                QStringLiteral("The node list holds the id %1 more than once.").arg(uid));
        indexOf.insert(uid, i);
    }

    for (Node& node : nodes) {
        if (node.parentUID && !indexOf.contains(*node.parentUID))
            node.parentUID.reset();
        node.childrenUIDs.removeIf([&indexOf](NodeID child) { return !indexOf.contains(child); });
    }

    if (linksFormCycle(nodes, indexOf))
        throw DecodingError::dataCorrupted({}, QStringLiteral("The node list links its nodes in a cycle."));
    return nodes;
}

}
