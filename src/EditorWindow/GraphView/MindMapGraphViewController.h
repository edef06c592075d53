#pragma once

#include "EditorWindow/GraphView/GraphView/GraphViewDelegate.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "KLDocument/ProjectUpdateOperation.h"
#include "Model/Graph/GraphBoundingBox.h"
#include "Model/Graph/Node.h"
#include "Platform/Commands/Responder.h"
#include "Platform/Runtime/NotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kiteline {

class GraphView;
class KLDocument;
class ScrollView;

// The controller behind the canvas of one document window. It mirrors the document's project into
// the canvas whenever the document reports a change, answers the canvas's requests and carries the
// node commands, which reach it by selector through the window's command router.
//
// Every command runs in one frame: the document (held weakly) must still be there, an editing
// session is opened under the command's label or joined when one is open, the document's
// operations run, and the session is committed while still open (or cancelled when the command
// produced nothing). The canvas is never redrawn by a command: it follows the listener messages.
// All three references are weak; the controller owns no model data.
class MindMapGraphViewController : public QObject,
                                   public KLDocumentEventListener,
                                   public GraphViewDelegate,
                                   public Responder
{
    Q_OBJECT
public:
    explicit MindMapGraphViewController(QObject* parent = nullptr);
    ~MindMapGraphViewController() override;

    // ---- Fields.
    KLDocument* document() const override;
    // Set right after creation, before the view loads.
    void setDocument(KLDocument* document);
    GraphView* graphView() const;
    void setGraphView(GraphView* graphView);
    ScrollView* scrollView() const;
    void setScrollView(ScrollView* scrollView);
    // The content rectangle the last reload applied; the zero rectangle until then.
    QRectF oldGraphBounds() const { return m_oldGraphBounds; }

    // ---- The view: the canvas in its scroll view, made and loaded on first use.
    QWidget* view();
    bool isViewLoaded() const;
    // Registers with the document, becomes the canvas's delegate and loads the canvas for the first
    // time; with the document gone, none of it.
    virtual void viewDidLoad();
    virtual void viewWillAppear();
    virtual void viewDidAppear() { }

    // Pushes the project (graph, style, grid, base options, selection) into the canvas under its
    // sync lock and refreshes the layers once; resizes the scrollable area only when the content
    // rectangle changed. `initial` is true for the first load alone.
    virtual void reloadFromModel(bool initial);
    // After the first load: one more reload through the listeners, then the selected node centred.
    void completeInitialLoad();

    // ---- Selections. Records in the order of the ids; ids missing from the graph are passed over.
    // The canvas's selected ids looked up in the canvas's graph.
    QList<Node> canvasSelection() const;
    // The project's selected ids looked up in the project's graph.
    QList<Node> documentSelection() const;
    // The uids of documentSelection, without copying the records.
    QList<NodeID> documentSelectionUIDs() const;

    // ---- The command frame.
    enum class SessionEnd { commit, cancel, leaveOpen };
    // Opens (or joins) the session `label`, runs `body` and ends the session as `body` answers:
    // commit and cancel only while a session is still open. Nothing at all without a document.
    void performInEditingSession(const QString& label, const std::function<SessionEnd(KLDocument&)>& body);

    // ---- Listener reactions.
    void documentDidReloadProject() override;
    void documentDidCancelEditingSession() override;
    void documentDidCommitEditingSession() override;
    void documentDidChangeBackgroundColor() override;
    void documentDidChangeStyle() override;
    void documentDidAddNodes(const QList<Node>& nodes) override;
    void documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation) override;
    void documentDidChangeSelection() override;

    // Copies the document selection into the canvas and refreshes its selection marks.
    void syncSelectionToGraphView();
    // Centres on the selection ("centerSelectedNode:") when the node's frame is not inside the
    // visible part of the canvas.
    void centerNodeIfNotVisible(const Node& node);
    // forceReloadModel: the listeners hear documentDidReloadProject on a later turn.
    void forceReloadModel(const Sender& sender);
    // The handler of "collisionDedectionModeDidSwitch": with detection on and nodes overlapping,
    // one undo step "Resolve Collisions".
    void collisionDetectionModeDidSwitch();

    // ---- Title editing, as the canvas reports it.
    void graphViewDidEditNodeTitle(const Node& node, bool commit) override;

    // ---- Node creation (MindMapGraphViewController+NodeCreation.cpp).
    void newRootNode(const Sender& sender);
    void newSiblingNode(const Sender& sender);
    void newChildNode(const Sender& sender);
    void newParentNode(const Sender& sender);
    // An untitled child of `parent` ("New Child Node"), ending in its title editor.
    void addChildNode(const Node& parent, std::optional<QPointF> center) override;
    // Opens the title editor on the canvas's one selected node; false when it could not.
    static bool beginTitleEditing(MindMapGraphViewController& controller, std::function<void()> completion);

    // ---- Text style (MindMapGraphViewController+TextStyle.cpp).
    void toggleNodeBold(const Sender& sender);
    void toggleNodeItalic(const Sender& sender);
    void toggleNodeUnderline(const Sender& sender);

    // ---- Layout (MindMapGraphViewController+Layout.cpp).
    void resolveCollisions(const Sender& sender);
    void balanceSelectedNode(const Sender& sender);
    void autoLayoutGraph(const Sender& sender);
    void autoLayoutSelectedNode(const Sender& sender);
    void autolayoutPartialTree(const Sender& sender);
    // Menu items whose title holds "creation" sort by creation time; every other sender by title.
    void sortSelectedNodeChildren(const Sender& sender);
    void dumpGraph(const Sender& sender);

    // ---- Detach and reset (MindMapGraphViewController+DetachReset.cpp).
    void detachNodeFromParent(const Sender& sender);
    void resetNodeStyle(const Sender& sender);
    void resetNodeSize(const Sender& sender);
    void resetNodeColors(const Sender& sender);
    void resetNodeStyleAndSize(const Sender& sender);

    // ---- Selection (MindMapGraphViewController+Selection.cpp). No undo steps.
    void selectAll(const Sender& sender);
    void selecNodeTree(const Sender& sender);
    void deselectAll(const Sender& sender);
    void editSelectedNode(const Sender& sender);

    // ---- Delete and duplicate (MindMapGraphViewController+Deleting.cpp).
    // delete: the selected nodes with their subtrees, then a neighbour selected ("Delete").
    void deleteSelectedNodes(const Sender& sender);
    // deleteSingle: the selected nodes alone; their children stay ("Delete Single Node").
    void deleteSingle(const Sender& sender);
    // A copy of each selected subtree beside it ("Duplicate Nodes").
    void duplicateNodeTree(const Sender& sender);
    // Answered, and does nothing.
    void duplicateSingleNode(const Sender& sender);

    // ---- Focus and centring (MindMapGraphViewController+Focus.cpp). No undo steps.
    void toggleNodeFocus(const Sender& sender);
    // Centres the first selected node, animated; with nothing selected, the first root (then
    // selected); with no node at all, the canvas's origin.
    void centerSelectedNode(const Sender& sender);
    // The same, with the same animation.
    void centerSelectedNodeNoAnim(const Sender& sender);

    // ---- Clipboard (MindMapGraphViewController+Clipboard.cpp). A failure beeps and logs, never alerts.
    void copy(const Sender& sender);
    void cut(const Sender& sender);
    // Pastes at the pointer when it was last seen inside the visible area, else at its middle;
    // nodes from another document take this document's style.
    void paste(const Sender& sender);
    // "Paste and Match Style": as paste, but pasted nodes keep the style they were copied with.
    void pasteAsPlainText(const Sender& sender);
    void copyNodeStyle(const Sender& sender);
    // Shape and style of the copied style onto every selected node, each keeping its own font.
    void pasteNodeStyle(const Sender& sender);
    // Where a paste lands, in canvas coordinates.
    QPointF pasteLocation() const;

    // ---- The canvas's gestures (MindMapGraphViewController+Gestures.cpp), each at most one undo step.
    void graphViewDidChangeSelection(const QList<Node>& nodes, bool scrollToVisible) override;
    void graphViewDidBeginEditingNodeTitle() override;
    void graphViewDidEndEditingNodeTitle() override;
    // Only nodes free to move keep their new centres: roots, nodes dragged with their root, and
    // nodes of manual or balanced trees.
    void graphViewDidMoveNodes(const QList<Node>& nodes) override;
    void graphViewDidMoveNodesInTree(
        const Node& parent, const QList<Node>& movedNodes, const QList<NodeID>& childOrder) override;
    void graphViewDidResizeNode(const Node& node) override;
    void graphViewWantsToAttachNode(const Node& node, const Node& attachTo, const QList<Node>& draggedNodes) override;
    // Hands the message to the document's listeners while the document is there.
    void notifyDocumentListeners(std::function<void(KLDocumentEventListener&)> action);

    // ---- Pictures dropped on the canvas (MindMapGraphViewController+ImageDrops.cpp).
    void graphViewDidDropImage(const Node& onNode) override;
    void graphViewDidDropImage(const QImage& image, QPointF at) override;

    // ---- Zoom and debugging (MindMapGraphViewController+Zoom.cpp).
    // Steps of 0.25 from where a zoom under way ends; the scroll view keeps its own limits.
    void zoomIn(const Sender& sender);
    void zoomOut(const Sender& sender);
    void zoomDefault(const Sender& sender);
    void toggleDebugDrawing(const Sender& sender);
    // Scrolls the canvas's origin into the middle of the view.
    void blong(const Sender& sender);

    // ---- Validation (MindMapGraphViewController+MenuValidation.cpp, +ToolbarValidation.cpp).
    // Menu items: all off during an editing session; may retitle, hide and set the item's state.
    bool validateMenuItem(UserInterfaceItem& item) override;
    // Toolbar items: no session test; balancing needs a manual or balanced tree.
    bool validateToolbarItem(UserInterfaceItem& item) override;
    std::optional<UserInterfaceItem::State> validateToolbarItemState(const UserInterfaceItem& item) override;

