/*
 * Keeps node records in ascending key order on three levels: a sorted list of pages, each with a
 * sorted list of slots, each with one bucket of records. Copies of a store share these lists and
 * buckets until one of them writes, so look-ups go through const access and turn to writable
 * access only once something will change. The comparing functions use the same sharing to pass
 * over whatever two stores still have in common. Removals drop buckets and pages that run empty,
 * because iteration expects a record in every bucket it enters, and each change keeps m_size equal
 * to the number of records.
 */
#include "Model/Graph/GraphNodeBin.h"

#include "Platform/Runtime/Prefetch.h"

#include <algorithm>
#include <map>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiteline {

namespace {

// The keys of two sorted key ranges, each once, appended in ascending order.
template <typename Keys>
void appendMergedKeys(QList<NodeID>& result, Keys a, Keys aEnd, Keys b, Keys bEnd)
{
    // The smaller front key goes first, and a key at both fronts is appended once while both sides
    // advance: 1, 3, 5 and 3, 4 give 1, 3, 4, 5. The end tests come before the comparisons, so a
    // finished range is not read.
    while (a != aEnd || b != bEnd) {
        if (b == bEnd || (a != aEnd && *a < *b)) {
            result.append(*a++);
        } else if (a == aEnd || *b < *a) {
            result.append(*b++);
        } else {
            result.append(*a++);
            ++b;
        }
    }
}

// Steps through the buckets of two stores in key order, passing over rows and buckets the two
// share: onOne gets a bucket only one store has (and whether it is the first store's), onBoth a
// bucket both have in different copies.
// done() is asked between pages.
template <typename Pages, typename OnOne, typename OnBoth, typename Done>
void walkUnsharedBuckets(const Pages& mine, const Pages& theirs, OnOne onOne, OnBoth onBoth, Done done)
{
    // Merges two rows by slot key. A row whose storage both stores share is left at once, without
    // a look at its buckets.
    auto walkRows = [&](const auto& a, const auto& b) {
        if (a.isSharedWith(b))
            return;
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < a.size() || j < b.size()) {
            if (j == b.size() || (i < a.size() && a.at(i).key < b.at(j).key)) {
                onOne(a.at(i++).bucket, true);
            } else if (i == a.size() || b.at(j).key < a.at(i).key) {
                onOne(b.at(j++).bucket, false);
            } else {
                const auto& x = a.at(i++).bucket;
                const auto& y = b.at(j++).bucket;
                // Compares storage, not contents: two buckets with equal records that were filled
                // separately still go to onBoth.
                if (!x.isSharedWith(y))
                    onBoth(x, y);
            }
        }
    };
    // Stands in for the row of a page that only one store has, so that each bucket of that page
    // reaches onOne with the right side named.
    const std::remove_cvref_t<decltype(mine.at(0).buckets)> none;
    qsizetype i = 0;
    qsizetype j = 0;
    while ((i < mine.size() || j < theirs.size()) && !done()) {
        if (j == theirs.size() || (i < mine.size() && mine.at(i).key < theirs.at(j).key))
            walkRows(mine.at(i++).buckets, none);
        else if (i == mine.size() || theirs.at(j).key < mine.at(i).key)
            walkRows(none, theirs.at(j++).buckets);
        else
            walkRows(mine.at(i++).buckets, theirs.at(j++).buckets);
    }
}

}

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
    Pages pages;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const qint64 page = pageKey(it.key());
        const qint64 slot = slotKey(it.key());
        // Ids of one page are neighbours in the sorted map, so comparing with the last page is
        // enough to tell whether a new one begins; the same holds for the slots below.
        if (pages.isEmpty() || pages.constLast().key != page)
            pages.append(Page { page, {} });
        QList<Slot>& row = pages.last().buckets;
        if (row.isEmpty() || row.constLast().key != slot)
            row.append(Slot { slot, {} });
        Bucket& bucket = row.last().bucket;
        bucket.insert(bucket.cend(), it.key(), it.value());
    }
    // The new pages are built aside and replace the old ones in one step; other stores that shared
    // the old pages keep them.
    m_pages = std::move(pages);
    m_size = map.size();
}

