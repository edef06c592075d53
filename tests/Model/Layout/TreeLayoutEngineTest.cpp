/*
 * Builds small node trees in a Forest, turns each into a Graph and compares what the horizontal
 * and vertical layouters return with centres worked out by hand. The groups cover whole trees,
 * one-sided layouts, two-sided layouts with the balancing of children, and the point proposed for
 * a new child. The same arithmetic runs through them: a child lies half its parent, the level gap
 * and half itself away, and a node takes its own extent plus the sibling gap on both sides within
 * its row. Each test finishes changing its Forest before it calls graph(), then passes the start
 * node separately from the graph.
 */
#include "LayoutTestTrees.h"

#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/LayoutSpacing.h"
#include "Model/Layout/VerticalGraphLayouter.h"

#include <functional>
#include <memory>

namespace kiteline {
namespace {

using layouttest::Forest;
using HSubtype = HorizontalGraphLayouter::LayoutSubtype;
using VSubtype = VerticalGraphLayouter::LayoutSubtype;

// Laying out a whole tree: every subtype, manual trees, damaged links.
namespace tree {

// The expected centres depend on the shared spacing constants: they fit a level gap of 60 and a
// sibling gap of 10, as in 50 + 60 + 40 = 150 for a child of the root. Changing the constants
// means working the tables out again.
std::unique_ptr<GraphLayouter> horizontal(const Graph& graph, HSubtype subtype)
{
    return std::make_unique<HorizontalGraphLayouter>(graph, horizontalLayoutSpacing.horizontalDistanceBetweenNodes,
        subtype, false, horizontalLayoutSpacing.verticalDistanceBetweenNodes);
}

std::unique_ptr<GraphLayouter> vertical(const Graph& graph, VSubtype subtype)
{
    // Both constructors take the horizontal distance before the subtype and the vertical one last,
    // but here the horizontal distance separates siblings and the vertical one separates levels,
    // the reverse of the horizontal layouter.
    return std::make_unique<VerticalGraphLayouter>(graph, verticalLayoutSpacing.horizontalDistanceBetweenNodes, subtype,
        false, verticalLayoutSpacing.verticalDistanceBetweenNodes);
}

// Root 1 (0, 0) 100 x 40 with children A = 2 (80 x 30, child D = 5, 60 x 20), B = 3 and C = 4
// (80 x 30), in that order, all starting away from where the layout puts them.
Forest fiveNodeTree()
{
    Forest forest;
    // Parents are added before their children, and the order of the add calls is the order of
    // siblings in a row.
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(7, 9), QSizeF(80, 30));
    forest.add(3, 1, QPointF(-3, 4), QSizeF(80, 30));
    forest.add(4, 1, QPointF(11, -6), QSizeF(80, 30));
    forest.add(5, 2, QPointF(1, 2), QSizeF(60, 20));
    return forest;
}

// Horizontally, D lies at 150 + 40 + 60 + 30 = 280. Three children 30 high take 30 + 2 * 10 = 50
// each, which gives -50, 0 and 50; with B alone on the left, A and C share the right side at -25
// and 25. Vertically the first level is 20 + 100 + 15 = 135 away, the second 135 + 15 + 100 + 10 =
// 260, and 80 wide siblings are 100 apart.
TEST(LayoutTreeTest, FiveNodeTreeInEveryLayout)
{
    using Make = std::function<std::unique_ptr<GraphLayouter>(const Graph&)>;
    struct Case
    {
        const char* name;
        // Returning the base class lets one loop drive both layouters through layoutTree.
        Make make;
        // Side of A, B, C and of the grandchild D (which must not matter): true for left / above.
        bool descending[4];
        // Horizontal rows line up underlined nodes by their bottom edges. A moves from -25 to -40,
        // half its height of 30, and D sits at -35 so that its bottom, -35 + 10, meets A's at -40
        // + 15. The vertical rows keep the same centres with or without it.
        bool underlined;
        // Folding A must change nothing: the folded row expects the same five centres as the plain
        // left to right row, D included.
        bool folded;
        QMap<NodeID, QPointF> expected;
    };
    const Case cases[] = {
        { "horizontal balanced", [](const Graph& g) { return horizontal(g, HSubtype::balanced); },
            { false, true, false, true }, false, false,
            { { 1, { 0, 0 } }, { 2, { 150, -25 } }, { 3, { -150, 0 } }, { 4, { 150, 25 } }, { 5, { 280, -25 } } } },
        { "horizontal balanced, underlined", [](const Graph& g) { return horizontal(g, HSubtype::balanced); },
            { false, true, false, false }, true, false,
            { { 1, { 0, 0 } }, { 2, { 150, -40 } }, { 3, { -150, -15 } }, { 4, { 150, 10 } }, { 5, { 280, -35 } } } },
        { "left to right", [](const Graph& g) { return horizontal(g, HSubtype::leftToRight); },
            { true, false, true, false }, false, false,
            { { 1, { 0, 0 } }, { 2, { 150, -50 } }, { 3, { 150, 0 } }, { 4, { 150, 50 } }, { 5, { 280, -50 } } } },
        { "left to right, A folded", [](const Graph& g) { return horizontal(g, HSubtype::leftToRight); },
            { false, false, false, false }, false, true,
            { { 1, { 0, 0 } }, { 2, { 150, -50 } }, { 3, { 150, 0 } }, { 4, { 150, 50 } }, { 5, { 280, -50 } } } },
        { "right to left", [](const Graph& g) { return horizontal(g, HSubtype::rightToLeft); },
            { false, false, false, false }, false, false,
            { { 1, { 0, 0 } }, { 2, { -150, -50 } }, { 3, { -150, 0 } }, { 4, { -150, 50 } }, { 5, { -280, -50 } } } },
        { "vertical balanced", [](const Graph& g) { return vertical(g, VSubtype::balanced); },
            { false, true, false, true }, false, false,
            { { 1, { 0, 0 } }, { 2, { -50, 135 } }, { 3, { 0, -135 } }, { 4, { 50, 135 } }, { 5, { -50, 260 } } } },
        { "vertical balanced, underlined", [](const Graph& g) { return vertical(g, VSubtype::balanced); },
            { false, true, false, true }, true, false,
            { { 1, { 0, 0 } }, { 2, { -50, 135 } }, { 3, { 0, -135 } }, { 4, { 50, 135 } }, { 5, { -50, 260 } } } },
        { "top down", [](const Graph& g) { return vertical(g, VSubtype::topDown); }, { true, true, false, false },
            false, false,
            { { 1, { 0, 0 } }, { 2, { -100, 135 } }, { 3, { 0, 135 } }, { 4, { 100, 135 } }, { 5, { -100, 260 } } } },
        { "bottom up", [](const Graph& g) { return vertical(g, VSubtype::bottomUp); }, { false, false, false, false },
            false, false,
            { { 1, { 0, 0 } }, { 2, { -100, -135 } }, { 3, { 0, -135 } }, { 4, { 100, -135 } },
                { 5, { -100, -260 } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forest forest = fiveNodeTree();
        for (NodeID uid = 2; uid <= 5; ++uid) {
            // Both affinities come from the same flag, so a row works for either layouter. The
            // one-sided rows mix the flags or set them against their direction to show that the
            // subtype alone decides there.
            forest[uid].horizontalAffinity
                = c.descending[uid - 2] ? HorizontalAffinity::left : HorizontalAffinity::right;
            forest[uid].verticalAffinity = c.descending[uid - 2] ? VerticalAffinity::above : VerticalAffinity::below;
            if (c.underlined)
                forest[uid].shape = NodeShape::underline;
        }
        forest[2].isFolded = c.folded;
        const Graph graph = forest.graph();
        // The layouter lives only until the end of this statement, which is enough because the
        // result is a list of nodes held by value.
        const QList<Node> result = c.make(graph)->layoutTree(forest[1]);
        layouttest::expectCentres(result, c.expected);
        // Only the centre changes.
        for (const Node& node : result) {
            // Giving a copy of the input the new centre leaves contentDiffers to report a change
            // in the other content it compares, such as a lost shape or fold state.
            Node original = forest[node.uid];
            original.center = node.center;
            EXPECT_FALSE(node.contentDiffers(original)) << "node " << node.uid;
        }
    }
}

// The fourth constructor argument marks the tree as manual. The starting centres of fiveNodeTree
// differ from the laid out ones, so a layouter that ignored the flag would be noticed.
TEST(LayoutTreeTest, ManualTreesComeBackUnchangedInEverySubtype)
{
    const Forest forest = fiveNodeTree();
    const Graph graph = forest.graph();
    std::vector<std::unique_ptr<GraphLayouter>> layouters;
    for (const HSubtype subtype : { HSubtype::leftToRight, HSubtype::rightToLeft, HSubtype::balanced })
        layouters.push_back(std::make_unique<HorizontalGraphLayouter>(graph, 60.0, subtype, true, 10.0));
    for (const VSubtype subtype : { VSubtype::topDown, VSubtype::bottomUp, VSubtype::balanced })
        layouters.push_back(std::make_unique<VerticalGraphLayouter>(graph, 10.0, subtype, true, 100.0));
    for (const auto& layouter : layouters) {
        const QList<Node> result = layouter->layoutTree(forest[1]);
        // Without this check an empty result would skip the loop below and pass.
        ASSERT_EQ(result.size(), 5);
        for (const Node& node : result)
            EXPECT_FALSE(node.contentDiffers(forest[node.uid])) << "node " << node.uid;
    }
}

// The graph holds a second root, 10, with its own child. The walk must follow child links from the
// start node and not take in the whole store.
TEST(LayoutTreeTest, OnlyTheStartNodesTreeIsReturned)
{
    Forest forest = fiveNodeTree();
    forest.add(10, std::nullopt, QPointF(1000, 1000), QSizeF(100, 40));
    forest.add(11, 10, QPointF(1000, 1100), QSizeF(80, 30));
    const Graph graph = forest.graph();
    for (const HSubtype subtype : { HSubtype::leftToRight, HSubtype::balanced }) {
        const QMap<NodeID, Node> result = layouttest::byUID(horizontal(graph, subtype)->layoutTree(forest[1]));
        EXPECT_EQ(result.keys(), (QList<NodeID> { 1, 2, 3, 4, 5 }));
    }
}

// A walk that called itself once per level would need 100000 nested calls here and could run out
// of stack.
TEST(LayoutTreeTest, DeepChainIsLaidOutWithoutRecursion)
{
    constexpr NodeID depth = 100000;
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(80, 30));
    for (NodeID uid = 2; uid <= depth; ++uid)
        forest.add(uid, uid - 1, QPointF(0, 0), QSizeF(80, 30));
    const Graph graph = forest.graph();
    for (const HSubtype subtype : { HSubtype::leftToRight, HSubtype::balanced }) {
        const QMap<NodeID, Node> result = layouttest::byUID(horizontal(graph, subtype)->layoutTree(forest[1]));
        // Reading a missing key from a const QMap gives a default value instead of failing, so the
        // size is settled before the last node is looked up.
        ASSERT_EQ(result.size(), depth);
        // Each level adds 40 + 60 + 40 = 140, and an only child is centred on its parent, so y
        // stays 0 down the whole chain.
        EXPECT_EQ(result[depth].center, QPointF(140.0 * (depth - 1), 0));
    }
}

TEST(LayoutTreeTest, DamagedLinksReturnEachNodeOnce)
{
    // 2 lists its own parent and itself; 3 is listed by both 1 and 2.
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(80, 30));
    forest.add(3, 2, QPointF(0, 0), QSizeF(80, 30));
    // Node 2 now lists 3, 1 and 2. A walk that did not remember visited nodes would go round from
    // 2 to 1 and back without end.
    forest[2].childrenUIDs.append({ 1, 2 });
    forest[1].childrenUIDs.append(3);
    const Graph graph = forest.graph();
    for (const HSubtype subtype : { HSubtype::leftToRight, HSubtype::balanced }) {
        const QMap<NodeID, Node> result = layouttest::byUID(horizontal(graph, subtype)->layoutTree(forest[1]));
        EXPECT_EQ(result.keys(), (QList<NodeID> { 1, 2, 3 }));
    }
}

}

// One-sided layout: depth beyond the parent, the row of children centred on it.
namespace directional {

// The distances are written out here, so the expectations in this group do not depend on the
// shared spacing constants.
VerticalGraphLayouter verticalLayouter(const Graph& graph, VSubtype subtype = VSubtype::topDown)
{
    return VerticalGraphLayouter(graph, 10.0, subtype, false, 100.0);
}

HorizontalGraphLayouter horizontalLayouter(const Graph& graph, HSubtype subtype = HSubtype::leftToRight)
{
    return HorizontalGraphLayouter(graph, 60.0, subtype, false, 10.0);
}

// Each child takes 60 + 2 * 10 = 80, so the row is 160 wide, starts at -80 and puts the centres at
// -40 and 40. The depth is 20 + 100 + 15 = 135.
TEST(DirectionalLayoutTest, VerticalWorkedExampleInBothDirections)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(3, 3), QSizeF(60, 30));
    forest.add(3, 1, QPointF(-3, -3), QSizeF(60, 30));
    const Graph graph = forest.graph();
    const VerticalGraphLayouter layouter = verticalLayouter(graph);

