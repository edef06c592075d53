#pragma once

#include "Model/Layout/LayoutWorkMemory.h"
#include "Model/Layout/TreeLayoutEngine.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

// How the layout walks read a large map without waiting on memory: the fields they need copied out
// of the records once, a table of those filled in store order once a walk is large, taken ids in a
// flat array, the walked tree kept field by field so each pass reads only what it needs, and advice
// to the system about the large lists they fill. None of it changes a result.
namespace kiteline::treelayout {

// Asks for large pages over the list's fresh memory; see TreeLayoutRecords.cpp.
void adviseLargePages(const void* data, size_t bytes);

// This thread's table kept between layouts lets go of the store it was filled from; the next
// layout fills it anew. For a caller about to write every record of that store: the store's
// buckets are then no longer shared, and writing changes them in place instead of copying each.
void releaseKeptStore();

template <typename List>
void reserveLarge(List& list, qsizetype count)
{
    list.reserve(count);
    adviseLargePages(list.data(), size_t(count) * sizeof(typename List::value_type));
}

// What the passes read of one record, taken out of it in one go. The children stay in the
// record's own list, which lives as long as the graph or replacements the walk reads.
struct RecordFields
{
    const Node* record = nullptr;
    const NodeID* children = nullptr;
    NodeID uid = 0;
    NodeID parentUID = 0;
    QPointF center;
    QSizeF size;
    qsizetype childCount = 0;
    bool hasParentUID = false;
    bool underlined = false;
    // No creation time yet: a layout gives it one.
    bool unstamped = false;

    static RecordFields of(const Node& record)
    {
        RecordFields fields;
        fields.record = &record;
        fields.children = record.childrenUIDs.constData();
        fields.childCount = record.childrenUIDs.size();
        fields.uid = record.uid;
        fields.parentUID = record.parentUID.value_or(0);
        fields.center = record.center;
        fields.size = record.size;
        fields.hasParentUID = record.parentUID.has_value();
        fields.underlined = isDrawnAsUnderline(record);
        fields.unstamped = record.createdTimestamp < 0.0;
        return fields;
    }
};

// A point and a size as the working lists hold them: left unwritten when made (QPointF and QSizeF
// write zeros), so a list made at its full size and filled by hand writes its memory once.
struct WorkPoint
{
    WorkPoint() { }
    WorkPoint(QPointF point)
        : x(point.x())
        , y(point.y())
    {
    }
    operator QPointF() const { return QPointF(x, y); }

    double x;
    double y;
};

struct ChildRange
{
    quint32 first;
    quint32 count;
};

// The fields of every record of a store, by slot from the lowest id, and the store they were
// taken from, which keeps those records alive. Kept from one layout to the next: a store that
// shares most of its buckets with the one the table was filled from needs only the records of the
// other buckets filed again.
struct RecordTable
{
    enum EntryFlag : std::uint8_t {
        filledEntry = 1,
        hasParentEntry = 2,
        underlinedEntry = 4,
        unstampedEntry = 8,
    };

    Graph::NodeBin filledFrom;
    bool isFilled = false;
    NodeID low = 0;
    // One record's fields by slot, each kind in a list of its own, so that a pass reads only what
    // it needs; unwritten until filed. Most passes read only the sizes, and most of them only one
    // side of them.
    WorkList<WorkPoint> centers;
    WorkList<double> widths;
    WorkList<double> heights;
    WorkList<const Node*> records;
    WorkList<NodeID> uids;
    // The parent's id as a slot, as for the children; a record names no parent there is noSlot.
    WorkList<quint32> parentSlots;
    WorkList<std::uint8_t> flags;
    WorkList<ChildRange> childRanges;
    // The children of every record as slots (noSlot for an id below the lowest or too far above
    // it to count), half the size of their ids.
    WorkList<quint32> childSlots;
    // Entries whose record goes by another id than its slot's.
    qsizetype misfiled = 0;

    // Every list of fields by slot sized for `count` slots; slots added carry no flags.
    void resizeSlots(size_t count)
    {
        centers.resize(count);
        widths.resize(count);
        heights.resize(count);
        records.resize(count);
        uids.resize(count);
        parentSlots.resize(count);
        flags.resize(count, 0);
        childRanges.resize(count);
    }
};

// Where the walks find records, and which ids they have taken. Ids are handed out from a counter,
// so they lie close together: both live in flat arrays indexed from the lowest id, a few slots per
// node, with the source and a set for ids beyond them. Each lookup in the store is a search, and
// each record read on the way down a tree waits for the one above it; once a walk has made a good
// share of the map's worth of lookups, one pass over the store in id order takes the fields of every
// record into a table, so a walk over the whole map reads the store once, in order, while a walk
// over a small subtree never pays for the map. The table outlives the walk: the next layout of this
// thread takes it over and files again only the records in buckets its store does not share with
// the one the table was filled from.
class RecordIndex
{
public:
    explicit RecordIndex(const RecordSource& source);
    ~RecordIndex();
    RecordIndex(const RecordIndex&) = delete;
    RecordIndex& operator=(const RecordIndex&) = delete;

