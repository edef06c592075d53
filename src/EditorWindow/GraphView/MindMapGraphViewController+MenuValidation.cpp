/*
 * Decides whether a menu item is enabled and, for some items, also sets the title, check state or
 * visibility. The selector is compared with known names one after another, and the first match
 * gives the answer. The answers draw on two selections, the document's and the canvas's, so it
 * matters which one a rule reads. Validation changes the item only, not the document.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/Values/FontManager.h"

namespace kiteline {

namespace {

using State = UserInterfaceItem::State;

// The prefix brings its own trailing space: "Layout " with the title Plan gives Layout "Plan" and
// Children.
QString layoutTitle(const QString& prefix, const QString& title)
{
    return prefix + QLatin1Char('"') + title + QLatin1Char('"') + QStringLiteral(" and Children");
}

// On when every node has the property, off when none has it, mixed otherwise (no nodes included).
template <typename Property>
State stateOf(const QList<Node>& nodes, Property property)
{
    // Three nodes of which two have the property give with = 2 and without = 1; neither test below
    // holds, hence mixed.
    qsizetype with = 0;
    for (const Node& node : nodes)
        with += property(node) ? 1 : 0;
    const qsizetype without = nodes.size() - with;
    if (with > 0 && without == 0)
        return State::on;
    if (with == 0 && without > 0)
        return State::off;
    return State::mixed;
}

}

bool MindMapGraphViewController::validateMenuItem(UserInterfaceItem& item)
{
    KLDocument* document = m_document;
    // An open session disables every item validated here, for example while the title of a new
    // node is being edited. A session that is not closed would therefore keep the commands
    // disabled.
    if (!document || document->isInEditingSession())
        return false;
    const KLProject& project = document->project();
    const QList<Node> selection = project.graph.nodes(project.selectedNodeUIDs);
    GraphView* graphView = m_graphView.data();
    // Without a canvas the canvas readings count as empty and focus mode as off.
    const bool hasCanvasIDs = graphView && !graphView->selectedNodeUIDs().isEmpty();
    const bool isFocusing = graphView && graphView->focusContext().has_value();
    // Looks the ids up in the canvas's own graph, not the document's, and only for the rules that
    // call it. Within this method it hides the member function of the same name.
    const auto canvasSelection = [&] {
        return graphView ? graphView->graph().nodes(graphView->selectedNodeUIDs()) : QList<Node>();
    };
    const QString selector = item.selector();

    if (selector == QLatin1String("newChildNode:"))
        return selection.size() == 1;
    if (selector == QLatin1String("deselectAll:") || selector == QLatin1String("selecNodeTree:"))
        return !selection.isEmpty();
    // Stays enabled with nothing selected, because newSiblingNode then passes the command on to
    // newRootNode.
    if (selector == QLatin1String("newSiblingNode:")) {
        item.setTitle(selection.size() == 1 ? QStringLiteral("New Sibling Node") : QStringLiteral("New Root Node"));
        return true;
    }
    if (selector == QLatin1String("autoLayoutSelectedNode:") || selector == QLatin1String("autolayoutPartialTree:")) {
        if (selection.isEmpty()) {
            // Replaces a title that an earlier validation may have left with the name of a node.
            item.setTitle(QStringLiteral("Auto Layout"));
            return false;
        }
        const Node& first = selection.first();
        const Node root = project.graph.rootNode(first);
        const bool firstIsRoot = root.uid == first.uid;
        if (selector == QLatin1String("autoLayoutSelectedNode:")) {
            // For a root both items would offer the same layout, so this one is hidden and the
            // partial tree item carries the root's title. The call is made either way, which shows
            // the item again once the first selected node is not a root.
            item.setHidden(firstIsRoot);
            item.setTitle(layoutTitle(QStringLiteral("Layout "), root.title));
        } else if (firstIsRoot) {
            item.setTitle(layoutTitle(QStringLiteral("Layout "), first.title));
        } else if (!first.childrenUIDs.isEmpty()) {
            item.setTitle(layoutTitle(QStringLiteral("Layout only "), first.title));
        } else {
            // The command starts a leaf's layout at its parent, so the title names the parent: the
            // leaf Milk under Shopping gives Layout only "Shopping" and Children.
            const std::optional<Node> parent = project.graph.node(first.parentUID);
            item.setTitle(layoutTitle(QStringLiteral("Layout only "), parent ? parent->title : first.title));
        }
        return true;
    }
    if (selector == QLatin1String("toggleDebugDrawing:"))
        return true;
    if (selector == QLatin1String("newParentNode:"))
        return selection.size() == 1;
    if (selector == QLatin1String("detachNodeFromParent:")) {
        const QList<Node> nodes = canvasSelection();
        // A root has no parent to be detached from.
        return nodes.size() == 1 && nodes.first().parentUID.has_value();
    }
    if (selector == QLatin1String("toggleNodeFocus:")) {
        item.setTitle(isFocusing ? QStringLiteral("Unfocus Node") : QStringLiteral("Focus on Node"));
        // Stays enabled while focusing even with nothing selected; otherwise the focus could not
        // be left through this item.
        return hasCanvasIDs || isFocusing;
    }
    if (selector == QLatin1String("editSelectedNode:"))
        return canvasSelection().size() == 1;
    if (selector == QLatin1String("resetNodeStyle:") || selector == QLatin1String("resetNodeSize:")
        || selector == QLatin1String("resetNodeColors:") || selector == QLatin1String("resetNodeStyleAndSize:"))
        return !selection.isEmpty();
    if (selector == QLatin1String("toggleNodeBold:") || selector == QLatin1String("toggleNodeItalic:")
        || selector == QLatin1String("toggleNodeUnderline:")) {
        // The canvas selection decides whether the item is enabled, while its check state is read
        // from the document's nodes.
        if (!hasCanvasIDs)
            return false;
        // Bold and italic are bits among the font's traits and are tested with a mask; underline
        // is a flag of the style itself.
        if (selector == QLatin1String("toggleNodeBold:"))
            item.setState(stateOf(selection, [](const Node& node) { return (FontManager::traitsOfFont(node.style.font) & FontManager::boldTrait) != 0; }));
        else if (selector == QLatin1String("toggleNodeItalic:"))
            item.setState(stateOf(selection, [](const Node& node) { return (FontManager::traitsOfFont(node.style.font) & FontManager::italicTrait) != 0; }));
        else
            item.setState(stateOf(selection, [](const Node& node) { return node.style.isUnderlined; }));
        return true;
    }
    if (selector == QLatin1String("copy:") || selector == QLatin1String("cut:"))
        return !selection.isEmpty();
    if (selector == QLatin1String("paste:"))
        return KLDocument::canPasteFromPasteboard();
    if (selector == QLatin1String("pasteAsPlainText:"))
        return KLDocument::pasteboard(Pasteboard::general(), PasteboardContentKind::nodes);
    if (selector == QLatin1String("copyNodeStyle:"))
        return selection.size() == 1;
    // Needs both nodes to receive the style and a style on the pasteboard, whereas the two paste
    // rules above look at the pasteboard alone.
    if (selector == QLatin1String("pasteNodeStyle:"))
        return !selection.isEmpty() && KLDocument::pasteboard(Pasteboard::general(), PasteboardContentKind::nodeStyle);
    if (selector == QLatin1String("delete:") || selector == QLatin1String("deleteSingle:")
        || selector == QLatin1String("duplicateNodeTree:") || selector == QLatin1String("duplicateSingleNode:")
        || selector == QLatin1String("balanceSelectedNode:"))
        return !selection.isEmpty();
    // Reached by selectors without a rule above, such as newRootNode: or autoLayoutGraph:. A new
    // command that depends on a selection needs its own rule before this line.
    return true;
}

}
