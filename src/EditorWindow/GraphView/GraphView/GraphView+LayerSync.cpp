#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Layers/LayerIndex.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Runtime/Prefetch.h"
#include "Platform/Values/Geometry.h"
#include "Views/ViewHelpers.h"

#include <QSet>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kiteline {

namespace {

// How many records, layers or branches ahead of a pass over the whole map their memory is asked
// for: enough to overlap the waits, few enough to stay in the cache until reached.
constexpr std::size_t prefetchDistance = 8;

// Room for `count` more elements in a list a sync is about to fill, so a first sync's lists end at
// the map's size rather than up to twice it; never less than doubling, for syncs adding a few.
template <typename List>
void reserveMore(List& list, std::size_t count)
{
    const std::size_t wanted = list.size() + count;
    if (wanted > list.capacity())
        list.reserve(std::max(wanted, 2 * list.capacity()));
}

void prefetchBranch(const BranchLayer& branch, const std::pair<NodeLayer*, NodeLayer*>& ends)
{
    branch.prefetchEnds();
    for (const NodeLayer* end : { ends.first, ends.second }) {
        if (end)
            end->prefetchForBranches();
    }
}

// The pointer counts as near a node this far beyond its frame, along its tree's layout axis.
constexpr double hoverReach = 32.0;

// The effective layout options of nodes: those of the root of each node's tree, else the base
// options. The root of every node is found once per pass: a walk up stops at the first node whose
// root is known, so a whole map costs one step a node.
class TreeOptions
{
public:
    TreeOptions(const Graph& graph, const LayoutOptions& base)
        : m_graph(graph)
        , m_base(base)
    {
    }

    LayoutOptions of(const Node& node)
    {
        if (const auto known = m_known.constFind(node.uid); known != m_known.cend())
            return *known;
        return resolve(node);
    }

private:
    LayoutOptions resolve(const Node& node)
    {
        if (m_known.isEmpty())
            m_known.reserve(m_graph.nodeBin().size());
        std::vector<NodeID> chain { node.uid };
        const Node* current = &node;
        std::optional<LayoutOptions> found;
        while (current->parentUID) {
            const Node* parent = m_graph.nodePointer(*current->parentUID);
            if (!parent)
                break;
            if (const auto known = m_known.constFind(parent->uid); known != m_known.cend()) {
                found = *known;
                break;
            }
            // More steps than nodes: the parents run in a loop. The model's walk says where each
            // node of the chain ends.
            if (qsizetype(chain.size()) > m_graph.nodeBin().size()) {
                for (const NodeID uid : chain) {
                    const Node* stored = m_graph.nodePointer(uid);
                    m_known.insert(uid, m_graph.rootNode(stored ? *stored : node).layoutOptions.value_or(m_base));
                }
                return m_known.value(node.uid);
            }
            chain.push_back(parent->uid);
            current = parent;
        }
        const LayoutOptions options = found.value_or(current->layoutOptions.value_or(m_base));
        for (const NodeID uid : chain)
            m_known.insert(uid, options);
        return options;
    }

    const Graph& m_graph;
    LayoutOptions m_base;
    QHash<NodeID, LayoutOptions> m_known;
};

// The record as a node layer holds it: affinities follow the node's place beside its parent.
Node layerCopy(const Graph& graph, const Node& node)
{
    Node copy = node;
    if (node.parentUID) {
        if (const Node* parent = graph.nodePointer(*node.parentUID))
            copy.updateAffinities(*parent);
    }
    return copy;
}

// Whether the layer shows an older record of the node. The layer's copy carries affinities worked
// out from the node's place, so stored affinities that disagree with it (those of a horizontal
// tree's children above their parent, say) are no change: content is rebuilt only for a record
// that changed.
bool showsOlderRecord(const Graph& graph, const NodeLayer& layer, const Node& node)
{
    const Node& shown = layer.node();
    if (!shown.differsInContent(node))
        return false;
    if (shown.horizontalAffinity == node.horizontalAffinity && shown.verticalAffinity == node.verticalAffinity)
        return true;
    return shown.differsInContent(layerCopy(graph, node));
}

// The node's type from its parent's record as found (none when not stored), as the graph tells it.
NodeType typeBeside(const Node& node, const Node* parent)
{
    if (!node.parentUID)
        return NodeType::root;
    return !parent || parent->parentUID ? NodeType::sub : NodeType::main;
}

Node movedCopy(const Node& node, QPointF center)
{
    Node copy = node;
    copy.center = center;
    return copy;
}

// Whether records are among the changed ones, from their ascending keys: nodes met in ascending
// order are found by a cursor stepping along, others by a search.
class ChangedRecords
{
public:
    explicit ChangedRecords(const QList<NodeID>& keys)
        : m_keys(keys)
    {
    }
    bool containsNext(NodeID key)
    {
        while (m_at < m_keys.size() && m_keys[m_at] < key)
            ++m_at;
        return m_at < m_keys.size() && m_keys[m_at] == key;
    }
    bool contains(NodeID key) const { return std::binary_search(m_keys.cbegin(), m_keys.cend(), key); }

private:
    const QList<NodeID>& m_keys;
    qsizetype m_at = 0;
};

// Near the node: inside its frame grown along the layout axis of its tree.
bool isNear(const NodeLayer& layer, const LayoutOptions& options, QPointF pointer)
{
    const bool horizontal = options.layoutType == LayoutOptions::LayoutType::horizontal;
    const QRectF zone = geometry::insetBy(layer.frame(), horizontal ? -hoverReach : 0.0, horizontal ? 0.0 : -hoverReach);
    return geometry::containsPoint(zone, pointer);
}

}

// The parent records of nodes visited in the graph's order. Siblings mostly follow one another
// there, so the parent found last is tried first.
class GraphView::ParentLookup
{
public:
    explicit ParentLookup(const Graph& graph)
        : m_graph(graph)
    {
    }
    const Node* of(const Node& node)
    {
        if (!node.parentUID)
            return nullptr;
        if (!m_found || *node.parentUID != m_uid) {
            m_uid = *node.parentUID;
            m_parent = m_graph.nodePointer(m_uid);
            m_found = true;
        }
        return m_parent;
    }

private:
    const Graph& m_graph;
    NodeID m_uid = 0;
    const Node* m_parent = nullptr;
    bool m_found = false;
};