void GraphNodeBin::clear()
{
    m_pages.clear();
    m_size = 0;
}

GraphNodeBin::Place GraphNodeBin::place(NodeID key) const
{
    // When the page is missing, slot keeps its initial value, which insert then uses as the index
    // into a new, empty row.
    Place result;
    const qint64 wantedPage = pageKey(key);
    result.page = lowerIndex(m_pages, wantedPage);
    if (result.page == m_pages.size() || m_pages.at(result.page).key != wantedPage)
        return result;
    const QList<Slot>& row = m_pages.at(result.page).buckets;
    const qint64 wantedSlot = slotKey(key);
    result.slot = lowerIndex(row, wantedSlot);
    // Found means that the bucket exists, not that the key is in it: callers still have to search
    // the bucket. On a miss, page and slot are the positions where a new entry keeps the lists
    // sorted.
    result.found = result.slot < row.size() && row.at(result.slot).key == wantedSlot;
    return result;
}

bool GraphNodeBin::contains(NodeID key) const
{
    return constFind(key) != constEnd();
}

Node GraphNodeBin::value(NodeID key) const
{
    // The placeholder is made only on a miss: a node reads the clock when it is made.
    const auto it = constFind(key);
    return it == constEnd() ? Node() : *it;
}

Node GraphNodeBin::value(NodeID key, const Node& defaultValue) const
{
    const auto it = constFind(key);
    return it == constEnd() ? defaultValue : *it;
}

QList<NodeID> GraphNodeBin::keys() const
{
    // Pages, slots and the keys within a bucket all ascend, so joining the buckets' keys needs no
    // sort.
    QList<NodeID> result;
    result.reserve(m_size);
    for (const Page& page : m_pages) {
        for (const Slot& slot : page.buckets)
            result.append(slot.bucket.keys());
    }
    return result;
}

QList<Node> GraphNodeBin::values() const
{
    QList<Node> result;
    result.reserve(m_size);
    for (const Page& page : m_pages) {
        for (const Slot& slot : page.buckets) {
            for (const Node& node : slot.bucket)
                result.append(node);
        }
    }
    return result;
}

QList<NodeID> GraphNodeBin::keysOfUnsharedBuckets(const GraphNodeBin& other) const
{
    // Whole buckets are listed, so the result also holds keys whose records are equal in both
    // stores and keys that only one store has. Callers compare the records themselves, as
    // GraphBoundingBox::grow does.
    QList<NodeID> result;
    if (m_pages.isSharedWith(other.m_pages))
        return result;
    walkUnsharedBuckets(
        m_pages, other.m_pages, [&result](const Bucket& bucket, bool) { result.append(bucket.keys()); },
        [&result](const Bucket& a, const Bucket& b) {
            appendMergedKeys(result, a.keyBegin(), a.keyEnd(), b.keyBegin(), b.keyEnd());
        },
        [] { return false; });
    return result;
}

