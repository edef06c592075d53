#include "KLDocument/KLDocument.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Runtime/Log.h"

namespace kiteline {

void KLDocument::deleteNodes(const QList<Node>& nodes, bool keepChildren, bool notify)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("deleteNodes(nodes:keepChildren:notify:)"));
    KLProject& project = m_project;
    Graph& graph = project.graph;
    if (keepChildren) {
        // Each record is read again just before its removal: once a node given earlier is gone, the
        // caller's copy of a node below it names a parent or children that have moved, and removing
        // by that copy would leave orphans behind.
        for (const Node& node : nodes) {
            if (const std::optional<Node> current = graph.node(node.uid))
                graph.removeNodeKeepingChildren(*current);
        }
    } else {
        QList<Node> current;
        current.reserve(nodes.size());
        for (const Node& node : nodes) {
            if (const Node* stored = graph.nodePointer(node.uid))
                current.append(*stored);
        }
        graph.removeNodes(current);
    }

    for (const Node& node : nodes) {
        if (!node.parentUID)
            continue;
        if (const std::optional<Node> parent = graph.node(*node.parentUID)) {
            project.selectNodes({ *parent });
            notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
            break;
        }
    }
    if (notify)
        notifyListeners([nodes](KLDocumentEventListener& listener) { listener.documentDidDeleteNodes(nodes); });
}

std::optional<Node> KLDocument::detachNodeFromParent(const Node& node)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("detachNodeFromParent(node:)"));
    const KLProject& project = m_project;
    // Writing a record the graph does not hold would bring a deleted node back.
    if (!project.graph.nodePointer(node.uid))
        return std::nullopt;

    QList<Node> records;
    if (std::optional<Node> parent = project.graph.parent(node)) {
        parent->childrenUIDs.removeAll(node.uid);
        records.append(*parent);
    }
    Node detached = node;
    detached.parentUID = std::nullopt;
    detached.shape = project.projectStyle.current.rootNodeShape;
    detached.style = project.projectStyle.current.rootNodeStyle;
    records.append(autosize(detached));

    const QList<Node> stored = updateNodes(records, ProjectUpdateOperation::nodeDetachFromParent, false);
    if (stored.isEmpty())
        return std::nullopt;
    return stored.first();
}

QList<Node> KLDocument::attachNode(const Node& node, const Node& newParent, bool notify)
{
    const QString signature = QStringLiteral("attachNode(node:to:notify:)");
    warnIfOutsideEditingSession(__FILE__, __LINE__, signature);
    const Graph& graph = m_project.graph;

    // A node that is its own parent would pass every test below.
    if (node.uid == newParent.uid) {
        log(QStringLiteral(__FILE__), signature, __LINE__, QStringLiteral("Node can not be attached to itself!"));
        return {};
    }
    if (!graph.nodePointer(node.uid) || !graph.nodePointer(newParent.uid)) {
        log(QStringLiteral(__FILE__), signature, __LINE__, QStringLiteral("Node is not in the graph!"));
        return {};
    }
    // The ids alone: the records of a large subtree would be copied only to be compared. The
    // node itself, which they list first, was refused above.
    if (graph.subtreeUIDs(node).contains(newParent.uid)) {
        log(QStringLiteral(__FILE__), signature, __LINE__,
            QStringLiteral("graph.allChildrenOfNode(node).map({$0.uid}).contains(newParent.uid)"));
        return {};
    }
    if (newParent.childrenUIDs.contains(node.uid)) {
        log(QStringLiteral(__FILE__), signature, __LINE__, QStringLiteral("Node is already a child of newParent!"));
        return {};
    }

    QList<Node> records;
    if (std::optional<Node> formerParent = graph.node(node.parentUID)) {
        formerParent->childrenUIDs.removeAll(node.uid);
        records.append(*formerParent);
    }
    Node parent = newParent;
    parent.childrenUIDs.append(node.uid);
    records.append(parent);

    // Bounded by the number of nodes: a damaged chain that loops elsewhere must end too.
    NodeID uid = newParent.uid;
    for (qsizetype steps = 0;; ++steps) {
        const Node* ancestor = graph.nodePointer(uid);
        if (!ancestor || !ancestor->parentUID)
            break;
        if (*ancestor->parentUID == newParent.uid || steps > graph.nodeBin().size()) {
            log(QStringLiteral(__FILE__), signature, __LINE__, QStringLiteral("this would be circular"));
            return {};
        }
        uid = *ancestor->parentUID;
    }

    Node moved = node;
    moved.parentUID = newParent.uid;
    records.append(moved);
    return updateNodes(records, ProjectUpdateOperation::nodeAttachToNewParent, notify);
}

}
