#pragma once

#include "Model/Graph/Node.h"
#include "Model/Graph/NodeID.h"

#include <QList>
#include <QMap>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiteline {

// The node store of a graph: a map from id to record, iterated in ascending id order, with the
// subset of QMap's interface the code uses.
//
// Copies share their storage and a change copies only a little of it. The ids are bucketed by
// range (32 ids a bucket), every bucket an implicitly shared QMap; the buckets are listed in pages
// by range (64 buckets a page), each page an implicitly shared list, and the pages in one more
// shared list. Changing one record of a copy duplicates the list of pages, one page and the one
// bucket the record lives in: about one bucket of records whatever the map's size, so an undo
// history of edits grows with the edits, not with the map. No bucket or page is left empty.
//
// As with QMap, a stored record stays where it is until the store changes while shared; then the
// bucket written to is copied and pointers into it see the other copy's record.
class GraphNodeBin {
    using Bucket = QMap<NodeID, Node>;
    struct Slot {
        qint64 key;
        Bucket bucket;
    };
    struct Page {
        qint64 key;
        QList<Slot> buckets;
    };
    using Pages = QList<Page>;

    // The first entry whose key is not below the given one.
    template <typename Entry>
    static qsizetype lowerIndex(const QList<Entry>& list, qint64 key)
    {
        const auto found = std::lower_bound(
            list.cbegin(), list.cend(), key, [](const Entry& entry, qint64 wanted) { return entry.key < wanted; });
        return found - list.cbegin();
    }

public:
    static constexpr int bucketShift = 5;
    static constexpr int pageShift = bucketShift + 6;

    // A position stays valid while records are added or removed elsewhere, as in QMap: it knows
    // its page and bucket by key and finds their places again when others came or went before them.
    // Writing through a mutable one changes the record in place; the store detaches each bucket
    // it enters.
    template <bool isConst>
    class Position {
        using PagesPointer = std::conditional_t<isConst, const Pages*, Pages*>;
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
            result.m_pages = m_pages;
            result.m_page = m_page;
            result.m_slot = m_slot;
            result.m_pageKey = m_pageKey;
            result.m_slotKey = m_slotKey;
            if (m_page != atEnd)
                result.m_inner = Bucket::const_iterator(m_inner);
            return result;
        }

        const NodeID& key() const { return m_inner.key(); }
        reference value() const { return m_inner.value(); }
        reference operator*() const { return m_inner.value(); }
        pointer operator->() const { return &m_inner.value(); }

        Position& operator++()
        {
            const auto [page, slot] = where();
            if (++m_inner == bucketEnd(bucketAt(page, slot))) {
                if (slot + 1 < rowSize(page))
                    enter(page, slot + 1, true);
                else if (page + 1 < m_pages->size())
                    enter(page + 1, 0, true);
                else
                    setEnd();
            }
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
            if (m_page == atEnd) {
                const qsizetype page = m_pages->size() - 1;
                enter(page, rowSize(page) - 1, false);
                return *this;
            }
            const auto [page, slot] = where();
            if (m_inner != bucketBegin(bucketAt(page, slot)))
                --m_inner;
            else if (slot > 0)
                enter(page, slot - 1, false);
            else if (page > 0)
                enter(page - 1, rowSize(page - 1) - 1, false);
            else
                setEnd();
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
            if (a.m_page == atEnd || b.m_page == atEnd)
                return a.m_page == b.m_page;
            return a.m_slotKey == b.m_slotKey && a.m_inner == b.m_inner;
        }
        friend bool operator!=(const Position& a, const Position& b) { return !(a == b); }

    private:
        friend class GraphNodeBin;
        template <bool>
        friend class Position;
        static constexpr qsizetype atEnd = -1;

