/*
 * Keeps the canvas in step with the document and turns canvas reports into document operations.
 * Changes flow one way: the document notifies its listeners, and reloadFromModel pushes the
 * project into the canvas. Edits flow back through editing sessions, whose commit or cancel
 * triggers the next reload. The document has to be set before view() is first called, because
 * loading the view is what registers the controller as listener and delegate. The first load
 * finishes over later run loop turns.
 */
#include "EditorWindow/GraphView/MindMapGraphViewController.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/ScrollView.h"
#include "Platform/Widgets/ValidatedAction.h"

#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kiteline {

namespace {

// The controller's view. Keys the canvas passes on reach it; those that stand as canvas keys of a
// menu item of the window (Return for a sibling, Escape) run that item, validated as a menu would.
class ControllerView final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The combination includes the modifiers, so Shift+Return does not match an action bound
        // to plain Return.
        const QKeySequence pressed(event->keyCombination());
        if (QWidget* window = this->window()) {
            for (ValidatedAction* action : window->findChildren<ValidatedAction*>()) {
                // Shortcuts with a wider context are delivered by Qt itself; taking them here as
                // well would give them a second route.
                if (action->shortcutContext() != Qt::WidgetShortcut || !action->shortcuts().contains(pressed))
                    continue;
                action->perform();
                // The first matching action uses up the key, whatever its validation decides, and
                // the search ends there.
                event->accept();
                return;
            }
        }
        QWidget::keyPressEvent(event);
    }
};

// Whether two nodes of the map overlap: a sweep over the frames sorted by their left edges.
bool hasOverlappingNodes(const Graph& graph)
{
    std::vector<QRectF> frames;
    frames.reserve(size_t(graph.nodeBin().size()));
    for (const Node& node : graph.allNodes())
        frames.push_back(geometry::frameCentered(node.center, node.size));
    std::sort(frames.begin(), frames.end(), [](const QRectF& a, const QRectF& b) { return a.left() < b.left(); });
    // Sorting by left edge lets the inner loop stop at the first frame that starts beyond the
    // current right edge, since all later ones start at least as far right. With spans 0–100,
    // 80–180 and 200–300, the first is tested against the second and stops at the third. Frames
    // that share a horizontal range are still compared pair by pair, so a tall column of nodes
    // costs the most.
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t j = i + 1; j < frames.size() && frames[j].left() <= frames[i].right(); ++j)
            if (geometry::intersectsRect(frames[i], frames[j]))
                return true;
    return false;
}

}

MindMapGraphViewController::MindMapGraphViewController(QObject* parent)
    : QObject(parent)
{
    // The actions capture only the controller and look up the document when they run, so they can
    // be registered before one is set.
    registerCoreActions();
    registerNodeCreationActions();
    registerTextStyleActions();
    registerLayoutActions();
    registerDetachResetActions();
    registerSelectionActions();
    registerDeletingActions();
    registerFocusActions();
    registerClipboardActions();
    registerZoomActions();
}

MindMapGraphViewController::~MindMapGraphViewController()
{
    // Zero means that no observer was added, as when the view never loaded with a document.
    if (m_collisionObserver)
        NotificationCenter::defaultCenter().removeObserver(m_collisionObserver);
    // A view placed in a parent widget belongs to that parent; only one that was never placed is
    // deleted here. If the parent has already destroyed it, the weak pointer is null.
    if (m_view && !m_view->parent())
        delete m_view;
}

void MindMapGraphViewController::registerCoreActions()
{
    addAction(QStringLiteral("forceReloadModel:"), [this](const Sender& sender) { forceReloadModel(sender); });
}

KLDocument* MindMapGraphViewController::document() const { return m_document; }

// Only stores the pointer. Listener registration happens in viewDidLoad, so a document set after
// that gets none from here.
void MindMapGraphViewController::setDocument(KLDocument* document) { m_document = document; }

GraphView* MindMapGraphViewController::graphView() const { return m_graphView; }

