#include "KLDocument/KLDocument.h"

#include "KLDocument/PasteboardTypes.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Model/Graph/NodeID.h"
#include "Model/Graph/PasteboardNodeList.h"
#include "Platform/Coding/KeyedCoding.h"
#include "Platform/Runtime/Log.h"

#include <QHash>
#include <QRectF>
#include <QSet>
#include <cmath>

namespace kiteline {

namespace {

// The list with fresh ids from the counter, handed out in order of first mention (each node's own
// id, its parent's, then its children's), and moved as one so that its first node is centred on
// `location`. None, with no id used, when a moved centre would leave the finite range.
std::optional<QList<Node>> renumberedAndPlaced(QList<Node> nodes, QPointF location)
{
    const QPointF first = nodes.first().center;
    for (const Node& node : nodes) {
        const QPointF center = (node.center - first) + location;
        if (!std::isfinite(center.x()) || !std::isfinite(center.y()))
            return std::nullopt;
    }

    QHash<NodeID, NodeID> newIDs;
    newIDs.reserve(nodes.size());
    auto renumber = [&newIDs](NodeID uid) {
        auto found = newIDs.find(uid);
        if (found == newIDs.end())
            found = newIDs.insert(uid, nextNodeUID());
        return found.value();
    };
    for (const Node& node : nodes) {
        renumber(node.uid);
        if (node.parentUID)
            renumber(*node.parentUID);
        for (NodeID child : node.childrenUIDs)
            renumber(child);
    }

    // Rewritten in place: the decoded list is the caller's to give up.
    for (Node& node : nodes) {
        node.uid = newIDs.value(node.uid);
        if (node.parentUID)
            node.parentUID = newIDs.value(*node.parentUID);
        for (NodeID& child : node.childrenUIDs)
            child = newIDs.value(child);
        node.center = (node.center - first) + location;
    }
    return nodes;
}

}

std::optional<QList<Node>> KLDocument::pasteNodesFromPasteBoard(
    QPointF pasteLocation, bool keepOriginalStyle, Pasteboard& pasteBoard)
{
    if (!pasteBoard.availableTypeFromArray({ nodesPasteboardType }))
        return std::nullopt;
    const std::optional<QByteArray> data = pasteBoard.dataForType(nodesPasteboardType);
    if (!data)
        return std::nullopt;
    // Nodes pasted into the document they were copied from keep their style.
    const std::optional<QString> source = pasteBoard.stringForType(sourceDocumentPasteboardType);
    const bool keepStyle = (source && *source == uniqueHandleString()) || keepOriginalStyle;

    QList<Node> decoded;
    std::optional<QList<Node>> rebuilt;
    try {
        decoded = readPasteboardNodeList(*data);
        if (decoded.isEmpty())
            return std::nullopt;
        rebuilt = renumberedAndPlaced(std::move(decoded), pasteLocation);
        if (!rebuilt)
            throw DecodingError::dataCorrupted({}, QStringLiteral("The pasted nodes lie beyond the finite range."));
    } catch (const std::exception& error) {
        KL_LOG("pasteNodesFromPasteBoard(pasteLocation:keepOriginalStyle:pasteBoard:)", localizedDescription(error));
        return std::nullopt;
    }

    m_project.graph.insertNodes(*rebuilt);
    resolveCollisions();
    if (!keepStyle) {
        resetNodeStyle(refreshedNodes(*rebuilt, m_project.graph.nodeBin()));
        updateNodes(
            autosize(refreshedNodes(*rebuilt, m_project.graph.nodeBin())), ProjectUpdateOperation::nodeResize, false);
    }
    const QList<Node> stored = refreshedNodes(*rebuilt, m_project.graph.nodeBin());
    // Pictures beyond the paste's decoding budget came pending: they are drawn once decoded.
    decodePendingPicturesLater(stored);
    return stored;
}

std::optional<QList<Node>> KLDocument::duplicateSelectedNodes()
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("duplicateSelectedNodes()"));
    const QList<Node> selected = m_project.graph.nodes(m_project.selectedNodeUIDs);
    if (selected.isEmpty())
        return std::nullopt;

    Pasteboard& board = Pasteboard::withName(nodeDuplicatorPasteboardName);
    if (!copyNodesToPasteBoard(selected, board))
        return std::nullopt;

    const Node& first = selected.first();
    QRectF frame(QPointF(), first.size);
    frame.moveCenter(first.center);
    frame.translate(first.size.width() * 0.5, first.size.height() + 20.0);
    const std::optional<QList<Node>> pasted = pasteNodesFromPasteBoard(frame.center(), true, board);
    if (!pasted || pasted->isEmpty())
        return std::nullopt;

    // The paste gave the records as stored, and choosing the selection changes none.
    m_project.selectNodes({ pasted->first() });
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
    return pasted;
}

QList<Node> KLDocument::refreshedNodes(const QList<Node>& nodes, const Graph::NodeBin& from)
{
    QList<Node> refreshed;
    refreshed.reserve(nodes.size());
    for (const Node& node : nodes) {
        const auto found = from.constFind(node.uid);
        if (found != from.cend())
            refreshed.append(*found);
    }
    return refreshed;
}

QList<Node> KLDocument::filteredNodes(const QList<Node>& nodes, const QList<NodeID>& uids)
{
    const QSet<NodeID> wanted(uids.cbegin(), uids.cend());
    QList<Node> filtered;
    for (const Node& node : nodes) {
        if (wanted.contains(node.uid))
            filtered.append(node);
    }
    return filtered;
}

}
