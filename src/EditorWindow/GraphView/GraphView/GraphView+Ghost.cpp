/*
 * Shows a half-transparent preview of a child node, with its branch, that follows the pointer.
 * createGhostForNodeLayer builds both layers from the parent's record, moveGhost carries them to
 * m_mouseMoveLocation and reworks the branch ends, and removeGhost takes them off the canvas. They
 * share m_ghost, which is empty while no preview is shown; moving or removing then does nothing.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Values/Geometry.h"

namespace kiteline {

// Allows one ghost at a time: a call while m_ghost is set only logs, so removeGhost must run
// before another parent can get one.
void GraphView::createGhostForNodeLayer(const std::shared_ptr<NodeLayer>& parentNodeLayer)
{
    if (m_ghost) {
        log(QStringLiteral(__FILE__), QStringLiteral("createGhostForNodeLayer(parentNodeLayer:)"), __LINE__,
            QStringLiteral("we have a ghost already"));
        return;
    }
    parentNodeLayer->setHovered(false);
    parentNodeLayer->setHoverButtonHidden(true);
    std::shared_ptr<NodeLayer> ghostNode = makeGhostNodeLayer(parentNodeLayer->node());
    std::shared_ptr<BranchLayer> ghostBranch = makeGhostBranchLayer(parentNodeLayer->node(), ghostNode->node());
    m_ghost = DragGhost { parentNodeLayer, ghostNode, ghostBranch };
    m_layer->addSublayer(ghostNode);
    m_layer->addSublayer(ghostBranch);
}

std::shared_ptr<NodeLayer> GraphView::makeGhostNodeLayer(const Node& parentNode)
{
    const ProjectStyle::Values& theme = m_projectStyle.current;
    const bool main = m_graph.nodeType(parentNode) == NodeType::root;
    // Starting from a copy keeps the parent's uid and centre, so the ghost first lies on its
    // parent, and look-ups by uid must compare layer pointers to tell the two apart.
    Node ghost = parentNode;
    ghost.parentUID = parentNode.uid;
    ghost.size = QSizeF(98, 38);
    ghost.title.clear();
    if (parentNode.childrenShouldInheritShape)
        ghost.shape = parentNode.shape;
    else
        ghost.shape = main ? theme.mainNodeShape : theme.subNodeShape;
    ghost.style = main ? theme.mainNodeStyle : theme.subNodeStyle;
    if (main && !theme.palette.isEmpty()) {
        // The child count picks the entry and wraps round: with 8 children and 6 entries, 8 % 6
        // gives entry 2. The emptiness check above also keeps the divisor from being zero.
        const PaletteEntry& entry = theme.palette.at(parentNode.childrenUIDs.size() % theme.palette.size());
        ghost.style.borderColor = entry.strokeColor;
        ghost.style.branchColor = entry.strokeColor;
        ghost.style.fillColor = theme.dynamicMainNodeColors ? entry.fillColor : theme.mainNodeStyle.fillColor;
    } else if (!main) {
        ghost.style.borderColor = parentNode.style.borderColor;
        ghost.style.fillColor = parentNode.style.fillColor;
        ghost.style.branchColor = parentNode.style.branchColor;
    }
    // An empty palette leaves the theme's main-node colours in place.

    std::shared_ptr<NodeLayer> layer = makeNodeLayer(ghost);
    layer->setHovered(false);
    layer->setHoverButtonHidden(true);
    layer->setSelected(false);
    layer->setOpacity(0.5);
    return layer;
}

std::shared_ptr<BranchLayer> GraphView::makeGhostBranchLayer(const Node& parentNode, const Node& ghostNode)
{
    std::shared_ptr<BranchLayer> branch = makeBranchLayer(parentNode, ghostNode);
    // Both ends start on one point, so the branch has no length until updateGhostBranch sets
    // separate docks.
    branch->setParentDockPoint(ghostNode.center);
    branch->setChildDockPoint(ghostNode.center);
    branch->setBranchStyle(parentNode.style.branchStyle);
    branch->updatePath();
    branch->setParentNodeOrigin(ghostNode.center);
    branch->setChildNodeOrigin(ghostNode.center);
    branch->setOpacity(0.5);
    const LayoutOptions options = effectiveLayoutOptions(ghostNode);
    branch->setLayoutType(options.layoutType);
    branch->setBranchType(options.branchType);
    return branch;
}

void GraphView::moveGhost()
{
    if (!m_ghost)
        return;
    NodeLayer& ghost = *m_ghost->ghostNodeLayer;
    // The record moves along with the layer because updateGhostBranch takes the origins from
    // node().center but the docks from frame(). It must run after setPosition, or the docks would
    // trail one move behind.
    Node node = ghost.node();
    node.center = m_mouseMoveLocation;
    ghost.setNode(node);
    ghost.updateContent();
    ghost.setPosition(m_mouseMoveLocation);
    updateGhostBranch(*m_ghost->ghostBranchLayer, *m_ghost->parentNodeLayer, ghost);
}

void GraphView::updateGhostBranch(BranchLayer& branch, const NodeLayer& parentNodeLayer, const NodeLayer& ghostNodeLayer)
{
    using geometry::maxX, geometry::maxY, geometry::midX, geometry::midY, geometry::minX, geometry::minY;
    const QRectF p = parentNodeLayer.frame();
    const QRectF g = ghostNodeLayer.frame();
    const Node& parent = parentNodeLayer.node();
    const Node& ghost = ghostNodeLayer.node();
    branch.setParentNodeOrigin(parent.center);
    branch.setChildNodeOrigin(ghost.center);
    QPointF parentDock(midX(p), midY(p));
    const bool horizontal = effectiveLayoutOptions(ghost).layoutType == LayoutOptions::LayoutType::horizontal;
    if (parent.shape == NodeShape::underline) {
        if (horizontal) {
            // With a parent frame spanning x 100 to 200 and y 0 to 40 and a ghost centred at x
            // 300, the dock is (200, 40), or (200, 20) when the border is invisible.
            parentDock = QPointF(midX(g) >= midX(p) ? maxX(p) : minX(p),
                parent.style.borderWidth != StrokeThickness::invisible ? maxY(p) : midY(p));
        } else {
            parentDock = QPointF(midX(p), midY(g) >= midY(p) ? maxY(p) : minY(p));
        }
    }
    branch.setParentDockPoint(parentDock);
    // The child end takes the ghost's side facing the parent: a 98-wide ghost centred at x 300,
    // right of its parent, docks at x 251.
    QPointF childDock = horizontal ? QPointF(midX(p) >= midX(g) ? maxX(g) : minX(g), midY(g))
                                   : QPointF(midX(g), midY(p) >= midY(g) ? maxY(g) : minY(g));
    if (ghost.shape == NodeShape::underline && ghost.style.borderWidth != StrokeThickness::invisible && horizontal)
        childDock.setY(maxY(g));
    branch.setChildDockPoint(childDock);
    branch.updatePath();
}

void GraphView::removeGhost()
{
    if (!m_ghost)
        return;
    m_ghost->ghostNodeLayer->removeFromSuperlayer();
    m_ghost->ghostBranchLayer->removeFromSuperlayer();
    m_ghost.reset();
}

}