private:
    void loadView();
    // The selector table, by concern.
    void registerCoreActions();
    void registerNodeCreationActions();
    void registerTextStyleActions();
    void registerLayoutActions();
    void registerDetachResetActions();
    void registerSelectionActions();
    void registerDeletingActions();
    void registerFocusActions();
    void registerClipboardActions();
    void registerZoomActions();
    void deleteSelection(bool keepChildren);
    // The routine of both paste commands.
    void pasteFromPasteboard(
        const QString& label, bool keepOriginalStyle, const QString& function, const QString& nothingToPaste);
    // The canvas's point (0, 0) into the middle of the view, animated.
    void centerCanvasOrigin();

    // The ending every creation command shares: `node` selected, the title editor opened on it one
    // turn later, the session left open until the editor closes.
    void endNodeCreation(KLDocument& document, const Node& node);
    void autoLayout(const QString& label, const std::function<void(KLDocument&)>& layout);
    void resetSelection(const QString& label, const std::function<void(KLDocument&, const QList<Node>&)>& reset);

    QPointer<KLDocument> m_document;
    QPointer<GraphView> m_graphView;
    QPointer<ScrollView> m_scrollView;
    QRectF m_oldGraphBounds;
    // The map's bounding box, kept between reloads: most edits change few records.
    GraphBoundingBox m_graphBox;
    QPointer<QWidget> m_view;
    NotificationCenter::ObserverID m_collisionObserver = 0;
};

}