    layouttest::expectCentres(layouter.layoutDirectional(forest[1], graph, VSubtype::topDown),
        { { 1, { 0, 0 } }, { 2, { -40, 135 } }, { 3, { 40, 135 } } });
    // The direction passed in wins over the topDown the layouter was built with. Only the sign of
    // the depth changes; the children keep their order from left to right.
    layouttest::expectCentres(layouter.layoutDirectional(forest[1], graph, VSubtype::bottomUp),
        { { 1, { 0, 0 } }, { 2, { -40, -135 } }, { 3, { 40, -135 } } });
}

// Node 2 takes 200 + 20 = 220 although its child needs only 60, and node 3 takes 80. The row of
// 300 starts at -150, so node 2 is centred at -150 + 110 = -40 and node 3 at -150 + 220 + 40 =
// 110.
TEST(DirectionalLayoutTest, NodeWiderThanItsChildrenTakesItsOwnWidth)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(200, 30));
    forest.add(3, 1, QPointF(0, 0), QSizeF(60, 30));
    forest.add(4, 2, QPointF(0, 0), QSizeF(40, 30));
    const Graph graph = forest.graph();

    const QMap<NodeID, Node> result = layouttest::byUID(verticalLayouter(graph).layoutTree(forest[1]));

    EXPECT_EQ(result[2].center.x(), -40);
    // This is the telling value: with the child's 60 as its band node 2 would still land on -40,
    // but node 3 would come to 30 and overlap it.
    EXPECT_EQ(result[3].center.x(), 110);
    EXPECT_EQ(result[4].center.x(), -40);
}