const GraphView::ChangedKeys& GraphView::changesSince(const Graph& synced)
{
    // The branch and node syncs of one refresh mostly compare the map with the same one.
    const Graph::NodeBin& nodes = m_graph.nodeBin();
    if (m_changedKeys && m_changedKeys->since.nodeBin().isSharedWith(synced.nodeBin())
        && m_changedKeys->until.nodeBin().isSharedWith(nodes))
        return *m_changedKeys;
    m_changedKeys = ChangedKeys { synced, m_graph, {}, {} };
    // When both maps' records are listed already (the bounding box lists them after a relayout)
    // and many buckets changed, the lists are compared: that reads no record, but costs what the
    // map holds, where the walk of the unshared buckets costs what changed.
    const bool listed = m_syncedRecordsInOrder.of && m_syncedRecordsInOrder.of->isSharedWith(synced.nodeBin())
        && m_recordsInOrderOf && m_recordsInOrderOf->isSharedWith(nodes);
    const qsizetype fewBuckets = 2 + nodes.size() / 256;
    if (listed && nodes.unsharedBucketCount(synced.nodeBin(), fewBuckets) > fewBuckets)
        m_changedKeys->records = pairsOfDifferentRecords(m_syncedRecordsInOrder, m_recordsInOrder);
    else
        m_changedKeys->records = m_changedKeys->until.nodeBin().unsharedRecordPairs(m_changedKeys->since.nodeBin());
    m_changedKeys->keys.reserve(qsizetype(m_changedKeys->records.size()));
    for (const Graph::NodeBin::RecordPair& pair : m_changedKeys->records)
        m_changedKeys->keys.append(pair.key);
    return *m_changedKeys;
}

const std::vector<const Node*>& GraphView::recordsInOrder()
{
    const Graph::NodeBin& nodes = m_graph.nodeBin();
    if (!m_recordsInOrderOf || !m_recordsInOrderOf->isSharedWith(nodes)) {
        m_recordsInOrderOf = nodes;
        nodes.recordsInOrder(m_recordsInOrder, m_recordKeysInOrder);
    }
    return m_recordsInOrder;
}

std::vector<Graph::NodeBin::RecordPair> GraphView::pairsOfDifferentRecords(
    const RecordsInOrder& since, const std::vector<const Node*>& now) const
{
    // Both lists ascend by key. A bucket the stores share holds the very same records and one
    // they do not holds copies, so the keys whose records differ by address are exactly those of
    // the unshared buckets, the pairs unsharedRecordPairs gives: found from the lists alone.
    const std::vector<NodeID>& nowKeys = m_recordKeysInOrder;
    const std::vector<const Node*>& before = since.records;
    const std::vector<NodeID>& beforeKeys = since.keys;
    std::vector<Graph::NodeBin::RecordPair> pairs;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < now.size() || j < before.size()) {
        if (j == before.size() || (i < now.size() && nowKeys[i] < beforeKeys[j])) {
            pairs.push_back({ nowKeys[i], now[i], nullptr });
            ++i;
        } else if (i == now.size() || beforeKeys[j] < nowKeys[i]) {
            pairs.push_back({ beforeKeys[j], nullptr, before[j] });
            ++j;
        } else {
            if (now[i] != before[j])
                pairs.push_back({ nowKeys[i], now[i], before[j] });
            ++i;
            ++j;
        }
    }
    return pairs;
}

// ---- Node layers.

