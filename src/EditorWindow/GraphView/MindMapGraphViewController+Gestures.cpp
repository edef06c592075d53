/*
 * Turns what the canvas reports about gestures into changes of the document. Moves, resizes and
 * attachments share one course: open a session, write the nodes with updateNodes, lay out, resolve
 * collisions, commit. The nodes passed in carry the places and sizes from the canvas, so they are
 * written before the layout runs. Selection and title events open no session; they end in a
 * message to the document's listeners.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Runtime/Log.h"

#include <QSet>

namespace kiteline {

namespace {

void commitIfOpen(KLDocument& document)
{
    if (document.isInEditingSession())
        document.commitEditingSession();
}

}

void MindMapGraphViewController::graphViewDidChangeSelection(const QList<Node>& nodes, bool scrollToVisible)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    // Centring is posted, so it runs after the selection below has been set. The node is captured
    // by value, because the list passed in may be gone by then.
    if (nodes.size() == 1 && scrollToVisible) {
        const Node node = nodes.first();
        RunLoop::post(this, [this, node] { centerNodeIfNotVisible(node); });
    }
    document->selectNodes(nodes);
    document->notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
}

void MindMapGraphViewController::graphViewDidBeginEditingNodeTitle()
{
    // Posted, so listeners hear of it only after the canvas's own call has returned.
    RunLoop::post(this, [this] {
        notifyDocumentListeners([](KLDocumentEventListener& listener) { listener.documentDidBeginNodeTitleEditing(); });
    });
}

void MindMapGraphViewController::graphViewDidEndEditingNodeTitle()
{
    RunLoop::post(this, [this] {
        notifyDocumentListeners([](KLDocumentEventListener& listener) { listener.documentDidEndNodeTitleEditing(); });
    });
}

// The document is looked up when the action is sent, not when it was posted, so nothing happens if
// the controller has none by then.
void MindMapGraphViewController::notifyDocumentListeners(std::function<void(KLDocumentEventListener&)> action)
{
    if (KLDocument* document = m_document)
        document->notifyListeners(std::move(action));
}

void MindMapGraphViewController::graphViewDidMoveNodes(const QList<Node>& nodes)
{
    KLDocument* document = m_document;
    if (!document || nodes.isEmpty())
        return;
    const Graph& graph = document->project().graph;
    QSet<NodeID> movedUIDs;
    for (const Node& node : nodes)
        movedUIDs.insert(node.uid);
    // A node of a laid-out tree moves only with its root; the layout puts it back otherwise.
    QList<Node> kept;
    // Take a laid-out tree R with a child A that is neither manual nor balanced: dragging A alone
    // drops it from the list, dragging R and A keeps both. In a manual or balanced tree A is kept
    // on its own as well.
    for (const Node& node : nodes) {
        const Node root = graph.rootNode(node);
        const LayoutOptions options = document->effectiveLayoutOptions(root);
        if (movedUIDs.contains(root.uid) || options.isManual
            || options.layoutDirection == LayoutOptions::LayoutDirection::balanced)
            kept.append(node);
    }
    // A node handed in twice passes the test above twice, hence the removal of duplicates. The
    // list may end up empty; the session still runs, because its layout is what returns the
    // dropped nodes to their places.
    kept = uniqued(kept);
    document->beginEditingSession(QStringLiteral("Move Nodes"));
    document->updateNodes(kept, ProjectUpdateOperation::nodeMove, false);
    document->autoLayoutGraph(false);
    document->resolveCollisions();
    commitIfOpen(*document);
}

void MindMapGraphViewController::graphViewDidMoveNodesInTree(
    const Node& parent, const QList<Node>& movedNodes, const QList<NodeID>& childOrder)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    std::optional<Node> parentRecord = document->project().graph.node(parent.uid);
    if (!parentRecord)
        return;
    document->beginEditingSession(QStringLiteral("Move Nodes"));
    // Replaces the whole list of children, so childOrder has to name the children that did not
    // move as well.
    parentRecord->childrenUIDs = childOrder;
    QList<Node> updates { *parentRecord };
    // Only the centre and the two affinities come from the canvas's copy. The rest is the
    // document's own record, so an outdated copy cannot overwrite a title or a style. Nodes the
    // document no longer holds are skipped.
    for (const Node& moved : movedNodes) {
        std::optional<Node> record = document->project().graph.node(moved.uid);
        if (!record)
            continue;
        record->center = moved.center;
        record->horizontalAffinity = moved.horizontalAffinity;
        record->verticalAffinity = moved.verticalAffinity;
        updates.append(*record);
    }
    document->updateNodes(updates, ProjectUpdateOperation::nodeMove, false);
    document->autolayoutWholeNodeTree(*parentRecord, false);
    document->resolveCollisions();
    commitIfOpen(*document);
}

void MindMapGraphViewController::graphViewDidResizeNode(const Node& node)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    document->beginEditingSession(QStringLiteral("Resize Node"));
    Node resized = node;
    // Cleared together with the new size, which marks that size as set by hand instead of fitted
    // to the content.
    resized.autoSize = false;
    document->updateNodes({ resized }, ProjectUpdateOperation::nodeResize, false);
    document->autolayoutWholeNodeTree(resized, false);
    document->resolveCollisions();
    commitIfOpen(*document);
}

void MindMapGraphViewController::graphViewWantsToAttachNode(
    const Node& node, const Node& attachTo, const QList<Node>& draggedNodes)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    document->beginEditingSession(QStringLiteral("Attach Node"));
    // The dragged places are written before the attach is tried. If it then fails, the session
    // must be cancelled and not committed, or these moves would stay behind without the new
    // parent.
    document->updateNodes(draggedNodes, ProjectUpdateOperation::nodeMove, false);
    // An empty result means that the attach failed.
    if (!document->attachNode(node, attachTo, false).isEmpty()) {
        document->autoLayoutGraph(false);
        document->resolveCollisions();
        commitIfOpen(*document);
        return;
    }
    log(QStringLiteral(__FILE__), QStringLiteral("graphViewWantsToAttachNode(node:attachTo:draggedNodes:)"), __LINE__,
        QStringLiteral("attach failed"));
    if (document->isInEditingSession())
        document->cancelEditingSession();
}

}
