#include "Model/Graph/Graph.h"
#include "Model/Graph/GraphNodeBin.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <cstdint>
#include <limits>

using namespace kiteline;

namespace {

Node record(NodeID uid, const QString& title = {})
{
    Node node;
    node.uid = uid;
    node.title = title.isEmpty() ? QString::number(uid) : title;
    return node;
}

// Keys, titles and order as the iterators give them, forwards.
QList<std::pair<NodeID, QString>> walked(const GraphNodeBin& bin)
{
    QList<std::pair<NodeID, QString>> result;
    for (auto it = bin.cbegin(); it != bin.cend(); ++it)
        result.append({ it.key(), it->title });
    return result;
}

QList<std::pair<NodeID, QString>> walked(const QMap<NodeID, Node>& map)
{
    QList<std::pair<NodeID, QString>> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        result.append({ it.key(), it->title });
    return result;
}

constexpr NodeID lowest = std::numeric_limits<NodeID>::min();
constexpr NodeID highest = std::numeric_limits<NodeID>::max();

}

// Against a plain map under one fixed run of inserts, replacements and removals: ids spread over
// several buckets, across zero, and at both ends of the range.
TEST(GraphNodeBin, BehavesLikeAnOrderedMap)
{
    const QList<NodeID> pool { lowest, lowest + 1, -4097, -2049, -2048, -65, -64, -1, 0, 1, 2, 31, 32, 63, 64, 65, 127,
        128, 1000, 2047, 2048, 2049, 4095, 4096, 1 << 20, highest - 1, highest };
    GraphNodeBin bin;
    QMap<NodeID, Node> expected;
    std::uint64_t state = 12345;
    auto next = [&](std::uint64_t bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    };
    for (int round = 0; round < 2000; ++round) {
        const NodeID uid = pool[qsizetype(next(std::uint64_t(pool.size())))];
        const QString title = QStringLiteral("r%1").arg(round);
        switch (next(4)) {
        case 0:
        case 1:
            bin.insert(uid, record(uid, title));
            expected.insert(uid, record(uid, title));
            break;
        case 2:
            ASSERT_EQ(bin.remove(uid), expected.remove(uid)) << "round " << round;
            break;
        case 3:
            bin[uid].title = title;
            expected[uid].title = title;
            break;
        }
        ASSERT_EQ(bin.size(), expected.size()) << "round " << round;
        ASSERT_EQ(bin.contains(uid), expected.contains(uid)) << "round " << round;
    }
    EXPECT_EQ(walked(bin), walked(expected));
    EXPECT_EQ(bin.keys(), expected.keys());
    EXPECT_EQ(bin.values().size(), expected.size());
    ASSERT_FALSE(bin.isEmpty());
    EXPECT_EQ(bin.firstKey(), expected.firstKey());
    EXPECT_EQ(bin.lastKey(), expected.lastKey());

    // Backwards from the end meets every record in descending order.
    QList<NodeID> backwards;
    for (auto it = bin.cend(); it != bin.cbegin();) {
        --it;
        backwards.prepend(it.key());
    }
    EXPECT_EQ(backwards, expected.keys());
}

TEST(GraphNodeBin, LookupsOfMissingIdsCopyNothing)
{
    GraphNodeBin bin;
    bin.insert(5, record(5));
    const GraphNodeBin copy = bin;
    EXPECT_EQ(bin.find(700), bin.end());
    EXPECT_EQ(bin.remove(700), 0);
    EXPECT_EQ(bin.value(700).uid, -1);
    EXPECT_EQ(bin.value(700, record(9)).uid, 9);
    EXPECT_TRUE(bin.isSharedWith(copy));
}

TEST(GraphNodeBin, ACopyIsUntouchedByChangesToTheOther)
{
    GraphNodeBin original;
    for (NodeID uid = 1; uid <= 300; ++uid)
        original.insert(uid, record(uid));
    GraphNodeBin copy = original;
    EXPECT_TRUE(copy.isSharedWith(original));

    copy[10].title = QStringLiteral("changed");
    copy.remove(200);
    copy.insert(301, record(301));
    for (Node& node : copy) {
        if (node.uid == 150)
            node.title = QStringLiteral("through the iterator");
    }

    EXPECT_FALSE(copy.isSharedWith(original));
    EXPECT_EQ(original.size(), 300);
    EXPECT_EQ(original.value(10).title, QStringLiteral("10"));
    EXPECT_EQ(original.value(150).title, QStringLiteral("150"));
    EXPECT_TRUE(original.contains(200));
    EXPECT_FALSE(original.contains(301));
    EXPECT_EQ(copy.size(), 300);
    EXPECT_EQ(copy.value(10).title, QStringLiteral("changed"));
    EXPECT_EQ(copy.value(150).title, QStringLiteral("through the iterator"));
    EXPECT_FALSE(copy.contains(200));
    EXPECT_NE(copy, original);
}