std::vector<GraphNodeBin::RecordPair> GraphNodeBin::unsharedRecordPairs(const GraphNodeBin& other) const
{
    // Works in three passes: list the buckets that differ, read their records into one array, then
    // merge the two sides of each bucket. The pairs point into both stores, so they hold only as
    // long as neither changes those records.
    std::vector<RecordPair> result;
    if (m_pages.isSharedWith(other.m_pages))
        return result;
    struct Buckets {
        const Bucket* mine = nullptr;
        const Bucket* theirs = nullptr;
    };
    std::vector<Buckets> buckets;
    walkUnsharedBuckets(
        m_pages, other.m_pages,
        [&buckets](const Bucket& bucket, bool mine) {
            buckets.push_back(mine ? Buckets { &bucket, nullptr } : Buckets { nullptr, &bucket });
        },
        [&buckets](const Bucket& mine, const Bucket& theirs) { buckets.push_back({ &mine, &theirs }); },
        [] { return false; });

    // Both sides' records first, then merged by key bucket by bucket.
    using Entry = std::pair<NodeID, const Node*>;
    std::size_t count = 0;
    for (const Buckets& pair : buckets)
        count += std::size_t((pair.mine ? pair.mine->size() : 0) + (pair.theirs ? pair.theirs->size() : 0));
    // Sized in full before the walk, since the jobs keep pointers into it that a growing array
    // would leave dangling.
    std::vector<Entry> records(count);
    // One job per bucket, with the place its next record goes to. Buckets of 3 and 2 records
    // followed by one of 4 start at entries 0, 3 and 5.
    std::vector<std::pair<const Bucket*, Entry*>> jobs;
    jobs.reserve(buckets.size() * 2);
    Entry* start = records.data();
    for (const Buckets& pair : buckets) {
        for (const Bucket* bucket : { pair.mine, pair.theirs }) {
            if (bucket) {
                jobs.emplace_back(bucket, start);
                start += bucket->size();
            }
        }
    }
    // Buckets are handed out in the order of the jobs, so the bucket number that comes back with a
    // record picks its job.
    std::size_t handed = 0;
    walkSideBySide([&]() { return handed < jobs.size() ? jobs[handed++].first : nullptr; },
        [&jobs](std::size_t bucket, NodeID key, const Node& record) { *jobs[bucket].second++ = Entry(key, &record); });

    // An upper bound: a key stored on both sides takes two entries but yields one pair.
    result.reserve(count);
    const Entry* at = records.data();
    for (const Buckets& pair : buckets) {
        // The runs are found again from the bucket sizes, mine before theirs, which has to match
        // the order in which the jobs were laid out.
        const Entry* a = at;
        const Entry* aEnd = a + (pair.mine ? pair.mine->size() : 0);
        const Entry* b = aEnd;
        const Entry* bEnd = b + (pair.theirs ? pair.theirs->size() : 0);
        at = bEnd;
        while (a != aEnd || b != bEnd) {
            if (b == bEnd || (a != aEnd && a->first < b->first)) {
                result.push_back({ a->first, a->second, nullptr });
                ++a;
            } else if (a == aEnd || b->first < a->first) {
                result.push_back({ b->first, nullptr, b->second });
                ++b;
            } else {
                // Stored on both sides: one pair, whether or not the two records differ.
                result.push_back({ a->first, a->second, b->second });
                ++a;
                ++b;
            }
        }
    }
    return result;
}

void GraphNodeBin::recordsInOrder(std::vector<const Node*>& records) const
{
    // Each bucket gets a stretch of the list as long as its size, so records that arrive
    // interleaved across buckets still land in key order. This relies on m_size being the sum of
    // the bucket sizes; a smaller value would let the walk write past the end.
    records.resize(std::size_t(m_size));
    std::vector<std::pair<const Bucket*, const Node**>> jobs;
    const Node** start = records.data();
    for (const Page& page : m_pages) {
        for (const Slot& slot : page.buckets) {
            jobs.emplace_back(&slot.bucket, start);
            start += slot.bucket.size();
        }
    }
    std::size_t handed = 0;
    walkSideBySide([&]() { return handed < jobs.size() ? jobs[handed++].first : nullptr; },
        [&jobs](std::size_t bucket, NodeID, const Node& record) { *jobs[bucket].second++ = &record; });
}