// The depth coordinate of the start is kept and its descendants follow from it: node 3 lies at 300
// + 40 + 60 + 30 = 430. The sibling coordinate becomes 0, which is y for the horizontal layouter
// and x for the vertical one.
TEST(DirectionalLayoutTest, StartNodeWithAParentIsPlacedRoundZero)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(300, 77), QSizeF(80, 30));
    forest.add(3, 2, QPointF(0, 0), QSizeF(60, 20));
    forest.add(4, 1, QPointF(300, 150), QSizeF(80, 30));
    const Graph graph = forest.graph();

    // Only the sibling coordinate changes; the caller moves the result back afterwards.
    layouttest::expectCentres(
        horizontalLayouter(graph).layoutTree(forest[2]), { { 2, { 300, 0 } }, { 3, { 430, 0 } } });
    // A start without children is moved to zero as well when it has a parent, unlike the lone root
    // in the next test.
    layouttest::expectCentres(horizontalLayouter(graph).layoutTree(forest[4]), { { 4, { 300, 0 } } });
    layouttest::expectCentres(verticalLayouter(graph).layoutTree(forest[4]), { { 4, { 0, 150 } } });
}

// With neither parent nor children there is nothing to arrange, so both coordinates stay. The
// values are binary fractions, which a double holds exactly.
TEST(DirectionalLayoutTest, LeafRootKeepsItsCentre)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(12.5, -7.25), QSizeF(100, 40));
    const Graph graph = forest.graph();
    layouttest::expectCentres(horizontalLayouter(graph).layoutTree(forest[1]), { { 1, { 12.5, -7.25 } } });
    layouttest::expectCentres(
        verticalLayouter(graph, VSubtype::bottomUp).layoutTree(forest[1]), { { 1, { 12.5, -7.25 } } });
}