// The point of the store: a one-record change to a copy keeps sharing the records of every other
// bucket, so snapshots cost what they changed.
TEST(GraphNodeBin, AChangedCopySharesTheUntouchedBuckets)
{
    QList<Node> nodes;
    for (NodeID uid = 1; uid <= 1000; ++uid)
        nodes.append(record(uid));
    const Graph original(nodes);
    Graph copy = original;
    Node changed = *copy.node(NodeID(500));
    changed.title = QStringLiteral("changed");
    copy.updateNodes({ changed });

    qsizetype shared = 0;
    for (NodeID uid = 1; uid <= 1000; ++uid) {
        if (copy.nodePointer(uid) == original.nodePointer(uid))
            ++shared;
    }
    EXPECT_NE(copy.nodePointer(500), original.nodePointer(500));
    EXPECT_GE(shared, 1000 - (1 << GraphNodeBin::bucketShift));
    EXPECT_EQ(original.node(NodeID(500))->title, QStringLiteral("500"));
    EXPECT_EQ(copy.node(NodeID(500))->title, QStringLiteral("changed"));
}

TEST(GraphNodeBin, EraseGivesTheNextRecordAcrossBuckets)
{
    GraphNodeBin bin;
    const NodeID bucket = NodeID(1) << GraphNodeBin::bucketShift;
    const NodeID page = NodeID(1) << GraphNodeBin::pageShift;
    for (NodeID uid : { NodeID(1), bucket - 1, bucket, bucket * 3, page * 5 })
        bin.insert(uid, record(uid));

    // Each erased record is the last of its bucket; the one after bucket * 3 lies on a later page
    // and bucket * 3 is the last record of its page.
    auto it = bin.erase(bin.constFind(bucket - 1));
    ASSERT_NE(it, bin.end());
    EXPECT_EQ(it.key(), bucket);
    it = bin.erase(it);
    ASSERT_NE(it, bin.end());
    EXPECT_EQ(it.key(), bucket * 3);
    it = bin.erase(it);
    ASSERT_NE(it, bin.end());
    EXPECT_EQ(it.key(), page * 5);
    EXPECT_EQ(bin.erase(it), bin.end());
    EXPECT_EQ(bin.keys(), (QList<NodeID> { 1 }));
    EXPECT_EQ(bin.erase(bin.constEnd()), bin.end());
    bin.remove(1);
    EXPECT_TRUE(bin.isEmpty());
    EXPECT_EQ(bin.begin(), bin.end());
    EXPECT_EQ(bin.cbegin(), bin.cend());
}

TEST(GraphNodeBin, TakesOverAPlainMapInOrder)
{
    QMap<NodeID, Node> map;
    for (NodeID uid : { 900, -3, 7, 64, 65, 5000 })
        map.insert(uid, record(uid));
    Graph graph;
    graph.nodeBin() = map;
    EXPECT_EQ(graph.nodeBin().keys(), map.keys());
    EXPECT_EQ(walked(graph.nodeBin()), walked(map));
    EXPECT_EQ(graph.allNodes().size(), 6);
    EXPECT_EQ(graph.node(NodeID(64))->title, QStringLiteral("64"));

    graph.nodeBin() = QMap<NodeID, Node>();
    EXPECT_TRUE(graph.nodeBin().isEmpty());
    EXPECT_EQ(graph.nodeBin().size(), 0);
}

