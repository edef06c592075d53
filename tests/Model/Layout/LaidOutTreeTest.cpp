#include "LayoutTestTrees.h"

#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/VerticalGraphLayouter.h"

#include <functional>

namespace kiteline {
namespace {

using layouttest::Forest;
using HSubtype = HorizontalGraphLayouter::LayoutSubtype;
using VSubtype = VerticalGraphLayouter::LayoutSubtype;

// Root 1 with children 2, 3 (3 with child 5) and 4; node 5 has no creation time yet.
Graph smallTree()
{
    Forest forest;
    forest.add(1, std::nullopt, QPointF(0, 0), QSizeF(100, 40));
    forest.add(2, 1, QPointF(7, 9), QSizeF(80, 30)).horizontalAffinity = HorizontalAffinity::left;
    forest.add(3, 1, QPointF(-3, 4), QSizeF(80, 30));
    forest.add(4, 1, QPointF(11, -6), QSizeF(80, 30)).verticalAffinity = VerticalAffinity::above;
    forest.add(5, 3, QPointF(1, 2), QSizeF(60, 20)).createdTimestamp = -1.0;
    return forest.graph();
}

using Layout = std::function<LaidOutTree(const Graph&, const Node&)>;

Layout horizontal(HSubtype subtype, bool manual = false)
{
    return [=](const Graph& graph, const Node& start) {
        return HorizontalGraphLayouter(graph, 60, subtype, manual, 10).layoutTreePlacements(start);
    };
}

Layout vertical(VSubtype subtype)
{
    return [=](const Graph& graph, const Node& start) {
        return VerticalGraphLayouter(graph, 10, subtype, false, 100).layoutTreePlacements(start);
    };
}

// What a caller that writes back every record gets, each moved back by `offset`.
Graph withAllRecords(Graph graph, const LaidOutTree& laidOut, QPointF offset)
{
    QList<Node> records = laidOut.records();
    for (Node& record : records)
        record.center -= offset;
    graph.updateNodes(records);
    return graph;
}

void expectSameRecords(const Graph& a, const Graph& b)
{
    ASSERT_EQ(a.nodeBin().keys(), b.nodeBin().keys());
    for (const Node& node : a.nodeBin()) {
        const Node& other = *b.nodePointer(node.uid);
        EXPECT_EQ(node.center, other.center) << "node " << node.uid;
        EXPECT_EQ(node.createdTimestamp, other.createdTimestamp) << "node " << node.uid;
        EXPECT_EQ(node.childrenUIDs, other.childrenUIDs) << "node " << node.uid;
        EXPECT_EQ(node.parentUID, other.parentUID) << "node " << node.uid;
        EXPECT_EQ(node.horizontalAffinity, other.horizontalAffinity) << "node " << node.uid;
        EXPECT_EQ(node.verticalAffinity, other.verticalAffinity) << "node " << node.uid;
    }
}

// Writing the layout into the graph leaves it as storing every record would, on a fresh tree and on
// one already laid out, with and without the shift a partial layout makes, for every kind of layout;
// a layout that changes nothing writes nothing, and a creation time is still given where missing.
TEST(LaidOutTreeTest, WritingInPlaceLeavesTheGraphAsStoringAllRecordsWould)
{
    struct Case
    {
        const char* name;
        Layout layout;
        bool stamps;
    };
    const Case cases[] = {
        { "horizontal balanced", horizontal(HSubtype::balanced), true },
        { "left to right", horizontal(HSubtype::leftToRight), true },
        { "vertical balanced", vertical(VSubtype::balanced), true },
        { "bottom up", vertical(VSubtype::bottomUp), true },
        { "manual", horizontal(HSubtype::balanced, true), false },
    };
    const QPointF offsets[] = { QPointF(), QPointF(12.5, -3) };
    for (const Case& test : cases) {
        for (const QPointF offset : offsets) {
            SCOPED_TRACE(std::string(test.name) + (offset.isNull() ? "" : ", shifted"));
            const Graph fresh = smallTree();
            const LaidOutTree first = test.layout(fresh, *fresh.node(1));
            Graph laidOut = fresh;
            first.writeTo(laidOut, offset);
            expectSameRecords(laidOut, withAllRecords(fresh, first, offset));
        }

        SCOPED_TRACE(test.name);
        Graph settled = smallTree();
        test.layout(settled, *settled.node(1)).writeTo(settled);
        Graph again = settled;
        test.layout(settled, *settled.node(1)).writeTo(again);
        EXPECT_TRUE(again.nodeBin().isSharedWith(settled.nodeBin())) << "nothing was to be written";

        Node unstamped = *settled.node(5);
        unstamped.createdTimestamp = -1.0;
        settled.updateNodes({ unstamped });
        const LaidOutTree third = test.layout(settled, *settled.node(1));
        Graph stamped = settled;
        third.writeTo(stamped);
        expectSameRecords(stamped, withAllRecords(settled, third, QPointF()));
        EXPECT_EQ(stamped.node(5)->createdTimestamp >= 0.0, test.stamps);
    }
}

// The start of a balanced layout comes back as it was handed in, so a caller's record that differs
// from the stored one is stored whole.
TEST(LaidOutTreeTest, TheHandedStartIsStoredWhole)
{
    Graph graph = smallTree();
    Node start = *graph.node(1);
    start.title = QStringLiteral("renamed");
    const LaidOutTree laidOut = horizontal(HSubtype::balanced)(graph, start);
    laidOut.writeTo(graph);
    EXPECT_EQ(graph.node(1)->title, QStringLiteral("renamed"));
    EXPECT_EQ(laidOut.centerOf(1), std::optional<QPointF>(start.center));
    EXPECT_EQ(laidOut.centerOf(99), std::nullopt);
}

}
}
