/*
 * Checks two steps of the horizontal layout that move nodes along y only: pushing a sibling's
 * subtree clear of the previous sibling's, and lifting underlined nodes. Trees are written out in
 * a Forest, turned into a Graph that the step changes in place, and read back by id. Tables hold
 * positions worked out by hand, while a slow reference that moves boxes one point at a time
 * supplies the expected values for awkward numbers and pseudo-random trees. The real pass must
 * agree with that reference, so a change to the rule has to be made in both.
 */
#include "LayoutTestTrees.h"

#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Platform/Values/Geometry.h"

#include <cmath>

namespace kiteline {
namespace {

using layouttest::Forest;

// An empty graph is enough here, because separateSiblingSubtrees works on the graph handed to it.
// The final 10 is the vertical gap that the expected positions count on.
const HorizontalGraphLayouter layouter(Graph(), 60.0, HorizontalGraphLayouter::LayoutSubtype::leftToRight, false, 10.0);

// The previous subtree's box is lowered by the gap of 10, and the later subtree moves down in
// whole points until the two share no area. In the first case the earlier box spans -15 to 15, so
// -5 to 25 once lowered; the later one starts at 5 and needs 20 points, which takes its centre
// from 20 to 40.
TEST(SiblingSeparationTest, LaterSiblingSubtreesArePushedDown)
{
    struct Case
    {
        const char* name;
        QList<QPointF> siblings;
        // A child of the second sibling, when set.
        std::optional<QPointF> nephew;
        QList<QPointF> expected;
        std::optional<QPointF> expectedNephew = std::nullopt;
    };
    const Case cases[] = {
        { "overlapping", { { 150, 0 }, { 150, 20 } }, std::nullopt, { { 150, 0 }, { 150, 40 } } },
        { "push is whole points", { { 150, 0 }, { 150, 20.5 } }, std::nullopt, { { 150, 0 }, { 150, 40.5 } } },
        { "boxes only touch", { { 150, 0 }, { 150, 40 } }, std::nullopt, { { 150, 0 }, { 150, 40 } } },
        { "apart along x", { { 150, 0 }, { 400, 0 } }, std::nullopt, { { 150, 0 }, { 400, 0 } } },
        { "above the box is left alone", { { 150, 0 }, { 150, -40 } }, std::nullopt, { { 150, 0 }, { 150, -40 } } },
        { "overlapping from above is pushed below", { { 150, 0 }, { 150, -15 } }, std::nullopt,
            { { 150, 0 }, { 150, 40 } } },
        { "whole subtree moves", { { 150, 0 }, { 150, 20 } }, QPointF(300, 20), { { 150, 0 }, { 150, 40 } },
            QPointF(300, 40) },
        { "nephew alone overlaps", { { 150, 0 }, { 150, 100 } }, QPointF(150, 20), { { 150, 0 }, { 150, 120 } },
            QPointF(150, 40) },
        { "only the previous sibling counts", { { 150, 0 }, { 150, 0 }, { 150, 0 } }, std::nullopt,
            { { 150, 0 }, { 150, 40 }, { 150, 0 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forest forest;
        forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
        for (qsizetype i = 0; i < c.siblings.size(); ++i)
            forest.add(2 + i, 1, c.siblings[i], QSizeF(80, 30));
        // Siblings get ids from 2 upwards, so parent 3 is the second sibling.
        if (c.nephew)
            forest.add(10, 3, *c.nephew, QSizeF(80, 30));
        Graph graph = forest.graph();

        layouter.separateSiblingSubtrees(forest[1], graph);

        EXPECT_EQ(graph.node(NodeID(1))->center, QPointF(0, 0));
        for (qsizetype i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(graph.node(NodeID(2 + i))->center, c.expected[i]) << "sibling " << i;
        if (c.expectedNephew) {
            EXPECT_EQ(graph.node(NodeID(10))->center, *c.expectedNephew);
        }
    }
}

// Node 5 starts on top of 4 and goes down 40, so the subtree of 2 then reaches from -15 to 55, or
// to 65 with the gap. The subtree of 3 starts at 45 and moves 20, taking 6 along. With the top
// level done first, 2's subtree would still end at 25 with the gap and 3 would stay at 60.
TEST(SiblingSeparationTest, DeeperLevelsAreSettledFirst)
{
    // The grandchildren under 2 are separated first, which makes 2's subtree reach down to 3.
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(150, 0), QSizeF(80, 30));
    forest.add(3, 1, QPointF(150, 60), QSizeF(80, 30));
    forest.add(4, 2, QPointF(280, 0), QSizeF(80, 30));
    forest.add(5, 2, QPointF(280, 0), QSizeF(80, 30));
    forest.add(6, 3, QPointF(280, 60), QSizeF(80, 30));
    Graph graph = forest.graph();

    layouter.separateSiblingSubtrees(forest[1], graph);

    EXPECT_EQ(graph.node(NodeID(5))->center, QPointF(280, 40));
    EXPECT_EQ(graph.node(NodeID(3))->center, QPointF(150, 80));
    EXPECT_EQ(graph.node(NodeID(6))->center, QPointF(280, 80));
}

// The push found by moving one point at a time, as the pass is defined.
double steppedPush(QRectF a, const QRectF& b)
{
    double push = 0.0;
    // Ends only if adding 1.0 really changes the top, which rules out coordinates as large as
    // 1e17.
    while (geometry::intersectsWithArea(a, b)) {
        a.moveTop(a.y() + 1.0);
        push += 1.0;
    }
    return push;
}

// The result must equal the stepped one exactly, so the table favours values whose sums round. For
// 3.0, 0.7 and height 29.9 the lowered box ends at 27.95 and the later one starts at -14.25: 42
// steps reach 27.75, which still overlaps, so the push is 43.
TEST(SiblingSeparationTest, PushEqualsStepping)
{
    struct Case
    {
        double firstY;
        double secondY;
        double height;
    };
    const Case cases[] = {
        { 0.0, 20.0, 30.0 },
        { 0.30000000000000004, 0.1, 30.0 },
        { -0.3, -0.7, 30.0 },
        { 3.0, 0.7, 29.9 },
        { -2000.123456789, -2100.987654321, 250.0 },
        { 12345.678, 12300.1, 99.99 },
        { 1048575.9, 1048500.3, 123.456 },
        { 4503599627370495.5, 4503599627370490.25, 30.0 },
        { 1e-300, -1e-300, 1.0 / 3.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.firstY << " " << c.secondY);
        Forest forest;
        forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
        forest.add(2, 1, QPointF(150, c.firstY), QSizeF(80, c.height));
        forest.add(3, 1, QPointF(150, c.secondY), QSizeF(80, c.height));
        Graph graph = forest.graph();
        // Both siblings are leaves, so the box of the single node is that of its whole subtree.
        QRectF above = graph.boundingBox({ forest[2] });
        above.moveTop(above.y() + 10.0);
        const double push = steppedPush(graph.boundingBox({ forest[3] }), above);

        layouter.separateSiblingSubtrees(forest[1], graph);

        EXPECT_EQ(graph.node(NodeID(3))->center.y(), c.secondY + push) << "push " << push;
    }
}

// The pass as defined: recursive, whole-graph queries, one point at a time.
void separateOneStepAtATime(const Node& node, Graph& graph, double verticalDistance)
{
    // Node records are copies, so they are fetched again by id wherever an earlier move may have
    // changed them.
    const Node stored = *graph.node(node.uid);
    // Children come first, since a subtree's box is final only once its own levels have been
    // separated.
    for (const Node& child : graph.nodes(stored.childrenUIDs))
        separateOneStepAtATime(child, graph, verticalDistance);
    const QList<Node> children = graph.nodes(graph.node(node.uid)->childrenUIDs);
    for (qsizetype i = 1; i < children.size(); ++i) {
        Node current = *graph.node(children[i].uid);
        // Read from the graph rather than from the list above, so that the push the previous
        // sibling got on the last turn counts.
        const Node previous = *graph.node(children[i - 1].uid);
        QRectF a = geometry::standardized(graph.boundingBox(graph.subtree(current)));
        QRectF b = geometry::standardized(graph.boundingBox(graph.subtree(previous)));
        b.moveTop(b.y() + verticalDistance);
        const double push = steppedPush(a, b);
        current.center.ry() += push;
        graph.insertNode(current);
        for (const Node& descendant : graph.allChildrenOfNode(current)) {
            Node moved = *graph.node(descendant.uid);
            moved.center.ry() += push;
            graph.insertNode(moved);
        }
    }
}

TEST(SiblingSeparationTest, CrowdedRandomTreesMatchTheOneStepPass)
{
    quint32 state = 12345;
    const auto next = [&state](quint32 bound) {
        // Unsigned arithmetic wraps by definition, so the numbers are the same on each run. The
        // low eight bits are dropped because they repeat with short periods in a generator of this
        // kind.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % bound;
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Forest forest;
        forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
        const int count = 5 + int(next(30));
        for (NodeID uid = 2; uid <= count; ++uid) {
            // Picks from 1 to uid - 1, so the parent has already been added and the links cannot
            // form a cycle.
            const NodeID parent = 1 + NodeID(next(quint32(uid - 1)));
            // Centres fall on half points in an area of about 200 by 150, small beside boxes of up
            // to 138 by 68, so overlaps are frequent.
            forest.add(uid, parent, QPointF(double(next(400)) * 0.5, double(next(300)) * 0.5 - 75.0),
                QSizeF(20.0 + 2.0 * next(60), 10.0 + 2.0 * next(30)));
        }
        Graph expected = forest.graph();
        separateOneStepAtATime(forest[1], expected, 10.0);
        Graph graph = forest.graph();

        layouter.separateSiblingSubtrees(forest[1], graph);

        for (NodeID uid = 1; uid <= count; ++uid)
            EXPECT_EQ(graph.node(uid)->center, expected.node(uid)->center) << "node " << uid;
    }
}

// Near 1e17 neighbouring doubles are 16 apart, so adding one point leaves a box where it was and
// literal stepping would never end. The pass must return anyway; only a finite result is asked
// for, not a certain position.
TEST(SiblingSeparationTest, HugeCoordinatesEndTheSearch)
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(150, 1e17), QSizeF(80, 30));
    forest.add(3, 1, QPointF(150, 1e17), QSizeF(80, 30));
    Graph graph = forest.graph();

    layouter.separateSiblingSubtrees(forest[1], graph);

    EXPECT_TRUE(std::isfinite(graph.node(NodeID(3))->center.y()));
}

// The working height of 50 is the real 30 plus 10 on each side. Half the real height, 15, is taken
// off y: the centre goes from 100 to 85 and the node's bottom edge lands on 100.
TEST(UnderlineOffsetTest, UnderlinedChildSitsOnItsLine)
{
    struct Case
    {
        const char* name;
        NodeShape shape;
        StrokeThickness border;
        // Sets only the parent's id; node 1 is not in the graph, so the id alone has to decide.
        bool hasParent;
        double expectedY;
    };
    const Case cases[] = {
        { "underlined child", NodeShape::underline, StrokeThickness::thin, true, 85.0 },
        { "root", NodeShape::underline, StrokeThickness::thin, false, 100.0 },
        { "invisible border", NodeShape::underline, StrokeThickness::invisible, true, 100.0 },
        { "rectangle", NodeShape::rect, StrokeThickness::thin, true, 100.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Height 50 as the padded working graph holds a node 30 high.
        Node node(5, c.hasParent ? std::optional<NodeID>(1) : std::nullopt, NodeStyle());
        node.center = QPointF(150, 100);
        node.size = QSizeF(80, 50);
        node.shape = c.shape;
        node.style.borderWidth = c.border;
        Graph graph({ node });

        HorizontalGraphLayouter::offsetUnderlineNodes(graph, 10.0);

        EXPECT_EQ(graph.node(NodeID(5))->center, QPointF(150, c.expectedY));
    }
}

}
}