        Position(PagesPointer pages, qsizetype page, qsizetype slot, Inner inner)
            : m_pages(pages)
            , m_page(page)
            , m_slot(slot)
            , m_inner(inner)
        {
            if (page != atEnd) {
                const Page& held = std::as_const(*pages).at(page);
                m_pageKey = held.key;
                m_slotKey = held.buckets.at(slot).key;
            }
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
        BucketReference bucketAt(qsizetype page, qsizetype slot) const
        {
            if constexpr (isConst)
                return m_pages->at(page).buckets.at(slot).bucket;
            else
                return (*m_pages)[page].buckets[slot].bucket;
        }
        qsizetype rowSize(qsizetype page) const { return std::as_const(*m_pages).at(page).buckets.size(); }
        // The page's and bucket's places now; only searched for when others came or went before them.
        std::pair<qsizetype, qsizetype> where() const
        {
            const Pages& pages = *m_pages;
            if (m_page >= pages.size() || pages.at(m_page).key != m_pageKey)
                m_page = lowerIndex(pages, m_pageKey);
            const QList<Slot>& row = pages.at(m_page).buckets;
            if (m_slot >= row.size() || row.at(m_slot).key != m_slotKey)
                m_slot = lowerIndex(row, m_slotKey);
            return { m_page, m_slot };
        }
        // To the first (or, going back, the last) record of a bucket.
        void enter(qsizetype page, qsizetype slot, bool atFirst)
        {
            const Page& held = std::as_const(*m_pages).at(page);
            m_page = page;
            m_slot = slot;
            m_pageKey = held.key;
            m_slotKey = held.buckets.at(slot).key;
            BucketReference bucket = bucketAt(page, slot);
            m_inner = atFirst ? bucketBegin(bucket) : std::prev(bucketEnd(bucket));
        }
        void setEnd()
        {
            m_page = atEnd;
            m_slot = 0;
            m_inner = {};
        }

        PagesPointer m_pages = nullptr;
        mutable qsizetype m_page = atEnd;
        mutable qsizetype m_slot = 0;
        qint64 m_pageKey = 0;
        qint64 m_slotKey = 0;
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
    bool isSharedWith(const GraphNodeBin& other) const { return m_pages.isSharedWith(other.m_pages); }

    // Every key whose record may differ between the two stores, ascending and each once: the keys of
    // the buckets they do not share. A key left out holds the very same record in both (or is in
    // neither). Linear in the number of buckets plus the records of the unshared ones, so comparing
    // a snapshot with its edited copy costs what the edit touched.
    QList<NodeID> keysOfUnsharedBuckets(const GraphNodeBin& other) const;
    // A key keysOfUnsharedBuckets lists, with its record in this store and in the other: null in a
    // store that lacks the key.
    struct RecordPair {
        NodeID key;
        const Node* mine;
        const Node* theirs;
    };
    // The pairs of every key keysOfUnsharedBuckets lists, in its order. Several buckets are read at
    // once, as in forEachUnordered.
    std::vector<RecordPair> unsharedRecordPairs(const GraphNodeBin& other) const;
    // How many buckets either store holds that the other does not share, counted up to `atMost`
    // (then `atMost` + 1): what keysOfUnsharedBuckets would walk, without reading a record.
    qsizetype unsharedBucketCount(const GraphNodeBin& other, qsizetype atMost) const;

    // The smallest and the largest stored key; the store must not be empty.
    NodeID firstKey() const { return firstBucket().firstKey(); }
    NodeID lastKey() const { return lastBucket().lastKey(); }
    const Node& first() const { return firstBucket().first(); }
    const Node& last() const { return lastBucket().last(); }

    bool contains(NodeID key) const;
    // A copy of the record, or `defaultValue` (the placeholder record) when the key is not stored.
    Node value(NodeID key) const;
    Node value(NodeID key, const Node& defaultValue) const;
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
    // Removes the records of the keys, which come in ascending order, each once and each stored.
    // A bucket all of whose records go is dropped whole, without copying it when it is shared, so
    // removing a subtree costs what the subtree holds.
    void removeStoredSorted(const NodeID* keys, qsizetype count);
    // The record of each key (null for a key not stored) into `records`, in the order of the keys,
    // which come in ascending order, each once. Buckets that hold many of them are read as
    // recordsInOrder reads, several at once, the others through constFind.
    void recordsOfSorted(const NodeID* keys, qsizetype count, std::vector<const Node*>& records) const;
    // Removes the record the iterator points at; the iterator to the next one.
    iterator erase(const_iterator position);

    const_iterator begin() const { return constBegin(); }
    const_iterator end() const { return constEnd(); }
    const_iterator cbegin() const { return constBegin(); }
    const_iterator cend() const { return constEnd(); }
    const_iterator constBegin() const;
    const_iterator constEnd() const { return const_iterator(&m_pages, const_iterator::atEnd, 0, {}); }
    iterator begin();
    iterator end();

    // Calls visit(key, record) once for every record, in no particular order: several buckets are
    // walked at once, so reading one record need not wait for the one before it. For passes over a
    // large store that do not care about the order.
    template <typename Visit>
    void forEachUnordered(Visit&& visit) const;

    // Every record, ascending, into `records` (what it held is replaced). Several buckets are read
    // at once, as in forEachUnordered, so a pass over the list can ask for records ahead of it.
    void recordsInOrder(std::vector<const Node*>& records) const;
    // The same, with each record's key beside it in `keys`: two such lists of stores that share
    // buckets tell their changes apart without reading a record (a shared bucket holds the very
    // same records, an unshared one copies of them).
    void recordsInOrder(std::vector<const Node*>& records, std::vector<NodeID>& keys) const;

    // Makes the buckets of the keys keyAt(from), keyAt(from + 1), ... (below `count`) the store's
    // own, a few at a time, so that writing to their records copies nothing more; the index of the
    // first key whose bucket may still be shared with another store. A write that enters a shared
    // bucket copies its records one after another, each a wait on memory; here several buckets are
    // copied side by side, each record asked for a few records ahead of its copy. Positions stay
    // valid: a bucket a mutable position points into is the store's own already.
    template <typename KeyAt>
    qsizetype ownBucketsAhead(qsizetype from, qsizetype count, KeyAt&& keyAt);

    // Same keys with equal records (Node's own equality looks at the uid alone).
    friend bool operator==(const GraphNodeBin& a, const GraphNodeBin& b);
    friend bool operator!=(const GraphNodeBin& a, const GraphNodeBin& b) { return !(a == b); }

private:
    static qint64 pageKey(NodeID key) { return key >> pageShift; }
    static qint64 slotKey(NodeID key) { return key >> bucketShift; }
    // Where the key's bucket is, or would go; `found` when the bucket is there.
    struct Place {
        qsizetype page = 0;
        qsizetype slot = 0;
        bool found = false;
    };
    Place place(NodeID key) const;
    enum class Removal { bucketKept, bucketDropped, pageDropped };
    Removal removeAt(qsizetype page, qsizetype slot, NodeID key);
    // The first record from the given bucket on, passing to later pages; the end after the last.
    iterator firstFrom(qsizetype page, qsizetype slot);
    const Bucket& firstBucket() const { return m_pages.constFirst().buckets.constFirst().bucket; }
    const Bucket& lastBucket() const { return m_pages.constLast().buckets.constLast().bucket; }
    void assign(const QMap<NodeID, Node>& map);
    // Walks the records of the buckets next() hands out (null when there are no more), eight
    // buckets side by side: each is a tree walked link by link, and one step of every lane is taken
    // before any record is visited, so eight reads from memory are under way at once. A finished
    // lane takes the next bucket. visit(the bucket's number in the order handed out, key, record);
    // each bucket's records come in key order.
    template <typename Next, typename Visit>
    static void walkSideBySide(Next&& next, Visit&& visit);

    // Gives the store its own copy of each listed bucket it shares (keys of buckets, as slotKey
    // makes them; unknown ones are passed over).
    void ownBuckets(const qint64* bucketKeys, int count);

    Pages m_pages;
    qsizetype m_size = 0;
};

template <typename KeyAt>
qsizetype GraphNodeBin::ownBucketsAhead(qsizetype from, qsizetype count, KeyAt&& keyAt)
{
    // Eight buckets keep eight copies under way; the keys are scanned only so far that a scan that
    // finds few buckets stays short.
    constexpr int buckets = 8;
    constexpr qsizetype scannedAtMost = 512;
    qint64 found[buckets];
    int distinct = 0;
    qsizetype at = from;
    for (const qsizetype end = std::min(count, from + scannedAtMost); at < end; ++at) {
        const qint64 bucket = slotKey(keyAt(at));
        if (std::find(found, found + distinct, bucket) != found + distinct)
            continue;
        if (distinct == buckets)
            break;
        found[distinct++] = bucket;
    }
    ownBuckets(found, distinct);
    return at;
}

template <typename Next, typename Visit>
void GraphNodeBin::walkSideBySide(Next&& next, Visit&& visit)
{
    constexpr int lanes = 8;
    Bucket::const_iterator at[lanes];
    Bucket::const_iterator end[lanes];
    std::size_t bucketOf[lanes];
    const Node* found[lanes];
    NodeID keys[lanes];
    std::size_t foundIn[lanes];
    std::size_t handedOut = 0;
    int busy = 0;
    bool more = true;
    for (;;) {
        while (more && busy < lanes) {
            const Bucket* bucket = next();
            if (!bucket) {
                more = false;
                break;
            }
            const std::size_t number = handedOut++;
            if (bucket->isEmpty())
                continue;
            at[busy] = bucket->cbegin();
            end[busy] = bucket->cend();
            bucketOf[busy] = number;
            ++busy;
        }
        if (busy == 0)
            return;
        for (int lane = 0; lane < busy; ++lane) {
            keys[lane] = at[lane].key();
            found[lane] = &at[lane].value();
            foundIn[lane] = bucketOf[lane];
        }
        const int visited = busy;
        for (int lane = 0; lane < busy;) {
            if (++at[lane] != end[lane]) {
                ++lane;
                continue;
            }
            --busy;
            at[lane] = at[busy];
            end[lane] = end[busy];
            bucketOf[lane] = bucketOf[busy];
        }
        for (int i = 0; i < visited; ++i)
            visit(foundIn[i], keys[i], *found[i]);
    }
}

template <typename Visit>
void GraphNodeBin::forEachUnordered(Visit&& visit) const
{
    qsizetype page = 0;
    qsizetype slot = 0;
    walkSideBySide(
        [&]() -> const Bucket* {
            while (page < m_pages.size() && slot == m_pages.at(page).buckets.size()) {
                ++page;
                slot = 0;
            }
            return page < m_pages.size() ? &m_pages.at(page).buckets.at(slot++).bucket : nullptr;
        },
        [&visit](std::size_t, NodeID key, const Node& record) { visit(key, record); });
}

}