void GraphView::syncNodeLayers()
{
    const Graph::NodeBin& nodes = std::as_const(m_graph).nodeBin();
    const double scale = effectiveScale(this);
    const Color& background = m_projectStyle.current.backgroundColor;
    const QSet<NodeID> selected(m_selectedNodeUIDs.cbegin(), m_selectedNodeUIDs.cend());
    TreeOptions treeOptions(m_graph, m_baseLayoutOptions);

    // Records in buckets the map still shares with the one last shown are the records the layers
    // were refreshed from: their content needs no comparing, nor their tree's options when nothing
    // of the map changed.
    const bool sameMap = nodes.isSharedWith(m_nodeSyncedGraph.nodeBin());
    QList<NodeID> keys;
    // Every tree keeps its root and the root its options, so every kept layer the options it
    // shows, while no record names a node that came or went as its parent and every record that
    // changed its parent or its options resolves to the options its layer shows (a subtree moved
    // between trees of equal options, say).
    bool sameTrees = m_nodeSyncedBaseLayoutOptions == m_baseLayoutOptions;
    // The nodes whose layers go: there is a layer for every node of the map last shown.
    QSet<NodeID> departed;
    bool sameNodes = true;
    if (!sameMap) {
        const ChangedKeys& changes = changesSince(m_nodeSyncedGraph);
        keys = changes.keys;
        QSet<NodeID> arrived;
        std::vector<const Node*> relinked;
        // After a relayout the pairs are every record of both maps, all over memory: the fields
        // read are asked for a few pairs ahead.
        const std::vector<Graph::NodeBin::RecordPair>& pairs = changes.records;
        for (std::size_t at = 0; at < pairs.size(); ++at) {
            if (at + prefetchDistance < pairs.size()) {
                for (const Node* record : { pairs[at + prefetchDistance].mine, pairs[at + prefetchDistance].theirs }) {
                    if (record) {
                        prefetchLines(&record->parentUID, sizeof(record->parentUID));
                        prefetchLines(&record->layoutOptions, sizeof(record->layoutOptions));
                    }
                }
            }
            const auto& [key, now, before] = pairs[at];
            if (before && !now)
                departed.insert(key);
            else if (!before && now)
                arrived.insert(key);
            else if (before && now
                && (before->parentUID != now->parentUID || before->layoutOptions != now->layoutOptions))
                relinked.push_back(now);
        }
        if (sameTrees && (!departed.isEmpty() || !arrived.isEmpty())) {
            // The walk reads one field of every record, from the list the whole sync below walks
            // as well. The nodes that came or went are few and mostly the newest: most parents lie
            // outside their range and need no look-up.
            std::vector<NodeID> ends(departed.cbegin(), departed.cend());
            ends.insert(ends.end(), arrived.cbegin(), arrived.cend());
            std::sort(ends.begin(), ends.end());
            const auto isEnd = [&ends](NodeID uid) {
                return uid >= ends.front() && uid <= ends.back() && std::binary_search(ends.cbegin(), ends.cend(), uid);
            };
            const std::vector<const Node*>& records = recordsInOrder();
            for (std::size_t at = 0; at < records.size() && sameTrees; ++at) {
                if (at + prefetchDistance < records.size())
                    prefetchLines(&records[at + prefetchDistance]->parentUID, sizeof(std::optional<NodeID>));
                const Node& node = *records[at];
                if (node.parentUID && isEnd(*node.parentUID) && !arrived.contains(node.uid))
                    sameTrees = false;
            }
        }
        sameNodes = departed.isEmpty() && arrived.isEmpty();
        for (const Node* node : relinked) {
            if (!sameTrees)
                break;
            const auto layer = m_nodeLayerUIDCache.constFind(node->uid);
            sameTrees = layer != m_nodeLayerUIDCache.cend() && (*layer)->layoutOptions() == treeOptions.of(*node);
        }
    }

    const NodeSyncInputs inputs { background, m_mouseMoveLocation, m_printingMode };
    const bool steady = m_nodeSyncedInputs == inputs;
    m_wholeSyncedLayers.clear();
    m_movedLayers.clear();
    ++m_syncPass;
    bool quick = false;
    ParentLookup parents(m_graph);
    ChangedRecords touched(keys);

    // The refresh of a kept layer; nodes come in ascending order.
    const auto refreshKept = [&](NodeLayer& layer, const Node& node) {
        // The copy's affinities follow the parent's place: a changed parent counts.
        const bool recordChanged
            = touched.containsNext(node.uid) || (node.parentUID && touched.contains(*node.parentUID));
        const LayoutOptions options = sameTrees ? layer.layoutOptions() : treeOptions.of(node);
        if (steady && sameTrees
            && placeQuickly(layer, node, selected.contains(node.uid), scale, recordChanged, options, parents)) {
            quick = true;
            return;
        }
        m_wholeSyncedLayers.push_back(&layer);
        layer.setSyncPass(m_syncPass);
        Transaction::begin();
        // A resized node never animates its size; a moved one glides.
        if (layer.node().size != node.size)
            Transaction::setDisableActions(true);
        layer.setAnchorPoint(QPointF(0.5, 0.5));
        layer.setBounds(QRectF(layer.bounds().topLeft(), node.size));
        layer.setPosition(node.center);
        const bool sameOptions = layer.layoutOptions() == options;
        layer.setLayoutOptions(options);
        const bool shown = layer.holdsSyncedNode() && !recordChanged;
        if (!shown && showsOlderRecord(m_graph, layer, node)) {
            Node copy = layerCopy(m_graph, node);
            // The content is drawn from everything but the centre, so a node the layout only
            // moved keeps it: a relayout moves thousands of nodes.
            const bool movedOnly = sameOptions && !movedCopy(layer.node(), copy.center).differsInContent(copy);
            layer.setNodeType(m_graph.nodeType(node));
            layer.setNode(copy);
            if (!movedOnly)
                layer.updateContent();
        }
        layer.setHoldsSyncedNode(true);
        layer.setNeedsWholeSync(false);
        layer.setHoverButtonDocumentColor(background);
        layer.setSelected(selected.contains(layer.node().uid));
        if (layer.contentsScale() != scale)
            layer.setContentsScale(scale);
        layer.setDragged(false);
        layer.setShadowOpacity(0.0);
        const bool hovered = !m_printingMode && isNear(layer, options, m_mouseMoveLocation);
        layer.setHovered(hovered);
        layer.setHoverButtonHidden(!hovered || layer.isBeingEdited());
        Transaction::commit();
    };

    const std::size_t layersBefore = m_nodeLayers.size();
    // At least this many layers are made: one for each node.
    if (const std::size_t toMake = std::size_t(nodes.size()) > layersBefore ? std::size_t(nodes.size()) - layersBefore : 0) {
        m_layer->reserveMoreSublayers(toMake);
        reserveMore(m_nodeLayers, toMake);
        reserveMore(m_wholeSyncedLayers, toMake);
    }
    std::size_t kept = 0;
    if (const std::optional<std::vector<NodeID>> few = nodesToVisit(keys, sameNodes && sameTrees && steady, scale)) {
        // Every other layer is as the last sync left it and would only be found so again.
        for (const NodeID uid : *few) {
            const Node* node = m_graph.nodePointer(uid);
            const auto layer = m_nodeLayerUIDCache.constFind(uid);
            if (node && layer != m_nodeLayerUIDCache.cend())
                refreshKept(**layer, *node);
        }
        kept = layersBefore;
        quick = quick || few->size() < layersBefore;
    } else {
        // Layers are made for new nodes here and those of nodes that are gone leave afterwards: the
        // list ends the same (kept layers in their order, then the new ones), and a map without
        // departures needs no search for them.
        // The layers mostly stand in the graph's own order (new nodes have the newest ids), so the
        // next layers in the list are tried before the cache; a few steps ahead skip departed nodes.
        constexpr std::size_t lookAhead = 4;
        std::size_t next = 0;
        const std::vector<const Node*>& records = recordsInOrder();
        for (std::size_t at = 0; at < records.size(); ++at) {
            // Records and layers are separate objects all over memory: the next ones are asked for
            // while this one is refreshed.
            if (at + prefetchDistance < records.size()) {
                prefetchObject(records[at + prefetchDistance]);
                if (next + prefetchDistance < layersBefore)
                    m_nodeLayers[next + prefetchDistance]->prefetchForSync();
                // The layer moved is filed at once; its place in the layer asked for earlier says
                // where its entry is.
                if (next + prefetchDistance / 2 < layersBefore)
                    m_layerIndex->prefetchEntry(*m_nodeLayers[next + prefetchDistance / 2]);
            }
            const Node& node = *records[at];
            NodeLayer* found = nullptr;
            for (std::size_t i = next; i < std::min(next + lookAhead, layersBefore); ++i) {
                if (m_nodeLayers[i]->node().uid == node.uid) {
                    found = m_nodeLayers[i].get();
                    next = i + 1;
                    break;
                }
            }
            if (!found) {
                if (const auto cached = m_nodeLayerUIDCache.constFind(node.uid); cached != m_nodeLayerUIDCache.cend())
                    found = cached->get();
            }
            if (!found) {
                TransactionScope scope(true);
                std::shared_ptr<NodeLayer> layer = makeNodeLayer(node, selected, treeOptions.of(node), scale);
                layer->setHoldsSyncedNode(true);
                layer->setChangeLog(m_nodeLayerChangeLog);
                layer->setSyncPass(m_syncPass);
                m_nodeLayers.push_back(layer);
                placeLastInList(*layer);
                m_wholeSyncedLayers.push_back(layer.get());
                m_layer->addSublayer(layer);
                continue;
            }
            ++kept;
            refreshKept(*found, node);
        }
    }

    const std::size_t made = m_nodeLayers.size() - layersBefore;
    if (kept < layersBefore) {
        for (const NodeID uid : std::as_const(departed))
            m_nodeLayerUIDCache.remove(uid);
        std::unordered_set<const Layer*> stale;
        const auto gone = [&](const std::shared_ptr<NodeLayer>& layer) {
            if (!departed.contains(layer->node().uid))
                return false;
            stale.insert(layer.get());
            return true;
        };
        m_nodeLayers.erase(std::remove_if(m_nodeLayers.begin(), m_nodeLayers.begin() + std::ptrdiff_t(layersBefore), gone),
            m_nodeLayers.begin() + std::ptrdiff_t(layersBefore));
        removeFromCanvas(stale);
    }
    if (made > 0 || kept < layersBefore) {
        // The new layers stand last.
        m_nodeLayerUIDCache.reserve(qsizetype(m_nodeLayers.size()));
        for (std::size_t i = m_nodeLayers.size() - made; i < m_nodeLayers.size(); ++i)
            m_nodeLayerUIDCache.insert(m_nodeLayers[i]->node().uid, m_nodeLayers[i]);
        // The ends found stay while layers only come; new ones are looked up.
        if (kept < layersBefore)
            m_branchEndsValid = false;
    }
    m_nodesToRevisit.clear();
    for (const NodeLayer* layer : m_wholeSyncedLayers)
        m_nodesToRevisit.push_back(layer->node().uid);
    m_nodeSyncedSelection = m_selectedNodeUIDs;
    m_nodeSyncedScale = scale;
    m_nodeLayersSyncedOnce = true;
    m_nodeSyncedGraph = m_graph;
    m_nodeSyncedBaseLayoutOptions = m_baseLayoutOptions;
    m_nodeSyncedInputs = inputs;
    m_quickLayersSynced = quick;
    m_nodeLayersFollowNodes = false;
}