void GraphNodeBin::recordsInOrder(std::vector<const Node*>& records, std::vector<NodeID>& keys) const
{
    records.resize(std::size_t(m_size));
    keys.resize(std::size_t(m_size));
    // The two cursors of a job advance together, so that records[i] is the record stored under
    // keys[i].
    struct Job {
        const Bucket* bucket;
        const Node** record;
        NodeID* key;
    };
    std::vector<Job> jobs;
    const Node** start = records.data();
    NodeID* keyStart = keys.data();
    for (const Page& page : m_pages) {
        for (const Slot& slot : page.buckets) {
            jobs.push_back({ &slot.bucket, start, keyStart });
            start += slot.bucket.size();
            keyStart += slot.bucket.size();
        }
    }
    std::size_t handed = 0;
    walkSideBySide([&]() { return handed < jobs.size() ? jobs[handed++].bucket : nullptr; },
        [&jobs](std::size_t bucket, NodeID key, const Node& record) {
            *jobs[bucket].record++ = &record;
            *jobs[bucket].key++ = key;
        });
}

qsizetype GraphNodeBin::unsharedBucketCount(const GraphNodeBin& other, qsizetype atMost) const
{
    if (m_pages.isSharedWith(other.m_pages))
        return 0;
    qsizetype count = 0;
    // A bucket that only one store has counts once, one that both have in different copies counts
    // twice.
    walkUnsharedBuckets(
        m_pages, other.m_pages, [&count](const Bucket&, bool) { ++count; },
        [&count](const Bucket&, const Bucket&) { count += 2; }, [&count, atMost] { return count > atMost; });
    // The limit is tested only between pages, so the count can overshoot within one: with atMost
    // 2, a first page with five buckets in different copies counts 10 and is returned as 3. Any
    // result above atMost just means "more than that".
    return std::min(count, atMost + 1);
}

GraphNodeBin::const_iterator GraphNodeBin::constFind(NodeID key) const
{
    const Place where = place(key);
    if (!where.found)
        return constEnd();
    // Reached through const access, so a look-up leaves all sharing as it is. A bucket without the
    // key is a miss just like a missing bucket.
    const Bucket& bucket = m_pages.at(where.page).buckets.at(where.slot).bucket;
    const auto inner = bucket.constFind(key);
    if (inner == bucket.cend())
        return constEnd();
    return const_iterator(&m_pages, where.page, where.slot, inner);
}

// Gives this store its own copy of each listed bucket that is still shared, so that later writes
// to those buckets need not copy them one at a time. Buckets that are not stored are passed over.
void GraphNodeBin::ownBuckets(const qint64* bucketKeys, int count)
{
    struct Copy {
        Bucket source;
        std::map<NodeID, Node> records;
        Bucket* into;
    };
    std::vector<Copy> copies;
    copies.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        // The list holds slot keys, while place takes an id: shifting up gives an id that falls in
        // the wanted bucket, whether or not a record has it.
        const Place where = place(bucketKeys[i] << bucketShift);
        if (!where.found)
            continue;
        // A bucket is shared also through a shared list of pages or buckets, which writing copies.
        Bucket& bucket = m_pages[where.page].buckets[where.slot].bucket;
        if (bucket.isDetached())
            continue;
        // The extra handle on the old bucket keeps the records alive that the entries below point
        // to. The pointer to the bucket's place stays good because the lists around it are this
        // store's own by now and are not resized here.
        copies.push_back({ bucket, {}, &bucket });
    }
    if (copies.empty())
        return;
    // Every record of the buckets first, found by stepping along all of them together, so the
    // steps' reads from memory overlap; then each record is copied while those a few places on are
    // asked for, with what its copy counts up: the lists and texts a record shares.
    struct Entry {
        NodeID key;
        const Node* record;
        std::size_t copy;
    };
    std::vector<Entry> entries;
    entries.reserve(copies.size() * (std::size_t(1) << bucketShift));
    std::size_t next = 0;
    walkSideBySide(
        [&]() -> const Bucket* { return next < copies.size() ? &copies[next++].source : nullptr; },
        [&](std::size_t copy, NodeID key, const Node& record) { entries.push_back({ key, &record, copy }); });
    // walkSideBySide hands the records of each bucket in key order, interleaved across buckets.
    constexpr std::size_t linesAhead = 8;
    // Shorter than linesAhead because asking for the shared parts reads the record itself, which
    // should have arrived by then. While entry 10 is copied, record 18 is asked for, and so are
    // the list and title of record 14, which was itself asked for at entry 6.
    constexpr std::size_t sharedAhead = 4;
    const auto askForShared = [](const Node* record) {
        // The counts a copy raises are written; a list's count lies just before its items.
        if (!record->childrenUIDs.isEmpty())
            __builtin_prefetch(reinterpret_cast<const char*>(record->childrenUIDs.constData()) - 1, 1);
        if (const auto* title = record->title.data_ptr().d)
            __builtin_prefetch(title, 1);
    };
    // The main loop asks only for entries at least a full distance ahead, so the first few are
    // asked for here.
    for (std::size_t i = 0; i < std::min(entries.size(), linesAhead); ++i)
        prefetchObject(entries[i].record);
    for (std::size_t i = 0; i < std::min(entries.size(), sharedAhead); ++i)
        askForShared(entries[i].record);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + linesAhead < entries.size())
            prefetchObject(entries[i + linesAhead].record);
        if (i + sharedAhead < entries.size())
            askForShared(entries[i + sharedAhead].record);
        const Node& record = *entries[i].record;
        std::map<NodeID, Node>& records = copies[entries[i].copy].records;
        // Each bucket's records arrive in key order, so the end is the right hint and spares a
        // search of the tree.
        records.emplace_hint(records.end(), entries[i].key, record);
    }
    // Replaces the shared buckets only after every record has been copied. The new ones have a
    // single owner.
    for (Copy& copy : copies)
        *copy.into = Bucket(std::move(copy.records));
}

