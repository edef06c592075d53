/*
 * Checks trees that grow from the start node in one direction only, horizontally or vertically.
 * Each test lays out a small Forest and compares the result with values worked out by hand. The
 * two axes follow separate rules: along the levels, positions are counted on from parent to child,
 * while siblings fill slots that are centred on their parent. Several tests pin which of the two
 * coordinates may change.
 */
#include "LayoutTestTrees.h"

#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/VerticalGraphLayouter.h"

namespace kiteline {
namespace {

using layouttest::Forest;
using HSubtype = HorizontalGraphLayouter::LayoutSubtype;
using VSubtype = VerticalGraphLayouter::LayoutSubtype;

VerticalGraphLayouter verticalLayouter(const Graph& graph, VSubtype subtype = VSubtype::topDown)
{
    return VerticalGraphLayouter(graph, 10.0, subtype, false, 100.0);
}

HorizontalGraphLayouter horizontalLayouter(const Graph& graph, HSubtype subtype = HSubtype::leftToRight)
{
    return HorizontalGraphLayouter(graph, 60.0, subtype, false, 10.0);
}

TEST(DirectionalLayoutTest, VerticalWorkedExampleInBothDirections)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(3, 3), QSizeF(60, 30));
    forest.add(3, 1, QPointF(-3, -3), QSizeF(60, 30));
    const Graph graph = forest.graph();
    const VerticalGraphLayouter layouter = verticalLayouter(graph);

    // The subtype argument decides, not the one the layouter was built with. Two slots of 60 + 10
    // + 10 = 80 centred on 0 give -40 and 40. The old centres, which had 3 before 2, play no part.
    layouttest::expectCentres(layouter.layoutDirectional(forest[1], graph, VSubtype::topDown),
        { { 1, { 0, 0 } }, { 2, { -40, 135 } }, { 3, { 40, 135 } } });
    layouttest::expectCentres(layouter.layoutDirectional(forest[1], graph, VSubtype::bottomUp),
        { { 1, { 0, 0 } }, { 2, { -40, -135 } }, { 3, { 40, -135 } } });
}

TEST(DirectionalLayoutTest, NodeWiderThanItsChildrenTakesItsOwnWidth)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(200, 30));
    forest.add(3, 1, QPointF(0, 0), QSizeF(60, 30));
    forest.add(4, 2, QPointF(0, 0), QSizeF(40, 30));
    const Graph graph = forest.graph();

    const QMap<NodeID, Node> result = layouttest::byUID(verticalLayouter(graph).layoutTree(forest[1]));

    // The slots are 220 and 80 wide, together 300 from -150 on: -150 + 110 = -40 and 70 + 40 =
    // 110. Node 4 is centred on 2.
    EXPECT_EQ(result[2].center.x(), -40);
    EXPECT_EQ(result[3].center.x(), 110);
    EXPECT_EQ(result[4].center.x(), -40);
}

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
    layouttest::expectCentres(horizontalLayouter(graph).layoutTree(forest[4]), { { 4, { 300, 0 } } });
    layouttest::expectCentres(verticalLayouter(graph).layoutTree(forest[4]), { { 4, { 0, 150 } } });
}

TEST(DirectionalLayoutTest, LeafRootKeepsItsCentre)
{
    Forest forest;
    // Without a parent neither coordinate is reset to zero; both are non-zero here so that a reset
    // would show.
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
    graph.insertNode(unstamped);
    // Read before the layout, so a stamp set during it cannot be smaller.
    const double before = currentTimestamp();

    const QMap<NodeID, Node> result = layouttest::byUID(horizontalLayouter(graph).layoutTree(forest[1]));

    EXPECT_GE(result[2].createdTimestamp, before);
    EXPECT_EQ(result[1].createdTimestamp, forest[1].createdTimestamp);
    // The sibling distance widens the slot only, never the size that comes back.
    EXPECT_EQ(result[2].size, QSizeF(80, 30));
}

TEST(DirectionalLayoutTest, ChildWhoseParentIsNotInTheTreeKeepsItsDepth)
{
    // Node 3 is listed under 2 but names a parent that does not exist.
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(0, 0), QSizeF(80, 30));
    forest.add(3, 2, QPointF(-999, 5), QSizeF(60, 20));
    forest.add(4, 3, QPointF(-555, 5), QSizeF(60, 20));
    // Changed on 3 alone and after the adding, so 2 still lists it as a child.
    forest[3].parentUID = 77;
    const Graph graph = forest.graph();

    const QMap<NodeID, Node> result = layouttest::byUID(horizontalLayouter(graph).layoutTree(forest[1]));

    EXPECT_EQ(result[2].center.x(), 150);
    // With its link intact 3 would go to 150 + 40 + 60 + 30 = 280 and 4 to 400. Instead both keep
    // the x they had, even 4, whose own parent is in the tree.
    EXPECT_EQ(result[3].center.x(), -999);
    EXPECT_EQ(result[4].center.x(), -555);
}

}
}
