#pragma once

#include "Model/Graph/Node.h"
#include "Model/Graph/NodeID.h"

#include <QList>
#include <QMap>

#include <iterator>
#include <type_traits>
#include <utility>

namespace kiteline {

// The node store of a graph: a map from id to record, iterated in ascending id order, with the
// subset of QMap's interface the code uses.
//
// Copies share their storage and a change copies only a little of it: the ids are bucketed by
// range (64 ids a bucket) and every bucket is an implicitly shared QMap, listed in an implicitly
// shared list. Changing one record of a copy duplicates the list of buckets and the one bucket
// the record lives in, not the whole map, so an undo history of one-node edits grows with the
// edits, not with the map's size. No bucket is ever left empty.
//
// As with QMap, a stored record stays where it is until the store changes while shared; then the
// bucket written to is copied and pointers into it see the other copy's record.
class GraphNodeBin {
    using Bucket = QMap<NodeID, Node>;
    struct Slot {
        qint64 key;
        Bucket bucket;
    };
    using Slots = QList<Slot>;

public:
    static constexpr int bucketShift = 6;

    // A position stays valid while records are added or removed elsewhere, as in QMap: it knows
    // its bucket by key and finds the bucket's place again when buckets came or went before it.
    // Writing through a mutable one changes the record in place; the store detaches each bucket
    // it enters.
    template <bool isConst>
    class Position {
        using ListPointer = std::conditional_t<isConst, const Slots*, Slots*>;
        using Inner = std::conditional_t<isConst, Bucket::const_iterator, Bucket::iterator>;
        using BucketReference = std::conditional_t<isConst, const Bucket&, Bucket&>;

    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Node;
        using difference_type = qptrdiff;
        using pointer = std::conditional_t<isConst, const Node*, Node*>;
        using reference = std::conditional_t<isConst, const Node&, Node&>;

        Position() = default;
        operator Position<true>() const
            requires(!isConst)
        {
            Position<true> result;
            result.m_list = m_list;
            result.m_slot = m_slot;
            result.m_key = m_key;
            if (m_slot != atEnd)
                result.m_inner = Bucket::const_iterator(m_inner);
            return result;
        }

        const NodeID& key() const { return m_inner.key(); }
        reference value() const { return m_inner.value(); }
        reference operator*() const { return m_inner.value(); }
        pointer operator->() const { return &m_inner.value(); }

        Position& operator++()
        {
            const qsizetype slot = index();
            if (++m_inner == bucketEnd(bucketAt(slot)))
                enter(slot + 1, true);
            return *this;
        }
        Position operator++(int)
        {
            Position previous = *this;
            ++*this;
            return previous;
        }
        Position& operator--()
        {
            if (m_slot == atEnd) {
                enter(m_list->size() - 1, false);
                return *this;
            }
            const qsizetype slot = index();
            if (m_inner == bucketBegin(bucketAt(slot)))
                enter(slot - 1, false);
            else
                --m_inner;
            return *this;
        }
        Position operator--(int)
        {
            Position previous = *this;
            --*this;
            return previous;
        }

        friend bool operator==(const Position& a, const Position& b)
        {
            if (a.m_slot == atEnd || b.m_slot == atEnd)
                return a.m_slot == b.m_slot;
            return a.m_key == b.m_key && a.m_inner == b.m_inner;
        }
        friend bool operator!=(const Position& a, const Position& b) { return !(a == b); }

    private:
        friend class GraphNodeBin;
        template <bool>
        friend class Position;
        static constexpr qsizetype atEnd = -1;

        Position(ListPointer list, qsizetype slot, Inner inner)
            : m_list(list)
            , m_slot(slot)
            , m_key(slot == atEnd ? 0 : std::as_const(*list).at(slot).key)
            , m_inner(inner)
        {
        }
        static auto bucketEnd(BucketReference bucket)
        {
            if constexpr (isConst)
                return bucket.cend();
            else
                return bucket.end();
        }
        static auto bucketBegin(BucketReference bucket)
        {
            if constexpr (isConst)
                return bucket.cbegin();
            else
                return bucket.begin();
        }
        BucketReference bucketAt(qsizetype slot) const
        {
            if constexpr (isConst)
                return m_list->at(slot).bucket;
            else
                return (*m_list)[slot].bucket;
        }
        // The bucket's place now; only searched for when buckets before it came or went.
        qsizetype index() const
        {
            const Slots& list = *m_list;
            if (m_slot < list.size() && list.at(m_slot).key == m_key)
                return m_slot;
            m_slot = lowerSlotIn(list, m_key);
            return m_slot;
        }
        // To the first (or, going back, the last) record of a slot; the end past the last slot.
        void enter(qsizetype slot, bool atFirst)
        {
            if (slot < 0 || slot >= m_list->size()) {
                m_slot = atEnd;
                m_inner = {};
                return;
            }
            m_slot = slot;
            m_key = std::as_const(*m_list).at(slot).key;
            BucketReference bucket = bucketAt(slot);
            m_inner = atFirst ? bucketBegin(bucket) : std::prev(bucketEnd(bucket));
        }

