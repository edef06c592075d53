/*
 * Creates root, sibling, child and parent nodes and opens the title editor on the new node. A
 * successful creation leaves its editing session open, and the end of title editing commits it, so
 * that node and title belong to one session. endNodeCreation makes this hand-over: it selects the
 * node and posts the call that opens the editor. Commands that get no node back end their session
 * at once and skip the hand-over.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Widgets/Sound.h"

namespace kiteline {

void MindMapGraphViewController::registerNodeCreationActions()
{
    addAction(QStringLiteral("newRootNode:"), [this](const Sender& sender) { newRootNode(sender); });
    addAction(QStringLiteral("newSiblingNode:"), [this](const Sender& sender) { newSiblingNode(sender); });
    addAction(QStringLiteral("newChildNode:"), [this](const Sender& sender) { newChildNode(sender); });
    addAction(QStringLiteral("newParentNode:"), [this](const Sender& sender) { newParentNode(sender); });
}

void MindMapGraphViewController::endNodeCreation(KLDocument& document, const Node& node)
{
    // The selection has to be set first, because beginTitleEditing takes no node and finds the one
    // to edit through the canvas selection.
    document.selectNodes({ node });
    document.notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
    // The posted call and the editor's completion may outlive the document. The QPointer becomes
    // null when the document is destroyed, and the completion then does nothing.
    QPointer<KLDocument> weakDocument(&document);
    // Runs after the messages sent so far: by then the canvas holds the new node and shows it selected.
    RunLoop::post(this, [this, weakDocument] {
        const auto completion = [weakDocument] {
            KLDocument* document = weakDocument;
            // The session may have been ended in some other way before the editor closes, so it is
            // checked again here.
            if (document && document->isInEditingSession())
                document->commitEditingSession();
        };
        // An editor that cannot open would leave the session open, and every command of the
        // window disabled behind it; the new node is kept as it is.
        if (!beginTitleEditing(*this, completion))
            completion();
    });
}

// Returns whether an editor was opened. On false the completion has not been handed to the canvas,
// so the caller must run it itself; on true the canvas has it and the caller must not.
bool MindMapGraphViewController::beginTitleEditing(
    MindMapGraphViewController& controller, std::function<void()> completion)
{
    GraphView* canvas = controller.graphView();
    if (!canvas || !canvas->nodeEditor())
        return false;
    if (controller.canvasSelection().size() != 1 || canvas->selectedNodeUIDs().isEmpty())
        return false;
    bool opened = false;
    // The editor's opening may refresh the layers; the walk keeps its own list of the selected
    // ones, which on a big map are a few of thousands.
    std::vector<std::shared_ptr<NodeLayer>> selected;
    // The shared pointers also keep a layer alive if a refresh drops it from the canvas during the
    // walk.
    for (const std::shared_ptr<NodeLayer>& layer : canvas->nodeLayers()) {
        if (layer->isSelected())
            selected.push_back(layer);
    }
    for (const std::shared_ptr<NodeLayer>& layer : selected) {
        // Tested again, because opening an editor for an earlier layer may have changed the
        // selection.
        if (!layer->isSelected())
            continue;
        canvas->editTitle(layer, true, std::nullopt, true, completion);
        opened = true;
    }
    return opened;
}

void MindMapGraphViewController::newRootNode(const Sender& sender)
{
    Q_UNUSED(sender);
    GraphView* canvas = m_graphView;
    if (!m_document || !canvas)
        return;
    // The new root is centred on the point the canvas gives as its last mouse-up location.
    const QPointF center = canvas->mouseUpLocation();
    performInEditingSession(QStringLiteral("New Root Node"), [this, center](KLDocument& document) {
        const Node node = document.createRootNode(QString(), center, true);
        document.resolveCollisions();
        // Resolving collisions may have moved the node, so its record is read again; the copy
        // returned at creation serves only if the id is not found.
        endNodeCreation(document, document.project().graph.node(node.uid).value_or(node));
        return SessionEnd::leaveOpen;
    });
}

void MindMapGraphViewController::newSiblingNode(const Sender& sender)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    const QList<Node> selection = canvasSelection();
    // Without a selection there is no parent to share, so the command becomes that for a new root.
    if (selection.isEmpty()) {
        perform(QStringLiteral("newRootNode:"), sender);
        return;
    }
    const Node first = selection.front();
    // A root has no parent to hold a sibling, so the command adds a child instead.
    if (document->project().graph.nodeType(first) == NodeType::root) {
        perform(QStringLiteral("newChildNode:"), sender);
        return;
    }
    performInEditingSession(QStringLiteral("New Sibling Node"), [this, first](KLDocument& document) {
        // The parent is looked up by id when the callback runs. If it is not found, the session is
        // cancelled and no node is created.
        const std::optional<Node> parent = document.project().graph.node(first.parentUID);
        if (!parent)
            return SessionEnd::cancel;
        const std::optional<Node> node = document.createChildNode(*parent, QString(), std::nullopt, true, true);
        if (!node)
            return SessionEnd::cancel;
        endNodeCreation(document, *node);
        return SessionEnd::leaveOpen;
    });
}

void MindMapGraphViewController::newChildNode(const Sender& sender)
{
    Q_UNUSED(sender);
    const QList<Node> selection = canvasSelection();
    if (selection.isEmpty()) {
        Sound::beep();
        return;
    }
    addChildNode(selection.front(), std::nullopt);
}

// Without a center the place is left to createChildNode. The callback holds parent by reference,
// so the caller's node has to live until performInEditingSession returns.
void MindMapGraphViewController::addChildNode(const Node& parent, std::optional<QPointF> center)
{
    performInEditingSession(QStringLiteral("New Child Node"), [this, &parent, center](KLDocument& document) {
        const std::optional<Node> node = document.createChildNode(parent, QString(), center, true, true);
        if (!node)
            return SessionEnd::cancel;
        endNodeCreation(document, *node);
        return SessionEnd::leaveOpen;
    });
}

void MindMapGraphViewController::newParentNode(const Sender& sender)
{
    Q_UNUSED(sender);
    if (!m_document)
        return;
    const QList<Node> selection = canvasSelection();
    if (selection.isEmpty())
        return;
    const Node first = selection.front();
    performInEditingSession(QStringLiteral("Insert Parent Node"), [this, first](KLDocument& document) {
        const std::optional<Node> node = document.createParentNode(first, QString());
        if (!node)
            return SessionEnd::commit;
        // The new parent adds a level to the tree, so the whole tree is laid out before the title
        // editor opens. Layout and collision handling may both move the node, which is why its
        // record is read again for endNodeCreation.
        document.autolayoutWholeNodeTree(*node, false);
        document.resolveCollisions();
        endNodeCreation(document, document.project().graph.node(node->uid).value_or(*node));
        return SessionEnd::leaveOpen;
    });
}

}
