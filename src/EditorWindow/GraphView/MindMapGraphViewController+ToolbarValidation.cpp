/*
 * Decides whether a toolbar item is enabled and whether it shows as on, going by the item's
 * selector. Focus is judged from the canvas, while sorting and balancing are judged from the
 * project's selection. Selectors without a rule here are enabled as long as there is a document.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "KLDocument/KLDocument.h"

namespace kiteline {

bool MindMapGraphViewController::validateToolbarItem(UserInterfaceItem& item)
{
    KLDocument* document = m_document;
    if (!document)
        return false;
    GraphView* graphView = m_graphView.data();
    const QString selector = item.selector();
    // An existing focus keeps the item enabled with nothing selected, so that focus can still be
    // left.
    if (selector == QLatin1String("toggleNodeFocus:"))
        return graphView && (!graphView->selectedNodeUIDs().isEmpty() || graphView->focusContext().has_value());
    if (selector == QLatin1String("centerSelectedNode:"))
        return true;
    const KLProject& project = document->project();
    // Looked up in the graph, so ids of removed nodes do not enable sorting.
    if (selector == QLatin1String("sortSelectedNodeChildren:"))
        return !project.graph.nodes(project.selectedNodeUIDs).isEmpty();
    if (selector == QLatin1String("balanceSelectedNode:")) {
        // Only a tree's root decides: options set further down the tree do not count.
        for (const Node& node : project.graph.nodes(project.selectedNodeUIDs)) {
            // One qualifying tree is enough, even when the other selected trees are neither manual
            // nor balanced.
            const LayoutOptions options = document->effectiveLayoutOptions(project.graph.rootNode(node));
            if (options.isManual || options.layoutDirection == LayoutOptions::LayoutDirection::balanced)
                return true;
        }
        return false;
    }
    return true;
}

std::optional<UserInterfaceItem::State> MindMapGraphViewController::validateToolbarItemState(
    const UserInterfaceItem& item)
{
    GraphView* graphView = m_graphView.data();
    if (item.selector() == QLatin1String("toggleNodeFocus:") && graphView && graphView->focusContext())
        return UserInterfaceItem::State::on;
    return UserInterfaceItem::State::off;
}

}
