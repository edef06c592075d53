/*
 * Test support for the graph canvas: a delegate that turns callbacks into data, and a builder for
 * small graphs to show on it. Each canvas callback packs its arguments into a Request under a
 * short name and appends it to one list, which a test then reads whole or reduces to names.
 * Nothing is applied to the nodes or the document, so a recorded request leaves the graph as it
 * was. The builder works apart from the delegate, turning flat entries with parent uids into a
 * linked Graph.
 */
#pragma once

#include "EditorWindow/GraphView/GraphView/GraphViewDelegate.h"
#include "Model/Graph/Graph.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

namespace kiteline::testing {

// Stands in for the canvas controller: keeps every request the canvas sends, in order, and can
// hand the canvas a document for the two steps that reach it directly.
class RecordingGraphViewDelegate : public QObject, public GraphViewDelegate
{
public:
    // One shape serves all callbacks, so fields a callback doesn't supply keep their defaults. The
    // designated initializers below must follow the declaration order, so moving a field here can
    // stop them compiling.
    struct Request {
        QString name;
        QList<Node> nodes;
        std::optional<Node> node;
        std::optional<Node> other;
        QList<NodeID> order;
        // Holds scrollToVisible for "selection" and commit for "editTitle"; it stays false for the
        // rest.
        bool flag = false;
        std::optional<QPointF> point;
        QImage image;
    };

    // Null until a test calls setDocument; the pointer is only borrowed, so the caller keeps the
    // document alive.
    KLDocument* document() const override { return m_document; }
    void setDocument(KLDocument* document) { m_document = document; }

    void graphViewDidChangeSelection(const QList<Node>& nodes, bool scrollToVisible) override
    {
        record({ .name = "selection", .nodes = nodes, .flag = scrollToVisible });
    }
    void graphViewDidBeginEditingNodeTitle() override { record({ .name = "beginTitle" }); }
    void graphViewDidEditNodeTitle(const Node& node, bool commit) override
    {
        record({ .name = "editTitle", .node = node, .flag = commit });
    }
    void graphViewDidEndEditingNodeTitle() override { record({ .name = "endTitle" }); }
    void graphViewDidMoveNodes(const QList<Node>& nodes) override { record({ .name = "move", .nodes = nodes }); }
    void graphViewDidMoveNodesInTree(const Node& parent, const QList<Node>& movedNodes,
        const QList<NodeID>& childOrder) override
    {
        record({ .name = "moveInTree", .nodes = movedNodes, .node = parent, .order = childOrder });
    }
    void graphViewDidResizeNode(const Node& node) override { record({ .name = "resize", .node = node }); }
    void graphViewWantsToAttachNode(const Node& node, const Node& attachTo, const QList<Node>& draggedNodes) override
    {
        // The node to attach goes in node and its target in other; swapping them would reverse the
        // recorded request.
        record({ .name = "attach", .nodes = draggedNodes, .node = node, .other = attachTo });
    }
    void addChildNode(const Node& parent, std::optional<QPointF> center) override
    {
        record({ .name = "addChild", .node = parent, .point = center });
    }
    // The two drop overloads record different names, so names() alone tells them apart.
    void graphViewDidDropImage(const Node& onNode) override { record({ .name = "dropOnNode", .node = onNode }); }
    void graphViewDidDropImage(const QImage& image, QPointF at) override
    {
        record({ .name = "dropImage", .point = at, .image = image });
    }

    QStringList names() const
    {
        QStringList result;
        for (const Request& request : requests)
            result.append(request.name);
        return result;
    }
    // Uids of a list of nodes, for comparing selections.
    static QList<NodeID> uids(const QList<Node>& nodes)
    {
        QList<NodeID> result;
        for (const Node& node : nodes)
            result.append(node.uid);
        return result;
    }

    std::vector<Request> requests;

private:
    // Appending may reallocate the vector, so a reference to an earlier request may not outlive
    // the next callback.
    void record(Request request) { requests.push_back(std::move(request)); }
    KLDocument* m_document = nullptr;
};

// A node of a test map: a uid, its parent and where it stands; children are linked by mapOf.
struct MapNode {
    NodeID uid;
    // Empty marks a root, which also receives the rootOptions given to mapOf.
    std::optional<NodeID> parent;
    QPointF center;
    QSizeF size { 60, 20 };
    double modified = 0;
};

// The nodes with their children listed in the order given.
inline Graph mapOf(const std::vector<MapNode>& entries, std::optional<LayoutOptions> rootOptions = std::nullopt)
{
    QList<Node> nodes;
    for (const MapNode& entry : entries) {
        Node node(entry.uid, entry.parent, NodeStyle());
        node.center = entry.center;
        node.size = entry.size;
        node.title = QStringLiteral("n%1").arg(entry.uid);
        node.modifiedTimestamp = entry.modified;
        node.createdTimestamp = 1;
        if (!entry.parent)
            node.layoutOptions = rootOptions;
        nodes.append(node);
    }
    // Linking waits until all nodes exist, so a child may be listed before its parent. Entries 1,
    // 3 and 2, the last two with parent 1, give node 1 the children 3, 2.
    for (Node& node : nodes) {
        for (const MapNode& entry : entries) {
            if (entry.parent == node.uid)
                node.childrenUIDs.append(entry.uid);
        }
    }
    return Graph(nodes);
}

}