void MindMapGraphViewController::setGraphView(GraphView* graphView) { m_graphView = graphView; }

ScrollView* MindMapGraphViewController::scrollView() const { return m_scrollView; }

void MindMapGraphViewController::setScrollView(ScrollView* scrollView) { m_scrollView = scrollView; }

// ---- The view

bool MindMapGraphViewController::isViewLoaded() const { return m_view != nullptr; }

QWidget* MindMapGraphViewController::view()
{
    if (!m_view) {
        // loadView sets m_view before viewDidLoad runs, so the canvas and scroll view are in place
        // for the first reload.
        loadView();
        viewDidLoad();
    }
    return m_view;
}

void MindMapGraphViewController::loadView()
{
    // Made without a parent: whoever embeds the view takes ownership, otherwise the destructor
    // deletes it.
    auto* view = new ControllerView;
    view->setObjectName(QStringLiteral("MindMapGraphViewController"));
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scrollView = new ScrollView;
    layout->addWidget(scrollView);
    auto* graphView = new GraphView;
    scrollView->setDocumentView(graphView);
    graphView->awakeFromNib();
    m_view = view;
    setScrollView(scrollView);
    setGraphView(graphView);
    // Commands sent from the canvas or anything inside the view find the controller.
    ResponderRegistry::addResponder(view, this);
}

void MindMapGraphViewController::viewDidLoad()
{
    KLDocument* document = m_document;
    if (!document)
        return;
    // Must come before the first load is completed: completeInitialLoad asks for its reload
    // through the listeners, and the controller would miss its own message.
    document->registerEventListener(this);
    m_collisionObserver = NotificationCenter::defaultCenter().addObserver(
        collisionDetectionModeDidSwitchNotification, this, [this](const QString&) { collisionDetectionModeDidSwitch(); });
    if (m_graphView)
        m_graphView->setDelegate(this);
    reloadFromModel(true);
    document->focusGraphView();
}

// The scroll view fills the view through its layout, which keeps it in the safe area.
void MindMapGraphViewController::viewWillAppear() { }

// ---- Reloading

void MindMapGraphViewController::reloadFromModel(bool initial)
{
    KLDocument* document = m_document;
    GraphView* canvas = m_graphView;
    if (!document || !canvas)
        return;
    const KLProject& project = document->project();
    // Held across all the setters so the canvas takes the new state in as one change. Both ways
    // out below have to release it.
    canvas->setSynclocked(true);
    canvas->setGraph(project.graph);
    canvas->setProjectStyle(project.projectStyle);
    canvas->setGrid(project.grid);
    canvas->setBaseLayoutOptions(project.baseLayoutOptions);
    // Comes after setGraph, so the marked ids belong to the graph the canvas now holds.
    canvas->updateSelectionIndicatorsForUIDs(documentSelectionUIDs());

    std::optional<QSizeF> screenSize;
    // Without a screen the size stays unset, and contentRect has to do without it.
    if (const QScreen* screen = canvas->screen())
        screenSize = QSizeF(screen->size());
    // The canvas lists the records for its own passes: a box measured whole reads the same list.
    const QRectF box = m_graphBox.of(
        project.graph, [canvas]() -> const std::vector<const Node*>& { return canvas->recordsInOrder(); });
    const QRectF r = Graph::contentRect(box, screenSize);

    // An edit that leaves the content rectangle alone, such as a new colour, ends here with frame
    // and scroll position untouched. The first load always goes on, even if its rectangle equals
    // the zero rectangle m_oldGraphBounds starts with.
    if (!initial && r == m_oldGraphBounds) {
        canvas->syncUnlock();
        m_oldGraphBounds = r;
        return;
    }

    // Our scroll view keeps its magnification across a change of the document frame, so the
    // visible part is kept by scrolling back to it, at the magnification shown.
    const QRectF visible = canvas->visibleRect();
    // The visible part was read above because changing the frame can shift it; afterwards the old
    // position would be lost.
    canvas->setFrame(r);
    canvas->setBounds(r);
    // An empty visible rectangle holds no position worth restoring.
    if (ScrollView* scrollView = m_scrollView; scrollView && !visible.isEmpty())
        scrollView->scrollPoint(visible.topLeft());
    canvas->syncUnlock();
    if (initial) {
        QPointer<MindMapGraphViewController> self(this);
        // Put off to a later turn, by which time the controller may have been deleted; the weak
        // pointer covers that.
        RunLoop::post(this, [self] {
            if (self)
                self->completeInitialLoad();
        });
    }
    m_oldGraphBounds = r;
}

