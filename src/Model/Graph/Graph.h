#pragma once

#include "Model/Graph/GraphNodeBin.h"
#include "Model/Graph/Node.h"
#include "Model/Graph/NodeConnection.h"
#include "Model/Graph/NodeID.h"
#include "Model/Graph/NodeType.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace kiteline {

// The store of all nodes of one project: a forest whose tree structure lives in the nodes'
// parentUID and childrenUIDs. A value: copies share their storage, and a change to a copy duplicates
// only the bucket of records it touches (see GraphNodeBin), so undo snapshots, layout passes and
// the canvas can copy it freely.
//
// The store is kept in ascending id order, which makes exports, layout input and the tree dump
// deterministic. Every walk is iterative and stops at ids it has already visited and at ids that
// name no stored node, so damaged links (cycles, dangling ids) never hang or overflow the stack.
class Graph {
public:
    using NodeBin = GraphNodeBin;

    Graph() = default;
    // An empty graph filled by insertNodes.
    explicit Graph(const QList<Node>& nodes);

    // The store itself. Writers must keep each record under its own uid; the project loader
    // assembles a graph through it entry by entry. Walking the mutable store copies every bucket it
    // passes that is shared with another graph, so walks that write only some records read the
    // const store and write through find or updateNodes.
    const NodeBin& nodeBin() const { return m_nodeBin; }
    NodeBin& nodeBin() { return m_nodeBin; }
    // Stays empty: nothing adds to it, reads it or stores it.
    const QList<NodeConnection>& connections() const { return m_connections; }

    // Lookups. Copies of the stored records; nothing for ids that are not stored.
    std::optional<Node> node(NodeID uid) const;
    std::optional<Node> node(std::optional<NodeID> uid) const;
    // The stored record without a copy, for walks over large maps; valid until the graph changes.
    const Node* nodePointer(NodeID uid) const;
    // In the order of the ids; ids not stored are passed over, an id given twice yields twice.
    QList<Node> nodes(const QList<NodeID>& uids) const;
    // Every stored record, in ascending id order.
    QList<Node> allNodes() const;

    // Tree queries.
    std::optional<Node> parent(const Node& node) const;
    // root without a parentUID; main when the parent is stored and has no parentUID; sub otherwise,
    // an orphan (parent not stored) included.
    NodeType nodeType(const Node& node) const;
    // Number of stored ancestors; an orphan has depth 0.
    int depth(const Node& node) const;
    // The given nodes by depth, each group in the order of the input. Linear in the map size.
    QMap<int, QList<Node>> nodesGroupedByDepth(const QList<Node>& nodes) const;
    // The stored record at the top of the node's chain of stored parents (the node's own stored
    // record when it has no stored parent; the caller's copy when not even that is stored).
    Node rootNode(const Node& node) const;
    Node root(const Node& node) const { return rootNode(node); }
    // The stored record followed by all descendants depth first, parents before children. At the
    // top level the children of the record passed in are visited; empty when it is not stored.
    QList<Node> subtree(const Node& node) const;
    // The uids of subtree(node), in its order, without copying a record.
    QList<NodeID> subtreeUIDs(const Node& node) const;
    // All descendants without the node itself, each once: the children, then each child's
    // descendants in turn (B, C, D, E, F for children B, C where B has D, E and C has F).
    QList<Node> allChildrenOfNode(const Node& node) const;
    // Those of the given nodes that are roots (no parentUID), in the order given.
    QList<Node> rootNodes(const QList<Node>& among) const;

    // Geometry. A node's frame is its size centred on its centre. Frames with a non-finite
    // coordinate are left out; the zero rectangle when no frame is left.
    QRectF boundingBox() const;
    QRectF boundingBox(const QList<Node>& nodes) const;
    // The canvas's scrollable area: the bounding box grown by half the screen's size on every side
    // when the main window is on a screen of that size; otherwise the first of the fixed
    // rectangles round the origin that holds the bounding box (the largest when none does).
    QRectF contentRect(std::optional<QSizeF> screenSize = std::nullopt) const;
    // The same for a bounding box worked out before.
    static QRectF contentRect(const QRectF& box, std::optional<QSizeF> screenSize);
    // The printed rectangle for a paper of ratio width / height, with its margin. A ratio that is
    // no positive finite number leaves the box unfitted, with the margin on every side.
    QRectF printRect(double paperRatio) const;

    // Debugging: one line per node of every tree, written to the system log.
    void printTree() const;
    // The lines printTree writes.
    QStringList treeLines() const;

    // Mutations. They change this value only; none throws, logs or notifies. A record equal in every
    // field to the one stored is left unwritten, which keeps the store shared with earlier copies.
    // Stores each record; a createdTimestamp below 0 becomes the current time (read once).
    void insertNodes(const QList<Node>& nodes);
    // Stores the record as it is.
    void insertNode(const Node& node);
    // A new node appended as the last child of `parent`, which is stored whole as passed.
    Node createNode(const Node& parent, const QString& title, const NodeStyle& style, QPointF center, QSizeF size);
    // The same under the stored node `parentUID`, whose record is written in place: only its list of
    // children grows, so appending many children to one parent costs the same for each. None, and no
    // change, when the parent is not stored.
    std::optional<Node> appendNewChild(
        NodeID parentUID, const QString& title, const NodeStyle& style, QPointF center, QSizeF size);
    // A new node between `above` and its parent `under`; it takes above's shape and becomes
    // under's last child. Both records are stored as passed, with the new links.
    Node insertParentNode(const Node& above, const Node& under, const QString& title, const NodeStyle& style,
        QPointF center, QSizeF size);
    Node insertParentNode(const Node& above, const Node& under, const QString& title, QPointF center, QSizeF size,
        const NodeStyle& style)
    {
        return insertParentNode(above, under, title, style, center, size);
    }
    // Stores each record unchanged; returns the records as stored, in the order given.
    QList<Node> updateNodes(const QList<Node>& nodes);
    // A new centre for a stored node.
    struct NodeMove
    {
        NodeID uid = 0;
        QPointF center;
    };
    // Gives each stored node its new centre, and those without a creation time (below 0)
    // `createdTimestamp` when one is given, as storing the moved records would; ids not stored are
    // passed over. The moves are applied in id order, so each bucket is found and copied once.
    void moveNodes(QList<NodeMove> moves, std::optional<double> createdTimestamp = std::nullopt);
    // Removes the nodes with all their descendants and unlists the removed tops from their
    // surviving parents. Records that are not stored are passed over.
    void removeNodes(const QList<Node>& nodes);
    // Removes the node and puts its children in its place among its parent's children (they
    // become roots when it was a root). The node's parentUID and childrenUIDs come from the
    // record passed in.
    void removeNodeKeepingChildren(const Node& node);

private:
    int depth(const Node& node, QHash<NodeID, int>* memo) const;
    // Appends the stored record of the node (when it is stored and not yet visited) and then its
    // descendants depth first, parents before children, starting from the children the record
    // passed in lists; ids already in `visited` are passed over, and every id appended is added.
    void collectSubtree(const Node& node, QSet<NodeID>& visited, std::vector<const Node*>& into) const;
    // The record as stored; valid until the graph changes.
    const Node& store(const Node& node);

    NodeBin m_nodeBin;
    QList<NodeConnection> m_connections;
};

}