// As with QMap, positions outlive changes elsewhere: buckets added or dropped before a position
// move it within the list of buckets, and an end taken early still ends the walk.
TEST(GraphNodeBin, PositionsSurviveChangesElsewhere)
{
    GraphNodeBin bin;
    for (NodeID uid : { 500, 501, 700 })
        bin.insert(uid, record(uid));
    auto held = bin.find(501);
    const auto heldEnd = bin.end();
    bin.insert(1, record(1));
    bin.insert(-900, record(-900));
    ASSERT_EQ(held.key(), 501);
    ++held;
    ASSERT_NE(held, heldEnd);
    EXPECT_EQ(held.key(), 700);
    ++held;
    EXPECT_EQ(held, heldEnd);

    // Every other record erased in one walk against the end taken before it.
    for (NodeID uid = 2; uid < 400; uid += 3)
        bin.insert(uid, record(uid));
    const auto end = bin.end();
    bool drop = true;
    for (auto it = bin.begin(); it != end; drop = !drop) {
        if (drop)
            it = bin.erase(it);
        else
            ++it;
    }
    QList<NodeID> kept;
    for (const Node& node : bin)
        kept.append(node.uid);
    EXPECT_EQ(kept.size(), bin.size());
    for (qsizetype i = 1; i < kept.size(); ++i)
        EXPECT_LT(kept[i - 1], kept[i]);
    EXPECT_FALSE(bin.contains(-900));
    EXPECT_TRUE(bin.contains(1));
}

// Buckets taken over ahead of writes: a few at a time, in the order the keys come, each a copy of
// the shared one record for record, while the snapshot keeps its own and a position held into the
// store still writes where it points.
TEST(GraphNodeBin, BucketsOwnedAheadAreCopiesAndLeaveTheSnapshotAlone)
{
    // Three pages of buckets, with gaps inside them and a negative key. Walked as it stands: a walk
    // that may write copies the buckets it enters.
    const GraphNodeBin snapshot = [] {
        GraphNodeBin filled;
        for (NodeID uid = -40; uid < 6000; uid += 3)
            filled.insert(uid, record(uid));
        return filled;
    }();
    GraphNodeBin bin = snapshot;
    const NodeID heldKey = 1001;
    auto held = bin.find(heldKey);
    ASSERT_NE(held, bin.end());

    // Two ascending runs, the second back in earlier buckets, then keys no bucket holds.
    QList<NodeID> keys;
    for (NodeID uid = -40; uid < 1500; uid += 9)
        keys.append(uid);
    for (NodeID uid = 5; uid < 400; uid += 21)
        keys.append(uid);
    keys.append({ 5999, 7000, 100000 });
    const auto keyAt = [&keys](qsizetype i) { return keys[i]; };
    const auto bucketOf = [](NodeID key) { return key >> GraphNodeBin::bucketShift; };
    qsizetype from = 0;
    while (from < keys.size()) {
        const qsizetype to = bin.ownBucketsAhead(from, keys.size(), keyAt);
        ASSERT_GT(to, from);
        QSet<NodeID> buckets;
        for (qsizetype i = from; i < to; ++i)
            buckets.insert(bucketOf(keys[i]));
        EXPECT_LE(buckets.size(), 8);
        if (to < keys.size() && buckets.size() == 8) {
            EXPECT_FALSE(buckets.contains(bucketOf(keys[to])));
        }
        from = to;
    }

    QSet<NodeID> ownedBuckets;
    for (const NodeID key : keys)
        ownedBuckets.insert(bucketOf(key));
    for (const Node& node : snapshot) {
        const Node* mine = &*bin.constFind(node.uid);
        EXPECT_EQ(mine->title, node.title);
        EXPECT_FALSE(mine->contentDiffers(node));
        EXPECT_EQ(mine != &node, ownedBuckets.contains(bucketOf(node.uid)) || bucketOf(node.uid) == bucketOf(heldKey))
            << "record " << node.uid;
    }
    EXPECT_FALSE(bin.contains(7000));
    EXPECT_EQ(bin.size(), snapshot.size());

    // Writes through the position held from before, and through fresh lookups, stay in the store.
    held->title = QStringLiteral("held");
    ++held;
    held->title = QStringLiteral("next");
    for (const NodeID key : keys) {
        const auto found = bin.find(key);
        if (found != bin.end())
            found->center = QPointF(1, 1);
    }
    EXPECT_EQ(bin.value(heldKey).title, QStringLiteral("held"));
    EXPECT_EQ(bin.value(heldKey + 3).title, QStringLiteral("next"));
    EXPECT_EQ(bin.value(-40).center, QPointF(1, 1));
    for (const Node& node : snapshot) {
        EXPECT_EQ(node.title, QString::number(node.uid));
        EXPECT_EQ(node.center, QPointF());
    }
}