std::optional<std::vector<NodeID>> GraphView::nodesToVisit(const QList<NodeID>& keys, bool eligible, double scale) const
{
    const NodeLayerChangeLog& log = *m_nodeLayerChangeLog;
    const qsizetype count = m_graph.nodeBin().size();
    if (!eligible || !m_nodeLayersSyncedOnce || log.overflowed() || !(scale == m_nodeSyncedScale)
        || qsizetype(m_nodeLayers.size()) != count || m_nodeLayerUIDCache.size() != count)
        return std::nullopt;
    // Past this share of the map the walk over it costs less than finding each layer.
    const std::size_t limit = std::max(std::size_t(count / 16), std::size_t(64));
    if (std::size_t(keys.size()) + m_nodesToRevisit.size() + log.uids().size() > limit)
        return std::nullopt;
    std::vector<NodeID> uids(m_nodesToRevisit);
    uids.insert(uids.end(), log.uids().cbegin(), log.uids().cend());
    for (const NodeID key : keys) {
        uids.push_back(key);
        // The copies' affinities follow their parent's place: a changed record's children count as
        // changed, those it had as well as those it has.
        for (const Graph* graph : { &m_graph, &m_nodeSyncedGraph }) {
            if (const Node* record = graph->nodePointer(key))
                uids.insert(uids.end(), record->childrenUIDs.cbegin(), record->childrenUIDs.cend());
        }
        if (uids.size() > limit)
            return std::nullopt;
    }
    // Marks that change, where the layer was not told already.
    if (m_selectedNodeUIDs != m_nodeSyncedSelection) {
        const QSet<NodeID> before(m_nodeSyncedSelection.cbegin(), m_nodeSyncedSelection.cend());
        const QSet<NodeID> now(m_selectedNodeUIDs.cbegin(), m_selectedNodeUIDs.cend());
        for (const NodeID uid : now) {
            if (!before.contains(uid))
                uids.push_back(uid);
        }
        for (const NodeID uid : before) {
            if (!now.contains(uid))
                uids.push_back(uid);
        }
        if (uids.size() > limit)
            return std::nullopt;
    }
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    return uids;
}

bool GraphView::placeQuickly(NodeLayer& layer, const Node& node, bool selected, double scale,
    bool recordChanged, const LayoutOptions& options, ParentLookup& parents)
{
    // The whole refresh would set every property to the value it holds already, but perhaps the
    // centre: the layer is as the last refresh left it (no drag, edit or resize since), its tree
    // and everything it is drawn from are the same, and its record moved at most.
    if (layer.layoutOptions() != options || layer.isBeingEdited() || layer.needsWholeSync() || layer.isDragged()
        || layer.shadowOpacity() != 0.0
        || layer.contentsScale() != scale || layer.isSelected() != selected || layer.node().size != node.size
        || layer.anchorPoint() != QPointF(0.5, 0.5)
        || layer.bounds() != geometry::integral(QRectF(layer.bounds().topLeft(), node.size)))
        return false;
    const bool shown = layer.holdsSyncedNode() && !recordChanged;
    if (!shown) {
        // The copy must be the record's layer copy but perhaps for the centre: the record with the
        // affinities its centre gives it beside its parent. One pass over both records proves the
        // rest the same; a moved copy takes the record's centre and stamp.
        Node& copy = layer.editableNode();
        // A NaN centre never equals itself, so such a record always counts as changed content.
        if (!(node.center.x() == node.center.x()) || !(node.center.y() == node.center.y())
            || copy.differsBesidesPlace(node))
            return false;
        const QPointF centre = copy.center;
        const HorizontalAffinity horizontal = copy.horizontalAffinity;
        const VerticalAffinity vertical = copy.verticalAffinity;
        const bool older = !(centre.x() == node.center.x()) || !(centre.y() == node.center.y());
        if (older || horizontal != node.horizontalAffinity || vertical != node.verticalAffinity) {
            // Worked out on the copy itself, which is put back when it is not the layer copy.
            const Node* parent = parents.of(node);
            copy.center = node.center;
            copy.horizontalAffinity = node.horizontalAffinity;
            copy.verticalAffinity = node.verticalAffinity;
            if (parent)
                copy.updateAffinities(*parent);
            if (copy.horizontalAffinity != horizontal || copy.verticalAffinity != vertical
                || (older && typeBeside(node, parent) != layer.nodeType())) {
                copy.center = centre;
                copy.horizontalAffinity = horizontal;
                copy.verticalAffinity = vertical;
                return false;
            }
            if (older)
                copy.modifiedTimestamp = node.modifiedTimestamp;
        }
    }
    const bool moved = !(layer.position().x() == node.center.x()) || !(layer.position().y() == node.center.y());
    layer.setHoldsSyncedNode(true);
    if (!moved)
        return true;
    TransactionScope scope;
    layer.setPosition(node.center);
    // A layer that is not hovered hides its button already: only a change of state is shown.
    const bool hovered = !m_printingMode && isNear(layer, layer.layoutOptions(), m_mouseMoveLocation);
    if (hovered || layer.isHovered()) {
        layer.setHovered(hovered);
        layer.setHoverButtonHidden(!hovered);
    }
    layer.setSyncPass(m_syncPass);
    m_movedLayers.push_back(&layer);
    // Nothing else of a layer placed quickly changes in this refresh.
    m_layerIndex->fileNow(layer);
    return true;
}

