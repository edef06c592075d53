#include "LayoutTestTrees.h"

#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/VerticalGraphLayouter.h"

#include <algorithm>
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

// Writing back only the changed records leaves the graph as writing back all of them would, on a
// fresh tree and on one already laid out (where little or nothing changes), with and without the
// shift a partial layout makes, for every kind of layout.
TEST(LaidOutTreeTest, ChangedRecordsLeaveTheGraphAsAllRecordsWould)
{
    using Layout = std::function<LaidOutTree(const Graph&, const Node&)>;
    struct Case
    {
        const char* name;
        Layout layout;
        // Changed records on a second run over the written-back result, without shift, once node 5
        // has lost its creation time again.
        qsizetype changedOnSecondRun;
    };
    const Case cases[] = {
        { "horizontal balanced",
            [](const Graph& g, const Node& s) {
                return HorizontalGraphLayouter(g, 60, HSubtype::balanced, false, 10).layoutTreePlacements(s);
            },
            2 },
        { "left to right",
            [](const Graph& g, const Node& s) {
                return HorizontalGraphLayouter(g, 60, HSubtype::leftToRight, false, 10).layoutTreePlacements(s);
            },
            1 },
        { "vertical balanced",
            [](const Graph& g, const Node& s) {
                return VerticalGraphLayouter(g, 10, VSubtype::balanced, false, 100).layoutTreePlacements(s);
            },
            2 },
        { "bottom up",
            [](const Graph& g, const Node& s) {
                return VerticalGraphLayouter(g, 10, VSubtype::bottomUp, false, 100).layoutTreePlacements(s);
            },
            1 },
        { "manual",
            [](const Graph& g, const Node& s) {
                return HorizontalGraphLayouter(g, 60, HSubtype::balanced, true, 10).layoutTreePlacements(s);
            },
            0 },
    };
    const QPointF offsets[] = { QPointF(), QPointF(12.5, -3) };
    for (const Case& test : cases) {
        for (const QPointF offset : offsets) {
            SCOPED_TRACE(std::string(test.name) + (offset.isNull() ? "" : ", shifted"));
            const Graph fresh = smallTree();
            const LaidOutTree first = test.layout(fresh, *fresh.node(1));
            Graph changed = fresh;
            changed.updateNodes(first.changedRecords(offset));
            expectSameRecords(changed, withAllRecords(fresh, first, offset));

            if (!offset.isNull())
                continue;
            Node unstamped = *changed.node(5);
            unstamped.createdTimestamp = -1.0;
            changed.updateNodes({ unstamped });
            const LaidOutTree second = test.layout(changed, *changed.node(1));
            const QList<Node> again = second.changedRecords();
            EXPECT_EQ(again.size(), test.changedOnSecondRun);
            Graph twice = changed;
            twice.updateNodes(again);
            expectSameRecords(twice, withAllRecords(changed, second, QPointF()));
        }
    }
}

// The start of a balanced layout comes back as it was handed in, so a caller's record that differs
// from the stored one is among the changed records.
TEST(LaidOutTreeTest, TheHandedStartIsAlwaysAmongTheChangedRecords)
{
    const Graph graph = smallTree();
    Node start = *graph.node(1);
    start.title = QStringLiteral("renamed");
    const LaidOutTree laidOut = HorizontalGraphLayouter(graph, 60, HSubtype::balanced, false, 10).layoutTreePlacements(start);
    const QList<Node> changed = laidOut.changedRecords();
    const auto found = std::find_if(changed.cbegin(), changed.cend(), [](const Node& n) { return n.uid == 1; });
    ASSERT_NE(found, changed.cend());
    EXPECT_EQ(found->title, QStringLiteral("renamed"));
    EXPECT_EQ(laidOut.centerOf(1), std::optional<QPointF>(start.center));
    EXPECT_EQ(laidOut.centerOf(99), std::nullopt);
}

}
}
