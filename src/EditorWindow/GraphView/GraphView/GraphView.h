#pragma once

#include "EditorWindow/GraphView/GraphView/GraphViewDelegate.h"
#include "EditorWindow/GraphView/GraphView/NodeLayerChangeLog.h"
#include "Model/Graph/NodeID.h"
#include "Model/Graph/Affinity.h"
#include "Model/Graph/Graph.h"
#include "Model/Graph/Grid.h"
#include "Model/Layout/LayoutOptions.h"
#include "Model/Project/ProjectStyles/ProjectStyle.h"
#include "Platform/Layers/Layer.h"
#include "Platform/Layers/LayerIndex.h"
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/LayerTiles.h"
#include "Platform/Layers/TileRenderer.h"
#include "Platform/Layers/TextLayer.h"
#include "Platform/Widgets/InputEvent.h"
#include "Platform/Widgets/ScrollView.h"
#include "Views/OVView.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QCursor>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

class QMimeData;

namespace kiteline {

class BranchLayer;
class GridLayer;
class NodeTitleEditor;
class NodeLayer;

// The mind-map canvas: a flipped view that mirrors the map it is given (graph, grid, theme, base
// layout options, selection) into a tree of layers and turns pointer, wheel and key input into
// requests to its delegate. It never changes its own copy of the map: the changed map comes back
// through the setters, which refresh the layers unless the canvas is sync-locked.
//
// The canvas keeps its own frame (the area it covers in its scroll view's document coordinates)
// and bounds (its own coordinates for that area, the map's coordinates, whose origin may be
// anywhere); its widget only fills the scroll view's viewport. Offscreen canvases (image, PDF and
// print output, theme previews) are made with a frame and drawn with `render`, `draw` or
// `snapshotImage`.
class GraphView : public OVView, public ScrollDocumentView
{
    Q_OBJECT
public:
    enum class GraphViewInputPhase : quint8 { idle, massSelecting, nodeResizing, nodeDragging, hoverButtonDrag, rightMouseDrag };

    struct NodeDraggingContext {
        Node mainDraggedNode;
        QPointF dragOffsetFromCenter;
    };
    struct NodeResizingContext {
        Node node;
        QPointF initialMousePosition;
        quint8 grabbedHandle = 0; // a NodeHandleLayer::Handle
    };
    // The preview of the child a drag out of a "+" button will make; its layers are the canvas's
    // own sublayers but never among the node and branch layers.
    struct DragGhost {
        std::shared_ptr<NodeLayer> parentNodeLayer;
        std::shared_ptr<NodeLayer> ghostNodeLayer;
        std::shared_ptr<BranchLayer> ghostBranchLayer;
    };

    static constexpr double backgroundLayerZPosition = -100.0;
    static constexpr double gridLayerZPosition = -99.0;
    static constexpr double overlayLayerZPosition = -5.0;
    static constexpr double nodeLayerZPosition = -10.0;
    static constexpr double draggedNodeLayerZPosition = -5.0;
    static constexpr double branchLayerZPosition = -11.0;

    // The drop types the canvas registers, in this order: plain text, TIFF pictures, file URLs.
    static QStringList registeredDraggedTypes();

    // A canvas made in code (init(frame:)): no title editor and no hover tracking.
    explicit GraphView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);
    ~GraphView() override;
    // The editor window's canvas: adds hover tracking (and the title editor).
    virtual void awakeFromNib();

    bool isFlipped() const override { return true; }

