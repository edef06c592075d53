/*
 * Runs whole trees through the horizontal and vertical layouters and checks the records that come
 * back. A test builds a Forest, takes a Graph from it, hands that to a layouter and calls
 * layoutTree with the start node; results are matched by id, so their order does not matter.
 * Besides positions, the tests require that other fields stay as they were, that manual trees come
 * back unchanged, that nodes outside the start node's tree are left out, and that deep chains and
 * damaged links are coped with.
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

// Takes its distances from the shared spacing constants, so the expected centres below must change
// along with them. The false asks for an automatic layout.
std::unique_ptr<GraphLayouter> horizontal(const Graph& graph, HSubtype subtype)
{
    return std::make_unique<HorizontalGraphLayouter>(graph, horizontalLayoutSpacing.horizontalDistanceBetweenNodes,
        subtype, false, horizontalLayoutSpacing.verticalDistanceBetweenNodes);
}

std::unique_ptr<GraphLayouter> vertical(const Graph& graph, VSubtype subtype)
{
    return std::make_unique<VerticalGraphLayouter>(graph, verticalLayoutSpacing.horizontalDistanceBetweenNodes, subtype,
        false, verticalLayoutSpacing.verticalDistanceBetweenNodes);
}

// Root 1 (0, 0) 100 x 40 with children A = 2 (80 x 30, child D = 5, 60 x 20), B = 3 and C = 4
// (80 x 30), in that order, all starting away from where the layout puts them.
Forest fiveNodeTree()
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(7, 9), QSizeF(80, 30));
    forest.add(3, 1, QPointF(-3, 4), QSizeF(80, 30));
    forest.add(4, 1, QPointF(11, -6), QSizeF(80, 30));
    forest.add(5, 2, QPointF(1, 2), QSizeF(60, 20));
    return forest;
}

// Along the direction of growth, centres are half of each box plus the distance apart: A is at 50
// + 60 + 40 = 150 and D at 150 + 40 + 60 + 30 = 280. Across it, siblings 30 high are 50 apart,
// their height plus 10 on both sides, and the group is centred on the root: -50, 0, 50. Vertical
// layouts swap the axes: 20 + 100 + 15 = 135, then 135 + 15 + 100 + 10 = 260.
TEST(LayoutTreeTest, FiveNodeTreeInEveryLayout)
{
    using Make = std::function<std::unique_ptr<GraphLayouter>(const Graph&)>;
    struct Case
    {
        const char* name;
        // A factory rather than a ready layouter, because the graph is built only inside the loop.
        Make make;
        // Side of A, B, C and of the grandchild D (which must not matter): true for left / above.
        bool descending[4];
        // In the horizontal case underlined nodes end up half their height higher: A, 30 high,
        // goes from -25 to -40 and D, 20 high, from -25 to -35. The vertical case expects no
        // shift.
        bool underlined;
        // Folds A; its child D must still be returned, at the place it has when A is open.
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
        // One flag sets both affinities, so the same table serves both orientations. One-sided
        // layouts must ignore them: in the "left to right" case A and C are marked left and still
        // go right.
        for (NodeID uid = 2; uid <= 5; ++uid) {
            forest[uid].horizontalAffinity
                = c.descending[uid - 2] ? HorizontalAffinity::left : HorizontalAffinity::right;
            forest[uid].verticalAffinity = c.descending[uid - 2] ? VerticalAffinity::above : VerticalAffinity::below;
            if (c.underlined)
                forest[uid].shape = NodeShape::underline;
        }
        forest[2].isFolded = c.folded;
        const Graph graph = forest.graph();
        const QList<Node> result = c.make(graph)->layoutTree(forest[1]);
        layouttest::expectCentres(result, c.expected);
        // Only the centre changes.
        for (const Node& node : result) {
            // With the new centre copied into the original, whatever still differs is a field the
            // layout should have left alone.
            Node original = forest[node.uid];
            original.center = node.center;
            EXPECT_FALSE(node.contentDiffers(original)) << "node " << node.uid;
        }
    }
}

// The children start away from their laid-out places, so a layouter that disregarded the manual
// flag would be noticed.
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
        // An empty result would pass the loop below, so the count has to stop the test first.
        ASSERT_EQ(result.size(), 5);
        for (const Node& node : result)
            EXPECT_FALSE(node.contentDiffers(forest[node.uid])) << "node " << node.uid;
    }
}

// Nodes 10 and 11 form a second tree in the same graph, which must not show up in the result.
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

TEST(LayoutTreeTest, DeepChainIsLaidOutWithoutRecursion)
{
    // One nested call per level would mean 100000 of them, enough to exhaust an ordinary stack.
    constexpr NodeID depth = 100000;
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(80, 30));
    for (NodeID uid = 2; uid <= depth; ++uid)
        forest.add(uid, uid - 1, QPointF(0, 0), QSizeF(80, 30));
    const Graph graph = forest.graph();
    for (const HSubtype subtype : { HSubtype::leftToRight, HSubtype::balanced }) {
        const QMap<NodeID, Node> result = layouttest::byUID(horizontal(graph, subtype)->layoutTree(forest[1]));
        ASSERT_EQ(result.size(), depth);
        // Each link adds 40 + 60 + 40 = 140 and an only child stays level with its parent, so the
        // last node is at 140 * 99999 = 13999860. The positive x in the balanced run also relies
        // on a new node's default affinity being right.
        EXPECT_EQ(result[depth].center, QPointF(140.0 * (depth - 1), 0));
    }
}

// A walk that followed the links blindly would go from 1 to 2 and back without end, and would meet
// 3 twice. byUID reports a node that is returned twice, and the key comparison one that is lost.
TEST(LayoutTreeTest, DamagedLinksReturnEachNodeOnce)
{
    // 2 lists its own parent and itself; 3 is listed by both 1 and 2.
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(80, 30));
    forest.add(3, 2, QPointF(0, 0), QSizeF(80, 30));
    // After both edits 1 lists 2 and 3, while 2 lists 3, 1 and 2. The parent ids stay as add set
    // them, so 3 still names 2.
    forest[2].childrenUIDs.append({ 1, 2 });
    forest[1].childrenUIDs.append(3);
    const Graph graph = forest.graph();
    for (const HSubtype subtype : { HSubtype::leftToRight, HSubtype::balanced }) {
        const QMap<NodeID, Node> result = layouttest::byUID(horizontal(graph, subtype)->layoutTree(forest[1]));
        EXPECT_EQ(result.keys(), (QList<NodeID> { 1, 2, 3 }));
    }
}

}
}
