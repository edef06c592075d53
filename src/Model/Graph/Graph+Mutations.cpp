#include "Model/Graph/Graph.h"

#include <QSet>

namespace kiteline {

void Graph::insertNodes(const QList<Node>& nodes)
{
    const double now = currentTimestamp();
    for (const Node& node : nodes) {
        if (node.createdTimestamp < 0.0) {
            Node stamped = node;
            stamped.createdTimestamp = now;
            m_nodeBin.insert(stamped.uid, stamped);
        } else {
            m_nodeBin.insert(node.uid, node);
        }
    }
}

void Graph::insertNode(const Node& node)
{
    m_nodeBin.insert(node.uid, node);
}

Node Graph::createNode(const Node& parent, const QString& title, const NodeStyle& style, QPointF center, QSizeF size)
{
    Node child(title, style, center, size);
    child.parentUID = parent.uid;
    insertNode(child);
    Node updatedParent = parent;
    updatedParent.childrenUIDs.append(child.uid);
    insertNode(updatedParent);
    return child;
}

Node Graph::insertParentNode(const Node& above, const Node& under, const QString& title, const NodeStyle& style,
    QPointF center, QSizeF size)
{
    Node inserted(title, style, center, size);
    inserted.shape = above.shape;
    insertNode(inserted);

    Node parent = under;
    parent.childrenUIDs.removeAll(above.uid);
    parent.childrenUIDs.append(inserted.uid);

    inserted.childrenUIDs = { above.uid };
    inserted.parentUID = under.uid;

    Node child = above;
    child.parentUID = inserted.uid;

    updateNodes({ inserted, parent, child });
    return inserted;
}

QList<Node> Graph::updateNodes(const QList<Node>& nodes)
{
    QList<Node> stored;
    stored.reserve(nodes.size());
    for (const Node& node : nodes) {
        const auto it = m_nodeBin.insert(node.uid, node);
        stored.append(*it);
    }
    return stored;
}

void Graph::removeNodes(const QList<Node>& nodes)
{
    // Every subtree is taken before anything goes, and each node is removed once however many
    // of the given nodes lie below others.
    QList<Node> doomed;
    QSet<NodeID> doomedIDs;
    for (const Node& node : nodes) {
        for (const Node& member : subtree(node)) {
            if (doomedIDs.contains(member.uid))
                continue;
            doomedIDs.insert(member.uid);
            doomed.append(member);
        }
    }
    // Surviving parents are unlisted in one pass each, so deleting many siblings stays linear.
    // A parent that goes as well needs no unlisting.
    QHash<NodeID, QSet<NodeID>> unlistFromParent;
    for (const Node& member : doomed) {
        if (member.parentUID && !doomedIDs.contains(*member.parentUID) && m_nodeBin.contains(*member.parentUID))
            unlistFromParent[*member.parentUID].insert(member.uid);
    }
    for (auto it = unlistFromParent.cbegin(); it != unlistFromParent.cend(); ++it) {
        Node& parent = m_nodeBin[it.key()];
        const QSet<NodeID>& gone = it.value();
        parent.childrenUIDs.removeIf([&gone](NodeID uid) { return gone.contains(uid); });
    }
    for (NodeID uid : doomedIDs)
        m_nodeBin.remove(uid);
}

void Graph::removeNodeKeepingChildren(const Node& node)
{
    const QList<Node> children = nodes(node.childrenUIDs);
    for (Node child : children) {
        child.parentUID = node.parentUID;
        insertNode(child);
    }
    if (node.parentUID && m_nodeBin.contains(*node.parentUID)) {
        Node& parent = m_nodeBin[*node.parentUID];
        QList<NodeID>& siblings = parent.childrenUIDs;
        const qsizetype place = siblings.indexOf(node.uid);
        QList<NodeID> handedUp;
        handedUp.reserve(children.size());
        for (const Node& child : children)
            handedUp.append(child.uid);
        if (place >= 0) {
            // The children take the node's place, in their own order, before it goes.
            QList<NodeID> merged;
            merged.reserve(siblings.size() + handedUp.size());
            merged.append(siblings.mid(0, place));
            merged.append(handedUp);
            merged.append(siblings.mid(place));
            siblings = merged;
        } else {
            // A parent that does not list the node has no place to give; the children still join it
            // rather than name a parent that does not list them.
            siblings.append(handedUp);
        }
        siblings.removeAll(node.uid);
    }
    m_nodeBin.remove(node.uid);
}

}
