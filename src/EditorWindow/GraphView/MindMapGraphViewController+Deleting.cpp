/*
 * Removes or copies the selected nodes, working inside one editing session of the document per
 * command. Both delete commands meet in deleteSelection and differ there only in whether the
 * children stay. The node to select afterwards is worked out before the removal, because it is
 * found through parents and siblings that the removal changes. Layout comes next, then collision
 * handling, and the commit closes the sequence.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "KLDocument/KLDocument.h"

#include <QSet>

namespace kiteline {

namespace {

// The node to select once the selection is gone: for the first selected node that has one, its
// first sibling (in child order) that is not selected, else its parent when that is not selected.
// Only the selection is looked at, so the choice may lie in a subtree that goes too.
std::optional<Node> neighbourAfterDeleting(const Graph& graph, const QList<Node>& selected)
{
    QSet<NodeID> selectedUIDs;
    for (const Node& node : selected)
        selectedUIDs.insert(node.uid);
    for (const Node& node : selected) {
        // A node without a parent in the graph is passed over, so a selection made up only of
        // roots yields no choice.
        const std::optional<Node> parent = graph.node(node.parentUID);
        if (!parent)
            continue;
        // With children A, B and C under P: if B is selected, A is returned; if A and B are, C is;
        // if all three are, P is, unless P is selected as well.
        for (const Node& sibling : graph.nodes(parent->childrenUIDs)) {
            if (sibling.uid != node.uid && !selectedUIDs.contains(sibling.uid))
                return sibling;
        }
        if (!selectedUIDs.contains(parent->uid))
            return parent;
    }
    return std::nullopt;
}

}

void MindMapGraphViewController::registerDeletingActions()
{
    addAction(QStringLiteral("delete:"), [this](const Sender& sender) { deleteSelectedNodes(sender); });
    addAction(QStringLiteral("deleteSingle:"), [this](const Sender& sender) { deleteSingle(sender); });
    addAction(QStringLiteral("duplicateNodeTree:"), [this](const Sender& sender) { duplicateNodeTree(sender); });
    addAction(QStringLiteral("duplicateSingleNode:"), [this](const Sender& sender) { duplicateSingleNode(sender); });
}

void MindMapGraphViewController::deleteSelectedNodes(const Sender& sender)
{
    Q_UNUSED(sender);
    deleteSelection(false);
}

void MindMapGraphViewController::deleteSingle(const Sender& sender)
{
    Q_UNUSED(sender);
    deleteSelection(true);
}

void MindMapGraphViewController::deleteSelection(bool keepChildren)
{
    KLDocument* document = m_document;
    if (!document || documentSelection().isEmpty())
        return;
    document->beginEditingSession(keepChildren ? QStringLiteral("Delete Single Node") : QStringLiteral("Delete"));
    // Kept as a list of its own, so the nodes passed on do not depend on the graph while
    // deleteNodes changes it.
    const QList<Node> selected = documentSelection();
    std::optional<Node> choice;
    // When the children stay, no replacement is chosen and the selection remains as deleteNodes
    // leaves it.
    if (!keepChildren)
        choice = neighbourAfterDeleting(document->project().graph, selected);
    document->deleteNodes(selected, keepChildren, true);
    if (choice) {
        document->selectNodes({ *choice });
        document->notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
    }
    document->autoLayoutGraph(false);
    document->resolveCollisions();
    // Only an open session is committed, in case one of the calls above has already ended it.
    if (document->isInEditingSession())
        document->commitEditingSession();
}

void MindMapGraphViewController::duplicateNodeTree(const Sender& sender)
{
    Q_UNUSED(sender);
    if (!m_document || documentSelection().isEmpty())
        return;
    performInEditingSession(QStringLiteral("Duplicate Nodes"), [](KLDocument& document) {
        return document.duplicateSelectedNodes() ? SessionEnd::commit : SessionEnd::cancel;
    });
}

void MindMapGraphViewController::duplicateSingleNode(const Sender& sender) { Q_UNUSED(sender); }

}
