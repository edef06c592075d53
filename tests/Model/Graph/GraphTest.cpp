/*
 * Checks the queries of Graph against results worked out by hand: walks along parent and child
 * links, grouping by depth, the rectangles used for printing and display, and the text dump of the
 * tree. Tests of the links start from forest(), which builds a new graph for each caller, so no
 * state passes from one test to the next. Tests of the rectangles put nodes of a chosen centre and
 * size into an otherwise empty graph. The expected lists compare ids in order, so the order of a
 * walk is checked as well as its members.
 */
#include "Model/Graph/Graph.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>

using namespace kiteline;

namespace {

// The links are stored just as given, with no check that parent and child name each other. That is
// what lets the tests build orphans, loops and lists of ids that are not stored.
Node makeNode(NodeID uid, std::optional<NodeID> parent, QList<NodeID> children = {}, QPointF center = {},
    QSizeF size = QSizeF(0, 0), const QString& title = {})
{
    Node node(uid, parent, NodeStyle());
    node.childrenUIDs = children;
    node.center = center;
    node.size = size;
    // An empty title counts as no title and becomes "n" plus the id, so node 4 is "n4". The dump
    // and copy tests rely on these names.
    node.title = title.isEmpty() ? QStringLiteral("n%1").arg(uid) : title;
    return node;
}

QList<NodeID> uidsOf(const QList<Node>& nodes)
{
    QList<NodeID> uids;
    for (const Node& node : nodes)
        uids.append(node.uid);
    return uids;
}

// A forest with the usual faults of damaged documents:
//   A(1) -> B(2), C(3); B -> D(4), E(5); D -> G(7); C -> F(6)
//   O(8): an orphan whose parent 99 is not stored, listed by nobody
//   X(10) <-> Y(11): each the other's parent and child
//   Z(12): a root that lists an id (98) that is not stored
constexpr NodeID A = 1, B = 2, C = 3, D = 4, E = 5, F = 6, G = 7, O = 8, X = 10, Y = 11, Z = 12;

// Parents go in before their children, so A lists 2 and 3 while neither is stored yet. Links are
// followed by id when a query runs, not when a node is inserted.
Graph forest()
{
    Graph graph;
    graph.insertNode(makeNode(A, std::nullopt, { B, C }));
    graph.insertNode(makeNode(B, A, { D, E }));
    graph.insertNode(makeNode(C, A, { F }));
    graph.insertNode(makeNode(D, B, { G }));
    graph.insertNode(makeNode(E, B));
    graph.insertNode(makeNode(F, C));
    graph.insertNode(makeNode(G, D));
    graph.insertNode(makeNode(O, 99));
    graph.insertNode(makeNode(X, Y, { Y }));
    graph.insertNode(makeNode(Y, X, { X }));
    graph.insertNode(makeNode(Z, std::nullopt, { 98 }));
    return graph;
}

}

