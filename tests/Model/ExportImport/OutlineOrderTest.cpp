/*
 * Tests the walk that puts a graph's nodes into outline order. Roots come from outlineRoots(), and
 * walkOutline() then calls one function on entering a node and another on leaving it, after its
 * children. The cases cover order and numbering, links that are missing, doubled or circular, and
 * chains too deep for recursion.
 */
#include "Model/ExportImport/OutlineOrder.h"

#include "ExportTestSupport.h"

#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exporttest;

namespace {

struct Visit {
    QString title;
    int depth;
    // Position among the siblings, counted from one; for a root, its position among the roots.
    int itemNumber;
    friend bool operator==(const Visit&, const Visit&) = default;
};

// Records the entering calls as the result and, if a list is given, the titles in leaving order.
// The roots' numbers are supplied here, while the walk numbers the children itself.
QList<Visit> walkAll(const Graph& graph, QStringList* leaves = nullptr)
{
    QList<Visit> visits;
    int item = 1;
    for (const Node& root : outlineRoots(graph)) {
        walkOutline(
            graph, root, 0, item++,
            [&](const Node& node, int depth, int itemNumber) { visits.append({ node.title, depth, itemNumber }); },
            [&](const Node& node, int) {
                if (leaves)
                    leaves->append(node.title);
            });
    }
    return visits;
}

}

TEST(OutlineOrder, PreOrderByTreesInNodeTableOrder)
{
    Graph graph;
    // The second tree's root has the smaller id, so it comes first.
    graph.insertNode(makeNode(5, std::nullopt, QStringLiteral("Later"), { 6 }));
    graph.insertNode(makeNode(6, 5, QStringLiteral("Child of later")));
    graph.insertNode(makeNode(2, std::nullopt, QStringLiteral("First"), { 4, 99, 3 })); // 99 is not stored
    graph.insertNode(makeNode(3, 2, QStringLiteral("B")));
    graph.insertNode(makeNode(4, 2, QStringLiteral("A"), { 7 }));
    graph.insertNode(makeNode(7, 4, QStringLiteral("A1")));
    graph.insertNode(makeNode(8, 42, QStringLiteral("Orphan"))); // not a root: its parent id is set

    QStringList leaves;
    // Children follow the order of the parent's id list, not of their ids, so A (4) precedes B
    // (3). The absent 99 uses up no number: B is item 2, not 3.
    const QList<Visit> expected {
        { QStringLiteral("First"), 0, 1 },
        { QStringLiteral("A"), 1, 1 },
        { QStringLiteral("A1"), 2, 1 },
        { QStringLiteral("B"), 1, 2 },
        { QStringLiteral("Later"), 0, 2 },
        { QStringLiteral("Child of later"), 1, 1 },
    };
    EXPECT_EQ(walkAll(graph, &leaves), expected);
    EXPECT_EQ(leaves, (QStringList { "A1", "A", "B", "First", "Child of later", "Later" }));
}

TEST(OutlineOrder, DamagedLinksAreWalkedOnce)
{
    Graph graph;
    // Root lists its child twice, and Loop lists both its parent and itself. Each node may still
    // be entered just once, or the walk would never end.
    graph.insertNode(makeNode(1, std::nullopt, QStringLiteral("Root"), { 2, 2 }));
    graph.insertNode(makeNode(2, 1, QStringLiteral("Loop"), { 1, 2 }));
    const QList<Visit> expected { { QStringLiteral("Root"), 0, 1 }, { QStringLiteral("Loop"), 1, 1 } };
    EXPECT_EQ(walkAll(graph), expected);
}

TEST(OutlineOrder, AHundredThousandLevelChainDoesNotExhaustTheStack)
{
    const int levels = 100000;
    const Graph graph = chain(levels);
    int visited = 0;
    int deepest = 0;
    int left = 0;
    walkOutline(
        graph, *graph.node(1), 0, 1,
        [&](const Node&, int depth, int) {
            ++visited;
            deepest = std::max(deepest, depth);
        },
        [&](const Node&, int) { ++left; });
    // Equal counts show that each entered node is also left. Depth starts at 0, so the deepest
    // node is at 99,999.
    EXPECT_EQ(visited, levels);
    EXPECT_EQ(left, levels);
    EXPECT_EQ(deepest, levels - 1);
}

TEST(OutlineOrder, EmptyGraphHasNoRoots)
{
    EXPECT_TRUE(outlineRoots(Graph()).isEmpty());
}
