/*
 * Checks where the horizontal and vertical layouters put children when a tree grows to both sides,
 * and how balanceChildren deals the children out between those sides. Each test finishes a Forest,
 * takes a Graph from it, runs a layouter on the start node and compares the returned nodes with
 * centres worked out by hand. A child lies half the parent, the level distance and half its own
 * size away from its parent; among siblings it takes its own size plus the sibling distance on
 * both sides.
 */
#include "LayoutTestTrees.h"

#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/VerticalGraphLayouter.h"

namespace kiteline {
namespace {

using layouttest::Forest;
using HSubtype = HorizontalGraphLayouter::LayoutSubtype;
using VSubtype = VerticalGraphLayouter::LayoutSubtype;

// 60 separates the levels and 10 pads the siblings, so a child 80 wide sits 50 + 60 + 40 = 150
// from a start node 100 wide.
HorizontalGraphLayouter horizontalLayouter(
    const Graph& graph, HSubtype subtype = HSubtype::balanced, bool manual = false)
{
    return HorizontalGraphLayouter(graph, 60.0, subtype, manual, 10.0);
}

// The roles swap here: 100 lies between levels and 10 pads siblings, giving 20 + 100 + 15 = 135
// from a start node 40 high to a child 30 high.
VerticalGraphLayouter verticalLayouter(const Graph& graph)
{
    return VerticalGraphLayouter(graph, 10.0, VSubtype::balanced, false, 100.0);
}

TEST(BalancedLayoutTest, StartNodeComesBackAsPassedAndFirst)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(80, 30)).horizontalAffinity = HorizontalAffinity::right;
    forest.add(3, 1, QPointF(0, 0), QSizeF(80, 30)).horizontalAffinity = HorizontalAffinity::left;
    forest[1].childrenUIDs.append(99); // no such node
    const Graph graph = forest.graph();
    // The caller's copy differs from the stored record; the copy is what comes back.
    Node passed = forest[1];
    passed.center = QPointF(5, 5);
    passed.title = QStringLiteral("as passed");

    const QList<Node> result = horizontalLayouter(graph).layoutBalanced(passed, graph);

    ASSERT_FALSE(result.isEmpty());
    EXPECT_FALSE(result.first().contentDiffers(passed));
    // The missing child 99 stays in the start node's list, although no centre is expected for it.
    EXPECT_EQ(result.first().childrenUIDs, (QList<NodeID> { 2, 3, 99 }));
    // Children are placed from the passed centre (5, 5), not the stored (0, 0): 5 + 150 and 5 -
    // 150.
    layouttest::expectCentres(result, { { 1, { 5, 5 } }, { 2, { 155, 5 } }, { 3, { -145, 5 } } });
}