void GraphView::updateSyncedLayerGeometry()
{
    if (!m_quickLayersSynced) {
        updateNodeLayerFrames(true);
        updateBranchLayerGeometry();
        return;
    }
    m_nodeLayersFollowNodes = false;
    // The layers the sync placed or refreshed carry its pass.
    for (NodeLayer* layer : m_wholeSyncedLayers) {
        TransactionScope scope;
        layer->setDragged(false);
        layer->setShadowOpacity(0.0);
        layer->setBounds(geometry::integral(layer->bounds()));
    }
    refreshBranchEnds();
    const std::unordered_set<const BranchLayer*> fresh(m_newBranchLayers.cbegin(), m_newBranchLayers.cend());
    m_newBranchLayers.clear();
    // When the sync touched few layers, their addresses in a small bit filter pass over nearly
    // every branch from the list of ends alone: only a branch whose end may be one of them reads
    // the end's pass. Past a few hundred marks the filter passes too many; a pass over every end
    // then asks for them ahead instead.
    constexpr std::size_t filterBits = 4096;
    const bool filtered = m_wholeSyncedLayers.size() + m_movedLayers.size() <= filterBits / 16;
    std::bitset<filterBits> marks;
    const auto markOf = [](const NodeLayer* layer) {
        // Layers are far larger than 64 bytes: the address bits above those tell them apart.
        return (reinterpret_cast<std::uintptr_t>(layer) >> 6) % filterBits;
    };
    if (filtered) {
        for (const std::vector<NodeLayer*>* layers : { &m_wholeSyncedLayers, &m_movedLayers }) {
            for (const NodeLayer* layer : *layers)
                marks.set(markOf(layer));
        }
    }
    std::vector<BranchLayer*> rebuilt;
    for (std::size_t i = 0; i < m_branchLayers.size(); ++i) {
        if (!filtered && i + prefetchDistance < m_branchLayers.size())
            prefetchBranch(*m_branchLayers[i + prefetchDistance], m_branchEnds[i + prefetchDistance]);
        const auto [parent, child] = m_branchEnds[i];
        if (!parent || !child)
            continue;
        BranchLayer& branch = *m_branchLayers[i];
        const bool isFresh = !fresh.empty() && fresh.count(&branch);
        if (!isFresh && filtered && !marks.test(markOf(parent)) && !marks.test(markOf(child)))
            continue;
        if (!isFresh && parent->syncPass() != m_syncPass && child->syncPass() != m_syncPass)
            continue;
        std::optional<TransactionScope> still;
        if (isFresh)
            still.emplace(true);
        setDockPoints(branch, *parent, *child);
        if (still)
            branch.updatePath();
        rebuilt.push_back(&branch);
    }
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
        if (i + prefetchDistance < rebuilt.size())
            rebuilt[i + prefetchDistance]->prefetchForPath();
        if (i + prefetchDistance / 2 < rebuilt.size())
            m_layerIndex->prefetchEntry(*rebuilt[i + prefetchDistance / 2]);
        rebuilt[i]->updatePath();
        m_layerIndex->fileNow(*rebuilt[i]);
    }
}

std::shared_ptr<NodeLayer> GraphView::makeNodeLayer(const Node& node)
{
    const QSet<NodeID> selected(m_selectedNodeUIDs.cbegin(), m_selectedNodeUIDs.cend());
    return makeNodeLayer(node, selected, TreeOptions(m_graph, m_baseLayoutOptions).of(node), effectiveScale(this));
}

std::shared_ptr<NodeLayer> GraphView::makeNodeLayer(
    const Node& node, const QSet<NodeID>& selected, const LayoutOptions& options, double scale)
{
    auto layer = std::make_shared<NodeLayer>();
    layer->setAnchorPoint(QPointF(0.5, 0.5));
    layer->setPosition(node.center);
    layer->setBounds(QRectF(layer->bounds().topLeft(), node.size));
    layer->setNodeType(m_graph.nodeType(node));
    layer->setNode(layerCopy(m_graph, node));
    // The options come before the content here, so the outline is drawn for the tree's layout at
    // once (underlines hide in vertical trees) instead of once without and again with them.
    layer->setLayoutOptions(options);
    layer->updateContent();
    layer->setSelected(selected.contains(node.uid));
    // The hover zone follows the tree's layout axis, as it does for pointer moves.
    const bool hovered = !m_printingMode && isNear(*layer, options, m_mouseMoveLocation);
    layer->setHovered(hovered);
    layer->setHoverButtonHidden(!hovered || layer->isBeingEdited());
    layer->setHoverButtonDocumentColor(m_projectStyle.current.backgroundColor);
    layer->setContentsScale(scale);
    return layer;
}

void GraphView::updateNodeLayerFrames(bool resetDragState)
{
    // The node sync leaves exactly one layer for every node of the graph, so the layers stand for
    // the graph's nodes here.
    m_nodeLayersFollowNodes = !resetDragState;
    for (const std::shared_ptr<NodeLayer>& shown : m_nodeLayers) {
        NodeLayer& layer = *shown;
        TransactionScope scope;
        if (resetDragState) {
            layer.setDragged(false);
            layer.setShadowOpacity(0.0);
            layer.setBounds(geometry::integral(layer.bounds()));
        } else {
            layer.setPosition(layer.node().center);
            layer.setBounds(QRectF(layer.bounds().topLeft(), layer.node().size));
        }
    }
}

// ---- Branch layers.

