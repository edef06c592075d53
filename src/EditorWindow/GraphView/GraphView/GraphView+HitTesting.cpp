/*
 * Finds the node layers at a point, meeting a rectangle or carrying a mark, and returns them in
 * list order. The geometric searches take candidates from m_layerIndex through nodeLayersNear and
 * then test the exact frames; the others read m_nodeLayerChangeLog. Both keep only layers that
 * m_nodeLayerUIDCache holds under their uid. The order comes from listPlace, which placeLastInList
 * hands out.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Values/Geometry.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace kiteline {

std::vector<NodeLayer*> GraphView::nodeLayersNear(const QRectF& rect) const
{
    m_layerIndex->update();
    std::vector<Layer*> found;
    m_layerIndex->layersNear(rect, found);
    std::vector<NodeLayer*> layers;
    for (Layer* layer : found) {
        auto* node = dynamic_cast<NodeLayer*>(layer);
        if (!node)
            continue;
        // A drag ghost is a node layer under its parent's id; only the list's own layers count.
        const auto it = m_nodeLayerUIDCache.constFind(node->node().uid);
        if (it != m_nodeLayerUIDCache.cend() && it->get() == node)
            layers.push_back(node);
    }
    return layers;
}

std::vector<NodeLayer*> GraphView::nodeLayersAt(QPointF point) const
{
    // A NaN or infinite coordinate cannot lie in a frame and would give the index a meaningless
    // square.
    if (!std::isfinite(point.x()) || !std::isfinite(point.y()))
        return {};
    // Every frame holding the point meets the square around it.
    std::vector<NodeLayer*> layers = nodeLayersNear(QRectF(point - QPointF(0.5, 0.5), QSizeF(1, 1)));
    std::erase_if(layers, [&](const NodeLayer* layer) { return !geometry::containsPoint(layer->frame(), point); });
    sortInListOrder(layers);
    return layers;
}

std::vector<NodeLayer*> GraphView::nodeLayersMeeting(const QRectF& rect) const
{
    std::vector<NodeLayer*> layers = nodeLayersNear(rect);
    std::erase_if(layers, [&](const NodeLayer* layer) { return !geometry::intersectsRect(layer->frame(), rect); });
    sortInListOrder(layers);
    return layers;
}

std::vector<NodeLayer*> GraphView::markedNodeLayers(NodeLayerChangeLog::Mark kind) const
{
    const std::unordered_set<NodeLayer*>& marked = m_nodeLayerChangeLog->marked(kind);
    std::vector<NodeLayer*> layers;
    layers.reserve(marked.size());
    for (NodeLayer* layer : marked) {
        // A marked layer counts only while the cache holds that very layer. Its record is read
        // first, so marked pointers must still be alive.
        const auto it = m_nodeLayerUIDCache.constFind(layer->node().uid);
        if (it != m_nodeLayerUIDCache.cend() && it->get() == layer)
            layers.push_back(layer);
    }
    sortInListOrder(layers);
    return layers;
}

std::vector<NodeLayer*> GraphView::nodeLayersShowingSelection() const
{
    using Mark = NodeLayerChangeLog::Mark;
    std::vector<NodeLayer*> layers = markedNodeLayers(Mark::selected);
    for (const Mark kind : { Mark::haloShown, Mark::handlesShown }) {
        const std::vector<NodeLayer*> more = markedNodeLayers(kind);
        std::vector<NodeLayer*> merged;
        merged.reserve(layers.size() + more.size());
        // set_union needs both lists sorted by this same comparison, as markedNodeLayers leaves
        // them. A layer with two marks has one place and appears once: places 2, 5 and 5, 9 merge
        // to 2, 5, 9.
        std::set_union(layers.begin(), layers.end(), more.begin(), more.end(), std::back_inserter(merged),
            [](const NodeLayer* a, const NodeLayer* b) { return a->listPlace() < b->listPlace(); });
        layers = std::move(merged);
    }
    return layers;
}

void GraphView::sortInListOrder(std::vector<NodeLayer*>& layers)
{
    std::sort(layers.begin(), layers.end(),
        [](const NodeLayer* a, const NodeLayer* b) { return a->listPlace() < b->listPlace(); });
}

void GraphView::placeLastInList(NodeLayer& layer)
{
    if (m_nextListPlace == std::numeric_limits<quint32>::max()) {
        // Places ran out (billions of layers made): the list is numbered afresh, in its order.
        m_nextListPlace = 0;
        // The new layer may already stand in m_nodeLayers, as it does when syncNodeLayers calls,
        // so it is skipped here and numbered last: two older layers get 0 and 1, the new one 2.
        for (const std::shared_ptr<NodeLayer>& listed : m_nodeLayers) {
            if (listed.get() != &layer)
                listed->setListPlace(m_nextListPlace++);
        }
    }
    layer.setListPlace(m_nextListPlace++);
}

}