TEST(DirectionalLayoutTest, RecordsWithoutCreationTimeAreStampedAndSizesStayUnpadded)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(80, 30));
    Graph graph = forest.graph();
    Node unstamped = forest[2];
    unstamped.createdTimestamp = -1.0;
    // The changed record has to reach the graph itself, because the layout reads children from
    // there; the copy in the forest keeps its old time.
    graph.insertNode(unstamped);
    // Taken before the layout, so the new time can only be equal or later; equal is allowed
    // because the clock may not have moved on.
    const double before = currentTimestamp();

    const QMap<NodeID, Node> result = layouttest::byUID(horizontalLayouter(graph).layoutTree(forest[1]));

    EXPECT_GE(result[2].createdTimestamp, before);
    EXPECT_EQ(result[1].createdTimestamp, forest[1].createdTimestamp);
    // The sibling gap is added around a node only to reserve room in the row and must not leak
    // into the size that is returned.
    EXPECT_EQ(result[2].size, QSizeF(80, 30));
}

// Depth is worked out from the parent a node names, not from the node that lists it. Node 3
// therefore keeps x = -999, while node 2 is placed at 150 as usual.
TEST(DirectionalLayoutTest, ChildWhoseParentIsNotInTheTreeKeepsItsDepth)
{
    // Node 3 is listed under 2 but names a parent that does not exist.
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(80, 30));
    forest.add(3, 2, QPointF(-999, 5), QSizeF(60, 20));
    forest.add(4, 3, QPointF(-555, 5), QSizeF(60, 20));
    forest[3].parentUID = 77;
    const Graph graph = forest.graph();

    const QMap<NodeID, Node> result = layouttest::byUID(horizontalLayouter(graph).layoutTree(forest[1]));

    EXPECT_EQ(result[2].center.x(), 150);
    EXPECT_EQ(result[3].center.x(), -999);
    // Node 4 names a parent that is in the tree, but that parent's own depth was never worked out,
    // so the old x stays here too.
    EXPECT_EQ(result[4].center.x(), -555);
}

}

