#pragma once

#include "Model/Graph/Graph.h"
#include "Model/Layout/LayoutWorkMemory.h"

#include <QList>
#include <QPointF>
#include <bit>
#include <memory>
#include <optional>
#include <vector>

namespace kiteline {

// Where one layout puts the nodes of a tree, kept compact: for each node, in the order the layout
// walked the tree, the record it read and the centre it gives the node. Copying a whole record for
// every node of a large map costs far more than the layout itself, so the graph is written in
// place, and only where the layout changes it. It shares the graph it read (and keeps the records
// it was handed), so the records stay valid for as long as it lives.
class LaidOutTree
{
public:
    // The record's address carries in its two lowest bits, which no record's address sets, whether
    // the record had a creation time and whether the centre differs from the record's, so that a
    // placement takes four words. The id is kept beside them, so that writing the moves back reads
    // no record.
    class Placement
    {
    public:
        Placement(const Node* record, NodeID uid, QPointF center, QPointF was, bool unstamped)
            : m_record(reinterpret_cast<quintptr>(record) | quintptr(unstamped)
                  | (sameBits(center, was) ? quintptr(0) : movedBit))
            , m_uid(uid)
            , m_center(center)
        {
            static_assert(alignof(Node) > movedBit);
        }

        const Node* record() const { return reinterpret_cast<const Node*>(m_record & ~(movedBit | 1)); }
        NodeID uid() const { return m_uid; }
        QPointF center() const { return m_center; }
        // The centre differs from the record's in some bit.
        bool moved() const { return (m_record & movedBit) != 0; }
        // The record had no creation time.
        bool unstamped() const { return (m_record & 1) != 0; }

    private:
        static constexpr quintptr movedBit = 2;

        quintptr m_record;
        NodeID m_uid;
        QPointF m_center;
    };

    // Equal in every bit, so that -0 and 0 differ and NaN equals itself.
    static bool sameBits(QPointF a, QPointF b)
    {
        return std::bit_cast<quint64>(a.x()) == std::bit_cast<quint64>(b.x())
            && std::bit_cast<quint64>(a.y()) == std::bit_cast<quint64>(b.y());
    }

    LaidOutTree() = default;
    // Over records of `graph`; `stampedAt` is the creation time given to records without one, as a
    // layout's graph does, or none when the records keep theirs.
    LaidOutTree(const Graph& graph, std::optional<double> stampedAt);

    void reserve(qsizetype count);
    void append(const Placement& placement) { m_placements.push_back(placement); }
    // A record the layout was handed rather than read from the graph; kept here, and always written
    // whole, as it may differ from the stored one.
    const Node* hold(const Node& record);

    qsizetype size() const { return qsizetype(m_placements.size()); }
    bool isEmpty() const { return m_placements.empty(); }
    const Placement& at(qsizetype index) const { return m_placements[size_t(index)]; }
    // The new centre of the first node with this uid, or none.
    std::optional<QPointF> centerOf(NodeID uid) const;

    // Every record with its new centre, in walk order.
    QList<Node> records() const;
    // Leaves `graph` as storing records(), each moved back by `offset`, would: the records handed in
    // are stored whole, the others only get the new centres and creation times that differ.
    void writeTo(Graph& graph, QPointF offset = QPointF()) const;

private:
    Node recordAt(const Placement& placement, QPointF offset) const;
    bool isHeld(const Node* record) const;

    Graph m_graph;
    std::optional<double> m_stampedAt;
    std::vector<std::shared_ptr<const Node>> m_held;
    treelayout::WorkList<Placement> m_placements;
};

}