    // ---- Geometry.
    QRectF frame() const { return m_frame; }
    // Keeps the bounds' origin; the bounds' size follows the frame's in proportion.
    void setFrame(const QRectF& frame);
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds);
    // The part of the bounds shown in the scroll view; the bounds outside one.
    QRectF visibleRect() const;
    ScrollView* enclosingScrollView() const;
    // A point of the window (an event's location) in canvas coordinates.
    QPointF convertFromWindow(QPointF windowPoint) const;
    QPointF location(const InputEvent& event) const { return convertFromWindow(event.locationInWindow); }

    // ---- Layers.
    const std::shared_ptr<Layer>& layer() const { return m_layer; }
    const std::shared_ptr<Layer>& backgroundLayer() const { return m_backgroundLayer; }
    const std::shared_ptr<GridLayer>& gridLayer() const { return m_gridLayer; }
    const std::shared_ptr<Layer>& selectionLayer() const { return m_selectionLayer; }
    const std::shared_ptr<TextLayer>& attachBadgeLayer() const { return m_attachBadgeLayer; }
    // One layer per shown node: surviving layers keep their order, new ones come last in the order
    // the graph lists their nodes.
    const std::vector<std::shared_ptr<NodeLayer>>& nodeLayers() const { return m_nodeLayers; }
    // Node uid to its layer, as the last node sync left it.
    const QHash<NodeID, std::shared_ptr<NodeLayer>>& nodeLayerUIDCache() const { return m_nodeLayerUIDCache; }
    // One layer per parent-child pair, ordered like the node layers.
    const std::vector<std::shared_ptr<BranchLayer>>& branchLayers() const { return m_branchLayers; }

    // ---- Node and branch layers, kept in step with the model copy. Each pass is linear in the map.
    // Removes the layers of nodes that are gone, refreshes those that stay (their content only when
    // their record changed) and makes layers for new nodes.
    void syncNodeLayers();
    // A new layer showing the node (a node of the graph, or a copy carrying a graph node's uid),
    // not added anywhere.
    std::shared_ptr<NodeLayer> makeNodeLayer(const Node& node);
    // With true clears the drag look and makes the bounds integral; with false places every layer
    // where its own node copy says (the drag moves the copies).
    void updateNodeLayerFrames(bool resetDragState);
    // Removes branches of pairs that are gone, refreshes the others' look and makes missing ones.
    void syncBranchLayers();
    // A new branch from the parent to the child, not added anywhere; its points come later.
    std::shared_ptr<BranchLayer> makeBranchLayer(const Node& parent, const Node& child);
    // Where each branch leaves its parent and meets its child, by its tree's layout, then every
    // branch redraws.
    void updateBranchLayerGeometry();
    // The dock point rules of the two layout types: both node centres and both docks of `branch`.
    void setHorizontalDockPoints(BranchLayer& branch, const NodeLayer& parent, const NodeLayer& child,
        LayoutOptions::BranchType branchType) const;
    void setVerticalDockPoints(BranchLayer& branch, const NodeLayer& parent, const NodeLayer& child,
        LayoutOptions::BranchType branchType) const;

    // ---- Selection display and the rubber band.
    // Shows handles and halo on exactly the given nodes' layers and keeps their uids, in order.
    void updateSelectionIndicators(const QList<Node>& nodes);
    // The same from the uids of stored nodes, in order: selecting a large map copies no record.
    void updateSelectionIndicatorsForUIDs(const QList<NodeID>& uids);
    // A press on empty canvas starts a band there; each drag marks the nodes it overlaps; the
    // release hands those nodes to the delegate as the new selection (none when it overlaps none).
    void beginMassSelection(const InputEvent& event);
    void updateMassSelection(const InputEvent& event);
    void endMassSelection(const InputEvent& event);
    // Each coordinate rounded half up (-1.7 gives -1), as the badge is placed.
    static QPointF roundedPoint(QPointF point);

    // ---- The model copy. The writers of graph, grid and style refresh unless sync-locked.
    const Graph& graph() const { return m_graph; }
    void setGraph(const Graph& graph);
    // The graph's records in id order, gathered once for the walks of one refresh; the copy of
    // the graph keeps them in place.
    const std::vector<const Node*>& recordsInOrder();
    const Grid& grid() const { return m_grid; }
    void setGrid(const Grid& grid);
    // Changes the grid in place (its type alone, say), with the writer's refresh.
    void modifyGrid(const std::function<void(Grid&)>& change);
    const ProjectStyle& projectStyle() const { return m_projectStyle; }
    void setProjectStyle(const ProjectStyle& style);
    const LayoutOptions& baseLayoutOptions() const { return m_baseLayoutOptions; }
    void setBaseLayoutOptions(const LayoutOptions& options) { m_baseLayoutOptions = options; }
    const QList<NodeID>& selectedNodeUIDs() const { return m_selectedNodeUIDs; }
    void setSelectedNodeUIDs(const QList<NodeID>& uids)
    {
        m_selectedNodeUIDs = uids;
        m_selectionMarksFollowList = false;
    }
    bool printingMode() const { return m_printingMode; }
    void setPrintingMode(bool printing) { m_printingMode = printing; }

    // While locked the writers only store; syncUnlock unlocks and refreshes once.
    bool isSynclocked() const { return m_isSynclocked; }
    void setSynclocked(bool locked) { m_isSynclocked = locked; }
    void syncUnlock();
    // The full refresh: background, grid, then branch and node layers; nothing while locked.
    void updateLayers();

    // ---- Gesture state.
    QPointF mouseDownLocation() const { return m_mouseDownLocation; }
    void setMouseDownLocation(QPointF point) { m_mouseDownLocation = point; }
    QPointF mouseUpLocation() const { return m_mouseUpLocation; }
    void setMouseUpLocation(QPointF point) { m_mouseUpLocation = point; }
    QPointF mouseMoveLocation() const { return m_mouseMoveLocation; }
    void setMouseMoveLocation(QPointF point) { m_mouseMoveLocation = point; }
    QPointF rightMouseDownLocation() const { return m_rightMouseDownLocation; }
    void setRightMouseDownLocation(QPointF point) { m_rightMouseDownLocation = point; }
    QPointF rightMouseUpLocation() const { return m_rightMouseUpLocation; }
    void setRightMouseUpLocation(QPointF point) { m_rightMouseUpLocation = point; }
    GraphViewInputPhase inputPhase() const { return m_inputPhase; }
    void setInputPhase(GraphViewInputPhase phase) { m_inputPhase = phase; }
    const std::optional<NodeDraggingContext>& nodeDraggingContext() const { return m_nodeDraggingContext; }
    void setNodeDraggingContext(std::optional<NodeDraggingContext> context) { m_nodeDraggingContext = std::move(context); }
    QRectF selectionRect() const { return m_selectionRect; }
    void setSelectionRect(const QRectF& rect) { m_selectionRect = rect; }
    bool isNodeEditorActive() const { return m_isNodeEditorActive; }
    void setNodeEditorActive(bool active) { m_isNodeEditorActive = active; }
    QTimer* autoScrollTimer() const { return m_autoScrollTimer; }
    void setAutoScrollTimer(QTimer* timer) { m_autoScrollTimer = timer; }

    QMenu* nodeContextMenu() const { return m_nodeContextMenu; }
    void setNodeContextMenu(QMenu* menu) { m_nodeContextMenu = menu; }
    QMenu* documentContextMenu() const { return m_documentContextMenu; }
    void setDocumentContextMenu(QMenu* menu) { m_documentContextMenu = menu; }
    const QCursor& cursorNESW() const { return m_cursorNESW; }
    const QCursor& cursorNWSE() const { return m_cursorNWSE; }

    // The delegate is a QObject adopting GraphViewDelegate, held weakly; none drops every request.
    GraphViewDelegate* delegate() const;
    void setDelegate(QObject* delegate);

    // ---- Pixel density.
    // A notice that the backing scale or the magnification changed; see scheduleContentsScaleUpdate.
    void viewDidChangeBackingProperties() override;
    // Applies the new scale 0.1 seconds after the last of a burst of notices; during a pinch only at
    // its end, then at once. Nothing without a window or without a current event.
    void scheduleContentsScaleUpdate();
    // Gives every layer the current effective scale.
    virtual void updateContentsScale();
    // The clip view's bounds changed: the grid shows only the visible part, so it is redrawn.
    void didChangeBounds();

    // ---- Drawing.
    // The screen keeps what it painted in tiles and paints anew only where layers changed (the
    // default); without, every paint draws all it exposes from the layers.
    bool retainsTiles() const { return m_retainsTiles; }
    void setRetainsTiles(bool retains);
    // Where the canvas's own sublayers draw, and what changed since the screen last heard.
    LayerIndex& layerIndex() { return *m_layerIndex; }
    const LayerTiles& tiles() const { return m_tiles; }
    TileRenderer& tileRenderer() { return m_tileRenderer; }
    // Draws the layers in canvas coordinates through the painter's transform, for printing and PDF;
    // a painter of a widget (the screen, where the layers show themselves) draws nothing.
    void draw(QPainter& painter);
    // The bounds mapped onto `target` of the painter.
    using OVView::render;
    void render(QPainter& painter, const QRectF& target);
    // A PDF page of `rect`'s size (points) showing that rectangle of the canvas.
    QByteArray dataWithPDFInsideRect(const QRectF& rect);
    // A picture of the bounds' size, one pixel per point, of the canvas from (0, 0) (moved by
    // `translation`), as it shows on screen; a null image for empty or enormous bounds.
    QImage snapshotImage();
    QImage snapshotImage(QPointF translation);

    // ---- Input, as the event adapter delivers it.
    virtual void mouseDown(const InputEvent& event);
    virtual void mouseDragged(const InputEvent& event);
    virtual void mouseUp(const InputEvent& event);
    virtual void rightMouseDown(const InputEvent& event);
    virtual void rightMouseDragged(const InputEvent& event);
    virtual void rightMouseUp(const InputEvent& event);
    virtual void mouseMoved(const InputEvent& event);
    // Plain scrolling through the scroll view.
    virtual void scrollWheel(const InputEvent& event);
    virtual void keyDown(const InputEvent& event);

    // ---- Pointer gestures. A press picks the phase and keeps the context, drags move only layers,
    // and the release sends at most one request to the delegate.
    // Scrolls when the event lies outside the visible area and then drags again; true when it did.
    bool autoscroll(const InputEvent& event);
    QMenu* contextMenuForRightClick() const;
    const std::vector<std::shared_ptr<NodeLayer>>& draggedLayers() const { return m_draggedLayers; }
    const std::vector<std::shared_ptr<NodeLayer>>& clickedHoverButtons() const { return m_clickedHoverButtons; }
    const std::optional<NodeResizingContext>& nodeResizingContext() const { return m_nodeResizingContext; }
    const std::optional<DragGhost>& ghost() const { return m_ghost; }
    void createGhostForNodeLayer(const std::shared_ptr<NodeLayer>& parentNodeLayer);
    void moveGhost();
    void removeGhost();
    std::shared_ptr<NodeLayer> makeGhostNodeLayer(const Node& parentNode);
    std::shared_ptr<BranchLayer> makeGhostBranchLayer(const Node& parentNode, const Node& ghostNode);
    void updateGhostBranch(BranchLayer& branch, const NodeLayer& parentNodeLayer, const NodeLayer& ghostNodeLayer);

    // ---- The title editor, laid over a node's label. Each opening replaces the context; an edit
    // ends once, committed, dropped as unchanged or cancelled, and its completion handler runs then.
    struct EditingContext {
        std::shared_ptr<NodeLayer> layer;
        Node node;
        std::function<void()> completionHandler;
        bool commitEvenIfTitleDoesntChange = false;
    };
    const EditingContext& editingContext() const { return m_editingContext; }
    // None for canvases made in code, which never edit titles.
    NodeTitleEditor* nodeEditor() const;
    void createNodeEditor();
    void editTitle(const std::shared_ptr<NodeLayer>& layer, bool commitEvenIfTitleDoesntChange,
        const std::optional<QString>& initialText, bool selectAll, std::function<void()> completionHandler);
    void resizeEditedNode();
    void endTitleEditing(bool cancel);
    // The editor's end of editing (its loss of focus) and Escape.
    void textDidEndEditing();
    void cancelOperation();
    // Return and Tab in the editor give the focus back to the canvas, which ends the edit.
    bool textViewDoCommandBySelector(const QString& selector);

    // ---- Focus mode: every node outside the focussed subtree, and every branch touching one,
    // is faded; nothing else changes.
    struct FocusContext {
        Node focussedRootNode;
    };
    const std::optional<FocusContext>& focusContext() const { return m_focusContext; }
    void applyFocusContext();
    void enterFocus(const Node& node);

    // ---- Drops from outside: pictures, texts and local files, each ending as a node's picture or
    // a new picture node. True when the drag can be read (entered, updated) or was read (perform).
    bool draggingEntered(const QMimeData& data);
    // Highlights the nodes under the point (canvas coordinates) with their focus rings.
    bool draggingUpdated(const QMimeData& data, QPointF point);
    void draggingExited();
    bool performDragOperation(const QMimeData& data, QPointF point);

    // ---- Keyboard selection. Each search hands the node it finds to the delegate as the new
    // selection (scrolled to) and says whether it found one; none changes the selection itself.
    enum class SelectionDirection : quint8 { up, left, down, right };
    // Along the tree first (unless it is laid out by hand), then by direction on the canvas.
    bool selectNode(SelectionDirection direction);
    // Parent, nearest child or sibling of the first selected node, by its tree's layout.
    bool selectNodeInTree(SelectionDirection direction);
    // The candidate in the direction's quarter nearest to the first selected node (or to the
    // pointer when none is selected), measured to its nearest corner.
    bool selectNearestNode(const QList<Node>& among, SelectionDirection direction);
    bool selectRootOfSelection();
    bool selectFirstRootNode();
    static double squaredDistanceToNearestCorner(QPointF point, const QRectF& rect);
    void moveUp() { moveSelection(SelectionDirection::up); }
    void moveLeft() { moveSelection(SelectionDirection::left); }
    void moveDown() { moveSelection(SelectionDirection::down); }
    void moveRight() { moveSelection(SelectionDirection::right); }

    // The first id of the selection that names a node of the graph.
    std::optional<Node> firstSelectedNode() const;
    // The layout options of the node's tree: its root's own, else the base options.
    LayoutOptions effectiveLayoutOptions(const Node& node) const;

    // ---- The document view of the scroll view.
    QWidget* documentWidget() override { return this; }
    QRectF documentFrame() const override { return m_frame; }
    QRectF documentBounds() const override { return m_bounds; }
    void documentVisibleRectDidChange() override;