void GraphView::syncBranchLayers()
{
    const Graph& graph = m_graph;
    const Graph::NodeBin& nodes = graph.nodeBin();
    m_newBranchLayers.clear();

    // Records in buckets shared with the map of the last branch sync are the same records, so
    // their branches need nothing: only the children and parents in the other buckets are visited,
    // and the children of branches made last time, which still wait for their own width.
    const std::vector<NodeID> waiting = std::exchange(m_childrenAwaitingWidth, {});
    const bool sameMap = nodes.isSharedWith(m_branchSyncedGraph.nodeBin());
    if (sameMap && waiting.empty())
        return;
    std::optional<QList<NodeID>> touchedKeys = sameMap ? QList<NodeID>() : branchKeysSince(m_branchSyncedGraph);
    // When most records changed (a relayout moves whole trees), a walk over the map costs less
    // than finding every changed record, and its count finds stale branches.
    if (touchedKeys->size() + qsizetype(waiting.size()) > nodes.size() / 2)
        touchedKeys.reset();
    m_branchSyncedGraph = m_graph;

    // As with node layers, missing branches are made first and stale ones (a node gone, a child
    // moved to another parent or made a root) leave afterwards; a stale branch never names a pair
    // the graph has, so no search below can find one.
    std::size_t kept = 0;
    ParentLookup parents(graph);
    const std::size_t branchesBefore = m_branchLayers.size();
    // At most this many branches are made: one for every node but a root, and a map has one.
    if (const std::size_t most = std::size_t(nodes.size()) > branchesBefore + 1 ? std::size_t(nodes.size()) - branchesBefore - 1 : 0) {
        m_layer->reserveMoreSublayers(most);
        reserveMore(m_branchLayers, most);
        reserveMore(m_newBranchLayers, most);
        reserveMore(m_childrenAwaitingWidth, most);
    }
    // As with node layers, the branches mostly stand in the order of their children's ids: the next
    // few in the list are tried before the cache.
    constexpr std::size_t lookAhead = 4;
    std::size_t nextBranch = 0;
    const auto keptBranch = [&](NodeID parentUID, NodeID childUID) -> BranchLayer* {
        for (std::size_t i = nextBranch; i < std::min(nextBranch + lookAhead, branchesBefore); ++i) {
            BranchLayer* branch = m_branchLayers[i].get();
            if (branch->childNodeUID() == childUID && branch->parentNodeUID() == parentUID) {
                nextBranch = i + 1;
                return branch;
            }
        }
        const auto found = m_branchLayerPairCache.constFind(std::pair(parentUID, childUID));
        return found != m_branchLayerPairCache.cend() ? *found : nullptr;
    };
    const auto refresh = [&](const Node& child) {
        const Node* parent = parents.of(child);
        if (!parent)
            return;
        if (BranchLayer* found = keptBranch(parent->uid, child.uid)) {
            ++kept;
            BranchLayer& branch = *found;
            // Compared first: handing the colour over would copy it for every branch of the map.
            if (branch.strokeColor() != child.style.branchColor)
                branch.setStrokeColor(child.style.branchColor);
            branch.setLineWidth(strokeWidth(child.style.branchWidth));
            branch.setBranchStyle(child.style.branchStyle);
            // The path, its dashes and the stacking order wait for the geometry pass, which always
            // follows and rebuilds every branch with a moved or refreshed end (a node whose style
            // changed is refreshed whole).
            return;
        }
        std::shared_ptr<BranchLayer> branch = makeBranchLayer(*parent, child);
        m_branchLayers.push_back(branch);
        m_newBranchLayers.push_back(branch.get());
        m_childrenAwaitingWidth.push_back(child.uid);
        m_branchLayerPairCache.insert(std::pair(parent->uid, child.uid), branch.get());
        m_layer->addSublayer(branch);
    };
    if (touchedKeys) {
        const auto visit = [&](NodeID key) {
            if (const Node* child = graph.nodePointer(key))
                refresh(*child);
        };
        // Both lists ascend, as the children are visited; one in both is visited once.
        auto next = waiting.cbegin();
        for (const NodeID key : *touchedKeys) {
            for (; next != waiting.cend() && *next <= key; ++next) {
                if (*next < key)
                    visit(*next);
            }
            visit(key);
        }
        for (; next != waiting.cend(); ++next)
            visit(*next);
    } else {
        const std::vector<const Node*>& records = recordsInOrder();
        for (std::size_t at = 0; at < records.size(); ++at) {
            if (at + prefetchDistance < records.size())
                prefetchObject(records[at + prefetchDistance]);
            if (nextBranch + prefetchDistance < branchesBefore)
                m_branchLayers[nextBranch + prefetchDistance]->prefetchForSync();
            refresh(*records[at]);
        }
    }

    const auto belongs = [&](NodeID parentUID, NodeID childUID) {
        if (nodes.isEmpty() || !nodes.contains(parentUID))
            return false;
        const Node* child = graph.nodePointer(childUID);
        return child && child->parentUID == parentUID;
    };
    std::unordered_set<const Layer*> stale;
    if (touchedKeys && !touchedKeys->isEmpty()) {
        // Only a branch with a touched end can have gone stale. The keys ascend: an end outside
        // their range is no touched one, which spares most branches the look-up.
        const QSet<NodeID> touched(touchedKeys->cbegin(), touchedKeys->cend());
        const NodeID lowest = touchedKeys->constFirst();
        const NodeID highest = touchedKeys->constLast();
        const auto isTouched = [&](NodeID uid) { return uid >= lowest && uid <= highest && touched.contains(uid); };
        for (auto it = m_branchLayerPairCache.begin(); it != m_branchLayerPairCache.end();) {
            const auto [parentUID, childUID] = it.key();
            if ((isTouched(parentUID) || isTouched(childUID)) && !belongs(parentUID, childUID)) {
                stale.insert(it.value());
                it = m_branchLayerPairCache.erase(it);
            } else {
                ++it;
            }
        }
    } else if (!touchedKeys && kept < branchesBefore) {
        for (std::size_t i = 0; i < branchesBefore; ++i) {
            BranchLayer* branch = m_branchLayers[i].get();
            if (!belongs(branch->parentNodeUID(), branch->childNodeUID())) {
                stale.insert(branch);
                m_branchLayerPairCache.remove(std::pair(branch->parentNodeUID(), branch->childNodeUID()));
            }
        }
    }
    if (!stale.empty()) {
        m_branchEndsValid = false;
        std::erase_if(m_branchLayers,
            [&](const std::shared_ptr<BranchLayer>& branch) { return stale.count(branch.get()) > 0; });
        removeFromCanvas(stale);
    }
}