    qsizetype mapSize() const { return m_source.graph().nodeBin().size(); }

    // False when no record goes by that id.
    bool find(NodeID uid, RecordFields& fields)
    {
        if (inRange(uid)) {
            if (!m_hasTable && m_lookupsBeforeTable > 0 && --m_lookupsBeforeTable == 0)
                prepareTable();
            if (m_hasTable)
                return fromTable(offset(uid), fields);
        }
        return search(uid, fields);
    }

    // Gives back an id this walk took.
    void release(NodeID uid);
    // False when the id was taken before.
    bool take(NodeID uid)
    {
        if (inRange(uid)) {
            char& taken = m_taken[offset(uid)];
            if (taken)
                return false;
            taken = 1;
            return true;
        }
        return takeOther(uid);
    }

    // Once the table is filled (and every record is filed under its own uid), a walk can run on
    // its slots: the children and taken marks of every node lie in short lists of their own, so the
    // walk reads little memory, and the fields of the nodes it reached are copied afterwards, in the
    // walk's order, each asked for a few places ahead.
    bool walksSlots() const { return m_hasTable && m_table.misfiled == 0; }
    quint32 slotOf(NodeID uid) const { return quint32(offset(uid)); }
    // False when the slot's id was taken before.
    bool takeSlot(quint32 slot)
    {
        char& taken = m_taken[slot];
        if (taken)
            return false;
        taken = 1;
        return true;
    }
    void releaseSlot(quint32 slot) { m_taken[slot] = 0; }
    NodeID uidOfSlot(quint32 slot) const { return m_low + NodeID(slot); }
    // The slot of a child, or false when no record goes by its id.
    bool slotFor(NodeID uid, quint32& slot) const
    {
        if (!inRange(uid))
            return false;
        slot = quint32(offset(uid));
        return (m_table.flags[slot] & RecordTable::filledEntry) != 0;
    }
    // The same for a child as the table lists it.
    bool filledSlot(quint32 slot) const
    {
        return slot < m_taken.size() && (m_table.flags[slot] & RecordTable::filledEntry) != 0;
    }
    static constexpr quint32 noSlot = 0xffffffffu;
    using ChildRange = treelayout::ChildRange;
    ChildRange children(quint32 slot) const { return m_table.childRanges[slot]; }
    const quint32* childSlots() const { return m_table.childSlots.data(); }
    // The table's flags of a slot, RecordTable::EntryFlag.
    std::uint8_t slotFlags(quint32 slot) const { return m_table.flags[slot]; }
    quint32 parentSlotOf(quint32 slot) const { return m_table.parentSlots[slot]; }
    // An id no slot reaches is read from the record.
    NodeID parentUIDOfSlot(quint32 slot) const
    {
        const quint32 parent = m_table.parentSlots[slot];
        return parent != noSlot ? m_low + NodeID(parent) : m_table.records[slot]->parentUID.value_or(0);
    }
    NodeID low() const { return m_low; }
    const WorkPoint* slotCenters() const { return m_table.centers.data(); }
    const double* slotWidths() const { return m_table.widths.data(); }
    const double* slotHeights() const { return m_table.heights.data(); }
    const Node* const* slotRecords() const { return m_table.records.data(); }

private:
    // Unsigned, as the distance between two ids can exceed the largest id.
    size_t offset(NodeID uid) const { return size_t(quint64(uid) - quint64(m_low)); }
    bool inRange(NodeID uid) const { return uid >= m_low && offset(uid) < m_taken.size(); }
    bool fromTable(size_t slot, RecordFields& fields) const
    {
        const std::uint8_t flags = m_table.flags[slot];
        if (!(flags & RecordTable::filledEntry))
            return false;
        const Node* record = m_table.records[slot];
        // The table lists children by slot; a walk that reads a record's fields from the table
        // without walking its slots reads the ids from the record, as it stays unchanged.
        fields.record = record;
        fields.children = record->childrenUIDs.constData();
        fields.childCount = record->childrenUIDs.size();
        fields.uid = m_table.uids[slot];
        fields.parentUID = parentUIDOfSlot(quint32(slot));
        fields.center = m_table.centers[slot];
        fields.size = QSizeF(m_table.widths[slot], m_table.heights[slot]);
        fields.hasParentUID = (flags & RecordTable::hasParentEntry) != 0;
        fields.underlined = (flags & RecordTable::underlinedEntry) != 0;
        fields.unstamped = (flags & RecordTable::unstampedEntry) != 0;
        return true;
    }
    bool search(NodeID uid, RecordFields& fields);
    const Node* stored(NodeID uid);
    bool takeOther(NodeID uid);
    // Makes the table hold every record of the source: filed again where the kept table's store
    // differs, when that is the smaller part, or filled anew.
    void prepareTable();
    void fillTable();
    // False when the kept table could not take the records of the buckets that changed.
    bool refreshTable();
    // Marks the table as that of the source's store.
    void keepFilledFrom();
    // False when the child lists are too long for the table, which then stays unused.
    bool file(size_t slot, const Node& record);
    void unfile(size_t slot);
    static void prefetchRecord(const Node* record);
    static void prefetchDependents(const Node* record);