GraphNodeBin::iterator GraphNodeBin::find(NodeID key)
{
    // Looked up without writing first, so a miss copies nothing.
    if (constFind(key) == constEnd())
        return end();
    // From here on, the page list, the row and the bucket are each copied if another store shares
    // them. Copying keeps the order, so the indexes stay right.
    const Place where = place(key);
    Bucket& bucket = m_pages[where.page].buckets[where.slot].bucket;
    return iterator(&m_pages, where.page, where.slot, bucket.find(key));
}

GraphNodeBin::iterator GraphNodeBin::insert(NodeID key, const Node& value)
{
    Place where = place(key);
    // The new page goes in at the index place found, which keeps the list sorted. It has no slot
    // yet, but found is false in this case too, so the next step adds one.
    if (where.page == m_pages.size() || m_pages.at(where.page).key != pageKey(key))
        m_pages.insert(where.page, Page { pageKey(key), {} });
    QList<Slot>& row = m_pages[where.page].buckets;
    if (!where.found)
        row.insert(where.slot, Slot { slotKey(key), {} });
    Bucket& bucket = row[where.slot].bucket;
    // Only the growth is counted: 1 for a new key, 0 when a stored record is replaced.
    const qsizetype before = bucket.size();
    const auto inner = bucket.insert(key, value);
    m_size += bucket.size() - before;
    return iterator(&m_pages, where.page, where.slot, inner);
}

Node& GraphNodeBin::operator[](NodeID key)
{
    const iterator found = find(key);
    if (found != end())
        return *found;
    // A missing key gets a default node. Nothing here sets that node's uid to the key, so the
    // caller has to assign a complete record.
    return *insert(key, Node());
}

qsizetype GraphNodeBin::remove(NodeID key)
{
    // A const look-up first, so that removing a key that is not stored copies nothing.
    const const_iterator found = constFind(key);
    if (found == constEnd())
        return 0;
    // Only the indexes and the key are passed on: the writes in removeAt can copy the lists and
    // would leave the iterator pointing into the old ones.
    const auto [page, slot] = found.where();
    removeAt(page, slot, key);
    return 1;
}

