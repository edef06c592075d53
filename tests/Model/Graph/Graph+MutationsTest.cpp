/*
 * Exercises the calls that change a Graph (insert, update, create, remove, move) and reads the
 * result back through node(), nodeBin() and the link lists. Most tests start from the seven-node
 * tree built by family(), change it with one call, then compare both sides of each link: the
 * parent's childrenUIDs and the child's parentUID. Node records are plain copies, so editing one
 * changes nothing until it is passed back to the graph. Graph copies share storage, and several
 * tests keep an earlier copy to show that later changes do not reach it.
 */
#include "Model/Graph/Graph.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

using namespace kiteline;

namespace {

// Links are written exactly as passed, with no check that parent and child agree, which lets tests
// build one-sided or looping links. An empty title is replaced by one made from the id, so uid 9
// without a title becomes "n9".
Node makeNode(NodeID uid, std::optional<NodeID> parent, QList<NodeID> children = {}, const QString& title = {})
{
    Node node(uid, parent, NodeStyle());
    node.childrenUIDs = children;
    node.size = QSizeF(0, 0);
    node.title = title.isEmpty() ? QStringLiteral("n%1").arg(uid) : title;
    return node;
}

// P(1) -> A(2), N(3), B(4); N -> C1(5), C2(6); C1 -> G(7)
constexpr NodeID P = 1, A = 2, N = 3, B = 4, C1 = 5, C2 = 6, G = 7;

// Each link is written twice, in the parent's child list and in the child's parent id, so a change
// to the tree has to touch both records. The ids rise in the order P, A, N, B, C1, C2, G, which is
// also the order in which keys() is expected to list them.
Graph family()
{
    return Graph({ makeNode(P, std::nullopt, { A, N, B }), makeNode(A, P), makeNode(N, P, { C1, C2 }),
        makeNode(B, P), makeNode(C1, N, { G }), makeNode(C2, N), makeNode(G, C1) });
}

// The id must be stored: the optional is dereferenced without a check. Tests that may have removed
// the node look it up first.
QList<NodeID> childrenOf(const Graph& graph, NodeID uid)
{
    return graph.node(uid)->childrenUIDs;
}

// Has the same precondition as childrenOf. An empty result means a root, so EXPECT_FALSE on it
// tests for the absence of a parent and not for an id of zero.
std::optional<NodeID> parentOf(const Graph& graph, NodeID uid)
{
    return graph.node(uid)->parentUID;
}

}

TEST(GraphMutations, InsertNodesStampsOnlyNegativeCreationTimes)
{
    // Four creation times cover the boundary: -1.0 and -0.5 are both negative and get stamped,
    // while 0.0 and 12345.5 are kept.
    Node unstamped = makeNode(1, std::nullopt);
    unstamped.createdTimestamp = -1.0;
    unstamped.modifiedTimestamp = -1.0;
    Node atEpoch = makeNode(2, std::nullopt);
    atEpoch.createdTimestamp = 0.0;
    Node stamped = makeNode(3, std::nullopt);
    stamped.createdTimestamp = 12345.5;
    Node alsoUnstamped = makeNode(4, std::nullopt);
    alsoUnstamped.createdTimestamp = -0.5;

    // The clock is read on both sides of the insertion, so the stamp can be checked against a
    // range instead of an exact value.
    const double before = currentTimestamp();
    Graph graph;
    graph.insertNodes({ unstamped, atEpoch, stamped, alsoUnstamped });
    const double after = currentTimestamp();
    // The time is read once for the whole list.
    EXPECT_EQ(graph.node(4)->createdTimestamp, graph.node(1)->createdTimestamp);

    // The bounds are inclusive because the clock may not advance between two reads.
    EXPECT_GE(graph.node(1)->createdTimestamp, before);
    EXPECT_LE(graph.node(1)->createdTimestamp, after);
    // Only the creation time is filled in; a negative modification time stays negative.
    EXPECT_EQ(graph.node(1)->modifiedTimestamp, -1.0);
    EXPECT_EQ(graph.node(2)->createdTimestamp, 0.0);
    EXPECT_EQ(graph.node(3)->createdTimestamp, 12345.5);

    // insertNode and updateNodes store the record as it is.
    graph.insertNode(unstamped);
    // Record 1 already held a stamped time, so reading -1.0 shows that insertNode replaced the
    // record and did not stamp it.
    EXPECT_EQ(graph.node(1)->createdTimestamp, -1.0);
}