    const RecordSource& m_source;
    NodeID m_low = 0;
    WorkList<char> m_taken;
    QSet<NodeID> m_others;
    bool m_hasTable = false;
    // The table is this thread's kept one: filled from the store alone, and handed back.
    bool m_keepsTable = false;
    RecordTable m_table;
    qsizetype m_lookupsBeforeTable = 0;
    Graph::NodeBin::const_iterator m_lastFound;
    bool m_hasLastFound = false;
};

// One tree in depth-first order, each parent before its children, each id once, the start at
// index 0. Built without recursion and stopping at ids already taken, so deep trees and damaged
// links (cycles, a node listed by two parents) are walked safely; for a sound tree it holds exactly
// the nodes of the subtree. A node reached through the index's table is kept as its slot there,
// whose fields the passes read in place; any other node's fields are copied out of its record once.
// The tree reads the table of the index it was walked with, which must outlive it.
class FlatTree
{
public:
    int size() const { return m_size; }
    const Node& record(int index) const { return *recordPointer(index); }
    const Node* recordPointer(int index) const
    {
        const quint32 ref = m_links[size_t(index)].ref;
        return isOwn(ref) ? m_own[size_t(ref & ~ownRef)].record : m_tableRecords[ref];
    }
    NodeID uid(int index) const
    {
        const quint32 ref = m_links[size_t(index)].ref;
        return isOwn(ref) ? m_own[size_t(ref & ~ownRef)].uid : m_low + NodeID(ref);
    }
    QPointF center(int index) const
    {
        const quint32 ref = m_links[size_t(index)].ref;
        return isOwn(ref) ? m_own[size_t(ref & ~ownRef)].center : QPointF(m_tableCenters[ref]);
    }
    QSizeF nodeSize(int index) const
    {
        const quint32 ref = m_links[size_t(index)].ref;
        return isOwn(ref) ? m_own[size_t(ref & ~ownRef)].size : QSizeF(m_tableWidths[ref], m_tableHeights[ref]);
    }
    double nodeWidth(int index) const
    {
        const quint32 ref = m_links[size_t(index)].ref;
        return isOwn(ref) ? m_own[size_t(ref & ~ownRef)].size.width() : m_tableWidths[ref];
    }
    double nodeHeight(int index) const
    {
        const quint32 ref = m_links[size_t(index)].ref;
        return isOwn(ref) ? m_own[size_t(ref & ~ownRef)].size.height() : m_tableHeights[ref];
    }
    bool hasParentUID(int index) const { return flag(index, hasParentFlag); }
    bool listsChildren(int index) const { return flag(index, listsChildrenFlag); }
    bool underlined(int index) const { return flag(index, underlinedFlag); }
    bool unstamped(int index) const { return flag(index, unstampedFlag); }
    int treeParent(int index) const { return m_links[size_t(index)].parent; }
    int childCount(int index) const { return m_links[size_t(index)].childCount; }
    // The first child of its parent comes before its siblings and all their descendants, so a walk
    // from the end of the tree has settled every one of them once it reaches it.
    bool isFirstChild(int index) const { return flag(index, firstChildFlag); }
    // Calls `visit` with the index of each child, in order. A walk by levels adds a node's children
    // side by side, so they mostly follow one another and are read without chasing links.
    template <typename Visit>
    void forEachChild(int index, Visit&& visit) const
    {
        const Links& links = m_links[size_t(index)];
        const int count = links.childCount;
        int child = links.firstChild;
        if (!flag(index, childrenLinkedFlag)) {
            for (const int end = child + count; child < end; ++child)
                visit(child);
            return;
        }
        for (int i = 0; i < count; ++i) {
            visit(child);
            if (i + 1 < count)
                child = m_nextLinked[size_t(child)];
        }
    }

    void reserve(qsizetype count);
    int add(const Node* record, int parent) { return add(RecordFields::of(*record), parent); }
    int add(const RecordFields& fields, int parent);

    // Appends `top` and its descendants (through childrenUIDs) below `parent`: level by level when
    // that gives the same layout, depth first otherwise.
    void appendSubtree(const Node* top, int parent, RecordIndex& index);

