#include "Model/Graph/GraphBoundingBox.h"

#include "Platform/Runtime/Prefetch.h"

namespace kiteline {

namespace {

bool sameFrame(const Node& a, const Node& b)
{
    return a.center.x() == b.center.x() && a.center.y() == b.center.y() && a.size.width() == b.size.width()
        && a.size.height() == b.size.height();
}

}

QRectF GraphBoundingBox::of(const Graph& graph)
{
    return measure(graph, [&graph](NodeFrameBox& box) {
        graph.nodeBin().forEachUnordered([&box](NodeID, const Node& node) { box.add(node); });
    });
}

QRectF GraphBoundingBox::of(const Graph& graph, const std::function<const std::vector<const Node*>&()>& everyRecord)
{
    return measure(graph, [&everyRecord](NodeFrameBox& box) {
        // Records lie all over memory: the frames a few steps ahead are asked for meanwhile.
        constexpr std::size_t ahead = 8;
        const std::vector<const Node*>& records = everyRecord();
        for (std::size_t at = 0; at < records.size(); ++at) {
            if (at + ahead < records.size())
                prefetchLines(&records[at + ahead]->center, sizeof(QPointF) + sizeof(QSizeF));
            box.add(*records[at]);
        }
    });
}

template <typename MeasureWhole>
QRectF GraphBoundingBox::measure(const Graph& graph, MeasureWhole measureWhole)
{
    const Graph::NodeBin& nodes = graph.nodeBin();
    if (m_measured && nodes.isSharedWith(m_nodes))
        return m_box.box();
    NodeFrameBox box;
    if (!m_measured || !grow(graph, box)) {
        box = NodeFrameBox();
        measureWhole(box);
    }
    m_nodes = nodes;
    m_box = box;
    m_measured = true;
    return box.box();
}

bool GraphBoundingBox::grow(const Graph& graph, NodeFrameBox& box) const
{
    const Graph::NodeBin& nodes = graph.nodeBin();
    // Past a share of the map (a relayout moves whole trees) the whole walk costs less than the
    // look-ups; the buckets are counted first, as listing their keys reads every record.
    const qsizetype atMost = 2 + nodes.size() / 128;
    if (nodes.unsharedBucketCount(m_nodes, atMost) > atMost)
        return false;
    const QList<NodeID> keys = nodes.keysOfUnsharedBuckets(m_nodes);
    box = m_box;
    for (const NodeID key : keys) {
        const auto kept = m_nodes.constFind(key);
        const Node* before = kept != m_nodes.cend() ? &*kept : nullptr;
        const Node* now = graph.nodePointer(key);
        if (before && now && sameFrame(*before, *now))
            continue;
        // The rest of the map may not reach as far as the frame that left.
        if (before && m_box.reachesSide(*before))
            return false;
        if (now)
            box.add(*now);
    }
    return true;
}

}
