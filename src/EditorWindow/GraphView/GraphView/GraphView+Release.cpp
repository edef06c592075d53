/*
 * Finishes the left-button gesture that the press began, according to the input phase. Mass
 * selection, resizing and hover-button drags end with a short report to the delegate, while a node
 * drag goes through releaseNodeDrag. That method first restores the look of the dragged layers,
 * then settles on one outcome: a click, attaching to another node, reordering among siblings, or a
 * free move. The graph is not edited here; the delegate receives copies of the nodes and the
 * outcome.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/Cursor.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace kiteline {

namespace {

// Nodes store a centre and a size, so the corner is derived: centre (100, 50) and size 40 by 20
// give a rectangle from (80, 40) to (120, 60).
QRectF nodeRect(const Node& node)
{
    return QRectF(node.center - QPointF(node.size.width(), node.size.height()) * 0.5, node.size);
}

}

void GraphView::mouseUp(const InputEvent& event)
{
    stopAutoScrollTimer();
    const QPointF p = location(event);
    m_mouseUpLocation = p;
    m_mouseMoveLocation = p;
    switch (m_inputPhase) {
    case GraphViewInputPhase::massSelecting: endMassSelection(event); break;
    case GraphViewInputPhase::nodeResizing:
        m_inputPhase = GraphViewInputPhase::idle;
        if (m_nodeResizingContext) {
            // The context holds the node being resized, so it is handed over before the reset
            // below discards it.
            if (GraphViewDelegate* delegate = this->delegate())
                delegate->graphViewDidResizeNode(m_nodeResizingContext->node);
        }
        m_nodeResizingContext.reset();
        break;
    case GraphViewInputPhase::nodeDragging: releaseNodeDrag(event); break;
    case GraphViewInputPhase::hoverButtonDrag:
        if (!m_clickedHoverButtons.empty()) {
            if (GraphViewDelegate* delegate = this->delegate()) {
                // A release at the press point counts as a click and passes no centre; otherwise
                // the new child is given the release point.
                const std::optional<QPointF> center
                    = m_mouseDownLocation == m_mouseUpLocation ? std::nullopt : std::optional<QPointF>(m_mouseUpLocation);
                delegate->addChildNode(m_clickedHoverButtons.front()->node(), center);
            }
        }
        removeGhost();
        break;
    case GraphViewInputPhase::idle:
    case GraphViewInputPhase::rightMouseDrag: break;
    }
}

// Each outcome returns as soon as it has been reported, so at most one of them reaches the
// delegate. The order matters: attaching is tried before reordering, and the free move takes
// whatever is left.
void GraphView::releaseNodeDrag(const InputEvent& event)
{
    Cursor::set(this, Cursor::arrow());
    {
        TransactionScope scope(true);
        m_attachBadgeLayer->setHidden(true);
    }
    const QHash<NodeID, BranchLayer*>& branchByChild = branchLayersByChild();
    for (const auto& layer : m_draggedLayers) {
        layer->setOpacity(1.0);
        layer->setZPosition(nodeLayerZPosition);
        if (BranchLayer* branch = branchByChild.value(layer->node().uid)) {
            branch->setZPosition(branchLayerZPosition);
            // The layers at both ends of the branch go back to the normal node level too,
            // including a parent that was not dragged itself. An end without a cached layer is
            // skipped.
            for (NodeID end : { branch->childNodeUID(), branch->parentNodeUID() }) {
                if (const auto found = m_nodeLayerUIDCache.constFind(end); found != m_nodeLayerUIDCache.cend())
                    (*found)->setZPosition(nodeLayerZPosition);
            }
        }
        layer->setDragged(false);
        layer->setShadowOpacity(0);
    }
    QList<Node> dragged;
    for (const auto& layer : m_draggedLayers)
        dragged.append(layer->node());
    // The member list is emptied before the delegate is called, so the drag is already over by
    // then. The local copy keeps the layers alive for the attach test below.
    const std::vector<std::shared_ptr<NodeLayer>> draggedLayers = std::exchange(m_draggedLayers, {});
    m_nodeDraggingContext.reset();
    GraphViewDelegate* delegate = this->delegate();

    // No dragged layers means the pointer was pressed and released without a drag. A double click
    // edits the titles of the selected nodes under the point, and another click in the active
    // window selects the nodes there.
    if (dragged.isEmpty()) {
        if (event.clickCount == 2) {
            // Held apart: opening an editor may change the list.
            std::vector<std::shared_ptr<NodeLayer>> layers;
            for (NodeLayer* layer : nodeLayersAt(m_mouseUpLocation)) {
                if (layer->isSelected())
                    layers.push_back(std::static_pointer_cast<NodeLayer>(layer->shared_from_this()));
            }
            for (const auto& layer : layers)
                editTitle(layer, false, layer->node().title, true, nullptr);
        } else if (window() && window()->isActiveWindow()) {
            QList<Node> hit;
            for (const NodeLayer* layer : nodeLayersAt(m_mouseUpLocation))
                hit.append(layer->node());
            if (delegate)
                delegate->graphViewDidChangeSelection(hit, true);
        } else {
            setFocus(Qt::MouseFocusReason);
        }
        return;
    }

    // The dragged node under the pointer leads the drop. If the release point is in none of them,
    // attaching and reordering are skipped.
    const auto main = std::find_if(dragged.cbegin(), dragged.cend(),
        [&](const Node& node) { return geometry::containsPoint(nodeRect(node), m_mouseUpLocation); });
    if (main != dragged.cend()) {
        // The test is by node rectangles: a layer's frame holds its copy's rectangle (its bounds
        // are the size or made whole around it), but the dragged copies moved ahead of their
        // layers, so those are looked at besides what the index finds.
        std::vector<NodeLayer*> candidates = nodeLayersNear(QRectF(m_mouseUpLocation - QPointF(0.5, 0.5), QSizeF(1, 1)));
        for (const auto& layer : draggedLayers) {
            // A dragged layer counts only while the cache still lists that very object for its
            // node, so one replaced during the drag cannot become a target.
            const auto listed = m_nodeLayerUIDCache.constFind(layer->node().uid);
            if (listed != m_nodeLayerUIDCache.cend() && listed->get() == layer.get()
                && std::find(candidates.begin(), candidates.end(), layer.get()) == candidates.end())
                candidates.push_back(layer.get());
        }
        std::erase_if(candidates, [&](const NodeLayer* layer) {
            return layer->node().uid == main->uid || !geometry::containsPoint(nodeRect(layer->node()), m_mouseUpLocation);
        });
        // Makes the choice repeatable: with several nodes under the point, the first in list order
        // becomes the target.
        sortInListOrder(candidates);
        if (!candidates.empty()) {
            if (delegate)
                delegate->graphViewWantsToAttachNode(*main, candidates.front()->node(), dragged);
            return;
        }
        if (const std::optional<Node> parent = m_graph.parent(*main)) {
            QHash<NodeID, Node> draggedByUID;
            for (const Node& node : dragged)
                if (!draggedByUID.contains(node.uid))
            draggedByUID.insert(node.uid, node);
            // Siblings come from the graph in their stored order, and the dragged ones are swapped
            // for their moved copies so that sorting sees the new centres.
            QList<Node> siblings = m_graph.nodes(parent->childrenUIDs);
            for (Node& sibling : siblings)
                sibling = draggedByUID.value(sibling.uid, sibling);
            QList<NodeID> before;
            for (const Node& sibling : siblings)
                before.append(sibling.uid);
            const bool horizontal = effectiveLayoutOptions(*main).layoutType == LayoutOptions::LayoutType::horizontal;
            // Horizontal layouts order siblings by y, others by x. With A, B and C at y 10, 50 and
            // 90, dropping A at 70 gives B, A, C. The stable sort keeps equal centres in their old
            // order, so a tie alone is not taken for a reorder.
            std::stable_sort(siblings.begin(), siblings.end(), [&](const Node& a, const Node& b) {
                return horizontal ? a.center.y() < b.center.y() : a.center.x() < b.center.x();
            });
            QList<NodeID> after;
            for (const Node& sibling : siblings)
                after.append(sibling.uid);
            // An unchanged order falls through to the free move below.
            if (after != before) {
                for (Node& node : dragged)
                    node.updateAffinities(*parent);
                if (delegate)
                    delegate->graphViewDidMoveNodesInTree(*parent, dragged, after);
                return;
            }
        }
    }

    QHash<NodeID, Node> draggedByUID;
    for (const Node& node : dragged)
        if (!draggedByUID.contains(node.uid))
            draggedByUID.insert(node.uid, node);
    // Affinities are recomputed against the parent's dragged copy when it moved too, since the
    // graph still holds its old position. Nodes without a parent, or whose parent is found in
    // neither place, keep theirs.
    for (Node& node : dragged) {
        if (!node.parentUID)
            continue;
        if (const auto found = draggedByUID.constFind(*node.parentUID); found != draggedByUID.cend())
            node.updateAffinities(*found);
        else if (const Node* parent = m_graph.nodePointer(*node.parentUID))
            node.updateAffinities(*parent);
    }
    if (delegate)
        delegate->graphViewDidMoveNodes(dragged);
}

}