// Both sides of a root, and spreading its children over them.
namespace balanced {

HorizontalGraphLayouter horizontalLayouter(
    const Graph& graph, HSubtype subtype = HSubtype::balanced, bool manual = false)
{
    return HorizontalGraphLayouter(graph, 60.0, subtype, manual, 10.0);
}

VerticalGraphLayouter verticalLayouter(const Graph& graph)
{
    return VerticalGraphLayouter(graph, 10.0, VSubtype::balanced, false, 100.0);
}

// Children are placed around the centre of the node passed in: 5 + 150 = 155 on the right and 5 -
// 150 = -145 on the left. Each side holds one child, so both stay at y = 5.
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

    // Calling first() on an empty list is not allowed, so the test has to stop here if nothing
    // came back.
    ASSERT_FALSE(result.isEmpty());
    EXPECT_FALSE(result.first().contentDiffers(passed));
    // The id without a node stays in the list of children; it is passed over for placing but not
    // removed.
    EXPECT_EQ(result.first().childrenUIDs, (QList<NodeID> { 2, 3, 99 }));
    layouttest::expectCentres(result, { { 1, { 5, 5 } }, { 2, { 155, 5 } }, { 3, { -145, 5 } } });
}

// In each row the other affinity is the exact opposite of the one read, so a layouter that looked
// at the wrong one would give a mirrored picture. layoutTree also leaves uneven sides alone: three
// children on the right stay there.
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
            // The reference from add is used to set both affinities before the next node is added.
            Node& child = forest.add(uid, 1, QPointF(0, 0), QSizeF(80, 30));
            const bool read = c.read[uid - 2];
            const bool other = c.other[uid - 2];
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

