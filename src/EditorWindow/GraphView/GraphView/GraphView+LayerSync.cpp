#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"
#include "Views/ViewHelpers.h"

#include <QSet>

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kiteline {

namespace {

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
        const Node* root = m_graph.nodePointer(rootUID(node));
        const Node& top = root ? *root : node;
        return top.layoutOptions.value_or(m_base);
    }

private:
    NodeID rootUID(const Node& node)
    {
        if (const auto known = m_roots.constFind(node.uid); known != m_roots.cend())
            return *known;
        std::vector<NodeID> chain { node.uid };
        const Node* current = &node;
        std::optional<NodeID> root;
        while (current->parentUID) {
            const Node* parent = m_graph.nodePointer(*current->parentUID);
            if (!parent)
                break;
            if (const auto known = m_roots.constFind(parent->uid); known != m_roots.cend()) {
                root = *known;
                break;
            }
            // More steps than nodes: the parents run in a loop. The model's walk says where each
            // node of the chain ends.
            if (qsizetype(chain.size()) > m_graph.nodeBin().size()) {
                for (const NodeID uid : chain) {
                    const Node* stored = m_graph.nodePointer(uid);
                    m_roots.insert(uid, m_graph.rootNode(stored ? *stored : node).uid);
                }
                return m_roots.value(node.uid);
            }
            chain.push_back(parent->uid);
            current = parent;
        }
        const NodeID top = root.value_or(current->uid);
        for (const NodeID uid : chain)
            m_roots.insert(uid, top);
        return top;
    }

    const Graph& m_graph;
    LayoutOptions m_base;
    QHash<NodeID, NodeID> m_roots;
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

// Near the node: inside its frame grown along the layout axis of its tree.
bool isNear(const NodeLayer& layer, const LayoutOptions& options, QPointF pointer)
{
    const bool horizontal = options.layoutType == LayoutOptions::LayoutType::horizontal;
    const QRectF zone = geometry::insetBy(layer.frame(), horizontal ? -hoverReach : 0.0, horizontal ? 0.0 : -hoverReach);
    return geometry::containsPoint(zone, pointer);
}

struct PairHash {
    std::size_t operator()(const std::pair<NodeID, NodeID>& pair) const noexcept
    {
        return qHashMulti(0, pair.first, pair.second);
    }
};

}

// ---- Node layers.

void GraphView::syncNodeLayers()
{
    const Graph::NodeBin& nodes = std::as_const(m_graph).nodeBin();

    // Layers of nodes that are gone leave in one pass over the canvas's sublayers.
    std::unordered_set<const Layer*> stale;
    std::erase_if(m_nodeLayers, [&](const std::shared_ptr<NodeLayer>& layer) {
        if (nodes.contains(layer->node().uid))
            return false;
        stale.insert(layer.get());
        return true;
    });
    if (!stale.empty()) {
        for (const Layer* layer : stale) {
            if (layer->superlayer() && layer->superlayer() != m_layer.get())
                const_cast<Layer*>(layer)->removeFromSuperlayer();
        }
        m_layer->removeSublayers([&](const Layer& layer) { return stale.count(&layer) > 0; });
    }

    const double scale = effectiveScale(this);
    const Color& background = m_projectStyle.current.backgroundColor;
    const QSet<NodeID> selected(m_selectedNodeUIDs.cbegin(), m_selectedNodeUIDs.cend());
    TreeOptions treeOptions(m_graph, m_baseLayoutOptions);

    for (const Node& node : nodes) {
        const auto cached = m_nodeLayerUIDCache.constFind(node.uid);
        if (cached == m_nodeLayerUIDCache.cend()) {
            TransactionScope scope(true);
            std::shared_ptr<NodeLayer> layer = makeNodeLayer(node, selected, treeOptions.of(node), scale);
            m_nodeLayers.push_back(layer);
            m_layer->addSublayer(layer);
            continue;
        }
        NodeLayer& layer = **cached;
        Transaction::begin();
        // A resized node never animates its size; a moved one glides.
        if (layer.node().size != node.size)
            Transaction::setDisableActions(true);
        layer.setAnchorPoint(QPointF(0.5, 0.5));
        layer.setBounds(QRectF(layer.bounds().topLeft(), node.size));
        layer.setPosition(node.center);
        const LayoutOptions options = treeOptions.of(node);
        layer.setLayoutOptions(options);
        if (showsOlderRecord(m_graph, layer, node)) {
            layer.setNodeType(m_graph.nodeType(node));
            layer.setNode(layerCopy(m_graph, node));
            layer.updateContent();
        }
        HoverButtonLayer& button = *layer.hoverButtonLayer();
        if (button.documentColor() != background)
            button.setDocumentColor(background);
        layer.setSelected(selected.contains(layer.node().uid));
        if (layer.contentsScale() != scale)
            layer.setContentsScale(scale);
        layer.setDragged(false);
        layer.setShadowOpacity(0.0);
        const bool hovered = !m_printingMode && isNear(layer, options, m_mouseMoveLocation);
        layer.setHovered(hovered);
        button.setHidden(!hovered || layer.isBeingEdited());
        Transaction::commit();
    }

    m_nodeLayerUIDCache.clear();
    m_nodeLayerUIDCache.reserve(qsizetype(m_nodeLayers.size()));
    for (const std::shared_ptr<NodeLayer>& layer : m_nodeLayers)
        m_nodeLayerUIDCache.insert(layer->node().uid, layer);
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
    layer->updateContent();
    layer->setSelected(selected.contains(node.uid));
    layer->setLayoutOptions(options);
    // The hover zone follows the tree's layout axis, as it does for pointer moves.
    const bool hovered = !m_printingMode && isNear(*layer, options, m_mouseMoveLocation);
    layer->setHovered(hovered);
    layer->hoverButtonLayer()->setHidden(!hovered || layer->isBeingEdited());
    const Color& background = m_projectStyle.current.backgroundColor;
    if (layer->hoverButtonLayer()->documentColor() != background)
        layer->hoverButtonLayer()->setDocumentColor(background);
    layer->setContentsScale(scale);
    // Again, now that the layer knows its tree's layout (underlines hide in vertical trees).
    layer->updateShapePath(node.shape);
    return layer;
}