void MindMapGraphViewController::completeInitialLoad()
{
    const Sender sender { .kind = Sender::Kind::none, .object = this };
    perform(QStringLiteral("forceReloadModel:"), sender);
    // Posted after the reload has been requested, so the centring does not run ahead of it.
    RunLoop::post(this, [this, sender] { perform(QStringLiteral("centerSelectedNodeNoAnim:"), sender); });
}

// ---- Selections

QList<Node> MindMapGraphViewController::canvasSelection() const
{
    // Ids and graph both come from the canvas, which holds what the last reload pushed. Between a
    // document change and its reload this can differ from documentSelection.
    const GraphView* canvas = m_graphView;
    return canvas ? canvas->graph().nodes(canvas->selectedNodeUIDs()) : QList<Node>();
}

QList<Node> MindMapGraphViewController::documentSelection() const
{
    const KLDocument* document = m_document;
    if (!document)
        return {};
    const KLProject& project = document->project();
    // The records are copies, so callers can alter them freely and must send them through
    // updateNodes for the document to change.
    return project.graph.nodes(project.selectedNodeUIDs);
}

QList<NodeID> MindMapGraphViewController::documentSelectionUIDs() const
{
    const KLDocument* document = m_document;
    if (!document)
        return {};
    const KLProject& project = document->project();
    // Removed ids stay in the selection; like documentSelection, this skips them.
    QList<NodeID> uids;
    uids.reserve(project.selectedNodeUIDs.size());
    for (const NodeID uid : project.selectedNodeUIDs) {
        if (project.graph.nodePointer(uid))
            uids.append(uid);
    }
    return uids;
}

// ---- The command frame

void MindMapGraphViewController::performInEditingSession(
    const QString& label, const std::function<SessionEnd(KLDocument&)>& body)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    document->beginEditingSession(label);
    // Runs at once, so the body may refer to the caller's local variables.
    const SessionEnd end = body(*document);
    // The body may have closed the session itself, or lost the document with its window.
    document = m_document;
    if (!document || !document->isInEditingSession())
        return;
    switch (end) {
    case SessionEnd::commit: document->commitEditingSession(); break;
    case SessionEnd::cancel: document->cancelEditingSession(); break;
    // The session outlives this call; later work under way in it must end it, as node creation
    // does when the title editor closes.
    case SessionEnd::leaveOpen: break;
    }
}

// ---- Listener reactions

void MindMapGraphViewController::documentDidReloadProject() { reloadFromModel(false); }

void MindMapGraphViewController::documentDidCancelEditingSession() { reloadFromModel(false); }

// This reload also covers the operations that documentDidUpdateNodes passes over, such as font
// changes.
void MindMapGraphViewController::documentDidCommitEditingSession() { reloadFromModel(false); }

void MindMapGraphViewController::documentDidChangeBackgroundColor() { reloadFromModel(false); }

void MindMapGraphViewController::documentDidChangeStyle() { reloadFromModel(false); }

void MindMapGraphViewController::documentDidAddNodes(const QList<Node>& nodes)
{
    // The canvas has to know the new nodes before anything scrolls to them.
    reloadFromModel(false);
    if (nodes.isEmpty())
        return;
    // Copied because the posted call runs after the nodes reference may have ended.
    const Node first = nodes.front();
    RunLoop::post(this, [this, first] { centerNodeIfNotVisible(first); });
}

