/*
 * Connects the clipboard actions to the document: each handler gathers the selection or a paste
 * location, and the document reads or writes the pasteboard. Commands that change the graph run
 * inside a named editing session, which is committed on success and cancelled on failure, so
 * layout and collision handling belong to the same edit as the change itself. Without a document
 * the handlers do nothing, and failed operations beep.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "KLDocument/KLDocument.h"
#include "KLDocument/PasteboardContentKind.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/Sound.h"

namespace kiteline {

namespace {

// The caller passes its own function name and line, because __LINE__ used here would give this
// helper's line for every failure.
void failQuietly(const QString& function, qint64 line, const QString& message)
{
    log(QStringLiteral(__FILE__), function, line, message);
    Sound::beep();
}

}

void MindMapGraphViewController::registerClipboardActions()
{
    addAction(QStringLiteral("copy:"), [this](const Sender& sender) { copy(sender); });
    addAction(QStringLiteral("cut:"), [this](const Sender& sender) { cut(sender); });
    addAction(QStringLiteral("paste:"), [this](const Sender& sender) { paste(sender); });
    addAction(QStringLiteral("pasteAsPlainText:"), [this](const Sender& sender) { pasteAsPlainText(sender); });
    addAction(QStringLiteral("copyNodeStyle:"), [this](const Sender& sender) { copyNodeStyle(sender); });
    addAction(QStringLiteral("pasteNodeStyle:"), [this](const Sender& sender) { pasteNodeStyle(sender); });
}

void MindMapGraphViewController::copy(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    const QList<Node> selected = documentSelection();
    if (!selected.isEmpty() && document->copyNodesToPasteBoard(selected, Pasteboard::general()))
        return;
    failQuietly(QStringLiteral("copy(_:)"), __LINE__, QStringLiteral("copy failed"));
}

void MindMapGraphViewController::cut(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    // The session opens before the selection is read, so an empty selection also takes the failure
    // path below: it beeps and cancels the session.
    document->beginEditingSession(QStringLiteral("Cut Nodes"));
    const QList<Node> selected = documentSelection();
    if (!selected.isEmpty() && document->cutNodesToPasteBoard(selected)) {
        // The session is committed only if it is still open after the call; the failure path makes
        // the same test before cancelling.
        if (document->isInEditingSession())
            document->commitEditingSession();
        return;
    }
    failQuietly(QStringLiteral("cut(_:)"), __LINE__, QStringLiteral("cut failed"));
    if (document->isInEditingSession())
        document->cancelEditingSession();
}

void MindMapGraphViewController::paste(const Sender& sender)
{
    Q_UNUSED(sender);
    pasteFromPasteboard(QStringLiteral("Paste"), false, QStringLiteral("paste(_:)"),
        QStringLiteral("can't paste from pboard"));
}

void MindMapGraphViewController::pasteAsPlainText(const Sender& sender)
{
    Q_UNUSED(sender);
    pasteFromPasteboard(QStringLiteral("Paste and Match Style"), true, QStringLiteral("pasteAsPlainText(_:)"),
        QStringLiteral("can't paste and match style from pboard"));
}

// Gives the pointer's last place if it is in the visible part of the canvas, otherwise the middle
// of that part. With a visible rectangle from (0, 0) to (800, 600), a pointer at (900, 100) gives
// (400, 300). Without a graph view the result is the origin.
QPointF MindMapGraphViewController::pasteLocation() const
{
    GraphView* graphView = m_graphView;
    if (!graphView)
        return QPointF();
    const QRectF visible = graphView->visibleRect();
    const QPointF pointer = graphView->mouseMoveLocation();
    if (geometry::containsPoint(visible, pointer))
        return pointer;
    return QPointF(geometry::midX(visible), geometry::midY(visible));
}

void MindMapGraphViewController::pasteFromPasteboard(
    const QString& label, bool keepOriginalStyle, const QString& function, const QString& nothingToPaste)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    // Tested before the session opens, so there is nothing to cancel when the pasteboard has no
    // usable content.
    if (!KLDocument::canPasteFromPasteboard()) {
        failQuietly(function, __LINE__, nothingToPaste);
        return;
    }
    const QPointF location = pasteLocation();
    document->beginEditingSession(label);
    if (document->pasteFromPasteBoard(location, keepOriginalStyle)) {
        // Layout runs first and collisions are resolved on the places it leaves, both before the
        // commit so that the session includes them.
        document->autoLayoutGraph(false);
        document->resolveCollisions();
        if (document->isInEditingSession())
            document->commitEditingSession();
        return;
    }
    failQuietly(function, __LINE__, QStringLiteral("paste failed"));
    if (document->isInEditingSession())
        document->cancelEditingSession();
}

void MindMapGraphViewController::copyNodeStyle(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    const QList<Node> selected = documentSelection();
    if (selected.isEmpty())
        return;
    // Only the first selected node supplies the style and shape, however many are selected. An
    // empty selection has already returned without a beep.
    if (!KLDocument::copyNodeStyleToPasteBoard(selected.first().style, selected.first().shape)) {
        Sound::beep();
        log(QStringLiteral(__FILE__), QStringLiteral("copyNodeStyle(_:)"), __LINE__,
            QStringLiteral("copy node style failed"));
    }
}

void MindMapGraphViewController::pasteNodeStyle(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    // Style and shape must both be on the pasteboard. They are read before the session opens, so a
    // missing one leaves the nodes untouched and no session to close.
    const std::optional<NodeStyle> style = KLDocument::getNodeStyleFromPasteBoard();
    if (!style) {
        Sound::beep();
        return;
    }
    const std::optional<NodeShape> shape = KLDocument::getNodeShapeFromPasteBoard();
    if (!shape) {
        Sound::beep();
        return;
    }
    const QList<Node> selected = documentSelection();
    document->beginEditingSession(QStringLiteral("Paste Node Style"));
    QList<Node> changed;
    changed.reserve(selected.size());
    for (Node node : selected) {
        // The pasted style replaces the whole record, font included, so each node's own font is
        // set aside first and put back afterwards. The loop variable is a copy; the document gets
        // the result through updateNodes.
        const Font font = node.style.font;
        node.shape = *shape;
        node.style = *style;
        node.style.font = font;
        changed.append(node);
    }
    document->updateNodes(changed, ProjectUpdateOperation::nodeSetStyle, false);
    // The new shape and style are in the document before layout runs, so the layout works from
    // them, and collisions are resolved last.
    document->autolayoutSelectedNodes(false);
    document->resolveCollisions();
    if (document->isInEditingSession())
        document->commitEditingSession();
}

}