// Neither side has a child, so the start must come back once, at its own centre, and not once per
// side.
TEST(BalancedLayoutTest, LeafStartComesBackAlone)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(3, 4), QSizeF(100, 40));
    const Graph graph = forest.graph();
    layouttest::expectCentres(horizontalLayouter(graph).layoutTree(forest[1]), { { 1, { 3, 4 } } });
    layouttest::expectCentres(verticalLayouter(graph).layoutTree(forest[1]), { { 1, { 3, 4 } } });
}

// The first side ends up with half of the children, rounded up, and the earliest children on the
// side with too many are the ones that move.
TEST(BalanceChildrenTest, ChildrenAreSplitWithFewestSideChanges)
{
    // 'L' is the first side (left, above), 'R' the second; the vertical layouter runs every row too.
    struct Case
    {
        const char* before;
        const char* after;
    };
    // In LLLLR the first side should hold 3 of 5 but has 4, so the first L moves over and gives
    // RLLLR. In LRRRR it has 1 and needs 3, so the first two R move and give LLLRR. LRLR is even
    // already and stays as it is.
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
                const bool first = c.before[i] == 'L';
                // The affinity of the other layouter is set opposite and must stay.
                child.horizontalAffinity = (first != vertical) ? HorizontalAffinity::left : HorizontalAffinity::right;
                // For an 'L' in a vertical row this gives above while the horizontal affinity is
                // right; in a horizontal row the same letter gives left and below.
                child.verticalAffinity = (first == vertical) ? VerticalAffinity::above : VerticalAffinity::below;
            }
            // Counting the missing node would show in the rows of even length: RR would be taken
            // as three children, the first side would need two, and the result would be LL instead
            // of LR.
            forest[1].childrenUIDs.append(99); // not counted
            const Graph graph = forest.graph();

            // Manual and directional layouters balance all the same.
            const QList<Node> result = vertical
                ? VerticalGraphLayouter(graph, 10.0, VSubtype::topDown, true, 100.0).balanceChildren(forest[1])
                : HorizontalGraphLayouter(graph, 60.0, HSubtype::leftToRight, true, 10.0).balanceChildren(forest[1]);

            // The start and its existing children come back, with no record for 99. The empty row
            // therefore expects exactly one node.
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
                    // The depth shows that the children were also laid out on their new sides,
                    // although this layouter is manual and set to topDown.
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