TEST(GraphMutations, ALaterRecordOfTheSameIdWins)
{
    const Node first = makeNode(9, std::nullopt, {}, QStringLiteral("first"));
    const Node second = makeNode(9, std::nullopt, {}, QStringLiteral("second"));

    // The constructor takes the list in order, so the second record with id 9 replaces the first.
    EXPECT_EQ(Graph({ first, second }).node(9)->title, QStringLiteral("second"));

    Graph graph;
    const QList<Node> stored = graph.updateNodes({ first, second });
    // One record comes back for each one passed, even when a later one replaces it in the store.
    // The assertion stops the test before the two index reads below if that does not hold.
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].title, QStringLiteral("first"));
    EXPECT_EQ(stored[1].title, QStringLiteral("second"));
    EXPECT_EQ(graph.node(9)->title, QStringLiteral("second"));
    EXPECT_EQ(graph.nodeBin().size(), 1);
}

TEST(GraphMutations, UpdateNodesStoresRecordsUnchanged)
{
    Graph graph = family();
    // The stray names P as its parent, but P does not list it; storing it must leave P's list as
    // it was.
    Node stray = makeNode(40, P);
    stray.createdTimestamp = -1.0;
    graph.updateNodes({ stray });
    EXPECT_EQ(graph.node(40)->createdTimestamp, -1.0);
    EXPECT_EQ(childrenOf(graph, P), (QList<NodeID> { A, N, B })) << "no link is repaired";
}

TEST(GraphMutations, CreateNodeAppendsTheNewChildToThePassedParent)
{
    Graph graph = family();
    // The new title exists only in this local copy. Finding it in the graph afterwards shows that
    // createNode stores the record it was given instead of re-reading P.
    Node parent = *graph.node(P);
    parent.title = QStringLiteral("renamed by the caller");
    NodeStyle style;
    // Has to be read before createNode, since the new id is expected to be exactly one above the
    // counter at that moment.
    const NodeID expectedID = nodeUIDCounter() + 1;

    const Node made = graph.createNode(parent, QStringLiteral("new"), style, QPointF(10, 20), QSizeF(30, 40));

    EXPECT_EQ(made.uid, expectedID);
    EXPECT_EQ(made.parentUID, P);
    EXPECT_TRUE(made.childrenUIDs.isEmpty());
    EXPECT_EQ(made.title, QStringLiteral("new"));
    EXPECT_EQ(made.center, QPointF(10, 20));
    EXPECT_EQ(made.size, QSizeF(30, 40));
    // The returned record and the stored one must match in content, so a caller can go on using
    // the returned one.
    EXPECT_FALSE(made.contentDiffers(*graph.node(made.uid)));
    EXPECT_EQ(childrenOf(graph, P), (QList<NodeID> { A, N, B, made.uid }));
    EXPECT_EQ(graph.node(P)->title, QStringLiteral("renamed by the caller")) << "the passed parent is stored whole";
}

TEST(GraphMutations, InsertParentNodeMakesTheNewNodeTheLastChild)
{
    Graph graph = family();
    // N is the middle child, so the result tells apart taking over its slot (A, new, B) from going
    // last (A, B, new). The cloud shape is set only on this copy, and the new node is expected to
    // take its shape from it.
    Node child = *graph.node(N);
    child.shape = NodeShape::cloud;
    const Node parent = *graph.node(P);

    const Node inserted = graph.insertParentNode(child, parent, QStringLiteral("between"), NodeStyle(), QPointF(1, 2),
        QSizeF(3, 4));

    EXPECT_EQ(childrenOf(graph, P), (QList<NodeID> { A, B, inserted.uid }));
    EXPECT_EQ(inserted.parentUID, P);
    EXPECT_EQ(inserted.childrenUIDs, (QList<NodeID> { N }));
    EXPECT_EQ(inserted.shape, NodeShape::cloud);
    EXPECT_FALSE(inserted.contentDiffers(*graph.node(inserted.uid)));
    EXPECT_EQ(parentOf(graph, N), inserted.uid);
    EXPECT_EQ(childrenOf(graph, N), (QList<NodeID> { C1, C2 }));
    EXPECT_EQ(graph.node(N)->shape, NodeShape::cloud) << "the record passed in is stored";

    // The other argument order gives the same links.
    Graph other = family();
    // This overload takes position, size and style in that order. A is the first child of P, so
    // P's list goes from A, N, B to N, B, new.
    const Node viaOtherOrder = other.insertParentNode(*other.node(A), *other.node(P), QStringLiteral("x"),
        QPointF(), QSizeF(0, 0), NodeStyle());
    EXPECT_EQ(childrenOf(other, P), (QList<NodeID> { N, B, viaOtherOrder.uid }));
    EXPECT_EQ(parentOf(other, A), viaOtherOrder.uid);
}

