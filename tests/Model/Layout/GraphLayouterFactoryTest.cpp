/*
 * Checks how layout options turn into a configured layouter, and what the manual and force flags
 * then do to a tree. The first test inspects the made object: its class, subtype, distances,
 * manual flag and graph. The second runs layouts through the returned pointer, so a flag that was
 * stored but had no effect would show there.
 */
#include "LayoutTestTrees.h"

#include "Model/Layout/GraphLayouterFactory.h"
#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/VerticalGraphLayouter.h"

namespace kiteline {
namespace {

using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;
using HSubtype = HorizontalGraphLayouter::LayoutSubtype;
using VSubtype = VerticalGraphLayouter::LayoutSubtype;

TEST(GraphLayouterFactoryTest, OptionsChooseLayouterSpacingSubtypeAndManualFlag)
{
    struct Case
    {
        Type type;
        Direction direction;
        bool manual;
        bool force;
        bool expectHorizontal;
        // Held as int because the two subtype enums are separate types; expectHorizontal tells
        // which of them the value belongs to.
        int expectSubtype;
        double expectHorizontalDistance;
        double expectVerticalDistance;
        bool expectManual;
    };
    // The six pairs of type and direction each appear once. The manual flag survives only without
    // force: manual alone gives true, manual with force gives false. The distance of 10 lies
    // between siblings, so it changes axis with the type.
    const Case cases[] = {
        { Type::horizontal, Direction::ascending, false, false, true, int(HSubtype::leftToRight), 60.0, 10.0, false },
        { Type::horizontal, Direction::descending, true, false, true, int(HSubtype::rightToLeft), 60.0, 10.0, true },
        { Type::horizontal, Direction::balanced, true, true, true, int(HSubtype::balanced), 60.0, 10.0, false },
        { Type::vertical, Direction::ascending, true, false, false, int(VSubtype::topDown), 10.0, 100.0, true },
        { Type::vertical, Direction::descending, false, true, false, int(VSubtype::bottomUp), 10.0, 100.0, false },
        { Type::vertical, Direction::balanced, true, true, false, int(VSubtype::balanced), 10.0, 100.0, false },
    };
    layouttest::Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    const Graph graph = forest.graph();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << name(c.type).toStdString() << " " << name(c.direction).toStdString()
                                        << " manual " << c.manual << " force " << c.force);
        // The branch type must not influence the layouter, so each case runs with all of them.
        for (const auto branch : allBranchTypes) {
            const auto layouter = makeLayouter(LayoutOptions(c.type, c.direction, branch, c.manual), graph, c.force);
            if (c.expectHorizontal) {
                // Subtype and distances are read from the concrete class. The assertion ends the
                // test before a null result of the cast could be used.
                const auto* h = dynamic_cast<const HorizontalGraphLayouter*>(layouter.get());
                ASSERT_NE(h, nullptr);
                EXPECT_EQ(int(h->subtype), c.expectSubtype);
                EXPECT_EQ(h->horizontalDistanceBetweenNodes, c.expectHorizontalDistance);
                EXPECT_EQ(h->verticalDistanceBetweenNodes, c.expectVerticalDistance);
                EXPECT_EQ(h->isManual, c.expectManual);
                // Compares the node ids only, not the records behind them.
                EXPECT_EQ(h->graph.nodeBin().keys(), graph.nodeBin().keys());
            } else {
                const auto* v = dynamic_cast<const VerticalGraphLayouter*>(layouter.get());
                ASSERT_NE(v, nullptr);
                EXPECT_EQ(int(v->subtype), c.expectSubtype);
                EXPECT_EQ(v->horizontalDistanceBetweenNodes, c.expectHorizontalDistance);
                EXPECT_EQ(v->verticalDistanceBetweenNodes, c.expectVerticalDistance);
                EXPECT_EQ(v->isManual, c.expectManual);
                EXPECT_EQ(v->graph.nodeBin().keys(), graph.nodeBin().keys());
            }
        }
    }
}

TEST(GraphLayouterFactoryTest, ForcedLayoutMovesAManualTreeAndBalancingIgnoresTheFlag)
{
    layouttest::Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(500, 500), QSizeF(80, 30));
    const Graph graph = forest.graph();
    // One set of options serves all three layouts below; only the force argument and the method
    // called differ.
    const LayoutOptions manual(Type::horizontal, Direction::balanced, LayoutOptions::BranchType::rounded, true);

    // Manual without force leaves the child at (500, 500), where it was put.
    const QList<Node> kept = makeLayouter(manual, graph, false)->layoutTree(forest[1]);
    layouttest::expectCentres(kept, { { 1, { 0, 0 } }, { 2, { 500, 500 } } });

    // Force gives up the old centre: the child goes to 50 + 60 + 40 = 150 on the right, level with
    // its parent.
    const QList<Node> forced = makeLayouter(manual, graph, true)->layoutTree(forest[1]);
    layouttest::expectCentres(forced, { { 1, { 0, 0 } }, { 2, { 150, 0 } } });

    // One child always ends on the left, manual or not.
    const QList<Node> balanced = makeLayouter(manual, graph, false)->balanceChildren(forest[1]);
    layouttest::expectCentres(balanced, { { 1, { 0, 0 } }, { 2, { -150, 0 } } });
}

}
}
