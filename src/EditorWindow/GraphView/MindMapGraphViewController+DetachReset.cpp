/*
 * Detaches a node from its parent and resets the style, size or colours of the selected nodes.
 * Each command hands performInEditingSession a callback whose return value says how the session
 * ends. Detaching works on the canvas selection, the resets on the document selection. Layout and
 * then collision handling follow each change except the reset of colours alone.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "KLDocument/KLDocument.h"

namespace kiteline {

void MindMapGraphViewController::registerDetachResetActions()
{
    addAction(QStringLiteral("detachNodeFromParent:"), [this](const Sender& sender) { detachNodeFromParent(sender); });
    addAction(QStringLiteral("resetNodeStyle:"), [this](const Sender& sender) { resetNodeStyle(sender); });
    addAction(QStringLiteral("resetNodeSize:"), [this](const Sender& sender) { resetNodeSize(sender); });
    addAction(QStringLiteral("resetNodeColors:"), [this](const Sender& sender) { resetNodeColors(sender); });
    addAction(QStringLiteral("resetNodeStyleAndSize:"), [this](const Sender& sender) { resetNodeStyleAndSize(sender); });
}

void MindMapGraphViewController::detachNodeFromParent(const Sender& sender)
{
    Q_UNUSED(sender);
    if (!m_document)
        return;
    const QList<Node> selection = canvasSelection();
    if (selection.isEmpty())
        return;
    // However many nodes are selected, only the first is detached. The callback holds this copy by
    // reference and therefore has to run before the method returns.
    const Node first = selection.front();
    performInEditingSession(QStringLiteral("Detach Node"), [&first](KLDocument& document) {
        // A refused detach cancels the session, so the layout runs only when the tree has changed.
        if (!document.detachNodeFromParent(first))
            return SessionEnd::cancel;
        document.autoLayoutGraph(false);
        document.resolveCollisions();
        return SessionEnd::commit;
    });
}

// Common course of the separate style and size resets. The session is committed in every case,
// since reset returns nothing that could report a failure. The callback holds reset by reference,
// so it must finish before this method returns.
void MindMapGraphViewController::resetSelection(
    const QString& label, const std::function<void(KLDocument&, const QList<Node>&)>& reset)
{
    performInEditingSession(label, [this, &reset](KLDocument& document) {
        reset(document, documentSelection());
        document.autolayoutSelectedNodes(false);
        document.resolveCollisions();
        return SessionEnd::commit;
    });
}

void MindMapGraphViewController::resetNodeStyle(const Sender& sender)
{
    Q_UNUSED(sender);
    resetSelection(QStringLiteral("Reset Node Style"),
        [](KLDocument& document, const QList<Node>& nodes) { document.resetNodeStyle(nodes); });
}

void MindMapGraphViewController::resetNodeSize(const Sender& sender)
{
    Q_UNUSED(sender);
    resetSelection(QStringLiteral("Reset Node Size"),
        [](KLDocument& document, const QList<Node>& nodes) { document.resetNodeSize(nodes); });
}

void MindMapGraphViewController::resetNodeColors(const Sender& sender)
{
    Q_UNUSED(sender);
    // Does not go through resetSelection, which would also lay out the nodes and resolve
    // collisions.
    performInEditingSession(QStringLiteral("Reset Node Colors"), [this](KLDocument& document) {
        document.resetNodeColors(documentSelection());
        return SessionEnd::commit;
    });
}

void MindMapGraphViewController::resetNodeStyleAndSize(const Sender& sender)
{
    Q_UNUSED(sender);
    // Not built on resetSelection, because that reads the selection once: the size reset would
    // then receive the nodes as they were before the style reset.
    performInEditingSession(QStringLiteral("Reset Node Style and Size"), [this](KLDocument& document) {
        document.resetNodeStyle(documentSelection());
        // Read again, so the sizes fit the fonts of the style just applied.
        document.resetNodeSize(documentSelection());
        document.autolayoutSelectedNodes(false);
        document.resolveCollisions();
        return SessionEnd::commit;
    });
}

}
