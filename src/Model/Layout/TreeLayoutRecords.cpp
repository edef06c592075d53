#include "Model/Layout/TreeLayoutRecords.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <cstddef>
#include <memory>
#include <cstdint>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace kiteline::treelayout {

// Working lists and the result of a large map are megabytes of fresh memory, each page of which
// faults in as it is first written. Asking for large pages makes that one fault per 2 MiB instead
// of per 4 KiB, which is most of the cost of filling them. Only advice: nothing changes if it is
// declined, and memory reserved but never written is never taken.
void adviseLargePages(const void* data, size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t largePage = std::uintptr_t(2) << 20;
    if (bytes < 4 * largePage)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t from = (begin + largePage - 1) & ~(largePage - 1);
    const std::uintptr_t to = (begin + bytes) & ~(largePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

namespace {

// This thread's table, between layouts; empty while a walk holds it.
RecordTable& keptTable()
{
    thread_local RecordTable table;
    return table;
}

}

void releaseKeptStore()
{
    RecordTable& table = keptTable();
    table.filledFrom = Graph::NodeBin();
    table.isFilled = false;
}

namespace {

// How many records filing again the records of `buckets` unshared buckets reads, about: a bucket
// holds up to 32, and one that changed is counted in both stores.
constexpr qsizetype recordsOfUnsharedBuckets(qsizetype buckets)
{
    return buckets * 16;
}

}

RecordIndex::RecordIndex(const RecordSource& source)
    : m_source(source)
{
    const Graph::NodeBin& bin = source.graph().nodeBin();
    if (bin.isEmpty())
        return;
    // The arrays are sized by the number of nodes, never by the span of their ids, which can be
    // as wide as the 64-bit range: they cover the ids from the lowest up to a few slots per node,
    // and ids above that go to the set and the store. The span is taken without signed overflow.
    const quint64 span = quint64(bin.lastKey()) - quint64(bin.firstKey());
    const quint64 count = quint64(bin.size());
    m_low = bin.firstKey();
    m_taken.assign(size_t(std::min(span, count * 64 + 4095) + 1), 0);
    // The table is worth its pass over the store only when it holds every record. A search of a
    // large store waits on a handful of records, several times what filing one costs, so a walk
    // that reaches a thirty-second of the map has paid for the table.
    if (span >= count * 4 + 4096)
        return;
    m_lookupsBeforeTable = std::max<qsizetype>(1024, bin.size() / 32);
    // Records handed in by the caller are filed over the store's, so such a table is the walk's own.
    if (source.replacements())
        return;
    m_table = std::move(keptTable());
    keptTable() = RecordTable();
    m_keepsTable = true;
    // The kept table serves at once when it was filled from this very store, or when filing again
    // what changed reads a small part of what the lookups that pay for a table would.
    if (!m_table.isFilled || m_table.low != m_low)
        return;
    qsizetype atMost = 0;
    while (recordsOfUnsharedBuckets(atMost + 1) <= m_lookupsBeforeTable / 4)
        ++atMost;
    if (bin.unsharedBucketCount(m_table.filledFrom, atMost) <= atMost && refreshTable()) {
        m_hasTable = true;
        m_lookupsBeforeTable = 0;
    }
}

RecordIndex::~RecordIndex()
{
    // A table this walk did not touch is still that of the store it was filled from.
    if (m_keepsTable)
        keptTable() = std::move(m_table);
}

void RecordIndex::prepareTable()
{
    m_lookupsBeforeTable = 0;
    // Each record filed again costs a search, several times what filing one in a pass over the
    // store costs: past an eighth of the map the table is filled anew.
    if (m_keepsTable && m_table.isFilled && m_table.low == m_low) {
        qsizetype atMost = 0;
        while (recordsOfUnsharedBuckets(atMost + 1) <= mapSize() / 8)
            ++atMost;
        const qsizetype changed = m_source.graph().nodeBin().unsharedBucketCount(m_table.filledFrom, atMost);
        if (changed <= atMost && refreshTable()) {
            m_hasTable = true;
            return;
        }
    }
    fillTable();
}

bool RecordIndex::refreshTable()
{
    const Graph::NodeBin& bin = m_source.graph().nodeBin();
    // Child lists filed again that outgrow their room go to the end; the list is filled anew before
    // it holds more of them than live ones.
    if (m_table.childSlots.size() > size_t(2 * mapSize() + 4096))
        return false;
    const size_t slotCount = std::max(m_table.flags.size(), m_taken.size());
    if (slotCount > m_table.flags.size())
        m_table.resizeSlots(slotCount);
    // Until it holds this store's records, the table belongs to no store.
    m_table.isFilled = false;
    // The kept table covers every key of its store from the same lowest one, so a key left out is
    // filed as it was, and every other one is in a bucket the two stores do not share.
    for (const NodeID key : bin.keysOfUnsharedBuckets(m_table.filledFrom)) {
        if (key < m_low || offset(key) >= slotCount)
            continue;
        const auto found = bin.constFind(key);
        if (found == bin.cend())
            unfile(offset(key));
        else if (!file(offset(key), *found))
            return false;
    }
    keepFilledFrom();
    return true;
}

void RecordIndex::keepFilledFrom()
{
    // The copy keeps the records alive and shares their buckets, so writing to the store after
    // this walk copies a bucket before changing it, and the next walk files its records again.
    m_table.filledFrom = m_source.graph().nodeBin();
    m_table.isFilled = true;
    m_table.low = m_low;
}

bool RecordIndex::search(NodeID uid, RecordFields& fields)
{
    const Node* record = nullptr;
    if (const QHash<NodeID, Node>* replacements = m_source.replacements()) {
        const auto replaced = replacements->constFind(uid);
        if (replaced != replacements->cend())
            record = &replaced.value();
    }
    if (!record)
        record = stored(uid);
    if (!record)
        return false;
    fields = RecordFields::of(*record);
    return true;
}

const Node* RecordIndex::stored(NodeID uid)
{
    // Children mostly have ids just after their elder siblings': the store is stepped along from
    // the record found last when the id is a few places on, and searched otherwise.
    constexpr quint64 nearby = 8;
    const Graph::NodeBin& bin = m_source.graph().nodeBin();
    if (m_hasLastFound && m_lastFound.key() < uid && quint64(uid) - quint64(m_lastFound.key()) <= nearby) {
        auto at = m_lastFound;
        while (at != bin.cend() && at.key() < uid)
            ++at;
        if (at == bin.cend() || at.key() != uid)
            return nullptr;
        m_lastFound = at;
        return &*at;
    }
    const auto found = bin.constFind(uid);
    if (found == bin.cend())
        return nullptr;
    m_lastFound = found;
    m_hasLastFound = true;
    return &*found;
}

void RecordIndex::release(NodeID uid)
{
    if (inRange(uid))
        m_taken[offset(uid)] = 0;
    else
        m_others.remove(uid);
}

bool RecordIndex::takeOther(NodeID uid)
{
    const qsizetype before = m_others.size();
    m_others.insert(uid);
    return m_others.size() != before;
}

void RecordIndex::fillTable()
{
    const size_t slotCount = m_taken.size();
    // The kept table's memory is taken over, so only what changes size is fresh.
    m_table.isFilled = false;
    m_table.filledFrom = Graph::NodeBin();
    m_table.resizeSlots(slotCount);
    std::fill(m_table.flags.begin(), m_table.flags.end(), std::uint8_t(0));
    m_table.childSlots.clear();
    m_table.childSlots.reserve(size_t(mapSize()) + 1024);
    m_table.misfiled = 0;
    // A record, then its child list and style, are each a wait on memory, and the walk later jumps
    // between child lists all over the heap. The records pass through a short queue: their lines are
    // asked for as they enter, what those lines point to half way along, and they are read as they
    // leave, so the waits of many records overlap; the child lists are copied side by side.
    struct Entry
    {
        NodeID key = 0;
        const Node* record = nullptr;
    };
    constexpr int depth = 16;
    Entry queue[depth];
    int next = 0;
    int queued = 0;
    bool fits = true;
    // Filed by the store's key, which is where a search finds the record too.
    m_source.graph().nodeBin().forEachUnordered([&](NodeID key, const Node& record) {
        if (!inRange(key))
            return;
        prefetchRecord(&record);
        if (queued == depth)
            fits = file(offset(queue[next].key), *queue[next].record) && fits;
        else
            ++queued;
        queue[next] = { key, &record };
        prefetchDependents(queue[(next + depth / 2) % depth].record);
        next = (next + 1) % depth;
    });
    for (int i = 0; i < queued; ++i) {
        const Entry& entry = queue[(next + depth - queued + i) % depth];
        fits = file(offset(entry.key), *entry.record) && fits;
    }
    if (const QHash<NodeID, Node>* replacements = m_source.replacements()) {
        for (auto it = replacements->cbegin(); it != replacements->cend(); ++it) {
            if (inRange(it.key()))
                fits = file(offset(it.key()), it.value()) && fits;
        }
    }
    m_hasTable = fits;
    if (!fits)
        m_table = RecordTable();
    else if (m_keepsTable)
        keepFilledFrom();
}

bool RecordIndex::file(size_t slot, const Node& record)
{
    std::uint8_t& flags = m_table.flags[slot];
    NodeID& uid = m_table.uids[slot];
    ChildRange& range = m_table.childRanges[slot];
    const qsizetype count = record.childrenUIDs.size();
    // A list filed before is overwritten where it fits.
    const bool reused = (flags & RecordTable::filledEntry) && quint64(count) <= range.count;
    const size_t first = reused ? range.first : m_table.childSlots.size();
    // The table counts children in 32 bits; no map that fits in memory comes near that.
    if (!reused && quint64(first) + quint64(count) > std::numeric_limits<quint32>::max())
        return false;
    const auto slotOfID = [this](NodeID uid) {
        return uid >= m_low && quint64(uid) - quint64(m_low) < quint64(noSlot) ? quint32(offset(uid)) : noSlot;
    };
    if (reused)
        std::transform(record.childrenUIDs.cbegin(), record.childrenUIDs.cend(),
            m_table.childSlots.begin() + qsizetype(first), slotOfID);
    else
        std::transform(record.childrenUIDs.cbegin(), record.childrenUIDs.cend(),
            std::back_inserter(m_table.childSlots), slotOfID);
    if ((flags & RecordTable::filledEntry) && uid != m_low + NodeID(slot))
        --m_table.misfiled;
    m_table.records[slot] = &record;
    uid = record.uid;
    m_table.parentSlots[slot] = record.parentUID ? slotOfID(*record.parentUID) : noSlot;
    m_table.centers[slot] = record.center;
    m_table.widths[slot] = record.size.width();
    m_table.heights[slot] = record.size.height();
    range = { quint32(first), quint32(count) };
    if (record.uid != m_low + NodeID(slot))
        ++m_table.misfiled;
    std::uint8_t filed = RecordTable::filledEntry;
    if (record.parentUID)
        filed |= RecordTable::hasParentEntry;
    if (isDrawnAsUnderline(record))
        filed |= RecordTable::underlinedEntry;
    if (record.createdTimestamp < 0.0)
        filed |= RecordTable::unstampedEntry;
    flags = filed;
    return true;
}

void RecordIndex::unfile(size_t slot)
{
    std::uint8_t& flags = m_table.flags[slot];
    if ((flags & RecordTable::filledEntry) && m_table.uids[slot] != m_low + NodeID(slot))
        --m_table.misfiled;
    flags = 0;
}

void RecordIndex::prefetchRecord(const Node* record)
{
#if defined(__GNUC__)
    // The lines of the fields RecordFields::of reads, which lie together at the record's start.
    __builtin_prefetch(record);
    __builtin_prefetch(&record->size);
    __builtin_prefetch(&record->style.borderWidth);
#else
    Q_UNUSED(record);
#endif
}

void RecordIndex::prefetchDependents(const Node* record)
{
#if defined(__GNUC__)
    if (!record)
        return;
    if (!record->childrenUIDs.isEmpty())
        __builtin_prefetch(record->childrenUIDs.constData());
#else
    Q_UNUSED(record);
#endif
}

void FlatTree::reserve(qsizetype count)
{
    if (size_t(count) > m_links.size())
        growRoom(size_t(count));
    // Only walks without the table fill this far, but growing it would copy every entry made.
    reserveLarge(m_own, count);
}

void FlatTree::growRoom(size_t room)
{
    // Entries past the tree's are left unwritten, so only what the tree fills is ever written, and
    // only the tree's are carried over.
    const auto grown = [this, room](auto& list) {
        std::remove_reference_t<decltype(list)> larger;
        reserveLarge(larger, qsizetype(room));
        larger.resize(room);
        std::copy_n(list.cbegin(), m_size, larger.begin());
        list = std::move(larger);
    };
    grown(m_links);
    grown(m_flags);
}

void FlatTree::pushOwn(const RecordFields& fields, int parent)
{
    std::uint8_t flags = 0;
    if (fields.hasParentUID)
        flags |= hasParentFlag;
    if (fields.childCount > 0)
        flags |= listsChildrenFlag;
    if (fields.underlined)
        flags |= underlinedFlag;
    if (fields.unstamped)
        flags |= unstampedFlag;
    if (fields.hasParentUID && parent >= 0 && uid(parent) == fields.parentUID)
        flags |= parentIsTreeParentFlag;
    OwnEntry entry;
    entry.center = fields.center;
    entry.size = fields.size;
    entry.record = fields.record;
    entry.uid = fields.uid;
    entry.children = fields.children;
    entry.childCount = fields.childCount;
    const quint32 ref = quint32(m_own.size()) | ownRef;
    m_own.push_back(entry);
    pushLinks(ref, parent, flags);
}

void FlatTree::pushSlot(quint32 slot, int parent, const RecordIndex& index)
{
    const std::uint8_t table = index.slotFlags(slot);
    std::uint8_t flags = table & tableFlags;
    if (index.children(slot).count > 0)
        flags |= listsChildrenFlag;
    if ((table & RecordTable::hasParentEntry) && parent >= 0 && namesAsParent(slot, parent, index))
        flags |= parentIsTreeParentFlag;
    pushLinks(slot, parent, flags);
}

void FlatTree::linkApart(int child, int parent)
{
    // Sized for the nodes the tree has room for; a tree that grows past that grows them too.
    const size_t room = m_links.size();
    if (m_nextLinked.size() < room) {
        m_nextLinked.resize(room);
        m_lastLinked.resize(room);
    }
    int& count = m_links[size_t(parent)].childCount;
    const int first = m_links[size_t(parent)].firstChild;
    std::uint8_t& flags = m_flags[size_t(parent)];
    if (!(flags & childrenLinkedFlag)) {
        // The children so far followed one another: they are linked as they stand.
        for (int sibling = first; sibling < first + count - 1; ++sibling)
            m_nextLinked[size_t(sibling)] = sibling + 1;
        m_lastLinked[size_t(parent)] = first + count - 1;
        flags |= childrenLinkedFlag;
    }
    int& last = m_lastLinked[size_t(parent)];
    m_nextLinked[size_t(last)] = child;
    last = child;
    ++count;
}

int FlatTree::add(const RecordFields& fields, int parent)
{
    const int index = size();
    pushOwn(fields, parent);
    if (parent >= 0)
        link(index, parent);
    return index;
}

void FlatTree::readTableOf(const RecordIndex& index)
{
    // Filling the table during a walk may have moved its lists, so they are taken once it is over.
    m_tableCenters = index.slotCenters();
    m_tableWidths = index.slotWidths();
    m_tableHeights = index.slotHeights();
    m_tableRecords = index.slotRecords();
}

void FlatTree::appendSubtree(const Node* top, int parent, RecordIndex& index)
{
    // Growing by doubling would copy the lists and fault in fresh memory at every step; room for
    // the whole map costs only what is written.
    if (m_links.size() < size_t(index.mapSize()))
        reserve(index.mapSize());
    // The walk reads the ids of slots it has taken.
    m_low = index.low();
    if (!appendBreadthFirst(top, parent, index))
        appendDepthFirst(top, parent, index);
    readTableOf(index);
}

bool FlatTree::appendBreadthFirst(const Node* top, int parent, RecordIndex& index)
{
    // Ids are mostly handed out level by level, so a walk by levels reads the index nearly in memory
    // order, and each node's children come out side by side. For a sound tree it reaches the nodes
    // the depth-first walk does, under the same parents, and the layout of each is the same; a node
    // met twice, or one whose parentUID names another node, makes the results depend on the order,
    // and then nothing is kept and the tree is walked depth first, as it always was. The tree's own
    // lists are the walk's queue: the nodes found by searching the store until the index has its
    // table, then the table's slots.
    const int base = size();
    const size_t ownBase = m_own.size();
    if (parent < 0 && base != 0)
        return false;
    const RecordFields topFields = RecordFields::of(*top);
    if (!index.take(topFields.uid))
        return false;
    pushOwn(topFields, parent);
    bool sound = parent < 0 || !topFields.hasParentUID || topFields.parentUID == uid(parent);
    RecordFields child;
    for (int at = base; sound && at < size(); ++at) {
        const quint32 ref = m_links[size_t(at)].ref;
        const NodeID uid = this->uid(at);
        // A node reached by slot lists its children by slot; one copied lists their ids.
        const NodeID* children = nullptr;
        const quint32* childSlots = nullptr;
        qsizetype count = 0;
        if (isOwn(ref)) {
            const OwnEntry& entry = m_own[size_t(ref & ~ownRef)];
            children = entry.children;
            count = entry.childCount;
        } else {
            const RecordIndex::ChildRange range = index.children(ref);
            childSlots = index.childSlots() + range.first;
            count = qsizetype(range.count);
            // What a node's table entry says of its children and parent is taken here, where the
            // entry is read anyway, rather than when its parent found it.
            std::uint8_t& flags = m_flags[size_t(at)];
            if (count > 0)
                flags |= listsChildrenFlag;
            if (flags & hasParentFlag) {
                if (!namesAsParent(ref, m_links[size_t(at)].parent, index)) {
                    sound = false;
                    break;
                }
                flags |= parentIsTreeParentFlag;
            }
        }
        if (index.walksSlots()) {
            // The lists are written through pointers held here, which no write to them can move.
            int end = m_size;
            size_t room = m_links.size();
            Links* links = m_links.data();
            std::uint8_t* flags = m_flags.data();
            for (qsizetype i = 0; i < count; ++i) {
                quint32 slot = 0;
                if (childSlots) {
                    slot = childSlots[i];
                    if (!index.filledSlot(slot))
                        continue;
                } else if (!index.slotFor(children[i], slot)) {
                    continue;
                }
                if (!index.takeSlot(slot)) {
                    sound = false;
                    break;
                }
                if (size_t(end) == room) {
                    m_size = end;
                    growRoom(room * 2);
                    room = m_links.size();
                    links = m_links.data();
                    flags = m_flags.data();
                }
                // Its parent is checked once it is reached in turn.
                links[end] = { slot, at, -1, 0 };
                flags[end] = index.slotFlags(slot) & tableFlags;
                Links& parentLinks = links[at];
                if (parentLinks.childCount == 0) {
                    parentLinks.firstChild = end;
                    parentLinks.childCount = 1;
                    flags[end] |= firstChildFlag;
                } else if (end == parentLinks.firstChild + parentLinks.childCount
                    && !(flags[at] & childrenLinkedFlag)) {
                    ++parentLinks.childCount;
                } else {
                    linkApart(end, at);
                }
                ++end;
            }
            m_size = end;
            continue;
        }
        for (qsizetype i = 0; i < count; ++i) {
            if (!index.find(children[i], child))
                continue;
            if (!index.take(child.uid)) {
                sound = false;
                break;
            }
            pushOwn(child, at);
            link(size() - 1, at);
            if (child.hasParentUID && child.parentUID != uid) {
                sound = false;
                break;
            }
        }
    }
    if (!sound) {
        for (int i = base; i < size(); ++i) {
            const quint32 ref = m_links[size_t(i)].ref;
            if (isOwn(ref))
                index.release(m_own[size_t(ref & ~ownRef)].uid);
            else
                index.releaseSlot(ref);
        }
        m_size = base;
        m_own.resize(ownBase);
        return false;
    }
    if (parent >= 0)
        link(base, parent);
    return true;
}

void FlatTree::appendDepthFirst(const Node* top, int parent, RecordIndex& index)
{
    WorkList<std::pair<RecordFields, int>> pending { { RecordFields::of(*top), parent } };
    RecordFields child;
    while (!pending.empty()) {
        if (index.walksSlots()) {
            appendBySlots(pending, index);
            return;
        }
        const auto [fields, under] = pending.back();
        pending.pop_back();
        if (!index.take(fields.uid))
            continue;
        const int added = add(fields, under);
        for (qsizetype i = fields.childCount - 1; i >= 0; --i) {
            if (index.find(fields.children[i], child))
                pending.emplace_back(child, added);
        }
    }
}

void FlatTree::appendBySlots(const WorkList<std::pair<RecordFields, int>>& pending, RecordIndex& index)
{
    // The same walk as appendDepthFirst's, on slots.
    WorkList<std::pair<quint32, int>> waiting;
    waiting.reserve(pending.size());
    for (const auto& [fields, under] : pending)
        waiting.emplace_back(index.slotOf(fields.uid), under);
    const quint32* childSlots = index.childSlots();
    while (!waiting.empty()) {
        const auto [slot, under] = waiting.back();
        waiting.pop_back();
        if (!index.takeSlot(slot))
            continue;
        const int added = size();
        pushSlot(slot, under, index);
        if (under >= 0)
            link(added, under);
        const RecordIndex::ChildRange children = index.children(slot);
        for (quint32 i = children.count; i-- > 0;) {
            const quint32 childSlot = childSlots[children.first + i];
            if (index.filledSlot(childSlot))
                waiting.emplace_back(childSlot, added);
        }
    }
}

int FlatTree::searchByUID(NodeID uid) const
{
    if (m_indexByUID.isEmpty()) {
        m_indexByUID.reserve(size());
        for (int i = 0; i < size(); ++i)
            m_indexByUID.insert(this->uid(i), i);
    }
    return m_indexByUID.value(uid, -1);
}

}