    // The index of the record named by the node's parentUID, or -1 when this tree holds none.
    int parentByUID(int index) const
    {
        if (flag(index, parentIsTreeParentFlag))
            return m_links[size_t(index)].parent;
        if (!hasParentUID(index))
            return -1;
        // Only a damaged tree comes here, so the record itself is read.
        return searchByUID(recordPointer(index)->parentUID.value_or(0));
    }

private:
    // The flags the table keeps have the same values here.
    enum Flag : std::uint8_t {
        hasParentFlag = RecordTable::hasParentEntry,
        underlinedFlag = RecordTable::underlinedEntry,
        unstampedFlag = RecordTable::unstampedEntry,
        listsChildrenFlag = 16,
        parentIsTreeParentFlag = 32,
        // The children do not follow one another: they are linked through m_nextLinked.
        childrenLinkedFlag = 64,
        firstChildFlag = 128,
    };
    static constexpr std::uint8_t tableFlags = hasParentFlag | underlinedFlag | unstampedFlag;
    // Marks a reference to a copied entry rather than a slot of the table. Slots and entries stay
    // far below it: the table covers at most four slots a node, and no map of 2^29 nodes fits in
    // memory.
    static constexpr quint32 ownRef = quint32(1) << 31;

    // A node's place in the tree, and where its fields are: each pass reads all of it, so it lies
    // together. Left unwritten when made.
    struct Links
    {
        // A slot of the table, or ownRef with the index of a copied entry.
        quint32 ref;
        int parent;
        int firstChild;
        int childCount;
    };

    // The fields of a node reached by a search, or handed in.
    struct OwnEntry
    {
        QPointF center;
        QSizeF size;
        const Node* record;
        NodeID uid;
        const NodeID* children;
        qsizetype childCount;
    };

    static bool isOwn(quint32 ref) { return (ref & ownRef) != 0; }
    bool flag(int index, Flag which) const { return (m_flags[size_t(index)] & which) != 0; }
    int searchByUID(NodeID uid) const;
    // Whether the record of a slot names the node at `parent` as its parent. Slots and their ids
    // differ alike, so a parent reached by slot is compared by slot.
    bool namesAsParent(quint32 slot, int parent, const RecordIndex& index) const
    {
        const quint32 parentRef = m_links[size_t(parent)].ref;
        if (!isOwn(parentRef))
            return index.parentSlotOf(slot) == parentRef;
        return index.parentUIDOfSlot(slot) == uid(parent);
    }
    // Appends a node without linking it to its parent's children.
    void pushOwn(const RecordFields& fields, int parent);
    void pushSlot(quint32 slot, int parent, const RecordIndex& index);
    // The node, with no children yet, and its flags.
    void pushLinks(quint32 ref, int parent, std::uint8_t flags)
    {
        if (size_t(m_size) == m_links.size())
            growRoom(std::max<size_t>(64, m_links.size() * 2));
        m_links[size_t(m_size)] = { ref, parent, -1, 0 };
        m_flags[size_t(m_size)] = flags;
        ++m_size;
    }
    // Room for `room` nodes in the lists of every node, which are kept at the size of the room and
    // written by index: most nodes are added in the walk's inner loop.
    void growRoom(size_t room);
    void link(int child, int parent)
    {
        Links& links = m_links[size_t(parent)];
        if (links.childCount == 0) {
            links.firstChild = child;
            m_flags[size_t(child)] |= firstChildFlag;
        } else if (child != links.firstChild + links.childCount || flag(parent, childrenLinkedFlag))
            return linkApart(child, parent);
        ++links.childCount;
    }
    void linkApart(int child, int parent);
    // Takes the index's table as the one its slots refer to.
    void readTableOf(const RecordIndex& index);
    // False, with nothing added or taken, when the walk by levels could give another layout.
    bool appendBreadthFirst(const Node* top, int parent, RecordIndex& index);
    void appendDepthFirst(const Node* top, int parent, RecordIndex& index);
    void appendBySlots(const WorkList<std::pair<RecordFields, int>>& pending, RecordIndex& index);

    // Both the size of the room; the first m_size entries are the tree's.
    WorkList<Links> m_links;
    WorkList<std::uint8_t> m_flags;
    int m_size = 0;
    WorkList<OwnEntry> m_own;
    // Only for children of nodes whose children do not follow one another, and sized for the whole
    // tree once one is met: the next sibling of each such child, and the last child of each such
    // parent. Left unwritten elsewhere.
    WorkList<int> m_nextLinked;
    WorkList<int> m_lastLinked;
    const WorkPoint* m_tableCenters = nullptr;
    const double* m_tableWidths = nullptr;
    const double* m_tableHeights = nullptr;
    const Node* const* m_tableRecords = nullptr;
    NodeID m_low = 0;
    mutable QHash<NodeID, int> m_indexByUID;
};

}