void GraphNodeBin::removeStoredSorted(const NodeID* keys, qsizetype count)
{
    // The keys must ascend, be stored and not repeat, since whole buckets are dropped by count
    // alone: for a bucket with 1, 2, 3 the keys 1, 1, 2 would also take 3 away. The outer loop
    // takes the keys of one page at a time, the inner one those of one bucket.
    bool pageEmptied = false;
    qsizetype i = 0;
    while (i < count) {
        const qint64 wantedPage = pageKey(keys[i]);
        qsizetype pageEnd = i + 1;
        while (pageEnd < count && pageKey(keys[pageEnd]) == wantedPage)
            ++pageEnd;
        const qsizetype page = lowerIndex(m_pages, wantedPage);
        if (page == m_pages.size() || m_pages.at(page).key != wantedPage) {
            i = pageEnd;
            continue;
        }
        QList<Slot>& row = m_pages[page].buckets;
        bool bucketEmptied = false;
        while (i < pageEnd) {
            const qint64 wantedSlot = slotKey(keys[i]);
            qsizetype slotEnd = i + 1;
            while (slotEnd < pageEnd && slotKey(keys[slotEnd]) == wantedSlot)
                ++slotEnd;
            // Searched through const access; the row is written only once the bucket is known to
            // be there.
            const qsizetype slot = lowerIndex(std::as_const(row), wantedSlot);
            if (slot == row.size() || std::as_const(row).at(slot).key != wantedSlot) {
                i = slotEnd;
                continue;
            }
            Bucket& bucket = row[slot].bucket;
            // Every key is stored, so as many keys as the bucket holds are all of its records.
            if (std::as_const(bucket).size() == slotEnd - i) {
                // Has to come before the bucket is replaced, as its size is 0 afterwards.
                m_size -= bucket.size();
                bucket = Bucket();
            } else {
                for (qsizetype k = i; k < slotEnd; ++k)
                    m_size -= bucket.remove(keys[k]);
            }
            // Emptied buckets stay in the row, with their keys, until the page is done, so the
            // search above keeps working. One sweep then removes them all instead of closing the
            // row up after each.
            bucketEmptied = bucketEmptied || bucket.isEmpty();
            i = slotEnd;
        }
        if (bucketEmptied) {
            row.removeIf([](const Slot& slot) { return slot.bucket.isEmpty(); });
            pageEmptied = pageEmptied || row.isEmpty();
        }
    }
    // Pages are swept last for the same reason, and only if one of them lost its last bucket.
    if (pageEmptied)
        m_pages.removeIf([](const Page& page) { return page.buckets.isEmpty(); });
}

void GraphNodeBin::recordsOfSorted(const NodeID* keys, qsizetype count, std::vector<const Node*>& records) const
{
    // One entry per key, in the order of the keys; those of ids that are not stored stay null.
    records.assign(std::size_t(count), nullptr);
    // A bucket is walked whole; one that holds only a few of the keys is searched instead.
    constexpr qsizetype walkedFrom = 4;
    struct Job {
        const Bucket* bucket;
        qsizetype next;
        qsizetype end;
    };
    std::vector<Job> jobs;
    qsizetype i = 0;
    while (i < count) {
        // The slot key alone marks a run, as it names one bucket within the whole store. The keys
        // have to be sorted, or a bucket's keys would fall into several runs.
        const qint64 wantedSlot = slotKey(keys[i]);
        qsizetype slotEnd = i + 1;
        while (slotEnd < count && slotKey(keys[slotEnd]) == wantedSlot)
            ++slotEnd;
        const Place where = place(keys[i]);
        if (where.found) {
            const Bucket& bucket = m_pages.at(where.page).buckets.at(where.slot).bucket;
            // Up to three keys are looked up one by one; from four on the bucket joins the walk
            // below.
            if (slotEnd - i >= walkedFrom) {
                jobs.push_back({ &bucket, i, slotEnd });
            } else {
                for (qsizetype k = i; k < slotEnd; ++k) {
                    const auto found = bucket.constFind(keys[k]);
                    if (found != bucket.cend())
                        records[std::size_t(k)] = &found.value();
                }
            }
        }
        i = slotEnd;
    }
    std::size_t handed = 0;
    walkSideBySide([&]() { return handed < jobs.size() ? jobs[handed++].bucket : nullptr; },
        [&](std::size_t number, NodeID key, const Node& record) {
            Job& job = jobs[number];
            // Keys and records both ascend, so next only moves forward. For keys 2, 5, 8, 9 and
            // records 2, 4, 8: 2 matches, 4 matches nothing, 8 skips key 5 and matches, and the
            // entries of 5 and 9 stay null.
            while (job.next < job.end && keys[job.next] < key)
                ++job.next;
            if (job.next < job.end && keys[job.next] == key)
                records[std::size_t(job.next++)] = &record;
        });
}

