/*
 * Runs the commands that arrange nodes: layout of the graph, a node or a partial tree, balancing,
 * sorting and resolving collisions. Each of these works inside one editing session that is
 * committed at the end. Where layout or balancing is paired with collision handling, collisions
 * come second, since they depend on the places just assigned. The dump command only reads the
 * graph.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "KLDocument/KLDocument.h"

namespace kiteline {

void MindMapGraphViewController::registerLayoutActions()
{
    addAction(QStringLiteral("resolveCollisions:"), [this](const Sender& sender) { resolveCollisions(sender); });
    addAction(QStringLiteral("balanceSelectedNode:"), [this](const Sender& sender) { balanceSelectedNode(sender); });
    addAction(QStringLiteral("autoLayoutGraph:"), [this](const Sender& sender) { autoLayoutGraph(sender); });
    addAction(
        QStringLiteral("autoLayoutSelectedNode:"), [this](const Sender& sender) { autoLayoutSelectedNode(sender); });
    addAction(QStringLiteral("autolayoutPartialTree:"), [this](const Sender& sender) { autolayoutPartialTree(sender); });
    addAction(QStringLiteral("sortSelectedNodeChildren:"),
        [this](const Sender& sender) { sortSelectedNodeChildren(sender); });
    addAction(QStringLiteral("dumpGraph:"), [this](const Sender& sender) { dumpGraph(sender); });
}

void MindMapGraphViewController::resolveCollisions(const Sender& sender)
{
    Q_UNUSED(sender);
    performInEditingSession(QStringLiteral("Resolve Collisions"), [](KLDocument& document) {
        document.resolveCollisions();
        return SessionEnd::commit;
    });
}

void MindMapGraphViewController::balanceSelectedNode(const Sender& sender)
{
    Q_UNUSED(sender);
    performInEditingSession(QStringLiteral("Balance Children"), [](KLDocument& document) {
        document.balanceSelectedNode();
        document.resolveCollisions();
        return SessionEnd::commit;
    });
}

// Common course of the graph and node layouts. Resolving collisions before the layout would be
// lost work, as the layout assigns new places. The callback holds layout by reference, so it must
// finish before this method returns.
void MindMapGraphViewController::autoLayout(const QString& label, const std::function<void(KLDocument&)>& layout)
{
    performInEditingSession(label, [&layout](KLDocument& document) {
        layout(document);
        document.resolveCollisions();
        return SessionEnd::commit;
    });
}

void MindMapGraphViewController::autoLayoutGraph(const Sender& sender)
{
    Q_UNUSED(sender);
    autoLayout(QStringLiteral("Auto Layout"), [](KLDocument& document) { document.autoLayoutGraph(true); });
}

void MindMapGraphViewController::autoLayoutSelectedNode(const Sender& sender)
{
    Q_UNUSED(sender);
    autoLayout(QStringLiteral("Auto Layout Node"), [](KLDocument& document) { document.autolayoutSelectedNodes(true); });
}

void MindMapGraphViewController::autolayoutPartialTree(const Sender& sender)
{
    Q_UNUSED(sender);
    KLDocument* document = m_document;
    if (!document)
        return;
    // Checked before the session is opened, so an empty selection opens none.
    const QList<Node> selection = documentSelection();
    if (selection.isEmpty())
        return;
    Node start = selection.front();
    // A leaf has nothing below it to arrange, so the layout starts at its parent: with leaves A
    // and B under P and A selected, it starts at P. A root without children has no parent and
    // stays the start itself.
    if (start.childrenUIDs.isEmpty())
        if (const std::optional<Node> parent = document->project().graph.parent(start))
            start = *parent;
    performInEditingSession(QStringLiteral("Auto Layout Partial Tree"), [&start](KLDocument& document) {
        document.autolayoutPartialNodeTreeStartingAt(start, true);
        document.resolveCollisions();
        return SessionEnd::commit;
    });
}

void MindMapGraphViewController::sortSelectedNodeChildren(const Sender& sender)
{
    if (!m_document || documentSelection().isEmpty())
        return;
    // The order is chosen by the wording of the menu item: a title such as "Sort by Creation Date"
    // contains "creation" once lowered and sets byCreation. Any other title, or a sender that is
    // not a menu item, leaves it false, so the word must survive a renaming of the item.
    const bool byCreation
        = sender.isMenuItem() && sender.title.toLower().contains(QLatin1String("creation"));
    performInEditingSession(QStringLiteral("Sort Children"), [this, byCreation](KLDocument& document) {
        document.sortChildren(documentSelection(), byCreation);
        // Comes after the sort so that the layout works with the new order of the children.
        document.autolayoutSelectedNodes(true);
        return SessionEnd::commit;
    });
}

void MindMapGraphViewController::dumpGraph(const Sender& sender)
{
    Q_UNUSED(sender);
    // Opens no session, as printing a copy of the graph leaves the document unchanged.
    if (const KLDocument* document = m_document) {
        const Graph graph = document->project().graph;
        graph.printTree();
    }
}

}