TEST(Graph, PerNodeQueriesOverAForestWithAnOrphanAndACycle)
{
    const Graph graph = forest();
    struct Case {
        NodeID uid;
        NodeType type;
        int depth;
        NodeID root;
        std::optional<NodeID> parent;
        QList<NodeID> subtree;
        QList<NodeID> allChildren;
    };
    // The two lists differ in order. The subtree goes depth first and starts with the node itself.
    // The list of all children takes the direct children first, then the same list for each child
    // in turn: for A that is B, C, then D, E, G from B, then F from C. In the loop X and Y the
    // walk up from X counts one step to Y and stops before meeting X again, hence depth 1 and root
    // Y. O has a parent id, so its type is sub although its depth is 0.
    const Case cases[] = {
        { A, NodeType::root, 0, A, std::nullopt, { A, B, D, G, E, C, F }, { B, C, D, E, G, F } },
        { B, NodeType::main, 1, A, A, { B, D, G, E }, { D, E, G } },
        { C, NodeType::main, 1, A, A, { C, F }, { F } },
        { D, NodeType::sub, 2, A, B, { D, G }, { G } },
        { G, NodeType::sub, 3, A, D, { G }, {} },
        { O, NodeType::sub, 0, O, std::nullopt, { O }, {} },
        { X, NodeType::sub, 1, Y, Y, { X, Y }, { Y } },
        { Y, NodeType::sub, 1, X, X, { Y, X }, { X } },
        { Z, NodeType::root, 0, Z, std::nullopt, { Z }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        const Node node = *graph.node(c.uid);
        EXPECT_EQ(graph.nodeType(node), c.type);
        EXPECT_EQ(graph.depth(node), c.depth);
        EXPECT_EQ(graph.rootNode(node).uid, c.root);
        EXPECT_EQ(graph.root(node).uid, c.root);
        const std::optional<Node> parent = graph.parent(node);
        // Reduced to an optional id, so that a missing parent compares equal to the nullopt in the
        // table.
        EXPECT_EQ(parent ? std::optional<NodeID>(parent->uid) : std::nullopt, c.parent);
        EXPECT_EQ(uidsOf(graph.subtree(node)), c.subtree);
        EXPECT_EQ(uidsOf(graph.allChildrenOfNode(node)), c.allChildren);
    }
}

TEST(Graph, LookupsPassOverIdsThatAreNotStored)
{
    const Graph graph = forest();
    // An id asked for twice comes back twice, and an id that is not stored leaves no gap in the
    // result.
    EXPECT_EQ(uidsOf(graph.nodes({ G, 99, G })), (QList<NodeID> { G, G }));
    EXPECT_FALSE(graph.node(NodeID(99)));
    EXPECT_FALSE(graph.node(std::optional<NodeID>()));
    EXPECT_EQ(graph.node(std::optional<NodeID>(E))->uid, E);
    EXPECT_TRUE(Graph().nodes({ A, B }).isEmpty());
    EXPECT_EQ(uidsOf(graph.allNodes()), (QList<NodeID> { A, B, C, D, E, F, G, O, X, Y, Z })) << "ascending ids";
}

TEST(Graph, ReturnedRecordsAreCopies)
{
    Graph graph = forest();
    const Graph snapshot = graph;
    // The record is held by value: the new title reaches the graph only through updateNodes, which
    // finds the stored node by its uid.
    Node changed = *graph.node(A);
    changed.title = QStringLiteral("changed");
    EXPECT_EQ(graph.node(A)->title, QStringLiteral("n1"));
    graph.updateNodes({ changed });
    EXPECT_EQ(graph.node(A)->title, QStringLiteral("changed"));
    EXPECT_EQ(snapshot.node(A)->title, QStringLiteral("n1")) << "a copy taken before keeps the old state";
}

TEST(Graph, RootNodesKeepOnlyNodesWithoutParentInTheGivenOrder)
{
    const Graph graph = forest();
    // The test is whether a parent id is set, not whether that parent exists. O, with its missing
    // parent 99, is therefore left out here although its depth is 0.
    EXPECT_EQ(uidsOf(graph.rootNodes(graph.allNodes())), (QList<NodeID> { A, Z }));
    EXPECT_EQ(uidsOf(graph.rootNodes(graph.nodes({ Z, O, A }))), (QList<NodeID> { Z, A }));
}

TEST(Graph, GroupsByDepthInInputOrder)
{
    const Graph graph = forest();
    const QMap<int, QList<Node>> groups = graph.nodesGroupedByDepth(graph.nodes({ G, A, Y, F, O, B, X, D, C, E }));
    // Asserted before the groups are read, because operator[] on a const QMap gives an empty list
    // for a missing key, and the checks below would then hide the real cause.
    ASSERT_EQ(groups.keys(), (QList<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(uidsOf(groups[0]), (QList<NodeID> { A, O }));
    EXPECT_EQ(uidsOf(groups[1]), (QList<NodeID> { Y, B, X, C }));
    EXPECT_EQ(uidsOf(groups[2]), (QList<NodeID> { F, D, E }));
    EXPECT_EQ(uidsOf(groups[3]), (QList<NodeID> { G }));

    // A caller's copy with other links is grouped by its own links, not the stored ones.
    Node movedUnderG = *graph.node(E);
    movedUnderG.parentUID = G;
    // With its stored parent B, E would have depth 2. Linked under G, which has depth 3, it must
    // come out at 4.
    EXPECT_EQ(graph.nodesGroupedByDepth({ *graph.node(G), movedUnderG }).keys(), (QList<int> { 3, 4 }));
}

TEST(Graph, GroupsADeepChainByDepth)
{
    // Long enough that a walk per node from scratch would be slow and recursion would be deep.
    constexpr int length = 20000;
    Graph graph;
    for (int i = 0; i < length; ++i) {
        graph.insertNode(makeNode(1000 + i, i == 0 ? std::nullopt : std::optional<NodeID>(1000 + i - 1),
            i + 1 < length ? QList<NodeID> { 1000 + i + 1 } : QList<NodeID> {}));
    }
    // Deepest node first, so no ancestor has been grouped when its descendant is reached. Counting
    // each depth separately would take about 200 million steps for 20000 nodes.
    QList<Node> reversed = graph.allNodes();
    std::reverse(reversed.begin(), reversed.end());
    const QMap<int, QList<Node>> groups = graph.nodesGroupedByDepth(reversed);
    // One node per depth: key 0 holds id 1000 and key 19999 holds id 20999.
    ASSERT_EQ(groups.size(), length);
    EXPECT_EQ(groups.first().first().uid, 1000);
    EXPECT_EQ(groups.last().first().uid, 1000 + length - 1);
    EXPECT_EQ(graph.subtree(*graph.node(NodeID(1000))).size(), length);
    EXPECT_EQ(graph.rootNode(*graph.node(NodeID(1000 + length - 1))).uid, 1000);
}

TEST(Graph, SubtreeOfACallersCopyVisitsTheCopysChildren)
{
    const Graph graph = forest();
    Node copy = *graph.node(A);
    // Only the list of the start node is taken from the copy. B drops out with its whole branch,
    // while F is still found through the stored record of C.
    copy.childrenUIDs = { C };
    copy.title = QStringLiteral("copy");
    const QList<Node> subtree = graph.subtree(copy);
    EXPECT_EQ(uidsOf(subtree), (QList<NodeID> { A, C, F }));
    EXPECT_EQ(subtree.first().title, QStringLiteral("n1")) << "the first element is the stored record";
    EXPECT_EQ(subtree.first().childrenUIDs, (QList<NodeID> { B, C }));

    // The start node must be stored: child A exists, yet nothing is visited.
    EXPECT_TRUE(graph.subtree(makeNode(77, std::nullopt, { A })).isEmpty()) << "a record that is not stored";
}

TEST(Graph, RootOfARecordThatIsNotStored)
{
    const Graph graph = forest();
    // The walk starts from the parent id of the given record and goes on through stored nodes: D,
    // B, A.
    EXPECT_EQ(graph.rootNode(makeNode(77, D)).uid, A) << "its stored parents lead to the root";
    const Node loose = makeNode(78, 99);
    EXPECT_EQ(graph.rootNode(loose).uid, 78) << "nothing stored above it: the caller's copy";
}

TEST(Graph, BoundingBox)
{
    struct Case {
        const char* name;
        QList<Node> nodes;
        QRectF expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A frame reaches half the size to each side of the centre: centre (100, 50) with size 40 x 20
    // starts at (80, 40). The wide and narrow pair spans 20 to 50 and 0 to 10, so the union is 0
    // to 50 in either order. QRectF::united skips null rectangles, so it could not give the result
    // expected for the zero-sized nodes.
    const Case cases[] = {
        { "empty", {}, QRectF(0, 0, 0, 0) },
        { "one node", { makeNode(1, std::nullopt, {}, QPointF(100, 50), QSizeF(40, 20)) }, QRectF(80, 40, 40, 20) },
        { "wide one first",
            { makeNode(1, std::nullopt, {}, QPointF(35, 0), QSizeF(30, 10)),
                makeNode(2, std::nullopt, {}, QPointF(5, 0), QSizeF(10, 10)) },
            QRectF(0, -5, 50, 10) },
        { "narrow one first",
            { makeNode(1, std::nullopt, {}, QPointF(5, 0), QSizeF(10, 10)),
                makeNode(2, std::nullopt, {}, QPointF(35, 0), QSizeF(30, 10)) },
            QRectF(0, -5, 50, 10) },
        { "zero-sized nodes count",
            { makeNode(1, std::nullopt, {}, QPointF(-10, -10), QSizeF(0, 0)),
                makeNode(2, std::nullopt, {}, QPointF(10, 20), QSizeF(0, 0)) },
            QRectF(-10, -10, 20, 30) },
        { "negative size stands for its standardized frame",
            { makeNode(1, std::nullopt, {}, QPointF(0, 0), QSizeF(-20, -10)) }, QRectF(-10, -5, 20, 10) },
        { "a NaN centre is left out",
            { makeNode(1, std::nullopt, {}, QPointF(nan, 0), QSizeF(10, 10)),
                makeNode(2, std::nullopt, {}, QPointF(100, 50), QSizeF(40, 20)) },
            QRectF(80, 40, 40, 20) },
        { "only non-finite frames", { makeNode(1, std::nullopt, {}, QPointF(0, 0), QSizeF(nan, 1)) },
            QRectF(0, 0, 0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty graph shows that the result depends on the list passed in; the next line
        // expects the same box from stored nodes.
        EXPECT_EQ(Graph().boundingBox(c.nodes), c.expected);
        EXPECT_EQ(Graph(c.nodes).boundingBox(), c.expected);
    }
}

TEST(Graph, PrintRect)
{
    struct Case {
        QRectF box;
        double ratio;
        QRectF expected;
    };
    // The ratio is width over height. One side of the box grows until the ratio fits, and the top
    // left corner stays in place; a square box is not widened. Then a margin of 36 is added left
    // and right, and 36 / ratio above and below. For 300 x 100 at 1.5 the height grows to 200, and
    // the margins of 36 and 24 give 372 x 248 at (-36, -24).
    const Case cases[] = {
        { QRectF(), 2, QRectF(-36, -18, 72, 36) },
        { QRectF(0, 0, 300, 100), 1.5, QRectF(-36, -24, 372, 248) },    // (300, 200) before the margin
        { QRectF(0, 0, 100, 300), 1.5, QRectF(-36, -24, 522, 348) },    // (450, 300)
        { QRectF(0, 0, 200, 200), 1.5, QRectF(-36, -24, 272, 248) },    // stays square
        { QRectF(10, 20, 400, 100), 2, QRectF(-26, 2, 472, 236) },      // (400, 200)
        { QRectF(10, 20, 400, 300), 2, QRectF(-26, 2, 672, 336) },      // wide but not wide enough: (600, 300)
        { QRectF(10, 20, 300, 400), 0.5, QRectF(-26, -52, 372, 744) },  // (300, 600)
        { QRectF(10, 20, 300, 400), 1, QRectF(-26, -16, 472, 472) },    // tall: (400, 400)
        // A paper without a usable ratio prints the box as it is, with the margin all round.
        { QRectF(10, 20, 300, 400), 0, QRectF(-26, -16, 372, 472) },
        { QRectF(10, 20, 300, 400), -2, QRectF(-26, -16, 372, 472) },
        { QRectF(10, 20, 300, 400), std::nan(""), QRectF(-26, -16, 372, 472) },
        { QRectF(10, 20, 300, 400), std::numeric_limits<double>::infinity(), QRectF(-26, -16, 372, 472) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.width());
        SCOPED_TRACE(c.ratio);
        Graph graph;
        // isNull() holds when width and height are both 0, so the default QRectF stands for a
        // graph without nodes.
        if (!c.box.isNull())
            graph.insertNode(makeNode(1, std::nullopt, {}, c.box.center(), c.box.size()));
        const QRectF printed = graph.printRect(c.ratio);
        EXPECT_DOUBLE_EQ(printed.x(), c.expected.x());
        EXPECT_DOUBLE_EQ(printed.y(), c.expected.y());
        EXPECT_DOUBLE_EQ(printed.width(), c.expected.width());
        EXPECT_DOUBLE_EQ(printed.height(), c.expected.height());
    }
}

TEST(Graph, ContentRect)
{
    struct Case {
        const char* name;
        QRectF box;
        std::optional<QSizeF> screen;
        QRectF expected;
    };
    // Without a screen the result is the first candidate, centred on the origin, that contains the
    // box, with touching edges allowed. A box from 2000 to 2100 passes the half width 1500 but not
    // 3000, so 6000 x 4000 is taken. If none contains it, the largest is returned and the box
    // sticks out. With a screen, half a screen is added on every side: 40 + 1000 wide, starting at
    // 80 - 500 = -420.
    const Case cases[] = {
        { "empty, no screen: the first candidate", QRectF(), std::nullopt, QRectF(-750, -500, 1500, 1000) },
        { "fits the second", QRectF(-1000, -250, 2000, 500), std::nullopt, QRectF(-1500, -1000, 3000, 2000) },
        { "edges touch the first", QRectF(-750, -500, 1500, 1000), std::nullopt, QRectF(-750, -500, 1500, 1000) },
        { "off centre", QRectF(2000, 0, 100, 100), std::nullopt, QRectF(-3000, -2000, 6000, 4000) },
        { "wider than every candidate", QRectF(-16000, 0, 32000, 10), std::nullopt,
            QRectF(-15000, -10000, 30000, 20000) },
        { "screen", QRectF(80, 40, 40, 20), QSizeF(1000, 800), QRectF(-420, -360, 1040, 820) },
        { "empty with a screen", QRectF(), QSizeF(1000, 800), QRectF(-500, -400, 1000, 800) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph graph;
        if (!c.box.isNull())
            graph.insertNode(makeNode(1, std::nullopt, {}, c.box.center(), c.box.size()));
        EXPECT_EQ(graph.contentRect(c.screen), c.expected);
    }
}

TEST(Graph, TreeDump)
{
    Graph graph = forest();
    // Inserting under an id already stored replaces the record. Parent and children are repeated
    // here so that the tree keeps its shape.
    graph.insertNode(makeNode(D, B, { G }, QPointF(340, 120), QSizeF(0, 0), QStringLiteral("Budget %s %n")));
    graph.insertNode(makeNode(G, D, {}, QPointF(-0.5, 1e16)));
    // One tab per level, depth first. The centre has at least one decimal, or an exponent when
    // large, and the parent's title follows if there is a stored parent.
    const QStringList expected {
        QStringLiteral("n1 [1] ((0.0, 0.0))"),
        QStringLiteral("\tn2 [2] ((0.0, 0.0))\tparent: n1"),
        QStringLiteral("\t\tBudget %s %n [4] ((340.0, 120.0))\tparent: n2"),
        QStringLiteral("\t\t\tn7 [7] ((-0.5, 1e+16))\tparent: Budget %s %n"),
        QStringLiteral("\t\tn5 [5] ((0.0, 0.0))\tparent: n2"),
        QStringLiteral("\tn3 [3] ((0.0, 0.0))\tparent: n1"),
        QStringLiteral("\t\tn6 [6] ((0.0, 0.0))\tparent: n3"),
        QStringLiteral("n12 [12] ((0.0, 0.0))"),
    };
    EXPECT_EQ(graph.treeLines(), expected) << "the orphan and the loop belong to no root";
    graph.printTree(); // titles with format directives go out as plain text

    EXPECT_TRUE(Graph().treeLines().isEmpty());

    // An orphan appears under a node that lists it.
    Graph adopted = forest();
    Node z = *adopted.node(Z);
    z.childrenUIDs = { O };
    adopted.insertNode(z);
    // The indent comes from the walk down from Z, the parent text from O's own link. That link
    // still names 99, so the line has a tab but no parent.
    EXPECT_EQ(adopted.treeLines().last(), QStringLiteral("\tn8 [8] ((0.0, 0.0))"));
}
