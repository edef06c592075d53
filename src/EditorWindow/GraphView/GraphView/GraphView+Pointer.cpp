/*
 * Turns pointer input on the canvas into gestures. A left press looks at what lies under the
 * point, picks one input phase and stores the context that phase needs; the phase then tells the
 * release handler what to finish. While the button is down, a timer keeps scrolling and replaying
 * the drag. The right button pans the scroll view, and its release opens a context menu only if
 * the phase is still idle. Plain moves update hover zones and the resize cursor, and the wheel
 * scrolls or zooms.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "KLDocument/KLDocument.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/ContextMenu.h"
#include "Platform/Widgets/CurrentEvent.h"
#include "Platform/Widgets/Cursor.h"

#include <QHideEvent>
#include <QSet>

#include <algorithm>

namespace kiteline {

namespace {

using Handle = NodeHandleLayer::Handle;

void setLayerSelected(NodeLayer& layer, bool selected) { layer.setSelected(selected); }

QList<Node> nodesOf(const std::vector<std::shared_ptr<NodeLayer>>& layers)
{
    QList<Node> nodes;
    nodes.reserve(qsizetype(layers.size()));
    for (const auto& layer : layers)
        nodes.append(layer->node());
    return nodes;
}

// Reads the modifiers from the event being handled now; with no current event the answer is false.
bool modifierHeld(quint32 modifier)
{
    const std::optional<InputEvent> current = CurrentEvent::current();
    return current && current->has(modifier);
}

}

// Stores the selection in the document before notifying, so a listener that reads it back sees the
// new one. Without a delegate or a document nothing happens.
void GraphView::writeDocumentSelection(const QList<Node>& nodes)
{
    GraphViewDelegate* delegate = this->delegate();
    KLDocument* document = delegate ? delegate->document() : nullptr;
    if (!document)
        return;
    document->selectNodes(nodes);
    document->notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeSelection(); });
}

// May be called at any time, also twice in a row, because the pointer is cleared afterwards.
// deleteLater keeps the timer object alive until control is back in the event loop, so stopping it
// from inside its own timeout does not destroy it under the running handler.
void GraphView::stopAutoScrollTimer()
{
    if (m_autoScrollTimer) {
        m_autoScrollTimer->stop();
        m_autoScrollTimer->deleteLater();
    }
    m_autoScrollTimer = nullptr;
}

// A hidden canvas, or one taken out of its window, has no gesture going on.
void GraphView::hideEvent(QHideEvent* event)
{
    stopAutoScrollTimer();
    OVView::hideEvent(event);
}

// Chooses the gesture by precedence: hover button, resize handle of a selected node, then nodes or
// empty canvas. The node cases depend on whether any layer was marked selected before the press,
// so the lists are gathered before a branch changes a mark.
void GraphView::mouseDown(const InputEvent& event)
{
    const QPointF p = location(event);
    m_mouseDownLocation = p;
    m_mouseMoveLocation = p;
    // A press may mark layers ahead of the document's selection.
    m_selectionMarksFollowList = false;

    // A press without a release (a modal dialog during a drag) must not leave its timer running.
    stopAutoScrollTimer();
    auto* timer = new QTimer(this);
    timer->setInterval(100);
    // A pointer held still sends no new drag events, so every 100 ms the last one is tried again
    // for as long as it is still the current event.
    connect(timer, &QTimer::timeout, this, [this] {
        const std::optional<InputEvent> current = CurrentEvent::current();
        if (current && current->type == InputEvent::Type::leftMouseDragged)
            autoscroll(*current);
    });
    timer->start();
    m_autoScrollTimer = timer;

    m_draggedLayers.clear();
    // Shared pointers keep these layers alive while writeDocumentSelection runs the document's
    // listeners further down.
    std::vector<std::shared_ptr<NodeLayer>> selectedLayers;
    std::vector<std::shared_ptr<NodeLayer>> hitLayers;
    std::vector<std::shared_ptr<NodeLayer>> handleLayers;
    m_clickedHoverButtons.clear();
    // Each list in the order of the node layers; the layers under the point from the index, the
    // selected and hovered ones from their marks.
    const auto shared = [](NodeLayer* layer) { return std::static_pointer_cast<NodeLayer>(layer->shared_from_this()); };
    for (NodeLayer* layer : nodeLayersAt(p))
        hitLayers.push_back(shared(layer));
    for (NodeLayer* layer : markedNodeLayers(NodeLayerChangeLog::Mark::selected)) {
        selectedLayers.push_back(shared(layer));
        // Handles are tested on selected layers only, so a press near the corner of an unselected
        // node never starts a resize.
        if (layer->handleLayer()->handle(p) != Handle::none)
            handleLayers.push_back(shared(layer));
    }
    for (NodeLayer* layer : markedNodeLayers(NodeLayerChangeLog::Mark::hovered)) {
        const Layer& button = *layer->hoverButtonLayer();
        // The button's frame is relative to its node layer, so the layer's origin is added: a
        // layer at (200, 100) with a button at (90, 10) gives a rectangle starting at (290, 110).
        const QRectF rect(layer->frame().topLeft() + button.frame().topLeft(), button.bounds().size());
        if (geometry::containsPoint(rect, p))
            m_clickedHoverButtons.push_back(shared(layer));
    }
    m_inputPhase = GraphViewInputPhase::idle;

    // Needs a non-empty hitLayers. The offset from the node's centre is kept so the grab point can
    // stay under the pointer: a press at (110, 55) on a node centred at (100, 50) stores (10, 5).
    auto startDragging = [&] {
        const Node& main = hitLayers.front()->node();
        m_nodeDraggingContext = NodeDraggingContext { main, p - main.center };
    };

    if (!m_clickedHoverButtons.empty()) {
        m_inputPhase = GraphViewInputPhase::hoverButtonDrag;
    } else if (!handleLayers.empty()) {
        // With several handles under the point, the first layer in list order wins.
        const std::shared_ptr<NodeLayer>& layer = handleLayers.front();
        m_nodeResizingContext = NodeResizingContext { layer->node(), p, quint8(layer->handleLayer()->handle(p)) };
        m_inputPhase = GraphViewInputPhase::nodeResizing;
    } else if (selectedLayers.empty() && !hitLayers.empty()) {
        // Nothing was selected, so the press selects the nodes hit and can go straight on into a
        // drag.
        for (const auto& layer : hitLayers)
            setLayerSelected(*layer, true);
        writeDocumentSelection(nodesOf(hitLayers));
        m_inputPhase = GraphViewInputPhase::nodeDragging;
        startDragging();
    } else if (selectedLayers.empty()) {
        // The phase is set first because beginMassSelection refreshes the band, whose visibility
        // follows the phase.
        m_inputPhase = GraphViewInputPhase::massSelecting;
        beginMassSelection(event);
    } else if (hitLayers.empty()) {
        beginMassSelection(event);
        writeDocumentSelection({});
        m_inputPhase = GraphViewInputPhase::massSelecting;
    } else if (modifierHeld(InputEvent::commandKey) || modifierHeld(InputEvent::shiftKey)) {
        // Command or Shift toggles the hit nodes as a group: if none of them is selected they are
        // all added, and if at least one is, all of them leave the selection. With A selected and
        // both A and B under the point, the result contains neither. The phase ends as idle, so no
        // drag follows.
        const bool anyHitSelected
            = std::any_of(hitLayers.begin(), hitLayers.end(), [](const auto& layer) { return layer->isSelected(); });
        QList<Node> selection = m_graph.nodes(m_selectedNodeUIDs);
        if (!anyHitSelected) {
            for (const auto& layer : hitLayers)
                setLayerSelected(*layer, true);
            selection.append(nodesOf(hitLayers));
        } else {
            QSet<NodeID> hit;
            for (const auto& layer : hitLayers)
                hit.insert(layer->node().uid);
            selection.removeIf([&](const Node& node) { return hit.contains(node.uid); });
        }
        writeDocumentSelection(selection);
        m_inputPhase = GraphViewInputPhase::idle;
    } else {
        Cursor::set(this, Cursor::closedHand());
        // Pressing a node that is already selected leaves the selection alone, so several selected
        // nodes can be dragged together. Pressing an unselected one moves the selection to the
        // nodes hit.
        const bool anyHitSelected
            = std::any_of(hitLayers.begin(), hitLayers.end(), [](const auto& layer) { return layer->isSelected(); });
        startDragging();
        if (!anyHitSelected) {
            for (NodeLayer* layer : nodeLayersShowingSelection())
                setLayerSelected(*layer, false);
            for (const auto& layer : hitLayers)
                setLayerSelected(*layer, true);
            writeDocumentSelection(nodesOf(hitLayers));
        }
        m_inputPhase = GraphViewInputPhase::nodeDragging;
    }
}

// Returns true only if the view really scrolled. The same event is then handled as a drag again,
// because the content has moved beneath an unmoved pointer and the gesture must catch up with its
// new document position.
bool GraphView::autoscroll(const InputEvent& event)
{
    ScrollView* scrollView = enclosingScrollView();
    if (!scrollView)
        return false;
    const QPointF viewportPoint = scrollView->viewport()->mapFrom(window(), event.locationInWindow.toPoint());
    if (!scrollView->autoscroll(viewportPoint))
        return false;
    mouseDragged(event);
    return true;
}

void GraphView::rightMouseDown(const InputEvent& event)
{
    // Idle here means a click so far; rightMouseDragged changes the phase once it counts as a pan,
    // and rightMouseUp checks it.
    m_inputPhase = GraphViewInputPhase::idle;
    m_rightMouseDownLocation = location(event);
}

void GraphView::rightMouseDragged(const InputEvent& event)
{
    Cursor::set(this, Cursor::closedHand());
    ScrollView* scrollView = enclosingScrollView();
    if (!scrollView)
        return;
    const QRectF b = scrollView->clipBounds();
    const double m = scrollView->magnification();
    // Event deltas are in screen scale while the bounds origin is in document units: at
    // magnification 2, a delta of 10 shifts the origin by 5. Subtracting it makes the content
    // follow the pointer.
    const QPointF d(event.deltaX / m, event.deltaY / m);
    if (d.x() != 0.0 && d.y() != 0.0)
        m_inputPhase = GraphViewInputPhase::rightMouseDrag;
    scrollView->setBoundsOrigin(QPointF(b.x() - d.x(), b.y() - d.y()));
}

void GraphView::rightMouseUp(const InputEvent& event)
{
    Cursor::set(this, Cursor::arrow());
    const QPointF p = location(event);
    // Must be stored before the menu is chosen, since contextMenuForRightClick looks up the nodes
    // at this location.
    m_rightMouseUpLocation = p;
    m_mouseUpLocation = p;
    if (m_inputPhase != GraphViewInputPhase::idle)
        return;
    // The selection is settled before the menu opens. A click on empty canvas clears it, a click
    // on a node outside it selects just that node, and a click on a selected node keeps the whole
    // selection.
    const std::vector<NodeLayer*> hits = nodeLayersAt(p);
    const NodeLayer* hit = hits.empty() ? nullptr : hits.front();
    GraphViewDelegate* delegate = this->delegate();
    if (!hit) {
        if (delegate)
            delegate->graphViewDidChangeSelection({}, true);
    } else if (!m_selectedNodeUIDs.contains(hit->node().uid) || !m_graph.nodePointer(hit->node().uid)) {
        if (delegate)
            delegate->graphViewDidChangeSelection({ hit->node() }, true);
    }
    ContextMenu::popUp(contextMenuForRightClick(), event.globalPosition, this);
}

QMenu* GraphView::contextMenuForRightClick() const
{
    return nodeLayersAt(m_rightMouseUpLocation).empty() ? m_documentContextMenu : m_nodeContextMenu;
}

void GraphView::mouseMoved(const InputEvent& event)
{
    const QPointF p = location(event);
    m_mouseMoveLocation = p;
    // The hover zone reaches 32 points past the frame: only layers near the point, and those
    // hovered until now, may change.
    std::vector<NodeLayer*> visited = nodeLayersNear(QRectF(p - QPointF(32, 32), QSizeF(64, 64)));
    for (NodeLayer* layer : markedNodeLayers(NodeLayerChangeLog::Mark::hovered)) {
        if (std::find(visited.begin(), visited.end(), layer) == visited.end())
            visited.push_back(layer);
    }
    for (NodeLayer* layer : visited) {
        const bool horizontal = layer->layoutOptions().layoutType == LayoutOptions::LayoutType::horizontal;
        // The zone grows only along the layout direction: a horizontal node spanning x 100 to 200
        // reacts from 68 to 232, with its height unchanged.
        const QRectF zone = horizontal ? geometry::insetBy(layer->frame(), -32, 0) : geometry::insetBy(layer->frame(), 0, -32);
        const bool inside = geometry::containsPoint(zone, p);
        if (inside != layer->isHovered()) {
            layer->setHovered(inside);
            layer->setHoverButtonHidden(!inside || layer->isBeingEdited());
            // Printing mode takes the hover back at once, so no layer stays marked or shows its
            // button.
            if (m_printingMode) {
                layer->setHovered(false);
                layer->setHoverButtonHidden(true);
            }
        }
        if (inside)
            layer->updateHoverButton(p);
    }
    if (m_isNodeEditorActive)
        return;
    // The first selected node with a handle under the point decides the cursor and ends the
    // search. A node without one sets the arrow and lets the loop go on, so a later node can still
    // override it.
    for (const Node& node : m_graph.nodes(m_selectedNodeUIDs)) {
        const auto found = m_nodeLayerUIDCache.constFind(node.uid);
        if (found == m_nodeLayerUIDCache.cend())
            continue;
        switch ((*found)->handleLayer()->handle(p)) {
        case Handle::none: Cursor::set(this, Cursor::arrow()); continue;
        case Handle::topLeft:
        case Handle::bottomRight: Cursor::set(this, m_cursorNWSE); return;
        case Handle::bottomLeft:
        case Handle::topRight: Cursor::set(this, m_cursorNESW); return;
        }
    }
}

// Option (or Ctrl, which the event adapter folds into it for wheels) with the wheel zooms about
// the pointer; the scroll view bounds the magnification.
void GraphView::scrollWheel(const InputEvent& event)
{
    ScrollView* scrollView = enclosingScrollView();
    if (!event.has(InputEvent::optionKey)) {
        if (scrollView)
            scrollView->scrollWheel(event);
        return;
    }
    const double dy = event.deltaY;
    if (dy == 0.0 || !scrollView)
        return;
    // The zoom step is additive: a delta of 20 raises a magnification of 1.0 to 1.1.
    const double magnification = scrollView->magnification() + dy / 200.0;
    const QPointF center = scrollView->clipPointFromDocument(location(event));
    scrollView->setMagnification(magnification, center);
}

}
