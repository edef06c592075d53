/*
 * Carries out one step of a mouse drag, chosen by the input phase: growing a mass selection,
 * resizing a node, moving nodes or dragging out a ghost. mouseDragged records the mouse position
 * first, because moveStep reads it from the member. The resizing and dragging contexts carry the
 * node's geometry from one step to the next, so each step starts where the last one ended. The
 * steps act on the layers and the node copies they hold.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/CurrentEvent.h"
#include "Platform/Widgets/Cursor.h"

#include <QSet>

#include <algorithm>

namespace kiteline {

// Refreshes the map before handing it out. The reference is to the member itself, so a later
// refresh can change what a holder sees.
const QHash<NodeID, BranchLayer*>& GraphView::branchLayersByChild()
{
    refreshBranchEnds();
    return m_branchByChild;
}

void GraphView::mouseDragged(const InputEvent& event)
{
    m_mouseMoveLocation = location(event);
    switch (m_inputPhase) {
    case GraphViewInputPhase::massSelecting: updateMassSelection(event); break;
    case GraphViewInputPhase::nodeResizing: resizeStep(event); break;
    case GraphViewInputPhase::nodeDragging: moveStep(); break;
    case GraphViewInputPhase::hoverButtonDrag: {
        if (m_clickedHoverButtons.empty())
            break;
        TransactionScope scope(true);
        // The ghost is made on the first drag event rather than on the press, and later events
        // move the same one.
        if (!m_ghost)
            createGhostForNodeLayer(m_clickedHoverButtons.front());
        moveGhost();
        break;
    }
    case GraphViewInputPhase::idle:
    case GraphViewInputPhase::rightMouseDrag: break;
    }
}

void GraphView::resizeStep(const InputEvent& event)
{
    if (!m_nodeResizingContext)
        return;
    Node node = m_nodeResizingContext->node;
    const ScrollView* scrollView = enclosingScrollView();
    const double m = scrollView ? scrollView->magnification() : 1.0;
    // Event distances are in screen units, so they are divided by the zoom: at a magnification of
    // 2, a drag of 10 changes the node by 5.
    const QPointF d(event.deltaX / m, event.deltaY / m);
    const QSizeF min = kiteline::minimumSize(node);
    const QRectF r(node.center - QPointF(node.size.width(), node.size.height()) * 0.5, node.size);
    const double minX = r.left(), minY = r.top(), maxX = r.right(), maxY = r.bottom();

    std::optional<QPointF> moving;
    std::optional<QPointF> fixed;
    switch (NodeHandleLayer::Handle(m_nodeResizingContext->grabbedHandle)) {
    case NodeHandleLayer::Handle::topLeft:
        // The dragged corner stops where the node reaches its minimum size, and the opposite
        // corner stays put. With edges at x 100 and 200 and a minimum width of 40, dragging the
        // left edge by 80 would give 180 but stops at 160. The other handles mirror this.
        moving = QPointF(std::min(minX + d.x(), maxX - min.width()), std::min(minY + d.y(), maxY - min.height()));
        fixed = QPointF(maxX, maxY);
        break;
    case NodeHandleLayer::Handle::bottomLeft:
        moving = QPointF(std::min(minX + d.x(), maxX - min.width()), std::max(maxY + d.y(), minY + min.height()));
        fixed = QPointF(maxX, minY);
        break;
    case NodeHandleLayer::Handle::bottomRight:
        moving = QPointF(std::max(maxX + d.x(), minX + min.width()), std::max(maxY + d.y(), minY + min.height()));
        fixed = QPointF(minX, minY);
        break;
    case NodeHandleLayer::Handle::topRight:
        moving = QPointF(std::max(maxX + d.x(), minX + min.width()), std::min(minY + d.y(), maxY - min.height()));
        fixed = QPointF(minX, maxY);
        break;
    case NodeHandleLayer::Handle::none: break;
    }
    if (moving && fixed) {
        // For the bottom left and top right handles the two points are not the top left and bottom
        // right corners, so the raw rectangle has a negative width or height until it is put in
        // order.
        const QRectF resized = geometry::standardized(QRectF(*moving, *fixed));
        node.center = resized.center();
        node.size = resized.size();
    }
    // An event carries only the movement since the previous one, so the next step must start from
    // this geometry.
    m_nodeResizingContext->node = node;

    TransactionScope scope(true);
    if (const auto found = m_nodeLayerUIDCache.constFind(node.uid); found != m_nodeLayerUIDCache.cend()) {
        (*found)->setNode(node);
        (*found)->updateContent();
    }
    updateNodeLayerFrames(false);
    updateBranchLayerGeometry();
}

void GraphView::moveStep()
{
    // One transaction for the step: each layer's own would run a layout pass over the whole canvas
    // as it ends, which made the first step of a large drag quadratic.
    TransactionScope step;
    Cursor::set(this, Cursor::closedHand());
    m_draggedLayers.clear();
    const std::optional<InputEvent> current = CurrentEvent::current();
    // With the option key a node moves without its subtree. It is read anew at each step, so
    // pressing or releasing it during the drag takes effect at once.
    const bool optionHeld = current && current->has(InputEvent::optionKey);
    const QHash<NodeID, BranchLayer*>& branchByChild = branchLayersByChild();

    QPointF delta(0, 0);
    QSet<NodeID> moved;
    const QRectF visible = visibleRect();
    for (NodeLayer* marked : markedNodeLayers(NodeLayerChangeLog::Mark::selected)) {
        // Holds a share of the layer so that it outlives the calls made on it during the step.
        const std::shared_ptr<NodeLayer> selected = std::static_pointer_cast<NodeLayer>(marked->shared_from_this());
        // A selected node inside an already moved subtree brings nothing new.
        if (!optionHeld && moved.contains(selected->node().uid))
            continue;
        std::vector<std::shared_ptr<NodeLayer>> group;
        if (optionHeld) {
            group.push_back(selected);
        } else {
            for (const NodeID uid : m_graph.subtreeUIDs(selected->node())) {
                if (const auto found = m_nodeLayerUIDCache.constFind(uid); found != m_nodeLayerUIDCache.cend())
                    group.push_back(*found);
            }
        }
        if (m_nodeDraggingContext) {
            QPointF p = m_mouseMoveLocation - m_nodeDraggingContext->dragOffsetFromCenter;
            // Keeps the main dragged node's centre within the visible area. The other nodes follow
            // by the same delta and may leave it.
            p.setX(std::min(std::max(p.x(), visible.left()), visible.right()));
            p.setY(std::min(std::max(p.y(), visible.top()), visible.bottom()));
            const QPointF old = m_nodeDraggingContext->mainDraggedNode.center;
            m_nodeDraggingContext->mainDraggedNode.center = p;
            // The delta is taken once for the whole step. If the main node goes from x 100 to 130,
            // the first pass yields 30; the next pass finds it already at 130 and would yield 0,
            // leaving the remaining selected nodes behind.
            if (delta == QPointF(0, 0))
                delta = p - old;
        }
        for (const auto& layer : group) {
            const NodeID uid = layer->node().uid;
            // A child can come up before its selected parent and then again in the parent's
            // subtree. Without this check it would move by twice the delta.
            if (moved.contains(uid))
                continue;
            // Only the centre changed: the layer keeps its content until the drag look ends.
            layer->setNodeCenter(layer->node().center + delta);
            layer->updateContent();
            moved.insert(uid);
            layer->setZPosition(draggedNodeLayerZPosition);
            if (BranchLayer* branch = branchByChild.value(uid)) {
                branch->setZPosition(draggedNodeLayerZPosition - 1.0);
                // Raises both ends above the lifted branch. The parent may not be part of the
                // drag, and the line would otherwise be drawn over it.
                for (NodeID end : { branch->childNodeUID(), branch->parentNodeUID() }) {
                    if (const auto found = m_nodeLayerUIDCache.constFind(end); found != m_nodeLayerUIDCache.cend())
                        (*found)->setZPosition(draggedNodeLayerZPosition);
                }
            }
            m_draggedLayers.push_back(layer);
        }
    }
    if (m_draggedLayers.empty())
        return;

    // Every dragged layer's uid is in `moved`, and nothing else is.
    const QSet<NodeID>& draggedUIDs = moved;
    QSet<NodeID> draggedParents;
    for (const auto& layer : m_draggedLayers) {
        if (layer->node().parentUID)
            draggedParents.insert(*layer->node().parentUID);
    }
    std::vector<NodeLayer*> prospective;
    bool overOwnParent = false;
    // Looks for nodes under the mouse that could take the dragged ones. Dragged layers are left
    // out, since they lie under the mouse themselves.
    for (NodeLayer* layer : nodeLayersAt(m_mouseMoveLocation)) {
        if (draggedUIDs.contains(layer->node().uid))
            continue;
        prospective.push_back(layer);
        overOwnParent = overOwnParent || draggedParents.contains(layer->node().uid);
    }
    // Over a current parent of a dragged node no attachment is offered, even if another node lies
    // under the mouse as well.
    const bool indicate = !prospective.empty() && !overOwnParent;

    {
        TransactionScope scope(true);
        // The first dragged layer stands for the group: it alone turns translucent, and the badge
        // is placed just above it.
        NodeLayer& first = *m_draggedLayers.front();
        if (indicate) {
            {
                TransactionScope badge(true);
                m_attachBadgeLayer->setHidden(false);
                m_attachBadgeLayer->setPosition(roundedPoint(m_mouseMoveLocation + QPointF(8.0, 8.0)));
                m_attachBadgeLayer->setZPosition(first.zPosition() + 1.0);
            }
            first.setOpacity(0.8);
            for (NodeLayer* layer : prospective) {
                layer->setHighlighted(true);
                layer->setShadowOpacity(0.5);
            }
        } else {
            first.setOpacity(1.0);
            {
                TransactionScope badge(true);
                m_attachBadgeLayer->setHidden(true);
            }
            // Goes through the layers marked as highlighted, because those lit in an earlier step
            // need no longer be under the mouse.
            for (NodeLayer* layer : markedNodeLayers(NodeLayerChangeLog::Mark::highlighted)) {
                layer->setHighlighted(false);
                layer->setShadowOpacity(0);
            }
        }
    }

    TransactionScope scope(true);
    // The rings and handles hidden below no longer match the selection, so the flag is cleared
    // along with them.
    m_selectionMarksFollowList = false;
    // A group of 16 layers still gets drag shadows; with 17 or more none are added.
    const bool shadows = m_draggedLayers.size() <= 16;
    for (const auto& layer : m_draggedLayers) {
        layer->setDragged(true);
        layer->setHandlesHidden(true);
        layer->setFocusRingHidden(true);
        layer->setHoverButtonHidden(true);
        layer->setHovered(false);
        if (shadows)
            layer->setShadowOpacity(0.3);
    }
    placeDraggedLayers(m_draggedLayers, moved);
}

}