TEST(BalancedLayoutTest, SidesFollowTheChildrensOwnAffinityOnly)
{
    struct Case
    {
        const char* name;
        bool vertical;
        // Per child 2, 3, 4: the affinity the layouter reads (true: left / above), and the other
        // affinity, which must not matter.
        bool read[3];
        bool other[3];
        QMap<NodeID, QPointF> expected;
    };
    // Each side is stacked on its own and centred on the start node. With the middle child left, 2
    // and 4 take 30 + 10 + 10 = 50 each on the right, hence -25 and 25, while 3 is alone at 0. In
    // the vertical case the two lower children take 100 each, hence -50 and 50.
    const Case cases[] = {
        { "horizontal, all right", false, { false, false, false }, { true, true, true },
            { { 1, { 0, 0 } }, { 2, { 150, -50 } }, { 3, { 150, 0 } }, { 4, { 150, 50 } } } },
        { "horizontal, all left", false, { true, true, true }, { false, false, false },
            { { 1, { 0, 0 } }, { 2, { -150, -50 } }, { 3, { -150, 0 } }, { 4, { -150, 50 } } } },
        { "horizontal, middle left", false, { false, true, false }, { true, false, true },
            { { 1, { 0, 0 } }, { 2, { 150, -25 } }, { 3, { -150, 0 } }, { 4, { 150, 25 } } } },
        { "vertical, first above", true, { true, false, false }, { false, true, true },
            { { 1, { 0, 0 } }, { 2, { 0, -135 } }, { 3, { -50, 135 } }, { 4, { 50, 135 } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forest forest;
        forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
        for (NodeID uid = 2; uid <= 4; ++uid) {
            Node& child = forest.add(uid, 1, QPointF(0, 0), QSizeF(80, 30));
            const bool read = c.read[uid - 2];
            const bool other = c.other[uid - 2];
            // The read flag goes to the affinity on the layouter's own axis, the other flag to the
            // remaining one. The table keeps them opposite, so a layouter that read the wrong
            // affinity would mirror the tree.
            child.horizontalAffinity
                = (c.vertical ? other : read) ? HorizontalAffinity::left : HorizontalAffinity::right;
            child.verticalAffinity = (c.vertical ? read : other) ? VerticalAffinity::above : VerticalAffinity::below;
        }
        const Graph graph = forest.graph();
        const QList<Node> result = c.vertical ? verticalLayouter(graph).layoutTree(forest[1])
                                              : horizontalLayouter(graph).layoutTree(forest[1]);
        layouttest::expectCentres(result, c.expected);
    }
}

TEST(BalancedLayoutTest, LeafStartComesBackAlone)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(3, 4), QSizeF(100, 40));
    const Graph graph = forest.graph();
    layouttest::expectCentres(horizontalLayouter(graph).layoutTree(forest[1]), { { 1, { 3, 4 } } });
    layouttest::expectCentres(verticalLayouter(graph).layoutTree(forest[1]), { { 1, { 3, 4 } } });
}

TEST(BalanceChildrenTest, ChildrenAreSplitWithFewestSideChanges)
{
    // 'L' is the first side (left, above), 'R' the second; the vertical layouter runs every row too.
    struct Case
    {
        const char* before;
        const char* after;
    };
    // The first side gets the larger half, and the side with too many gives up its earliest
    // children. LRRRR needs 3 of 5 on the first side and has 1, so the two foremost R switch and
    // give LLLRR. LLLLR has one L too many, so its foremost L switches.
    const Case cases[] = {
        { "", "" },
        { "R", "L" },
        { "L", "L" },
        { "RR", "LR" },
        { "LLL", "RLL" },
        { "LRLR", "LRLR" },
        { "LLLLR", "RLLLR" },
        { "LRRRR", "LLLRR" },
        { "RRRRR", "LLLRR" },
    };
    for (const bool vertical : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << (vertical ? "vertical " : "horizontal ") << '"' << c.before << '"');
            Forest forest;
            forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
            const int count = int(qstrlen(c.before));
            for (int i = 0; i < count; ++i) {
                Node& child = forest.add(2 + i, 1, QPointF(0, 0), QSizeF(80, 30));
                // Comparing with vertical below turns the letter into a pair: for the horizontal
                // layouter L means left and below, for the vertical one above and right.
                const bool first = c.before[i] == 'L';
                // The affinity of the other layouter is set opposite and must stay.
                child.horizontalAffinity = (first != vertical) ? HorizontalAffinity::left : HorizontalAffinity::right;
                child.verticalAffinity = (first == vertical) ? VerticalAffinity::above : VerticalAffinity::below;
            }
            // Counting it would change the result: RR would pass for three children and need two
            // on the first side instead of one.
            forest[1].childrenUIDs.append(99); // not counted
            const Graph graph = forest.graph();

            // Manual and directional layouters balance all the same.
            const QList<Node> result = vertical
                ? VerticalGraphLayouter(graph, 10.0, VSubtype::topDown, true, 100.0).balanceChildren(forest[1])
                : HorizontalGraphLayouter(graph, 60.0, HSubtype::leftToRight, true, 10.0).balanceChildren(forest[1]);

            ASSERT_EQ(result.size(), count + 1);
            EXPECT_FALSE(result.first().contentDiffers(forest[1]));
            const QMap<NodeID, Node> found = layouttest::byUID(result);
            for (int i = 0; i < count; ++i) {
                const Node& child = found[2 + i];
                const Node& original = forest[2 + i];
                const bool first = c.after[i] == 'L';
                if (vertical) {
                    EXPECT_EQ(child.verticalAffinity, first ? VerticalAffinity::above : VerticalAffinity::below) << i;
                    EXPECT_EQ(child.horizontalAffinity, original.horizontalAffinity) << i;
                    // The centre shows that the new side has been laid out, not just recorded in
                    // the affinity.
                    EXPECT_EQ(child.center.y(), first ? -135 : 135) << i;
                } else {
                    EXPECT_EQ(child.horizontalAffinity, first ? HorizontalAffinity::left : HorizontalAffinity::right)
                        << i;
                    EXPECT_EQ(child.verticalAffinity, original.verticalAffinity) << i;
                    EXPECT_EQ(child.center.x(), first ? -150 : 150) << i;
                }
            }
        }
    }
}

TEST(BalanceChildrenTest, GrandchildrenFollowTheirParentAndKeepTheirAffinity)
{
    // Sides are dealt to direct children only. The single child 2 switches to the left and its
    // branch goes with it, while 3 still says right.
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(80, 30)).horizontalAffinity = HorizontalAffinity::right;
    forest.add(3, 2, QPointF(0, 0), QSizeF(60, 20)).horizontalAffinity = HorizontalAffinity::right;
    const Graph graph = forest.graph();

    const QMap<NodeID, Node> result = layouttest::byUID(horizontalLayouter(graph).balanceChildren(forest[1]));

    EXPECT_EQ(result[2].horizontalAffinity, HorizontalAffinity::left);
    EXPECT_EQ(result[3].horizontalAffinity, HorizontalAffinity::right);
    EXPECT_EQ(result[2].center, QPointF(-150, 0));
    // The left edge of 2 is at -190; 60 further and half the width of 3 give -190 - 60 - 30 =
    // -280.
    EXPECT_EQ(result[3].center, QPointF(-280, 0));
    // The layouter's own graph is not changed.
    EXPECT_EQ(horizontalLayouter(graph).graph.node(NodeID(2))->horizontalAffinity, HorizontalAffinity::right);
}

}
}
