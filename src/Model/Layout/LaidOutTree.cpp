/*
 * Keeps a finished layout as placements, each pairing a record with its new centre, and turns them
 * into full node records or into changes to a graph. Records given to hold are copied and owned
 * here; writeTo hands those over whole and the others as moves, leaving out the ones that need
 * neither a new centre nor a stamp.
 */
#include "Model/Layout/LaidOutTree.h"

#include "Model/Layout/TreeLayoutRecords.h"

#include <algorithm>

namespace kiteline {

LaidOutTree::LaidOutTree(const Graph& graph, std::optional<double> stampedAt)
    : m_graph(graph)
    , m_stampedAt(stampedAt)
{
}

void LaidOutTree::reserve(qsizetype count)
{
    treelayout::reserveLarge(m_placements, count);
}

const Node* LaidOutTree::hold(const Node& record)
{
    // Each copy has its own allocation, so the returned pointer stays valid while m_held grows.
    m_held.push_back(std::make_shared<const Node>(record));
    return m_held.back().get();
}

bool LaidOutTree::isHeld(const Node* record) const
{
    // Compares addresses, since comparing nodes by value would also match a different record with
    // the same uid.
    return std::any_of(m_held.cbegin(), m_held.cend(), [record](const auto& held) { return held.get() == record; });
}

std::optional<QPointF> LaidOutTree::centerOf(NodeID uid) const
{
    for (const Placement& placement : m_placements) {
        if (placement.record()->uid == uid)
            return placement.center();
    }
    return std::nullopt;
}

Node LaidOutTree::recordAt(const Placement& placement, QPointF offset) const
{
    Node node = *placement.record();
    node.center = placement.center();
    if (!offset.isNull())
        node.center -= offset;
    // A negative creation time counts as not yet stamped; 0 and above is kept.
    if (m_stampedAt && node.createdTimestamp < 0.0)
        node.createdTimestamp = *m_stampedAt;
    return node;
}

QList<Node> LaidOutTree::records() const
{
    QList<Node> result;
    treelayout::reserveLarge(result, size());
    for (size_t i = 0; i < m_placements.size(); ++i) {
#if defined(__GNUC__)
        // Records are copied in walk order, which jumps about the store: ask for the one a few places
        // ahead so that its lines are on their way while this one is copied.
        if (i + 8 < m_placements.size()) {
            const char* bytes = reinterpret_cast<const char*>(m_placements[i + 8].record());
            for (size_t offset = 0; offset < sizeof(Node); offset += 64)
                __builtin_prefetch(bytes + offset);
        }
#endif
        result.append(recordAt(m_placements[i], QPointF()));
    }
    return result;
}

void LaidOutTree::writeTo(Graph& graph, QPointF offset) const
{
    const bool shifted = !offset.isNull();
    QList<Node> handed;
    QList<Graph::NodeMove> moves;
    moves.reserve(size());
    for (const Placement& placement : m_placements) {
        if (isHeld(placement.record())) {
            handed.append(recordAt(placement, offset));
            continue;
        }
        const QPointF center = shifted ? placement.center() - offset : placement.center();
        const bool stamped = m_stampedAt && placement.unstamped();
        // Moved back, the centre is set against the record's own.
        const bool moved = shifted ? !sameBits(center, placement.record()->center) : placement.moved();
        // With offset (10, 0), a record at (100, 50) placed at (110, 50) comes back to its own
        // centre and is skipped. One that only lacks its stamp is still listed, because the stamp
        // is passed along with the moves.
        if (stamped || moved)
            moves.append({ placement.uid(), center });
    }
    graph.updateNodes(handed);
    graph.moveNodes(moves, m_stampedAt);
}

}