TEST(GraphMutations, RemoveNodesTakesWholeSubtreesAndUnlistsTheTops)
{
    struct Case {
        const char* name;
        QList<NodeID> removed;
        QList<NodeID> left;
        QList<NodeID> childrenOfP;
    };
    // The lists of remaining ids must be in ascending order, because they are compared directly
    // with keys(). For example, removing leaf C2 (6) leaves 1, 2, 3, 4, 5, 7.
    const Case cases[] = {
        { "a node with its descendants", { N }, { P, A, B }, { A, B } },
        { "a node given with one of its descendants", { N, C1 }, { P, A, B }, { A, B } },
        { "a descendant given first", { G, N }, { P, A, B }, { A, B } },
        { "a leaf", { C2 }, { P, A, N, B, C1, G }, { A, N, B } },
        { "several siblings", { B, A }, { P, N, C1, C2, G }, { N } },
        { "the root", { P }, {}, {} },
        { "a record that is not stored", { 77 }, { P, A, N, B, C1, C2, G }, { A, N, B } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph graph = family();
        QList<Node> removed;
        // For id 77 nothing is stored, so a made-up record naming P as parent is passed instead;
        // P's list must come through unchanged.
        for (NodeID uid : c.removed)
            removed.append(graph.node(uid).value_or(makeNode(uid, P)));
        graph.removeNodes(removed);
        EXPECT_EQ(graph.nodeBin().keys(), c.left);
        // Removing the root leaves no P to read, and childrenOf would dereference an empty
        // optional.
        if (graph.node(P)) {
            EXPECT_EQ(childrenOf(graph, P), c.childrenOfP);
        }
    }
}

TEST(GraphMutations, RemoveNodesEndsOnLinksThatLoop)
{
    // Nodes 1 and 2 are each other's parent and child, so a walk that did not remember visited ids
    // would never end. Node 3 lists 1, but 1 names 2 as its parent.
    Graph graph({ makeNode(1, 2, { 2 }), makeNode(2, 1, { 1 }), makeNode(3, std::nullopt, { 1 }) });
    graph.removeNodes({ *graph.node(1) });
    EXPECT_EQ(graph.nodeBin().keys(), (QList<NodeID> { 3 }));
    EXPECT_EQ(childrenOf(graph, 3), (QList<NodeID> { 1 })) << "only the parent named by parentUID is unlisted";
}

// Large subtrees go bucket by bucket: whole buckets and pages dropped, partly removed ones copied,
// earlier copies of the store left whole; a child that names another parent than the one listing it
// is removed once and unlisted from the parent it names.
TEST(GraphMutations, RemoveNodesOfLargeSubtreesAcrossBuckets)
{
    // 1 is the root; node i > 1 hangs under (i - 2) / 3 + 1, so ids run level by level and each
    // subtree spreads over many buckets and pages.
    constexpr NodeID count = 9000;
    QList<Node> nodes;
    for (NodeID uid = 1; uid <= count; ++uid)
        nodes.append(makeNode(uid, uid == 1 ? std::nullopt : std::optional<NodeID>((uid - 2) / 3 + 1)));
    // Node uid sits at index uid - 1, so the parent's index is (uid - 2) / 3. For uid 5 that is
    // index 1, which is node 2. Going upwards keeps every child list in ascending order.
    for (NodeID uid = 2; uid <= count; ++uid)
        nodes[qsizetype((uid - 2) / 3)].childrenUIDs.append(uid);
    const Graph original(nodes);

    struct Case {
        const char* name;
        QList<NodeID> removed;
        std::function<void(Graph&)> damage;
    };
    const Case cases[] = {
        { "one main node", { 2 }, {} },
        { "two main nodes and a node below one of them", { 3, 14, 4 }, {} },
        { "the root", { 1 }, {} },
        { "a node also listed by a node outside its subtree", { 2 },
            [](Graph& g) {
                // Node 5 names 2 as its parent, so removing 2 takes it away while 4 goes on
                // listing it.
                Node stray = *g.node(4);
                stray.childrenUIDs.append(5);
                g.insertNode(stray);
            } },
        { "a node listed under itself", { 3 },
            [](Graph& g) {
                // Node 30 hangs under 10, which hangs under 3, so this link closes the loop 3, 10,
                // 30, 3.
                Node looping = *g.node(30);
                looping.childrenUIDs.append(3);
                g.insertNode(looping);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Graph graph = original;
        if (c.damage)
            c.damage(graph);
        // Taken after the damage and before the removal, so the parents of removed nodes can still
        // be looked up below.
        const Graph before = graph;
        // The expected ids have to be worked out before the removal, while the subtrees can still
        // be walked. Overlapping subtrees do no harm, as removeAll ignores an id that is already
        // gone.
        QList<NodeID> expected = graph.nodeBin().keys();
        QList<Node> removed;
        for (const NodeID uid : c.removed) {
            removed.append(*graph.node(uid));
            for (const NodeID gone : graph.subtreeUIDs(*graph.node(uid)))
                expected.removeAll(gone);
        }
        graph.removeNodes(removed);
        EXPECT_EQ(graph.nodeBin().keys(), expected);
        EXPECT_EQ(graph.nodeBin().size(), expected.size());
        for (const NodeID uid : expected) {
            for (const NodeID child : childrenOf(graph, uid)) {
                // A listed child must either still be stored or have named another parent. The
                // second lookup runs only for a removed child, which the earlier copy still holds.
                const bool named = graph.node(child) || before.node(child)->parentUID != uid;
                EXPECT_TRUE(named) << uid << " still lists " << child;
            }
        }
        // The damage only replaces existing records, so the earlier copy must still count as many
        // nodes as the original.
        EXPECT_EQ(before.nodeBin().size(), original.nodeBin().size());
    }
    EXPECT_EQ(original.nodeBin().size(), count);
}

TEST(GraphMutations, RemoveNodeKeepingChildrenPutsThemInItsPlace)
{
    Graph graph = family();
    graph.removeNodeKeepingChildren(*graph.node(N));
    EXPECT_FALSE(graph.node(N));
    // C1 and C2 take the slot N had, in their own order, so A, N, B becomes A, C1, C2, B.
    EXPECT_EQ(childrenOf(graph, P), (QList<NodeID> { A, C1, C2, B }));
    EXPECT_EQ(parentOf(graph, C1), P);
    EXPECT_EQ(parentOf(graph, C2), P);
    EXPECT_EQ(childrenOf(graph, C1), (QList<NodeID> { G }));

    // Re-reading the next record before removing it hands the grandchildren up as well.
    graph.removeNodeKeepingChildren(*graph.node(C1));
    EXPECT_EQ(childrenOf(graph, P), (QList<NodeID> { A, G, C2, B }));
    EXPECT_EQ(parentOf(graph, G), P);
}

TEST(GraphMutations, RemoveNodeKeepingChildrenOfRootsLeavesAndStaleRecords)
{
    {
        Graph graph = family();
        graph.removeNodeKeepingChildren(*graph.node(P));
        EXPECT_EQ(graph.nodeBin().keys(), (QList<NodeID> { A, N, B, C1, C2, G }));
        // A, N and B are the three roots; C1, C2 and G keep their parents.
        EXPECT_EQ(graph.rootNodes(graph.allNodes()).size(), 3) << "the children of a root become roots";
        EXPECT_FALSE(parentOf(graph, N));
    }
    {
        Graph graph = family();
        graph.removeNodeKeepingChildren(*graph.node(A));
        EXPECT_EQ(childrenOf(graph, P), (QList<NodeID> { N, B }));
        EXPECT_EQ(graph.nodeBin().size(), 6);
    }
    {
        // Both records taken before the first removal: the second one names a parent that is gone.
        Graph graph = family();
        const Node staleN = *graph.node(N);
        const Node staleC1 = *graph.node(C1);
        graph.removeNodeKeepingChildren(staleN);
        graph.removeNodeKeepingChildren(staleC1);
        // G receives the parent named in the stale C1 record, N, although N is no longer stored.
        EXPECT_EQ(parentOf(graph, G), N);
        EXPECT_EQ(childrenOf(graph, P), (QList<NodeID> { A, C1, C2, B })) << "the stale record changes no list";
    }
    {
        // A parent that does not list the node still takes its children in.
        Graph graph = family();
        Node parent = *graph.node(P);
        parent.childrenUIDs = { A, B };
        graph.insertNode(parent);
        graph.removeNodeKeepingChildren(*graph.node(N));
        // With no slot to fill, the children go to the end of the list.
        EXPECT_EQ(childrenOf(graph, P), (QList<NodeID> { A, B, C1, C2 }));
        EXPECT_EQ(parentOf(graph, C1), P);
    }
}

TEST(GraphMutations, ChangesLeaveEarlierCopiesAlone)
{
    Graph graph = family();
    const Graph snapshot = graph;
    graph.removeNodes({ *graph.node(N) });
    graph.createNode(*graph.node(P), QStringLiteral("late"), NodeStyle(), QPointF(), QSizeF(0, 0));
    EXPECT_EQ(snapshot.nodeBin().size(), 7);
    EXPECT_EQ(childrenOf(snapshot, P), (QList<NodeID> { A, N, B }));
}

// A record written back as it is stored leaves the store shared with earlier copies (a layout pass
// hands back every node of a tree); any change, down to the sign of a zero, is stored.
TEST(GraphMutations, UnchangedRecordsAreNotStoredAgain)
{
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    Node pictured = makeNode(A, P);
    pictured.setImage(picture);
    // Every case below copies this graph, so sharing with it shows whether a write really stored
    // something.
    const Graph original({ makeNode(P, std::nullopt, { A }), pictured });

    struct Case {
        const char* what;
        std::function<void(Node&)> change;
    };
    // The zero case needs care because -0.0 == 0.0 is true, so an ordinary comparison would see no
    // change. The copied picture has equal pixels in a separate image, and that is expected to
    // count as a change too.
    const Case cases[] = {
        { "nothing", [](Node&) {} },
        { "centre sign of zero", [](Node& n) { n.center.setX(-0.0); } },
        { "modified timestamp", [](Node& n) { n.modifiedTimestamp = 5.0; } },
        { "note", [](Node& n) { n.note = QStringLiteral("x"); } },
        { "picture of the same pixels", [&](Node& n) { n.setImage(picture.copy()); } },
        { "layout options", [](Node& n) { n.layoutOptions = LayoutOptions(); } },
        { "border colour", [](Node& n) { n.style.borderColor = Color::red(); } },
    };
    for (const Case& c : cases) {
        for (bool throughUpdate : { true, false }) {
            Graph copy = original;
            Node record = *copy.node(NodeID(A));
            c.change(record);
            if (throughUpdate) {
                const QList<Node> stored = copy.updateNodes({ record });
                ASSERT_EQ(stored.size(), 1);
                EXPECT_FALSE(stored[0].contentDiffers(record)) << c.what;
            } else {
                copy.insertNode(record);
            }
            // The expectation hangs on the case's label, so renaming "nothing" means changing this
            // line as well. The std::string makes this a comparison of text and not of pointers.
            const bool unchanged = std::string(c.what) == "nothing";
            EXPECT_EQ(copy.nodeBin().isSharedWith(original.nodeBin()), unchanged) << c.what;
            // Equal addresses show that the very same record is still in place, not an equal one
            // written over it.
            EXPECT_EQ(copy.nodePointer(A) == original.nodePointer(A), unchanged) << c.what;
            EXPECT_EQ(copy.node(NodeID(A))->modifiedTimestamp, record.modifiedTimestamp) << c.what;
            // Comparing the coordinates themselves would pass for either zero, so the signs are
            // compared.
            EXPECT_EQ(std::signbit(copy.node(NodeID(A))->center.x()), std::signbit(record.center.x())) << c.what;
        }
    }
}

// Moves in any order, ids that are not stored passed over, and creation times given only where
// missing and only when a time is passed; everything else of the records stays.
TEST(GraphMutations, MoveNodesSetsCentresAndMissingCreationTimesOnly)
{
    const Graph original = family();
    Node unstamped = *original.node(B);
    unstamped.createdTimestamp = -1.0;
    for (const std::optional<double> stamp : { std::optional<double>(), std::optional<double>(42.0) }) {
        Graph graph = original;
        graph.updateNodes({ unstamped });
        const double createdA = graph.node(A)->createdTimestamp;
        // The ids come as 7, 2, 99, 4, so they are not sorted, and 99 must be passed over without
        // a record being created.
        graph.moveNodes({ { G, QPointF(7, 7) }, { A, QPointF(-1, 2) }, { 99, QPointF(9, 9) }, { B, QPointF(4, 4) } },
            stamp);
        EXPECT_EQ(graph.node(A)->center, QPointF(-1, 2));
        EXPECT_EQ(graph.node(G)->center, QPointF(7, 7));
        EXPECT_EQ(graph.node(B)->center, QPointF(4, 4));
        EXPECT_FALSE(graph.node(99));
        EXPECT_EQ(graph.nodeBin().size(), 7);
        EXPECT_EQ(graph.node(A)->createdTimestamp, createdA);
        // Without a stamp B keeps -1.0; with one it gets 42.0.
        EXPECT_EQ(graph.node(B)->createdTimestamp, stamp.value_or(-1.0));
        EXPECT_EQ(graph.node(A)->title, original.node(A)->title);
        EXPECT_EQ(childrenOf(graph, N), childrenOf(original, N));
        EXPECT_EQ(original.node(A)->center, QPointF()) << "earlier copies stay as they were";
    }
}

// Ids that follow one another across buckets, a gap inside the stepping distance with ids missing
// in it, and a far one: every move lands on its own record and no other record changes, whatever
// the order of the moves (in one run, a few, or many).
TEST(GraphMutations, MoveNodesReachesEveryRecordAcrossBuckets)
{
    // More buckets than the store takes over at once.
    QList<Node> nodes;
    // Leaving out the multiples of 7 stores 343 of the 400 ids and puts gaps throughout the range.
    for (NodeID uid = 1; uid <= 400; ++uid) {
        if (uid % 7 != 0)
            nodes.append(makeNode(uid, std::nullopt));
    }
    const Graph original(nodes);
    // Some of these ids are multiples of 7, such as 63, 105 and 252, so they have no record and
    // their moves must be skipped.
    QList<NodeID> moved = { 2, 3, 31, 32, 33, 34, 63, 64, 99, 100 };
    for (NodeID uid = 101; uid < 150; ++uid)
        moved.append(uid);
    moved.append({ 150, 199 });
    for (NodeID uid = 230; uid < 400; uid += 11)
        moved.append(uid);
    // Each target is derived from the id, such as (31, -31) for 31, so a move that landed on a
    // neighbour would show up.
    QList<Graph::NodeMove> ascending;
    for (const NodeID uid : moved)
        ascending.append({ uid, QPointF(double(uid), -double(uid)) });
    // The extra move is appended after the reordering, so even the ascending list ends with a step
    // back from 395 to 70.
    const auto reordered = [&](const std::function<void(QList<Graph::NodeMove>&)>& change) {
        QList<Graph::NodeMove> moves = ascending;
        change(moves);
        moves.append({ 70, QPointF(1, 1) }); // not stored
        return moves;
    };
    const std::pair<const char*, QList<Graph::NodeMove>> orders[] = {
        { "ascending", reordered([](QList<Graph::NodeMove>&) {}) },
        { "the last in the middle", reordered([](QList<Graph::NodeMove>& m) { m.move(m.size() - 1, 5); }) },
        { "three runs", reordered([](QList<Graph::NodeMove>& m) {
             // The rotation puts 2, 3, 31, 32 at the end, and the move then sets 33 between 104
             // and 105. The runs are 34 to 104, then 33 to 395, then 2 to 32 followed by the
             // appended 70.
             std::rotate(m.begin(), m.begin() + 4, m.end());
             m.move(0, 9);
         }) },
        { "descending, more runs than are merged", reordered([](QList<Graph::NodeMove>& m) { std::reverse(m.begin(), m.end()); }) },
    };
    for (const auto& [name, moves] : orders) {
        SCOPED_TRACE(name);
        Graph graph = original;
        graph.moveNodes(moves);
        for (const Node& node : graph.nodeBin()) {
            // Unmoved records must still have the default centre, which no move in the list uses
            // as a target.
            const QPointF expected
                = moved.contains(node.uid) ? QPointF(double(node.uid), -double(node.uid)) : QPointF();
            EXPECT_EQ(node.center, expected) << "node " << node.uid;
        }
        // Moves for ids that are not stored must not add records.
        EXPECT_EQ(graph.nodeBin().size(), original.nodeBin().size());
    }
    for (const Node& node : original.nodeBin())
        EXPECT_EQ(node.center, QPointF()) << "node " << node.uid;
}
