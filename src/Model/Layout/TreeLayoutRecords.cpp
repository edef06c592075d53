#include "Model/Layout/TreeLayoutRecords.h"

#include <algorithm>
#include <cstdint>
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

RecordFields RecordFields::of(const Node& record)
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
    return fields;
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
    // The table is worth its pass over the store only when it holds every record.
    if (span < count * 4 + 4096)
        m_lookupsBeforeTable = std::max<qsizetype>(1024, bin.size() / 8);
}

bool RecordIndex::find(NodeID uid, RecordFields& fields)
{
    if (inRange(uid)) {
        if (m_table.empty() && m_lookupsBeforeTable > 0 && --m_lookupsBeforeTable == 0)
            fillTable();
        if (!m_table.empty()) {
            fields = m_table[offset(uid)];
            return fields.record != nullptr;
        }
    }
    const Node* record = m_source.find(uid);
    if (!record)
        return false;
    fields = RecordFields::of(*record);
    return true;
}

bool RecordIndex::take(NodeID uid)
{
    if (inRange(uid)) {
        char& taken = m_taken[offset(uid)];
        if (taken)
            return false;
        taken = 1;
        return true;
    }
    const qsizetype before = m_others.size();
    m_others.insert(uid);
    return m_others.size() != before;
}

void RecordIndex::fillTable()
{
    reserveLarge(m_table, qsizetype(m_taken.size()));
    m_table.assign(m_taken.size(), RecordFields());
    for (const Node& record : m_source.graph().nodeBin()) {
#if defined(__GNUC__)
        // The walk reads every child list next; asking now lets those reads overlap.
        __builtin_prefetch(record.childrenUIDs.constData());
#endif
        if (inRange(record.uid))
            m_table[offset(record.uid)] = RecordFields::of(record);
    }
    if (const QHash<NodeID, Node>* replacements = m_source.replacements()) {
        for (auto it = replacements->cbegin(); it != replacements->cend(); ++it) {
            if (inRange(it.key()))
                m_table[offset(it.key())] = RecordFields::of(it.value());
        }
    }
}

int FlatTree::add(const RecordFields& fields, int parent)
{
    const int index = size();
    Item item;
    item.fields = fields;
    item.parent = parent;
    m_items.push_back(item);
    if (parent >= 0) {
        Item& owner = m_items[size_t(parent)];
        if (owner.lastChild < 0)
            owner.firstChild = index;
        else
            m_items[size_t(owner.lastChild)].nextSibling = index;
        owner.lastChild = index;
    }
    return index;
}

void FlatTree::appendSubtree(const Node* top, int parent, RecordIndex& index)
{
    // Growing by doubling would copy the list and fault in fresh memory at every step; room for
    // the whole map costs only what is written.
    if (m_items.capacity() < size_t(index.mapSize()))
        reserveLarge(m_items, index.mapSize());
    std::vector<std::pair<RecordFields, int>> pending { { RecordFields::of(*top), parent } };
    RecordFields child;
    while (!pending.empty()) {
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

int FlatTree::searchByUID(NodeID uid) const
{
    if (m_indexByUID.isEmpty()) {
        m_indexByUID.reserve(size());
        for (int i = 0; i < size(); ++i)
            m_indexByUID.insert(this->uid(i), i);
    }
    return m_indexByUID.value(uid, -1);
}

void FlatTree::prefetchAhead(int index) const
{
#if defined(__GNUC__)
    constexpr int distance = 8;
    if (index + distance >= size())
        return;
    const char* bytes = reinterpret_cast<const char*>(&record(index + distance));
    for (size_t offset = 0; offset < sizeof(Node); offset += 64)
        __builtin_prefetch(bytes + offset);
#else
    Q_UNUSED(index);
#endif
}

}