QList<NodeID> GraphView::branchKeysSince(const Graph& synced)
{
    // A branch takes its pair and its child's branch colour, width and dashes from the records;
    // its path follows the node layers in the geometry pass. So a record that kept those (a
    // relayout moves whole trees) changes nothing here, and only the others are visited: the new
    // records with the records naming them, the gone ones, and those whose parent or branch look
    // changed.
    const ChangedKeys& changes = changesSince(synced);
    QList<NodeID> keys;
    std::vector<NodeID> arrived;
    const std::vector<Graph::NodeBin::RecordPair>& pairs = changes.records;
    for (std::size_t at = 0; at < pairs.size(); ++at) {
        // The fields compared of records a few pairs ahead are asked for meanwhile.
        if (at + prefetchDistance < pairs.size()) {
            for (const Node* record : { pairs[at + prefetchDistance].mine, pairs[at + prefetchDistance].theirs }) {
                if (record) {
                    prefetchLines(&record->parentUID, sizeof(record->parentUID));
                    prefetchLines(&record->style.branchColor, sizeof(record->style.branchColor));
                    prefetchLines(&record->style.branchStyle, sizeof(record->style.branchStyle));
                }
            }
        }
        const auto& [key, now, before] = pairs[at];
        if (now && before && now->parentUID == before->parentUID && now->style.branchColor == before->style.branchColor
            && now->style.branchWidth == before->style.branchWidth
            && now->style.branchStyle == before->style.branchStyle)
            continue;
        keys.append(key);
        if (now && !before)
            arrived.push_back(key);
    }
    if (!arrived.empty()) {
        // A new record is the parent of every record naming it, listed or not (a damaged map's
        // child may name a parent that comes later).
        std::sort(arrived.begin(), arrived.end());
        const std::vector<const Node*>& records = recordsInOrder();
        for (std::size_t at = 0; at < records.size(); ++at) {
            if (at + prefetchDistance < records.size())
                prefetchLines(&records[at + prefetchDistance]->parentUID, sizeof(std::optional<NodeID>));
            const std::optional<NodeID>& parent = records[at]->parentUID;
            if (parent && *parent >= arrived.front() && *parent <= arrived.back()
                && std::binary_search(arrived.cbegin(), arrived.cend(), *parent))
                keys.append(records[at]->uid);
        }
    }
    if (!std::is_sorted(keys.cbegin(), keys.cend()) || !arrived.empty()) {
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    }
    return keys;
}

void GraphView::removeFromCanvas(const std::unordered_set<const Layer*>& layers)
{
    if (layers.empty())
        return;
    std::vector<std::shared_ptr<Layer>> removed;
    for (const Layer* layer : layers) {
        if (layer->superlayer() && layer->superlayer() != m_layer.get()) {
            removed.push_back(const_cast<Layer*>(layer)->shared_from_this());
            removed.back()->removeFromSuperlayer();
        }
    }
    std::vector<std::shared_ptr<Layer>> fromCanvas
        = m_layer->removeSublayers([&](const Layer& layer) { return layers.count(&layer) > 0; });
    removed.insert(removed.end(), std::make_move_iterator(fromCanvas.begin()), std::make_move_iterator(fromCanvas.end()));
    retireLayers(std::move(removed));
}

void GraphView::retireLayers(std::vector<std::shared_ptr<Layer>> layers)
{
    // Animations end now, as they would with the layer, so their completions do not wait for it.
    std::vector<Layer*> animating;
    for (const std::shared_ptr<Layer>& layer : layers) {
        if (layer->subtreeIsAnimating())
            animating.push_back(layer.get());
    }
    while (!animating.empty()) {
        Layer* layer = animating.back();
        animating.pop_back();
        layer->removeAllAnimations();
        for (const std::shared_ptr<Layer>& sublayer : layer->sublayers()) {
            if (sublayer->subtreeIsAnimating())
                animating.push_back(sublayer.get());
        }
    }
    if (layers.empty())
        return;
    const bool scheduled = !m_retiredLayers.empty();
    m_retiredLayers.insert(
        m_retiredLayers.end(), std::make_move_iterator(layers.begin()), std::make_move_iterator(layers.end()));
    if (!scheduled)
        QTimer::singleShot(0, this, &GraphView::releaseRetiredLayers);
}

void GraphView::releaseRetiredLayers()
{
    // Thousands of node layers with their sublayers take tens of milliseconds to free: a share
    // a turn keeps the events between the turns flowing.
    constexpr std::size_t layersATurn = 500;
    const std::size_t count = std::min(layersATurn, m_retiredLayers.size());
    m_retiredLayers.erase(m_retiredLayers.end() - std::ptrdiff_t(count), m_retiredLayers.end());
    if (!m_retiredLayers.empty())
        QTimer::singleShot(0, this, &GraphView::releaseRetiredLayers);
}

std::shared_ptr<BranchLayer> GraphView::makeBranchLayer(const Node& parent, const Node& child)
{
    auto branch = std::make_shared<BranchLayer>();
    branch->setBounds(m_bounds);
    branch->setFrame(m_bounds);
    branch->setStrokeColor(child.style.branchColor);
    // Until the next refresh, a new branch is as wide as its parent's branches.
    branch->setLineWidth(strokeWidth(parent.style.branchWidth));
    branch->setParentNodeUID(parent.uid);
    branch->setChildNodeUID(child.uid);
    branch->setBranchStyle(child.style.branchStyle);
    branch->updatePath();
    branch->setZPosition(branchLayerZPosition);
    return branch;
}