void GraphView::updateNodeLayerFrames(bool resetDragState)
{
    for (const Node& node : std::as_const(m_graph).nodeBin()) {
        const auto found = m_nodeLayerUIDCache.constFind(node.uid);
        if (found == m_nodeLayerUIDCache.cend())
            continue;
        NodeLayer& layer = **found;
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

    const auto belongs = [&](const BranchLayer& branch) {
        if (nodes.isEmpty() || !nodes.contains(branch.parentNodeUID()))
            return false;
        const Node* child = graph.nodePointer(branch.childNodeUID());
        return child && child->parentUID == branch.parentNodeUID();
    };
    std::unordered_set<const Layer*> stale;
    std::erase_if(m_branchLayers, [&](const std::shared_ptr<BranchLayer>& branch) {
        if (belongs(*branch))
            return false;
        stale.insert(branch.get());
        return true;
    });
    if (!stale.empty()) {
        for (const Layer* layer : stale) {
            if (layer->superlayer() && layer->superlayer() != m_layer.get())
                const_cast<Layer*>(layer)->removeFromSuperlayer();
        }
        m_layer->removeSublayers([&](const Layer& layer) { return stale.count(&layer) > 0; });
    }

    // The first layer of each pair, as a front-to-back search would find it.
    std::unordered_map<std::pair<NodeID, NodeID>, BranchLayer*, PairHash> byPair;
    byPair.reserve(m_branchLayers.size());
    for (const std::shared_ptr<BranchLayer>& branch : m_branchLayers)
        byPair.emplace(std::pair(branch->parentNodeUID(), branch->childNodeUID()), branch.get());

    m_newBranchLayers.clear();
    for (const Node& child : nodes) {
        if (!child.parentUID)
            continue;
        const Node* parent = graph.nodePointer(*child.parentUID);
        if (!parent)
            continue;
        const auto found = byPair.find(std::pair(parent->uid, child.uid));
        if (found != byPair.end()) {
            BranchLayer& branch = *found->second;
            branch.setStrokeColor(child.style.branchColor);
            branch.setLineWidth(strokeWidth(child.style.branchWidth));
            branch.setBranchStyle(child.style.branchStyle);
            // The stacking order is the base one only until the geometry pass, which always
            // follows and sets it from the node centres again; it is left to that pass.
            branch.updatePath();
            continue;
        }
        std::shared_ptr<BranchLayer> branch = makeBranchLayer(*parent, child);
        m_branchLayers.push_back(branch);
        m_newBranchLayers.push_back(branch.get());
        m_layer->addSublayer(branch);
    }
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

void GraphView::updateBranchLayerGeometry()
{
    const std::unordered_set<const BranchLayer*> fresh(m_newBranchLayers.cbegin(), m_newBranchLayers.cend());
    m_newBranchLayers.clear();
    for (const std::shared_ptr<BranchLayer>& branch : m_branchLayers) {
        if (m_nodeLayerUIDCache.isEmpty())
            break;
        const auto child = m_nodeLayerUIDCache.constFind(branch->childNodeUID());
        const auto parent = m_nodeLayerUIDCache.constFind(branch->parentNodeUID());
        if (child == m_nodeLayerUIDCache.cend() || parent == m_nodeLayerUIDCache.cend())
            continue;
        // The parent layer holds its tree's options, set by the last node sync.
        const LayoutOptions& options = (*parent)->layoutOptions();
        // A branch made in this refresh takes its first place without animating.
        std::optional<TransactionScope> still;
        if (fresh.count(branch.get()))
            still.emplace(true);
        branch->setLayoutType(options.layoutType);
        branch->setBranchType(options.branchType);
        if (options.layoutType == LayoutOptions::LayoutType::horizontal)
            setHorizontalDockPoints(*branch, **parent, **child, options.branchType);
        else
            setVerticalDockPoints(*branch, **parent, **child, options.branchType);
        if (still)
            branch->updatePath();
    }
    for (const std::shared_ptr<BranchLayer>& branch : m_branchLayers)
        branch->updatePath();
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
