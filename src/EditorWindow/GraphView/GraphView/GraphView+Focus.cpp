/*
 * Fades the map outside one node's subtree and brings it back. applyFocusContext works as a toggle
 * on m_focusContext: when it is empty, the first selected node is focused through enterFocus; when
 * it is set, it is cleared and every node and branch layer returns to its full appearance.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"

#include <QSet>

namespace kiteline {

void GraphView::applyFocusContext()
{
    if (!m_focusContext) {
        const QList<Node> selected = m_graph.nodes(m_selectedNodeUIDs);
        if (!selected.isEmpty())
            enterFocus(selected.front());
        return;
    }
    m_focusContext.reset();
    for (const auto& layer : m_nodeLayers) {
        layer->setFaded(false);
        layer->updateFadedAppearance();
    }
    for (const auto& branch : m_branchLayers) {
        branch->setFaded(false);
        // Undoes the 0.25 set by enterFocus.
        branch->setOpacity(1.0);
        branch->setFilters({});
    }
}

void GraphView::enterFocus(const Node& node)
{
    m_focusContext = FocusContext { node };
    QSet<NodeID> inside;
    for (const Node& member : m_graph.subtree(node))
        inside.insert(member.uid);
    // One pass over the branches with a set of the outside nodes, instead of one per node.
    QSet<NodeID> outside;
    for (const Node& other : std::as_const(m_graph).nodeBin()) {
        if (inside.contains(other.uid))
            continue;
        outside.insert(other.uid);
        if (const auto found = m_nodeLayerUIDCache.constFind(other.uid); found != m_nodeLayerUIDCache.cend()) {
            (*found)->setFaded(true);
            (*found)->updateFadedAppearance();
        }
    }
    for (const auto& branch : m_branchLayers) {
        // A branch keeps its look only with both ends in the subtree: the one joining the focused
        // node to a parent outside has one outside end, so it fades too.
        if (!outside.contains(branch->childNodeUID()) && !outside.contains(branch->parentNodeUID()))
            continue;
        branch->setFaded(true);
        branch->setFilters(Layer::Filter::desaturate);
        branch->setOpacity(0.25);
    }
}

}