// A snapshot and its edited copy name the keys that may differ: those of the buckets the edits
// touched, on either side, and nothing of the untouched ones.
TEST(GraphNodeBin, KeysOfUnsharedBucketsCoverEveryDifference)
{
    const NodeID width = NodeID(1) << GraphNodeBin::bucketShift;
    auto bucketKeys = [width](NodeID uid) {
        QList<NodeID> keys;
        for (NodeID key = uid / width * width; key < uid / width * width + width; ++key)
            keys.append(key);
        return keys;
    };
    GraphNodeBin before;
    for (NodeID uid = 1; uid <= 20 * width; ++uid)
        before.insert(uid, record(uid));
    EXPECT_TRUE(before.keysOfUnsharedBuckets(GraphNodeBin(before)).isEmpty());

    GraphNodeBin after = before;
    after[2 * width + 3].title = QStringLiteral("changed");
    after.remove(5 * width);
    for (NodeID uid = 9 * width; uid < 10 * width; ++uid) // a bucket only the snapshot has
        after.remove(uid);
    after.remove(20 * width);
    after.insert(20 * width + 1, record(20 * width + 1)); // one bucket: one record gone, one new
    const NodeID far = NodeID(7) << GraphNodeBin::pageShift;
    after.insert(far, record(far)); // a page only the copy has

    QList<NodeID> expected = bucketKeys(2 * width + 3) + bucketKeys(5 * width) + bucketKeys(9 * width);
    expected += QList<NodeID> { 20 * width, 20 * width + 1, far };
    EXPECT_EQ(after.keysOfUnsharedBuckets(before), expected);
    EXPECT_EQ(before.keysOfUnsharedBuckets(after), expected);
    EXPECT_EQ(GraphNodeBin().keysOfUnsharedBuckets(after), after.keys());

    // Counted without reading a record: a changed bucket in both stores, one only one has once.
    EXPECT_EQ(after.unsharedBucketCount(before, 100), 8);
    EXPECT_EQ(before.unsharedBucketCount(after, 100), 8);
    EXPECT_EQ(after.unsharedBucketCount(before, 3), 4);
    EXPECT_EQ(before.unsharedBucketCount(GraphNodeBin(before), 0), 0);
    QSet<qint64> buckets;
    for (const NodeID key : after.keys())
        buckets.insert(key >> GraphNodeBin::bucketShift);
    EXPECT_EQ(GraphNodeBin().unsharedBucketCount(after, 1000), buckets.size());

    // The pairs list the same keys, each with the very record either store holds under it.
    for (const auto& [mine, theirs] : { std::pair(&after, &before), std::pair(&before, &after) }) {
        QList<NodeID> keys;
        for (const GraphNodeBin::RecordPair& pair : mine->unsharedRecordPairs(*theirs)) {
            keys.append(pair.key);
            for (const auto& [bin, found] : { std::pair(mine, pair.mine), std::pair(theirs, pair.theirs) }) {
                const auto stored = bin->constFind(pair.key);
                EXPECT_EQ(found, stored == bin->cend() ? nullptr : &*stored) << pair.key;
            }
        }
        EXPECT_EQ(keys, expected);
    }
    EXPECT_TRUE(after.unsharedRecordPairs(GraphNodeBin(after)).empty());
    EXPECT_EQ(GraphNodeBin().unsharedRecordPairs(after).size(), std::size_t(after.size()));
}

// Gathered several buckets at a time, the records still come in the walk's order: buckets of
// uneven sizes, more of them than are read at once, some emptied, across zero and several pages.
TEST(GraphNodeBin, RecordsInOrderFollowTheWalk)
{
    const NodeID width = NodeID(1) << GraphNodeBin::bucketShift;
    GraphNodeBin bin;
    std::vector<const Node*> records { nullptr };
    bin.recordsInOrder(records);
    EXPECT_TRUE(records.empty());
    for (NodeID bucket = -6; bucket < 24; ++bucket) {
        for (NodeID i = 0; i < (bucket * 7 + 40) % width; i += 1 + (bucket + 6) % 3)
            bin.insert(bucket * width + i, record(bucket * width + i));
    }
    bin.insert(lowest, record(lowest));
    bin.insert(highest, record(highest));
    for (NodeID i = 0; i < width; ++i)
        bin.remove(3 * width + i);
    bin.recordsInOrder(records);
    std::vector<const Node*> walkedRecords;
    for (const Node& node : bin)
        walkedRecords.push_back(&node);
    EXPECT_EQ(records, walkedRecords);
    EXPECT_EQ(records.size(), std::size_t(bin.size()));
}
