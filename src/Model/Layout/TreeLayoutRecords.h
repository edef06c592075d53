#pragma once

#include "Model/Layout/TreeLayoutEngine.h"

#include <QHash>
#include <QSet>
#include <cstddef>
#include <vector>

// How the layout walks read a large map without waiting on memory: the fields they need copied out
// of the records once, a table of those filled in store order once a walk is large, taken ids in a
// flat array, and advice to the system about the large lists they fill. None of it changes a result.
namespace kiteline::treelayout {

// Asks for large pages over the list's fresh memory; see TreeLayoutRecords.cpp.
void adviseLargePages(const void* data, size_t bytes);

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
    qsizetype childCount = 0;
    NodeID uid = 0;
    NodeID parentUID = 0;
    QPointF center;
    QSizeF size;
    bool hasParentUID = false;
    bool underlined = false;

    static RecordFields of(const Node& record);
};

// Where the walks find records, and which ids they have taken. Ids are handed out from a counter,
// so they lie close together: both live in flat arrays indexed from the lowest id, a few slots per
// node, with the source and a set for ids beyond them. Each lookup in the store is a search, and each record read on the
// way down a tree waits for the one above it; once a walk has made a good share of the map's
// worth of lookups, one pass over the store in id order takes the fields of every record into a
// table, so a walk over the whole map reads the store once, in order, while a walk over a small
// subtree never pays for the map.
class RecordIndex
{
public:
    explicit RecordIndex(const RecordSource& source);

    qsizetype mapSize() const { return m_source.graph().nodeBin().size(); }

    // False when no record goes by that id.
    bool find(NodeID uid, RecordFields& fields);
    // False when the id was taken before.
    bool take(NodeID uid);

private:
    // Unsigned, as the distance between two ids can exceed the largest id.
    size_t offset(NodeID uid) const { return size_t(quint64(uid) - quint64(m_low)); }
    bool inRange(NodeID uid) const { return uid >= m_low && offset(uid) < m_taken.size(); }
    void fillTable();

    const RecordSource& m_source;
    NodeID m_low = 0;
    std::vector<char> m_taken;
    QSet<NodeID> m_others;
    std::vector<RecordFields> m_table;
    qsizetype m_lookupsBeforeTable = 0;
};

// One tree in depth-first order, each parent before its children, each id once, the start at
// index 0. Built without recursion and stopping at ids already taken, so deep trees and damaged
// links (cycles, a node listed by two parents) are walked safely; for a sound tree it holds exactly
// the nodes of the subtree. The fields the passes read are copied out of the records once.
class FlatTree
{
public:
    int size() const { return int(m_items.size()); }
    const Node& record(int index) const { return *item(index).fields.record; }
    NodeID uid(int index) const { return item(index).fields.uid; }
    QPointF center(int index) const { return item(index).fields.center; }
    QSizeF nodeSize(int index) const { return item(index).fields.size; }
    bool hasParentUID(int index) const { return item(index).fields.hasParentUID; }
    bool listsChildren(int index) const { return item(index).fields.childCount > 0; }
    bool underlined(int index) const { return item(index).fields.underlined; }
    int treeParent(int index) const { return item(index).parent; }
    int firstChild(int index) const { return item(index).firstChild; }
    int nextSibling(int index) const { return item(index).nextSibling; }

    int add(const Node* record, int parent) { return add(RecordFields::of(*record), parent); }
    int add(const RecordFields& fields, int parent);

    // Appends `top` and its descendants (through childrenUIDs) below `parent`.
    void appendSubtree(const Node* top, int parent, RecordIndex& index);

    // The index of the record named by the node's parentUID, or -1 when this tree holds none.
    int parentByUID(int index) const
    {
        const Item& node = item(index);
        if (!node.fields.hasParentUID)
            return -1;
        if (node.parent >= 0 && item(node.parent).fields.uid == node.fields.parentUID)
            return node.parent;
        return searchByUID(node.fields.parentUID);
    }

    // Whole records are copied out in tree order, which jumps about the store: asks for the record a
    // few places ahead so that its lines are on their way while this one is copied.
    void prefetchAhead(int index) const;

private:
    struct Item
    {
        RecordFields fields;
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int nextSibling = -1;
    };

    const Item& item(int index) const { return m_items[size_t(index)]; }
    int searchByUID(NodeID uid) const;

    std::vector<Item> m_items;
    mutable QHash<NodeID, int> m_indexByUID;
};

}
