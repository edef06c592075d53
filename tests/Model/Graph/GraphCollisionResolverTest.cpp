// test-label: layout
#include "Model/Graph/GraphCollisionResolver.h"
#include "Model/Graph/CollisionTestMaps.h"

#include <QFile>

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

namespace kiteline {
namespace {

// x and y are the centre, so two boxes of the default size touch at exactly 80 apart sideways or
// 30 apart in height.
Node box(NodeID uid, double x, double y, double width = 80.0, double height = 30.0)
{
    Node node(uid, std::nullopt, NodeStyle());
    node.title = QStringLiteral("node %1").arg(uid);
    node.center = QPointF(x, y);
    node.size = QSizeF(width, height);
    return node;
}

// Frames that share an area; frames that only touch do not count.
bool overlap(const Node& a, const Node& b)
{
    // Centre distances are compared with half the summed sizes, on both axes. Strict < leaves
    // touching frames out: 80 < (80 + 80) * 0.5 is false. A NaN centre makes the comparison false
    // too. Meant for frames with positive width and height.
    return std::abs(a.center.x() - b.center.x()) < (a.size.width() + b.size.width()) * 0.5
        && std::abs(a.center.y() - b.center.y()) < (a.size.height() + b.size.height()) * 0.5;
}

int overlappingPairs(const QList<Node>& nodes)
{
    // Tests each pair once, as j starts after i, and shares no code with the resolver, so it can
    // serve as an independent check of its results. The cost is quadratic: 100 nodes make 4950
    // pairs.
    int pairs = 0;
    for (qsizetype i = 0; i < nodes.size(); ++i)
        for (qsizetype j = i + 1; j < nodes.size(); ++j)
            pairs += overlap(nodes[i], nodes[j]) ? 1 : 0;
    return pairs;
}

// Same ids in the same order, every field but the centre equal.
void expectSameNodesApartFromCentres(const QList<Node>& given, const QList<Node>& result)
{
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(result.size(), given.size());
    for (qsizetype i = 0; i < given.size(); ++i) {
        // Centres set alike on both copies, NaN included.
        Node moved = result[i];
        Node original = given[i];
        moved.center = original.center = QPointF();
        EXPECT_EQ(moved.uid, original.uid);
        EXPECT_FALSE(moved.contentDiffers(original)) << "node " << original.uid;
    }
}

void expectSameCentre(const Node& given, const Node& result)
{
    // Exact comparison, without tolerance. Infinite centres compare equal to themselves and may be
    // passed here; NaN never equals NaN, so callers check such centres with isnan.
    EXPECT_EQ(result.center.x(), given.center.x()) << "node " << given.uid;
    EXPECT_EQ(result.center.y(), given.center.y()) << "node " << given.uid;
}

TEST(GraphCollisionResolverTest, ListsWithoutOverlapComeBackAsGiven)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char* name;
        QList<Node> nodes;
    };
    // Being close is not enough to cause a move: at 90 across or 40 down, default boxes still have
    // a gap of 10. The repeated-id pair does share an area, since 10 < 80 and 10 < 30, and is
    // nevertheless expected back unmoved.
    const Case cases[] = {
        { "empty", {} },
        { "one node", { box(1, 0, 0) } },
        { "closer than 40 but apart", { box(3, 0, 0), box(1, 90, 0), box(2, 0, 40) } },
        { "frames touching", { box(1, 0, 0), box(2, 80, 0), box(3, 0, 30) } },
        { "repeated id", { box(5, 0, 0), box(5, 10, 10) } },
        { "empty frame inside another", { box(1, 0, 0), box(2, 0, 0, 0, 30) } },
        { "non-finite centre", { box(1, 0, 0), box(2, nan, 0) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Node> result = GraphCollisionResolver().resolve(c.nodes);
        expectSameNodesApartFromCentres(c.nodes, result);
        // Bounded by both sizes because a size mismatch found in the helper above does not end
        // this test.
        for (qsizetype i = 0; i < result.size() && i < c.nodes.size(); ++i) {
            if (!std::isnan(c.nodes[i].center.x()))
                expectSameCentre(c.nodes[i], result[i]);
        }
    }
}

// The overlap check sweeps instead of testing every pair; on a coarse grid many edges coincide, so
// frames that only touch, share an edge line or start at the same x are common.
TEST(GraphCollisionResolverTest, SimulationRunsExactlyWhenTwoFramesShareAnArea)
{
    // The fixed seed draws the same numbers on each run, so a failing round can be repeated.
    std::mt19937 random(19);
    int withOverlap = 0;
    for (int round = 0; round < 2000; ++round) {
        QList<Node> given;
        const int count = 2 + int(random() % 6);
        for (int i = 0; i < count; ++i) {
            // Centres are multiples of 0.5 from 0 to 6 and sizes are 1, 2 or 3, so edges also fall
            // on multiples of 0.5. These are exact in binary, which keeps touching and overlapping
            // apart without rounding.
            const double x = double(random() % 13) * 0.5;
            const double y = double(random() % 13) * 0.5;
            // Ids fall by 7 along the list, so they are unique within a round, as a repeated id
            // would suppress the move, and run against the list order.
            given.append(box(NodeID(100 - i * 7 + round % 3), x, y, double(1 + random() % 3), double(1 + random() % 3)));
        }
        const bool overlaps = overlappingPairs(given) > 0;
        withOverlap += overlaps ? 1 : 0;

        const QList<Node> result = GraphCollisionResolver().resolve(given);

        ASSERT_EQ(result.size(), given.size());
        bool unchanged = true;
        for (qsizetype i = 0; i < given.size(); ++i)
            unchanged = unchanged && result[i].center.x() == given[i].center.x()
                && result[i].center.y() == given[i].center.y();
        // Works both ways: a list with an overlap must have at least one centre changed, and a
        // list without one must come back with equal centres.
        ASSERT_EQ(unchanged, !overlaps) << "round " << round;
    }
    // Both kinds of list were met often.
    EXPECT_GT(withOverlap, 200);
    EXPECT_LT(withOverlap, 1800);
}

TEST(GraphCollisionResolverTest, OverlappingPairIsPushedApartAndFarNodesKeepTheirCentres)
{
    // Given fields that differ from a plain box, so that a resolver that rebuilt nodes instead of
    // carrying them over would be noticed.
    Node folded = box(7, 5000, 5000);
    folded.isFolded = true;
    folded.note = QStringLiteral("kept");
    // Only ids 4 and 2, at indexes 1 and 3, overlap: 10 < (80 + 120) / 2 and 5 < (30 + 40) / 2.
    // The ids are unsorted, so a result returned in id order would fail.
    const QList<Node> given = { box(9, -3000, 0), box(4, 0, 0), folded, box(2, 10, 5, 120, 40), box(1, 3000, 0) };

    const QList<Node> result = GraphCollisionResolver().resolve(given);

    expectSameNodesApartFromCentres(given, result);
    EXPECT_EQ(overlappingPairs(result), 0);
    EXPECT_NE(result[1].center, given[1].center);
    EXPECT_NE(result[3].center, given[3].center);
    for (const qsizetype far : { 0, 2, 4 })
        expectSameCentre(given[far], result[far]);
}

TEST(GraphCollisionResolverTest, CoincidentNodesAreSeparated)
{
    // Equal centres have distance 0 and so give no direction to push in; the resolver has to find
    // one by other means.
    for (const int count : { 2, 5 }) {
        SCOPED_TRACE(count);
        QList<Node> given;
        for (int i = 0; i < count; ++i)
            given.append(box(10 + i, 100, 100));
        const QList<Node> result = GraphCollisionResolver().resolve(given);
        expectSameNodesApartFromCentres(given, result);
        EXPECT_EQ(overlappingPairs(result), 0);
    }
}

TEST(GraphCollisionResolverTest, OutcomeDoesNotDependOnTheOrderOfTheList)
{
    QList<Node> given;
    // Four columns 50 apart and three rows 20 apart, with widths from 60 to 93, so neighbours
    // overlap both ways: 50 < 61.5 for the first two, 20 < 25 between rows. Differing widths keep
    // nodes from being interchangeable.
    for (int i = 0; i < 12; ++i)
        given.append(box(100 + i, (i % 4) * 50.0, (i / 4) * 20.0, 60.0 + i * 3, 25.0));
    QList<Node> reversed(given.rbegin(), given.rend());

    const QList<Node> forward = GraphCollisionResolver().resolve(given);
    const QList<Node> backward = GraphCollisionResolver().resolve(reversed);

    ASSERT_EQ(forward.size(), backward.size());
    for (qsizetype i = 0; i < forward.size(); ++i) {
        // Entry i of one result belongs to entry size - 1 - i of the other, so 0 pairs with 11.
        // The centres must match exactly, although adding doubles in another order can change the
        // last bits.
        const Node& other = backward[backward.size() - 1 - i];
        ASSERT_EQ(other.uid, forward[i].uid);
        expectSameCentre(forward[i], other);
    }
}

TEST(GraphCollisionResolverTest, CrowdedGridEndsWithoutOverlap)
{
    QList<Node> given;
    // Widths range from 60 to 139 on a pitch of 70, and heights from 24 to 43 on a pitch of 25.
    // The first two frames are 60 and 97 wide, so they overlap: 70 < 78.5.
    for (int i = 0; i < 100; ++i)
        given.append(box(i + 1, (i % 10) * 70.0, (i / 10) * 25.0, 60.0 + (i * 37) % 80, 24.0 + (i * 13) % 20));
    // Makes sure there is something to resolve; otherwise the final check would pass on an
    // unchanged list.
    ASSERT_GT(overlappingPairs(given), 0);

    const QList<Node> result = GraphCollisionResolver().resolve(given);

    expectSameNodesApartFromCentres(given, result);
    EXPECT_EQ(overlappingPairs(result), 0);
}

TEST(GraphCollisionResolverTest, UnusableFramesStayPutWhileTheRestIsResolved)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Only ids 1 and 3 have finite centres and real frames, and they overlap at 10 apart. The
    // others have a NaN centre, an infinite width, an empty frame and an infinite centre, and must
    // neither move nor stop that pair from parting.
    const QList<Node> given = { box(1, 0, 0), box(2, nan, 0), box(3, 10, 0), box(4, 0, 0, infinity, 30),
        box(5, 5, 0, 0, 0), box(6, infinity, 0) };

    const QList<Node> result = GraphCollisionResolver().resolve(given);

    ASSERT_EQ(result.size(), given.size());
    EXPECT_FALSE(overlap(result[0], result[2]));
    EXPECT_TRUE(std::isnan(result[1].center.x()));
    for (const qsizetype unusable : { 3, 4, 5 })
        expectSameCentre(given[unusable], result[unusable]);
}

TEST(GraphCollisionResolverTest, SafeguardStopsAPileThatKeepsMoving)
{
    QList<Node> given;
    // The last centre is at (59, 29.5), within 120 and 40 of the first, so all 1770 pairs overlap
    // at the start.
    for (int i = 0; i < 60; ++i)
        given.append(box(i + 1, i * 1.0, i * 0.5, 120.0, 40.0));

    // Capturing has to start before resolve() and end after it, as the messages checked below are
    // read from standard output.
    testing::internal::CaptureStdout();
    const QList<Node> result = GraphCollisionResolver().resolve(given);
    const QString output = QString::fromUtf8(testing::internal::GetCapturedStdout());

    EXPECT_EQ(output.count(QStringLiteral("resolve(nodes:) - Safeguard hit in loop! something's wrong!\n")), 1);
    const QRegularExpression countLine(QStringLiteral("resolve\\(nodes:\\) - changecount is: (\\d+)\n"));
    const QRegularExpressionMatch match = countLine.match(output);
    ASSERT_TRUE(match.hasMatch()) << output.toStdString();
    EXPECT_EQ(output.count(countLine), 1);
    // The reported count must be at least 1, since the loop was cut off while nodes still moved,
    // and no more than the 60 nodes given. Freedom from overlap is not asked of a run that was
    // stopped.
    const int stillMoving = match.captured(1).toInt();
    EXPECT_GE(stillMoving, 1);
    EXPECT_LE(stillMoving, 60);
    expectSameNodesApartFromCentres(given, result);
}

// The centres every map settles at, to the last bit, as recorded from the resolver in
// tests/data/graph/settled-centres.txt: work on how a pass runs must leave where it ends alone.
TEST(GraphCollisionResolverTest, SettledCentresStayBitForBit)
{
    QFile file(QStringLiteral(KITELINE_TEST_DATA "/graph/settled-centres.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // Centres by map name, each coordinate held as the 64 bits of its double rather than as a
    // number.
    QMap<QString, QList<std::pair<quint64, quint64>>> recorded;
    while (!file.atEnd()) {
        const QString line = QString::fromLatin1(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char(' '));
        ASSERT_EQ(fields.size(), 4) << line.toStdString();
        QList<std::pair<quint64, quint64>>& centres = recorded[fields[0]];
        // A line holds map name, index, x bits and y bits. The index must equal the number of
        // entries read so far for that map, so a lost, doubled or misplaced line fails here rather
        // than shifting the later centres.
        ASSERT_EQ(fields[1].toLongLong(), centres.size()) << line.toStdString();
        centres.append({ fields[2].toULongLong(nullptr, 16), fields[3].toULongLong(nullptr, 16) });
    }
    for (const collisionmaps::Map& map : collisionmaps::maps()) {
        SCOPED_TRACE(map.name);
        // A map without recorded lines yields an empty list, which the size check below turns into
        // a failure.
        const QList<std::pair<quint64, quint64>> expected = recorded.value(QLatin1String(map.name));
        const QList<Node> result = GraphCollisionResolver().resolve(map.nodes);
        ASSERT_EQ(result.size(), expected.size());
        int moved = 0;
        for (qsizetype i = 0; i < result.size(); ++i) {
            // Comparing bits is stricter than == on doubles, as it tells 0.0 from -0.0. A centre
            // at 1.0 is recorded as 3ff0000000000000.
            EXPECT_EQ(std::bit_cast<quint64>(result[i].center.x()), expected[i].first) << "entry " << i;
            EXPECT_EQ(std::bit_cast<quint64>(result[i].center.y()), expected[i].second) << "entry " << i;
            moved += result[i].center != map.nodes[i].center ? 1 : 0;
        }
        EXPECT_GT(moved, 0) << "a map that the resolver does not change shows nothing";
    }
}

}
}
