#include "Model/Graph/GraphNodeBin.h"

#include <algorithm>
#include <utility>

namespace kiteline {

GraphNodeBin::GraphNodeBin(const QMap<NodeID, Node>& map)
{
    assign(map);
}

GraphNodeBin& GraphNodeBin::operator=(const QMap<NodeID, Node>& map)
{
    assign(map);
    return *this;
}

void GraphNodeBin::assign(const QMap<NodeID, Node>& map)
{
    // The map is in ascending order, so every record goes to the end of the last bucket.
    Slots list;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qint64 key = slotKey(it.key());
        if (list.isEmpty() || list.constLast().key != key)
            list.append(Slot { key, {} });
        Bucket& bucket = list.last().bucket;
        bucket.insert(bucket.cend(), it.key(), it.value());
    }
    m_slots = std::move(list);
    m_size = map.size();
}

void GraphNodeBin::clear()
{
    m_slots.clear();
    m_size = 0;
}

qsizetype GraphNodeBin::lowerSlotIn(const Slots& list, qint64 slotKey)
{
    const auto found = std::lower_bound(list.cbegin(), list.cend(), slotKey,
        [](const Slot& slot, qint64 key) { return slot.key < key; });
    return found - list.cbegin();
}

bool GraphNodeBin::contains(NodeID key) const
{
    return constFind(key) != constEnd();
}

Node GraphNodeBin::value(NodeID key, const Node& defaultValue) const
{
    const auto it = constFind(key);
    return it == constEnd() ? defaultValue : *it;
}

QList<NodeID> GraphNodeBin::keys() const
{
    QList<NodeID> result;
    result.reserve(m_size);
    for (const Slot& slot : m_slots)
        result.append(slot.bucket.keys());
    return result;
}

QList<Node> GraphNodeBin::values() const
{
    QList<Node> result;
    result.reserve(m_size);
    for (const Slot& slot : m_slots) {
        for (const Node& node : slot.bucket)
            result.append(node);
    }
    return result;
}

QList<NodeID> GraphNodeBin::keysOfUnsharedBuckets(const GraphNodeBin& other) const
{
    QList<NodeID> result;
    if (m_slots.isSharedWith(other.m_slots))
        return result;
    qsizetype mine = 0;
    qsizetype theirs = 0;
    while (mine < m_slots.size() || theirs < other.m_slots.size()) {
        const Slot* left = mine < m_slots.size() ? &m_slots.at(mine) : nullptr;
        const Slot* right = theirs < other.m_slots.size() ? &other.m_slots.at(theirs) : nullptr;
        if (left && (!right || left->key < right->key)) {
            result.append(left->bucket.keys());
            ++mine;
        } else if (right && (!left || right->key < left->key)) {
            result.append(right->bucket.keys());
            ++theirs;
        } else {
            if (!left->bucket.isSharedWith(right->bucket)) {
                // Both sorted: merged without repeats.
                auto a = left->bucket.keyBegin();
                auto b = right->bucket.keyBegin();
                while (a != left->bucket.keyEnd() || b != right->bucket.keyEnd()) {
                    if (b == right->bucket.keyEnd() || (a != left->bucket.keyEnd() && *a < *b)) {
                        result.append(*a++);
                    } else if (a == left->bucket.keyEnd() || *b < *a) {
                        result.append(*b++);
                    } else {
                        result.append(*a++);
                        ++b;
                    }
                }
            }
            ++mine;
            ++theirs;
        }
    }
    return result;
}

GraphNodeBin::const_iterator GraphNodeBin::constFind(NodeID key) const
{
    const qint64 wanted = slotKey(key);
    const qsizetype slot = lowerSlot(wanted);
    if (slot == m_slots.size() || m_slots.at(slot).key != wanted)
        return constEnd();
    const Bucket& bucket = m_slots.at(slot).bucket;
    const auto inner = bucket.constFind(key);
    if (inner == bucket.cend())
        return constEnd();
    return const_iterator(&m_slots, slot, inner);
}

GraphNodeBin::iterator GraphNodeBin::find(NodeID key)
{
    // Looked up without writing first, so a miss copies nothing.
    const const_iterator found = constFind(key);
    if (found == constEnd())
        return end();
    const qsizetype slot = found.index();
    Bucket& bucket = m_slots[slot].bucket;
    return iterator(&m_slots, slot, bucket.find(key));
}

GraphNodeBin::iterator GraphNodeBin::insert(NodeID key, const Node& value)
{
    const qint64 wanted = slotKey(key);
    qsizetype slot = lowerSlot(wanted);
    if (slot == m_slots.size() || m_slots.at(slot).key != wanted)
        m_slots.insert(slot, Slot { wanted, {} });
    Bucket& bucket = m_slots[slot].bucket;
    const qsizetype before = bucket.size();
    const auto inner = bucket.insert(key, value);
    m_size += bucket.size() - before;
    return iterator(&m_slots, slot, inner);
}

Node& GraphNodeBin::operator[](NodeID key)
{
    const iterator found = find(key);
    if (found != end())
        return *found;
    return *insert(key, Node());
}

qsizetype GraphNodeBin::remove(NodeID key)
{
    const const_iterator found = constFind(key);
    if (found == constEnd())
        return 0;
    erase(found);
    return 1;
}

GraphNodeBin::iterator GraphNodeBin::erase(const_iterator position)
{
    if (position == constEnd())
        return end();
    const qsizetype slot = position.index();
    const NodeID key = position.key();
    Bucket& bucket = m_slots[slot].bucket;
    bucket.remove(key);
    --m_size;
    if (bucket.isEmpty()) {
        m_slots.remove(slot);
        if (slot == m_slots.size())
            return end();
        return iterator(&m_slots, slot, m_slots[slot].bucket.begin());
    }
    const auto next = bucket.upperBound(key);
    if (next == bucket.end()) {
        if (slot + 1 == m_slots.size())
            return end();
        return iterator(&m_slots, slot + 1, m_slots[slot + 1].bucket.begin());
    }
    return iterator(&m_slots, slot, next);
}

GraphNodeBin::const_iterator GraphNodeBin::constBegin() const
{
    if (m_slots.isEmpty())
        return constEnd();
    return const_iterator(&m_slots, 0, m_slots.at(0).bucket.cbegin());
}

GraphNodeBin::iterator GraphNodeBin::begin()
{
    if (m_slots.isEmpty())
        return end();
    return iterator(&m_slots, 0, m_slots[0].bucket.begin());
}

GraphNodeBin::iterator GraphNodeBin::end()
{
    return iterator(&m_slots, iterator::atEnd, {});
}

bool operator==(const GraphNodeBin& a, const GraphNodeBin& b)
{
    if (a.m_size != b.m_size)
        return false;
    if (a.m_slots.constData() == b.m_slots.constData())
        return true;
    auto left = a.constBegin();
    auto right = b.constBegin();
    for (; left != a.constEnd(); ++left, ++right) {
        if (left.key() != right.key() || *left != *right)
            return false;
    }
    return true;
}

}