void GraphView::refreshBranchEnds()
{
    // The layers at both ends of every branch, looked up in the cache again only when layers or
    // branches went: while they only come, the ends found stay, and only new branches and ends
    // still missing are looked up.
    const auto layerOf = [this](NodeID uid) {
        const auto found = m_nodeLayerUIDCache.constFind(uid);
        return found != m_nodeLayerUIDCache.cend() ? found->get() : nullptr;
    };
    if (!m_branchEndsValid) {
        m_branchEnds.clear();
        m_branchByChild.clear();
        m_branchEndsValid = true;
    }
    for (std::size_t i = 0; i < m_branchEnds.size(); ++i) {
        auto& [parent, child] = m_branchEnds[i];
        if (!parent)
            parent = layerOf(m_branchLayers[i]->parentNodeUID());
        if (!child)
            child = layerOf(m_branchLayers[i]->childNodeUID());
    }
    m_branchEnds.reserve(m_branchLayers.size());
    m_branchByChild.reserve(qsizetype(m_branchLayers.size()));
    for (std::size_t i = m_branchEnds.size(); i < m_branchLayers.size(); ++i) {
        const BranchLayer& branch = *m_branchLayers[i];
        m_branchEnds.emplace_back(layerOf(branch.parentNodeUID()), layerOf(branch.childNodeUID()));
        if (!m_branchByChild.contains(branch.childNodeUID()))
            m_branchByChild.insert(branch.childNodeUID(), m_branchLayers[i].get());
    }
}

void GraphView::updateBranchLayerGeometry()
{
    refreshBranchEnds();
    const std::unordered_set<const BranchLayer*> fresh(m_newBranchLayers.cbegin(), m_newBranchLayers.cend());
    m_newBranchLayers.clear();
    for (std::size_t i = 0; i < m_branchLayers.size(); ++i) {
        const auto [parent, child] = m_branchEnds[i];
        if (!parent || !child)
            continue;
        BranchLayer& branch = *m_branchLayers[i];
        // A branch made in this refresh takes its first place without animating.
        std::optional<TransactionScope> still;
        if (!fresh.empty() && fresh.count(&branch))
            still.emplace(true);
        setDockPoints(branch, *parent, *child);
        if (still)
            branch.updatePath();
    }
    for (const std::shared_ptr<BranchLayer>& branch : m_branchLayers)
        branch->updatePath();
}

void GraphView::placeDraggedLayers(
    const std::vector<std::shared_ptr<NodeLayer>>& moved, const QSet<NodeID>& movedUIDs)
{
    // Until a whole pass has placed every layer (after a reload the bounds are integral, not the
    // node's size), and while new branches wait for their first still placement, all of it runs.
    if (!m_nodeLayersFollowNodes || !m_newBranchLayers.empty()) {
        updateNodeLayerFrames(false);
        updateBranchLayerGeometry();
        return;
    }
    for (const std::shared_ptr<NodeLayer>& shown : moved) {
        NodeLayer& layer = *shown;
        TransactionScope scope;
        layer.setPosition(layer.node().center);
        layer.setBounds(QRectF(layer.bounds().topLeft(), layer.node().size));
    }
    // A branch neither of whose ends moved would get the same dock points and path again. Its end
    // layers are those of its uids in the cache, which holds the moved layers.
    refreshBranchEnds();
    std::vector<BranchLayer*> rebuilt;
    for (std::size_t i = 0; i < m_branchLayers.size(); ++i) {
        const auto [parent, child] = m_branchEnds[i];
        BranchLayer& branch = *m_branchLayers[i];
        if (!parent || !child
            || (!movedUIDs.contains(branch.parentNodeUID()) && !movedUIDs.contains(branch.childNodeUID())))
            continue;
        setDockPoints(branch, *parent, *child);
        rebuilt.push_back(&branch);
    }
    for (BranchLayer* branch : rebuilt)
        branch->updatePath();
}

void GraphView::setDockPoints(BranchLayer& branch, const NodeLayer& parent, const NodeLayer& child) const
{
    // The parent layer holds its tree's options, set by the last node sync.
    const LayoutOptions& options = parent.layoutOptions();
    branch.setLayoutType(options.layoutType);
    branch.setBranchType(options.branchType);
    if (options.layoutType == LayoutOptions::LayoutType::horizontal)
        setHorizontalDockPoints(branch, parent, child, options.branchType);
    else
        setVerticalDockPoints(branch, parent, child, options.branchType);
}

void GraphView::setHorizontalDockPoints(BranchLayer& branch, const NodeLayer& parent, const NodeLayer& child,
    LayoutOptions::BranchType branchType) const
{
    using geometry::maxX, geometry::maxY, geometry::midX, geometry::midY, geometry::minX;
    const QRectF p = parent.frame();
    const QRectF c = child.frame();
    const Node& parentNode = parent.node();
    const Node& childNode = child.node();
    branch.setParentNodeOrigin(parentNode.center);
    branch.setChildNodeOrigin(childNode.center);

    QPointF parentDock(midX(p), midY(p));
    const double facingChild = midX(c) >= midX(p) ? maxX(p) : minX(p);
    if (parentNode.shape == NodeShape::underline) {
        parentDock.setY(parentNode.style.borderWidth != StrokeThickness::invisible ? maxY(p) : midY(p));
        parentDock.setX(facingChild);
    }
    if (parent.nodeType() != NodeType::root)
        parentDock.setX(facingChild);

    QPointF childDock(0.0, midY(c));
    if (childNode.shape == NodeShape::underline && childNode.style.borderWidth != StrokeThickness::invisible)
        childDock.setY(maxY(c));
    childDock.setX(midX(p) >= midX(c) ? maxX(c) : minX(c));

    if (branchType == LayoutOptions::BranchType::angular)
        parentDock.setX(midX(p) >= midX(c) ? minX(p) : maxX(p));

    branch.setParentDockPoint(parentDock);
    branch.setChildDockPoint(childDock);
}

void GraphView::setVerticalDockPoints(BranchLayer& branch, const NodeLayer& parent, const NodeLayer& child,
    LayoutOptions::BranchType branchType) const
{
    using geometry::maxY, geometry::midX, geometry::midY, geometry::minY;
    const QRectF p = parent.frame();
    const QRectF c = child.frame();
    const Node& parentNode = parent.node();
    branch.setParentNodeOrigin(parentNode.center);
    branch.setChildNodeOrigin(child.node().center);

    QPointF parentDock(midX(p), midY(p));
    QPointF childDock(midX(c), midY(c));
    const bool underlined = parentNode.shape == NodeShape::underline;
    if (midY(c) > midY(p)) {
        childDock.setY(minY(c));
        if (underlined)
            parentDock = QPointF(midX(p), maxY(p));
    }
    if (midY(p) > midY(c)) {
        childDock.setY(maxY(c));
        if (underlined)
            parentDock = QPointF(midX(p), minY(p));
    }
    if (branchType == LayoutOptions::BranchType::angular)
        parentDock.setY(midY(c) >= midY(p) ? maxY(p) : minY(p));

    branch.setParentDockPoint(parentDock);
    branch.setChildDockPoint(childDock);
}

}