void MindMapGraphViewController::documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation)
{
    switch (operation) {
    case ProjectUpdateOperation::nodeUpdateImage:
    case ProjectUpdateOperation::nodeClearImage:
        // A picture decoded after the read is the same record, now drawable: the layers showing
        // it draw again.
        if (GraphView* canvas = m_graphView) {
            // Nodes without a layer yield a null pointer and are skipped.
            for (const Node& node : nodes)
                if (const std::shared_ptr<NodeLayer> layer = canvas->nodeLayerUIDCache().value(node.uid))
                    layer->updateContent();
        }
        break;
    // These show at once, while the session may still be open; a title being typed is one case.
    case ProjectUpdateOperation::nodeSetStyle:
    case ProjectUpdateOperation::nodeSetFillColor:
    case ProjectUpdateOperation::nodeSetBorderColor:
    case ProjectUpdateOperation::nodeSetBranchColor:
    case ProjectUpdateOperation::nodeSetTextColor:
    case ProjectUpdateOperation::nodeUpdateTitle:
        reloadFromModel(false);
        break;
    // Other operations wait for the reload that follows the session's commit or cancel.
    default:
        break;
    }
}

void MindMapGraphViewController::documentDidChangeSelection() { syncSelectionToGraphView(); }

void MindMapGraphViewController::syncSelectionToGraphView()
{
    GraphView* canvas = m_graphView;
    if (!m_document || !canvas)
        return;
    canvas->updateSelectionIndicatorsForUIDs(documentSelectionUIDs());
}

void MindMapGraphViewController::centerNodeIfNotVisible(const Node& node)
{
    const ScrollView* scrollView = m_scrollView;
    if (!scrollView)
        return;
    const QRectF frame = geometry::frameCentered(node.center, node.size);
    // A node only partly in view counts as not visible. The node passed in decides whether to
    // scroll; the command itself centres the selection.
    if (!geometry::containsRect(scrollView->documentVisibleRect(), frame))
        perform(QStringLiteral("centerSelectedNode:"), Sender { .kind = Sender::Kind::none, .object = this });
}

void MindMapGraphViewController::forceReloadModel(const Sender& sender)
{
    Q_UNUSED(sender);
    if (KLDocument* document = m_document)
        document->notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidReloadProject(); });
}

void MindMapGraphViewController::collisionDetectionModeDidSwitch()
{
    KLDocument* document = m_document;
    // The overlap sweep comes last because it visits the whole map. Without it, switching
    // detection on would open a session even when nothing overlaps.
    if (!document || !Settings::standard().boolValue(settingsKey::isCollisionDetectionEnabled)
        || !hasOverlappingNodes(document->project().graph))
        return;
    performInEditingSession(QStringLiteral("Resolve Collisions"), [](KLDocument& document) {
        document.resolveCollisions();
        return SessionEnd::commit;
    });
}

// ---- Title editing

void MindMapGraphViewController::graphViewDidEditNodeTitle(const Node& node, bool commit)
{
    KLDocument* document = m_document;
    if (!document)
        return;
    // Joins the session if one is open, so repeated reports with commit false gather in the same
    // session until one arrives with commit true.
    document->beginEditingSession(QStringLiteral("Edit Node Title"));
    const QList<Node> stored = document->updateNodes({ node }, ProjectUpdateOperation::nodeUpdateTitle, true);
    if (!commit)
        return;
    // Layout starts from the record the document stored, falling back to the canvas's copy when
    // the update returned none.
    document->autolayoutWholeNodeTree(stored.isEmpty() ? node : stored.front(), false);
    // After the layout, because moving the tree can create new overlaps.
    document->resolveCollisions();
    // The session may already have been closed by the steps above, and then there is nothing to
    // commit.
    if (document->isInEditingSession())
        document->commitEditingSession();
}

}