// A single child belongs on the first side, so node 2 moves from right to left. Node 3 is placed
// beyond it at -(150 + 40 + 60 + 30) = -280 but still says right, because only the start's own
// children are given a side.
TEST(BalanceChildrenTest, GrandchildrenFollowTheirParentAndKeepTheirAffinity)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(80, 30)).horizontalAffinity = HorizontalAffinity::right;
    forest.add(3, 2, QPointF(0, 0), QSizeF(60, 20)).horizontalAffinity = HorizontalAffinity::right;
    const Graph graph = forest.graph();

    const QMap<NodeID, Node> result = layouttest::byUID(horizontalLayouter(graph).balanceChildren(forest[1]));

    EXPECT_EQ(result[2].horizontalAffinity, HorizontalAffinity::left);
    EXPECT_EQ(result[3].horizontalAffinity, HorizontalAffinity::right);
    EXPECT_EQ(result[2].center, QPointF(-150, 0));
    EXPECT_EQ(result[3].center, QPointF(-280, 0));
    // The layouter's own graph is not changed.
    EXPECT_EQ(horizontalLayouter(graph).graph.node(NodeID(2))->horizontalAffinity, HorizontalAffinity::right);
}

}

// Where a new child goes before any layout runs.
namespace newchild {

// The flag is written to both affinities, and only the balanced rows depend on it. The size
// matters where two siblings share a centre.
struct Sibling
{
    QPointF center;
    bool descending = false; // left / above
    QSizeF size = QSizeF(80, 30);
};

enum class Kind { horizontal, vertical };

struct Case
{
    const char* name;
    Kind kind;
    // Held as an int because the two layouters have separate enums; positionFor casts it back to
    // the one that goes with kind, so the pair has to match.
    int subtype;
    QList<Sibling> siblings;
    QPointF expected;
    // Parent 1 at (0, 0) gets its own parent 9 here when set.
    std::optional<QPointF> grandparent = std::nullopt;
    // When false, the new child's parentUID is cleared although the parent in the graph still
    // lists it.
    bool childHasParent = true;
    bool manual = false;
};

// Parent 1 (0, 0) 100 x 40 with the given children, then the new child 100 (80 x 30) listed last,
// as the document holds them when it asks; the parent is passed without the new child.
QPointF positionFor(const Case& c)
{
    Forest forest;
    if (c.grandparent)
        forest.add(9, std::nullopt, *c.grandparent, QSizeF(100, 40));
    forest.add(1, c.grandparent ? std::optional<NodeID>(9) : std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    // Siblings take the ids from 2 upwards and the grandparent has 9, so a row with a grandparent
    // has room for at most seven siblings.
    NodeID uid = 2;
    for (const Sibling& sibling : c.siblings) {
        Node& node = forest.add(uid++, 1, sibling.center, sibling.size);
        node.horizontalAffinity = sibling.descending ? HorizontalAffinity::left : HorizontalAffinity::right;
        node.verticalAffinity = sibling.descending ? VerticalAffinity::above : VerticalAffinity::below;
    }
    // This has to be a copy made before the new child is added: its list of children lacks 100,
    // while the record in the graph has it.
    const Node parent = forest[1];
    Node& child = forest.add(100, 1, QPointF(0, 0), QSizeF(80, 30));
    if (!c.childHasParent)
        child.parentUID.reset();
    const Graph graph = forest.graph();
    if (c.kind == Kind::horizontal)
        return HorizontalGraphLayouter(graph, 60.0, HSubtype(c.subtype), c.manual, 10.0)
            .positionForNewChild(parent, forest[100]);
    return VerticalGraphLayouter(graph, 10.0, VSubtype(c.subtype), c.manual, 100.0)
        .positionForNewChild(parent, forest[100]);
}

// A parent that has its own parent grows away from it, whatever the subtype says; on the same
// level the child goes right. At a root, the one-sided horizontal subtypes choose the side,
// topDown and bottomUp give the same point, and balanced takes the side with fewer children, or
// right or below on a tie.
TEST(NewChildPositionTest, PointsNextToParentAndSiblings)
{
    const int leftToRight = int(HSubtype::leftToRight);
    const int rightToLeft = int(HSubtype::rightToLeft);
    const int hBalanced = int(HSubtype::balanced);
    const int topDown = int(VSubtype::topDown);
    const int bottomUp = int(VSubtype::bottomUp);
    const int vBalanced = int(VSubtype::balanced);
    // Shared by a topDown and a bottomUp row, which must both answer (-100, -135).
    const QList<Sibling> threeVertical = { { { 0, 135 } }, { { 100, -135 } }, { { 200, 135 } } };
    // Siblings 80 wide are 40 + 40 + 2 * 10 = 100 apart, so next to a rightmost one at 100 comes
    // 200. The rows with equal centres use a 120 wide sibling to show which one was chosen: 100 +
    // 60 + 40 + 20 = 220 means the later one was taken as the last, and 0 - 40 - 40 - 20 = -100
    // means the earlier one was taken as the first, as the wide one would give -120.
    const Case cases[] = {
        { "vertical root without children", Kind::vertical, topDown, {}, { 0, 135 } },
        { "vertical, one child: above, right of it", Kind::vertical, topDown, { { { 0, 135 } } }, { 100, -135 } },
        { "vertical, two children: below, right of the rightmost", Kind::vertical, topDown,
            { { { 0, 135 } }, { { 100, -135 } } }, { 200, 135 } },
        { "vertical, three children: above, left of the leftmost", Kind::vertical, topDown, threeVertical,
            { -100, -135 } },
        { "bottom up ignores the subtype at a root", Kind::vertical, bottomUp, threeVertical, { -100, -135 } },
        { "horizontal root, left to right", Kind::horizontal, leftToRight, {}, { 150, 0 } },
        { "horizontal root, right to left", Kind::horizontal, rightToLeft, {}, { -150, 0 } },
        { "horizontal, one child: below it", Kind::horizontal, leftToRight, { { { 150, 0 } } }, { 150, 50 } },
        { "horizontal, two children: above the topmost", Kind::horizontal, leftToRight,
            { { { 150, 0 } }, { { 150, 50 } } }, { 150, -50 } },
        { "grandparent to the right: to the left", Kind::horizontal, leftToRight, {}, { -150, 0 }, QPointF(200, 0) },
        { "grandparent level with the parent: ascending", Kind::horizontal, rightToLeft, {}, { 150, 0 },
            QPointF(0, -100) },
        { "vertical, grandparent below: above", Kind::vertical, topDown, {}, { 0, -135 }, QPointF(0, 300) },
        { "vertical balanced, tie goes below, left of the leftmost below", Kind::vertical, vBalanced,
            { { { -100, -135 }, true }, { { 100, -135 }, true }, { { -50, 135 } }, { { 50, 135 } } }, { -150, 135 } },
        { "horizontal balanced, fewer on the left: left, below the only one", Kind::horizontal, hBalanced,
            { { { -150, 0 }, true }, { { 150, -25 } }, { { 150, 25 } } }, { -150, 50 } },
        { "horizontal balanced root without children: right", Kind::horizontal, hBalanced, {}, { 150, 0 } },
        { "equal centres: the later sibling is the last", Kind::vertical, topDown,
            { { { 100, 135 } }, { { 100, 135 }, false, QSizeF(120, 30) } }, { 220, 135 } },
        { "equal centres: the earlier sibling is the first", Kind::vertical, topDown,
            { { { 0, 135 } }, { { 0, 135 }, false, QSizeF(120, 30) }, { { 100, -135 } } }, { -100, -135 } },
        { "new child without a parent: parent's sibling coordinate", Kind::horizontal, leftToRight, { { { 150, 80 } } },
            { 150, 0 }, std::nullopt, false },
        { "manual tree, same answer", Kind::horizontal, leftToRight, { { { 150, 0 } }, { { 150, 50 } } }, { 150, -50 },
            std::nullopt, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPointF point = positionFor(c);
        // Comparing the axes one by one shows which of them is wrong, and it is exact, whereas
        // QPointF compares with a tolerance. The values are sums of whole numbers and halves, so
        // no rounding gets in the way.
        EXPECT_EQ(point.x(), c.expected.x());
        EXPECT_EQ(point.y(), c.expected.y());
    }
}

}

}
}