protected:
    virtual void setup();
    void setupBackgroundLayer();
    void setupGridLayer();
    void updateGridLayer();

    void setupSelectionLayer();
    void setupAttachBadgeLayer();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    std::shared_ptr<NodeLayer> makeNodeLayer(
        const Node& node, const QSet<NodeID>& selected, const LayoutOptions& options, double scale);
    // Takes the layers off the canvas in one pass over its sublayers and retires them.
    void removeFromCanvas(const std::unordered_set<const Layer*>& layers);
    // Layers off the canvas are freed on later turns of the event loop, after the reload that
    // removed them has been drawn.
    void retireLayers(std::vector<std::shared_ptr<Layer>> layers);
    void releaseRetiredLayers();
    // The band's layer follows selectionRect, shown only while a band is live.
    void refreshSelectionBand();
    // The layers whose frames meet selectionRect, in nodeLayers order.
    std::vector<NodeLayer*> massSelectionHits() const;
    // Where the editor stands over the working node, in canvas coordinates, snapped to pixels.
    QRectF editorFrame(const Node& node) const;
    // Places the editor widget over its canvas frame at the current zoom and scroll.
    void placeNodeEditor();
    std::optional<HorizontalAffinity> editingAnchor(const Node& node) const;
    void cancelDocumentEditingSession();
    // The press's selection goes straight to the document; its listeners hear of it later.
    void writeDocumentSelection(const QList<Node>& nodes);
    void stopAutoScrollTimer();
    void resizeStep(const InputEvent& event);
    void moveStep();
    void releaseNodeDrag(const InputEvent& event);
    // The branch layer leading into each node, for the drag's re-stacking.
    const QHash<NodeID, BranchLayer*>& branchLayersByChild();
    // The drag's share of updateNodeLayerFrames(false) and updateBranchLayerGeometry: only the
    // given layers (those of the uids) moved, so only they are placed and only branches ending at
    // one are rebuilt. Both passes run whole until the layers are known to stand where their nodes
    // say.
    void placeDraggedLayers(const std::vector<std::shared_ptr<NodeLayer>>& moved, const QSet<NodeID>& movedUIDs);
    void refreshBranchEnds();
    void setDockPoints(BranchLayer& branch, const NodeLayer& parent, const NodeLayer& child) const;
    void moveSelection(SelectionDirection direction);
    std::optional<Node> nodeInTree(SelectionDirection direction) const;
    bool selectFound(const Node& node);
    // Keys the canvas does not take go on to the widgets around it.
    void passKeyOn() { m_keyPassedOn = true; }
    // The superclass's key handling: unmodified arrows are the move actions.
    void interpretKeyEvent(const InputEvent& event);

    // The index files the layers changed since; the screen repaints where they were and are.
    void takeDamage();
    // Node layers from the index, only those of the canvas's list. Near: whose frame or drawn
    // extent meets the rectangle, in drawing order (candidates of a hover test). At: whose frame
    // holds the point; meeting: whose frame meets the rectangle; both in list order, as a walk of
    // the list would find them.
    std::vector<NodeLayer*> nodeLayersNear(const QRectF& rect) const;
    std::vector<NodeLayer*> nodeLayersAt(QPointF point) const;
    std::vector<NodeLayer*> nodeLayersMeeting(const QRectF& rect) const;
    static void sortInListOrder(std::vector<NodeLayer*>& layers);
    // The list's layers carrying a mark, in list order, from the marks the layers keep.
    std::vector<NodeLayer*> markedNodeLayers(NodeLayerChangeLog::Mark kind) const;
    // Those a deselection of every layer would change: selected, or showing halo or handles.
    std::vector<NodeLayer*> nodeLayersShowingSelection() const;
    // Gives a layer joining the list a place after every other.
    void placeLastInList(NodeLayer& layer);
    void observeScrollView();
    // Canvas coordinates to the widget's pixels.
    QTransform widgetFromCanvas() const;
    void notifyScrollView();

    std::shared_ptr<Layer> m_layer;
    std::shared_ptr<Layer> m_backgroundLayer;
    std::shared_ptr<GridLayer> m_gridLayer;
    std::shared_ptr<Layer> m_selectionLayer;
    std::shared_ptr<TextLayer> m_attachBadgeLayer;
    std::vector<std::shared_ptr<NodeLayer>> m_nodeLayers;
    QHash<NodeID, std::shared_ptr<NodeLayer>> m_nodeLayerUIDCache;
    std::vector<std::shared_ptr<BranchLayer>> m_branchLayers;
    // The map and base options the node layers were last refreshed from, and the map the branch
    // layers were: records in buckets still shared with them are the very records shown.
    Graph m_nodeSyncedGraph;
    LayoutOptions m_nodeSyncedBaseLayoutOptions;
    Graph m_branchSyncedGraph;
    // The children of the branches the last branch sync made, ascending: a new branch is as wide
    // as its parent's until the next sync gives it its child's width.
    std::vector<NodeID> m_childrenAwaitingWidth;
    // What else the last node sync drew its layers from; while it holds, a layer whose record
    // changed at most in its centre is only placed.
    struct NodeSyncInputs {
        Color background;
        QPointF mouseLocation;
        bool printingMode = false;
        // Exact, unlike QPointF's own comparison: the hover zones are tested at this point.
        friend bool operator==(const NodeSyncInputs& a, const NodeSyncInputs& b)
        {
            return a.background == b.background && a.mouseLocation.x() == b.mouseLocation.x()
                && a.mouseLocation.y() == b.mouseLocation.y() && a.printingMode == b.printingMode;
        }
    };
    std::optional<NodeSyncInputs> m_nodeSyncedInputs;
    // The layers the last node sync made or refreshed whole, and those it only moved; empty
    // `m_quickLayersSynced` means it refreshed every layer.
    std::vector<NodeLayer*> m_wholeSyncedLayers;
    std::vector<NodeLayer*> m_movedLayers;
    // Counts node syncs; the layers a sync placed or refreshed carry its count.
    quint64 m_syncPass = 0;
    // The place the next layer joining m_nodeLayers takes.
    quint32 m_nextListPlace = 0;
    bool m_quickLayersSynced = false;
    // What a sync of a few changed records visits besides them: the layers changed behind the
    // refresh's back, those the last sync refreshed whole (they may need it again, as an edited
    // one does), and those whose selection mark changes. The rest are as the last sync left them.
    std::shared_ptr<NodeLayerChangeLog> m_nodeLayerChangeLog = std::make_shared<NodeLayerChangeLog>();
    std::vector<NodeID> m_nodesToRevisit;
    std::vector<const Node*> m_recordsInOrder;
    std::vector<NodeID> m_recordKeysInOrder;
    std::optional<Graph::NodeBin> m_recordsInOrderOf;
    // The list of the map a refresh ended with, kept for the next one: the changes since that map
    // are found by comparing the two lists.
    struct RecordsInOrder {
        std::vector<const Node*> records;
        std::vector<NodeID> keys;
        std::optional<Graph::NodeBin> of;
    };
    RecordsInOrder m_syncedRecordsInOrder;
    QList<NodeID> m_nodeSyncedSelection;
    double m_nodeSyncedScale = 0.0;
    bool m_nodeLayersSyncedOnce = false;
    // The drag-state reset and branch pass of a reload after a sync that skipped some layers:
    // only layers it refreshed are reset, only branches with such an end or a moved one rebuilt.
    void updateSyncedLayerGeometry();
    // The nodes whose layers a sync of the changed records `keys` must visit, ascending; none when
    // it must walk the whole map (nodes came or went, trees or inputs changed, too many to find).
    std::optional<std::vector<NodeID>> nodesToVisit(const QList<NodeID>& keys, bool eligible, double scale) const;
    // The sync of a kept layer when no more than its place may have changed; false leaves the
    // layer to the whole refresh.
    class ParentLookup;
    bool placeQuickly(NodeLayer& layer, const Node& node, bool selected, double scale, bool recordChanged,
        const LayoutOptions& options, ParentLookup& parents);
    // The keys whose records may differ between the map and `synced`, with the records of each in
    // both, kept for the rest of the refresh: its branch and node syncs mostly ask about the same
    // map. The copies of both maps keep the records in place.
    struct ChangedKeys {
        Graph since;
        Graph until;
        QList<NodeID> keys;
        // `mine` in the map, `theirs` in `since`.
        std::vector<Graph::NodeBin::RecordPair> records;
    };
    const ChangedKeys& changesSince(const Graph& synced);
    // The pairs of the keys whose records differ between `since` and the map's list `now` (the
    // records of both stores in order), as unsharedRecordPairs gives them.
    std::vector<Graph::NodeBin::RecordPair> pairsOfDifferentRecords(
        const RecordsInOrder& since, const std::vector<const Node*>& now) const;
    // The keys of the records changed since `synced` that the branches hear of, ascending.
    QList<NodeID> branchKeysSince(const Graph& synced);
    std::optional<ChangedKeys> m_changedKeys;
    // The node layers at the parent and child ends of each branch layer, in branch order.
    std::vector<std::pair<NodeLayer*, NodeLayer*>> m_branchEnds;
    bool m_branchEndsValid = false;
    // The first branch of each child, built with the ends.
    QHash<NodeID, BranchLayer*> m_branchByChild;
    // Every node layer stands at its node copy's centre with its size: set by a whole
    // placement pass, cleared by whatever may place layers otherwise.
    bool m_nodeLayersFollowNodes = false;
    // The branch layer of each pair.
    QHash<std::pair<NodeID, NodeID>, BranchLayer*> m_branchLayerPairCache;
    // Branch layers made by the last branch sync whose first geometry must not animate.
    std::vector<BranchLayer*> m_newBranchLayers;
    std::vector<std::shared_ptr<Layer>> m_retiredLayers;

    QPointF m_mouseDownLocation;
    QPointF m_mouseUpLocation;
    QPointF m_mouseMoveLocation;
    QPointF m_rightMouseDownLocation;
    QPointF m_rightMouseUpLocation;
    QPointer<QTimer> m_autoScrollTimer;
    QTimer* m_backingScaleTimer = nullptr;
    bool m_isSynclocked = false;
    QPointer<QMenu> m_nodeContextMenu;
    QPointer<QMenu> m_documentContextMenu;
    bool m_printingMode = false;
    bool m_isNodeEditorActive = false;
    QRectF m_selectionRect;
    QList<NodeID> m_selectedNodeUIDs;
    // Every node layer shows the selection marks the list gives it (or hides them under the title
    // editor): set by a whole pass of updateSelectionIndicators, cleared by whatever marks layers
    // otherwise. While it holds, a new selection marks only the nodes entering or leaving it.
    bool m_selectionMarksFollowList = false;
    GraphViewInputPhase m_inputPhase = GraphViewInputPhase::idle;
    std::optional<NodeDraggingContext> m_nodeDraggingContext;
    Graph m_graph;
    Grid m_grid { GridType::noGrid, QSizeF(24, 24) };
    ProjectStyle m_projectStyle;
    LayoutOptions m_baseLayoutOptions;
    QCursor m_cursorNESW;
    QCursor m_cursorNWSE;
    QPointer<QObject> m_delegate;
    bool m_keyPassedOn = false;
    std::vector<std::shared_ptr<NodeLayer>> m_draggedLayers;
    std::vector<std::shared_ptr<NodeLayer>> m_clickedHoverButtons;
    std::optional<NodeResizingContext> m_nodeResizingContext;
    std::optional<DragGhost> m_ghost;
    EditingContext m_editingContext;
    QPointer<NodeTitleEditor> m_nodeEditor;
    QRectF m_nodeEditorFrame;
    std::optional<FocusContext> m_focusContext;

    QRectF m_frame;
    QRectF m_bounds;
    QPointer<ScrollView> m_observedScrollView;
    InputEventAdapter m_events;
    LayerRenderer m_renderer;
    std::unique_ptr<LayerIndex> m_layerIndex;
    LayerTiles m_tiles;
    TileRenderer m_tileRenderer;
    bool m_retainsTiles = true;
};

}