        ListPointer m_list = nullptr;
        mutable qsizetype m_slot = atEnd;
        qint64 m_key = 0;
        Inner m_inner;
    };

    using iterator = Position<false>;
    using const_iterator = Position<true>;

    using ConstIterator = const_iterator;
    using Iterator = iterator;
    using key_type = NodeID;
    using mapped_type = Node;
    using size_type = qsizetype;

    GraphNodeBin() = default;
    // The records of a plain map, each under its key; how a loader hands over what it assembled.
    GraphNodeBin(const QMap<NodeID, Node>& map);
    GraphNodeBin& operator=(const QMap<NodeID, Node>& map);

    qsizetype size() const { return m_size; }
    qsizetype count() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    bool empty() const { return m_size == 0; }
    void clear();

    // True when both are copies of one store that neither has changed since.
    bool isSharedWith(const GraphNodeBin& other) const { return m_slots.isSharedWith(other.m_slots); }

    // Every key whose record may differ between the two stores, ascending and each once: the keys of
    // the buckets they do not share. A key left out holds the very same record in both (or is in
    // neither). Linear in the number of buckets plus the records of the unshared ones, so comparing
    // a snapshot with its edited copy costs what the edit touched.
    QList<NodeID> keysOfUnsharedBuckets(const GraphNodeBin& other) const;

    // The smallest and the largest stored key; the store must not be empty.
    NodeID firstKey() const { return m_slots.constFirst().bucket.firstKey(); }
    NodeID lastKey() const { return m_slots.constLast().bucket.lastKey(); }
    const Node& first() const { return m_slots.constFirst().bucket.first(); }
    const Node& last() const { return m_slots.constLast().bucket.last(); }

    bool contains(NodeID key) const;
    // A copy of the record, or `defaultValue` when the key is not stored.
    Node value(NodeID key, const Node& defaultValue = Node()) const;
    // In ascending order.
    QList<NodeID> keys() const;
    QList<Node> values() const;

    const_iterator constFind(NodeID key) const;
    const_iterator find(NodeID key) const { return constFind(key); }
    iterator find(NodeID key);

    // Stores the record under the key, replacing what was there; the iterator points at it.
    iterator insert(NodeID key, const Node& value);
    // The stored record, a default one inserted first when the key is not stored.
    Node& operator[](NodeID key);
    // The number of records removed (0 or 1).
    qsizetype remove(NodeID key);
    // Removes the record the iterator points at; the iterator to the next one.
    iterator erase(const_iterator position);

    const_iterator begin() const { return constBegin(); }
    const_iterator end() const { return constEnd(); }
    const_iterator cbegin() const { return constBegin(); }
    const_iterator cend() const { return constEnd(); }
    const_iterator constBegin() const;
    const_iterator constEnd() const { return const_iterator(&m_slots, const_iterator::atEnd, {}); }
    iterator begin();
    iterator end();

    // Same keys with equal records (Node's own equality looks at the uid alone).
    friend bool operator==(const GraphNodeBin& a, const GraphNodeBin& b);
    friend bool operator!=(const GraphNodeBin& a, const GraphNodeBin& b) { return !(a == b); }

private:
    static qint64 slotKey(NodeID key) { return key >> bucketShift; }
    // The first slot whose key is not below the given slot key.
    static qsizetype lowerSlotIn(const Slots& list, qint64 slotKey);
    qsizetype lowerSlot(qint64 slotKey) const { return lowerSlotIn(m_slots, slotKey); }
    void assign(const QMap<NodeID, Node>& map);

    Slots m_slots;
    qsizetype m_size = 0;
};

}
