/*
 * Checks that GraphBoundingBox, which holds on to a box between calls, gives the same rectangle as
 * Graph::boundingBox() measured on the same graph. The first test runs an ordered script of edits
 * over a grid of 1000 nodes and compares after each one, with two boxes that live through the
 * whole script: one asked with the graph alone, one also given a callback that lists the records.
 * A counter in that callback shows when the listing was asked for. The second test puts one box to
 * two graphs in turn, so a result left over from the other graph would show.
 */
#include "Model/Graph/GraphBoundingBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

using namespace kiteline;

namespace {

constexpr int columns = 40;
constexpr int rows = 25;

// Root nodes on a grid, 100 apart, each 40 x 20; ids 1 ... 1000 run row by row.
Graph grid()
{
    Graph graph;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Node node(NodeID(row * columns + column + 1), std::nullopt, NodeStyle());
            node.center = QPointF(100.0 * column, 100.0 * row);
            node.size = QSizeF(40, 20);
            graph.insertNode(node);
        }
    }
    return graph;
}

NodeID at(int row, int column) { return NodeID(row * columns + column + 1); }

void edit(Graph& graph, NodeID uid, const std::function<void(Node&)>& change)
{
    // The id must be in the graph, since value() throws on an empty optional. The change is made
    // on a copy and reaches the graph only through updateNodes.
    Node node = graph.node(uid).value();
    change(node);
    graph.updateNodes({ node });
}

// Bit for bit: a box grown from a kept one must not be off by a rounding.
::testing::AssertionResult sameBox(const QRectF& a, const QRectF& b)
{
    // The four numbers are compared one by one because QRectF's own == is a fuzzy comparison and
    // would let a small rounding difference pass. A NaN in either box makes this fail.
    if (a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x() << ", " << a.y() << ", " << a.width() << ", " << a.height()
                                         << ") is not (" << b.x() << ", " << b.y() << ", " << b.width() << ", "
                                         << b.height() << ")";
}

}

TEST(GraphBoundingBox, FollowsEditsAsAWholeWalkWould)
{
    // One map edited step by step, each step asked about; most steps touch one bucket of records.
    struct Step {
        const char* name;
        std::function<void(Graph&)> change;
    };
    // The order matters, as each step starts from the graph the last one left: "comes back inside"
    // needs the node at x = 5000.3 first. Sides have to shrink as well as grow: the node 80.5 high
    // lifts the top from -10 to -40.25, and its return to 20 must bring back -10.
    const Step steps[] = {
        { "unchanged", [](Graph&) {} },
        { "an inner node moves inside", [](Graph& g) { edit(g, at(10, 10), [](Node& n) { n.center += QPointF(7, 3); }); } },
        { "an inner node moves past the right side",
            [](Graph& g) { edit(g, at(10, 10), [](Node& n) { n.center.setX(5000.3); }); } },
        { "that node comes back inside", [](Graph& g) { edit(g, at(10, 10), [](Node& n) { n.center.setX(1000); }); } },
        { "a node on the left side moves in",
            [](Graph& g) { edit(g, at(3, 0), [](Node& n) { n.center.setX(50); }); } },
        { "a node on the top side is renamed in place",
            [](Graph& g) { edit(g, at(0, 5), [](Node& n) { n.title = QStringLiteral("renamed"); }); } },
        { "a node on the top side grows", [](Graph& g) { edit(g, at(0, 5), [](Node& n) { n.size = QSizeF(40, 80.5); }); } },
        { "that node shrinks again", [](Graph& g) { edit(g, at(0, 5), [](Node& n) { n.size = QSizeF(40, 20); }); } },
        { "a corner node goes", [](Graph& g) { g.removeNodes({ g.node(at(0, 0)).value() }); } },
        { "a node comes far below",
            [](Graph& g) {
                // Id 5000 lies outside the grid's 1 to 1000. Its frame ends at y = 9005, far below
                // the grid's 2410, while its left edge of -8.25 stays inside the grid's -20, so
                // just the bottom side moves.
                Node node(5000, std::nullopt, NodeStyle());
                node.center = QPointF(-3.25, 9000);
                node.size = QSizeF(10, 10);
                g.insertNode(node);
            } },
        { "that node loses its place", [](Graph& g) { edit(g, 5000, [](Node& n) { n.center.setY(std::nan("")); }); } },
        { "every node moves",
            [](Graph& g) {
                // The changed copies are gathered first, so the graph is not altered while its
                // records are being walked. Neither 0.1 nor 0.2 is exact in binary, which makes
                // this step sensitive to the order of roundings.
                QList<Node> moved;
                for (const Node& node : g.nodeBin()) {
                    Node copy = node;
                    copy.center += QPointF(0.1, -0.2);
                    moved.append(copy);
                }
                g.updateNodes(moved);
            } },
        { "all gone", [](Graph& g) { g = Graph(); } },
    };
    // A second box measures whole from a list of the records, handed over only when asked for.
    Graph graph = grid();
    GraphBoundingBox kept;
    GraphBoundingBox listed;
    std::vector<const Node*> records;
    int listings = 0;
    const auto everyRecord = [&]() -> const std::vector<const Node*>& {
        ++listings;
        // The list is refilled on each call because edits can replace or remove the records its
        // pointers refer to.
        records.clear();
        for (const Node& node : graph.nodeBin())
            records.push_back(&node);
        return records;
    };
    EXPECT_TRUE(sameBox(kept.of(graph), graph.boundingBox()));
    EXPECT_TRUE(sameBox(listed.of(graph, everyRecord), graph.boundingBox()));
    EXPECT_EQ(listings, 1);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(graph);
        const int listedBefore = listings;
        EXPECT_TRUE(sameBox(kept.of(graph), graph.boundingBox()));
        EXPECT_TRUE(sameBox(listed.of(graph, everyRecord), graph.boundingBox()));
        // Wrapped in string_view to compare the text; == on two const char* would compare
        // addresses. For the other steps the number of listings is left open.
        if (step.name == std::string_view("unchanged") || step.name == std::string_view("an inner node moves inside")) {
            EXPECT_EQ(listings, listedBefore) << "a box kept or grown lists no records";
        }
    }
}

TEST(GraphBoundingBox, TwoGraphsAskedInTurn)
{
    // A kept box is only ever the one of the store asked about last.
    Graph small = grid();
    Graph large = small;
    // The moved node's frame starts at (-820, -910), so the large graph's box encloses the small
    // one's. In the second round the small graph is asked about after the large one, and a box
    // that could only grow would fail there.
    edit(large, at(5, 5), [](Node& n) { n.center = QPointF(-800, -900); });
    GraphBoundingBox kept;
    for (int round = 0; round < 2; ++round) {
        // Columns are centred from 0 to 3900 and rows from 0 to 2400. With half sizes of 20 and 10
        // the box runs from (-20, -10) to (3920, 2410), hence 3940 x 2420.
        EXPECT_TRUE(sameBox(kept.of(small), QRectF(-20, -10, 3940, 2420)));
        EXPECT_TRUE(sameBox(kept.of(large), large.boundingBox()));
    }
}