// The key must be stored in the given bucket, since the size drops by one without a test. The
// result tells erase how far the lists closed up and so what the old indexes now name.
GraphNodeBin::Removal GraphNodeBin::removeAt(qsizetype page, qsizetype slot, NodeID key)
{
    QList<Slot>& row = m_pages[page].buckets;
    Bucket& bucket = row[slot].bucket;
    bucket.remove(key);
    --m_size;
    if (!bucket.isEmpty())
        return Removal::bucketKept;
    row.remove(slot);
    if (!row.isEmpty())
        return Removal::bucketDropped;
    m_pages.remove(page);
    return Removal::pageDropped;
}

GraphNodeBin::iterator GraphNodeBin::erase(const_iterator position)
{
    if (position == constEnd())
        return end();
    const auto [page, slot] = position.where();
    // Taken before the removal, which can end the life of the record the position refers to.
    const NodeID key = position.key();
    // The next record is found only now, so that a plain remove leaves the next bucket shared.
    switch (removeAt(page, slot, key)) {
    case Removal::bucketKept: {
        Bucket& bucket = m_pages[page].buckets[slot].bucket;
        // The removed key itself is gone, so the first key above it is the next record; without
        // one, the search goes on at the following slot.
        const auto next = bucket.upperBound(key);
        if (next != bucket.end())
            return iterator(&m_pages, page, slot, next);
        return firstFrom(page, slot + 1);
    }
    case Removal::bucketDropped:
        // The row has closed up, so the old slot index names the bucket after the dropped one:
        // with slot 2 gone, the former slot 3 is now slot 2.
        return firstFrom(page, slot);
    case Removal::pageDropped:
        break;
    }
    // The page list has closed up likewise, and the next record is the first one of the page now
    // at this index.
    return firstFrom(page, 0);
}

GraphNodeBin::iterator GraphNodeBin::firstFrom(qsizetype page, qsizetype slot)
{
    // Past the end of a row the next page is the place to go on. One step is enough, as no page is
    // kept with an empty row.
    if (page < m_pages.size() && slot >= m_pages.at(page).buckets.size()) {
        ++page;
        slot = 0;
    }
    if (page >= m_pages.size())
        return end();
    // A writable iterator needs a bucket of this store's own, so arriving here copies the bucket
    // if it is shared.
    return iterator(&m_pages, page, slot, m_pages[page].buckets[slot].bucket.begin());
}

GraphNodeBin::const_iterator GraphNodeBin::constBegin() const
{
    if (m_pages.isEmpty())
        return constEnd();
    return const_iterator(&m_pages, 0, 0, firstBucket().cbegin());
}

GraphNodeBin::iterator GraphNodeBin::begin()
{
    // Copies the first bucket when it is shared, even if the caller only reads; constBegin does
    // not.
    return firstFrom(0, 0);
}

GraphNodeBin::iterator GraphNodeBin::end()
{
    // Marked by a special page index, so asking for the end neither reads nor copies a bucket.
    return iterator(&m_pages, iterator::atEnd, 0, {});
}

bool operator==(const GraphNodeBin& a, const GraphNodeBin& b)
{
    // Equal sizes are also what lets the loop below test only the left side for its end.
    if (a.m_size != b.m_size)
        return false;
    // Stores that still share their storage are equal without a record being read.
    if (a.isSharedWith(b))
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
