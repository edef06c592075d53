// test-label: layout
#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/LayoutSpacing.h"
#include "Model/Layout/VerticalGraphLayouter.h"

#include <gtest/gtest.h>

#include <QMap>

#include <algorithm>

#include <cstdint>
#include <limits>
#include <functional>
#include <memory>
#include <optional>

namespace kiteline {
namespace {

// Walks over a large share of a map read the records from a table filled in one pass over the
// store; small walks, and maps whose ids are spread too thinly, search the store per node. The
// same tree under ids 1..n and under ids 8, 16, ... 8n takes the two roads, and must come out the
// same in every field.
constexpr int treeSize = 6000;

// A fixed pseudo-random sequence, so every generated tree is the same on every run.
struct Sequence {
    std::uint64_t state;
    std::uint64_t next(std::uint64_t bound)
    {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (state >> 33) % bound;
    }
};

// A node whose size, side and shape are drawn from the sequence, listed by its parent.
void appendGeneratedNode(QList<Node>& nodes, NodeID uid, std::optional<qsizetype> parent, Sequence& sequence)
{
    Node node(uid, parent ? std::optional<NodeID>(nodes[*parent].uid) : std::nullopt, NodeStyle());
    node.center = QPointF(double(sequence.next(50)), double(sequence.next(50)));
    node.size = QSizeF(40.0 + double(sequence.next(200)), 20.0 + double(sequence.next(60)));
    node.shape = sequence.next(3) == 0 ? NodeShape::underline : NodeShape::roundedRect;
    node.horizontalAffinity = sequence.next(2) == 0 ? HorizontalAffinity::left : HorizontalAffinity::right;
    node.verticalAffinity = sequence.next(2) == 0 ? VerticalAffinity::above : VerticalAffinity::below;
    node.createdTimestamp = 1.0;
    if (parent)
        nodes[*parent].childrenUIDs.append(uid);
    nodes.append(node);
}

// Sizes, sides and shapes vary by a fixed sequence; a few links are damaged: node 40 lists the
// root again (a cycle), node 60 also lists node 61's first child, node 80 lists an id nothing has.
// Built twice from the same sequence, the two trees differ only in their ids.
QList<Node> largeTree(bool wide, NodeID spacing)
{
    Sequence sequence { wide ? 3u : 7u };
    auto next = [&sequence](std::uint64_t bound) { return sequence.next(bound); };
    QList<Node> nodes;
    auto addNode = [&](std::optional<qsizetype> parent) {
        appendGeneratedNode(nodes, NodeID(nodes.size() + 1) * spacing, parent, sequence);
    };
    addNode(std::nullopt);
    if (wide) {
        for (qsizetype parent = 0; nodes.size() < treeSize; ++parent) {
            const int children = parent == 0 ? 8 : 2 + int(next(9));
            for (int i = 0; i < children && nodes.size() < treeSize; ++i)
                addNode(parent);
        }
    } else {
        while (nodes.size() < treeSize)
            addNode(nodes.size() - 1 - qsizetype(next(std::uint64_t(std::min<qsizetype>(nodes.size(), 4)))));
    }
    nodes[39].childrenUIDs.append(nodes[0].uid);
    if (!nodes[60].childrenUIDs.isEmpty())
        nodes[59].childrenUIDs.append(nodes[60].childrenUIDs.first());
    nodes[79].childrenUIDs.append(NodeID(treeSize * 100 + 1) * spacing);
    // Every top child starts on the ascending side, so balancing moves the first half over. The
    // last node of the branch before the last one moved also lists that one, which a balancing walk
    // then reaches through the table rather than as a child of the start, and must see moved.
    QList<NodeID>& top = nodes[0].childrenUIDs;
    for (const NodeID uid : top) {
        nodes[qsizetype(uid / spacing - 1)].horizontalAffinity = HorizontalAffinity::right;
        nodes[qsizetype(uid / spacing - 1)].verticalAffinity = VerticalAffinity::below;
    }
    const qsizetype moved = (top.size() + 1) / 2;
    if (moved >= 2) {
        const Graph graph(nodes);
        const QList<Node> branch = graph.subtree(*graph.node(top[moved - 2]));
        nodes[qsizetype(branch.last().uid / spacing - 1)].childrenUIDs.append(top[moved - 1]);
    }
    return nodes;
}

using Operation = std::function<QList<Node>(const Graph&, const Node&)>;

Operation horizontalLayout(HorizontalGraphLayouter::LayoutSubtype subtype, bool isManual = false)
{
    return [=](const Graph& graph, const Node& start) {
        return HorizontalGraphLayouter(graph, horizontalLayoutSpacing.horizontalDistanceBetweenNodes, subtype, isManual,
            horizontalLayoutSpacing.verticalDistanceBetweenNodes)
            .layoutTree(start);
    };
}

Operation verticalLayout(VerticalGraphLayouter::LayoutSubtype subtype)
{
    return [=](const Graph& graph, const Node& start) {
        return VerticalGraphLayouter(graph, verticalLayoutSpacing.horizontalDistanceBetweenNodes, subtype, false,
            verticalLayoutSpacing.verticalDistanceBetweenNodes)
            .layoutTree(start);
    };
}

Operation balancing(bool horizontalLayouter)
{
    return [=](const Graph& graph, const Node& start) {
        if (horizontalLayouter)
            return HorizontalGraphLayouter(graph, horizontalLayoutSpacing.horizontalDistanceBetweenNodes,
                HorizontalGraphLayouter::LayoutSubtype::balanced, false,
                horizontalLayoutSpacing.verticalDistanceBetweenNodes)
                .balanceChildren(start);
        return VerticalGraphLayouter(graph, verticalLayoutSpacing.horizontalDistanceBetweenNodes,
            VerticalGraphLayouter::LayoutSubtype::balanced, false, verticalLayoutSpacing.verticalDistanceBetweenNodes)
            .balanceChildren(start);
    };
}

struct Case
{
    const char* name;
    Operation operation;
};

QList<Case> operations()
{
    using H = HorizontalGraphLayouter::LayoutSubtype;
    using V = VerticalGraphLayouter::LayoutSubtype;
    return {
        { "horizontal balanced", horizontalLayout(H::balanced) },
        { "left to right", horizontalLayout(H::leftToRight) },
        { "right to left", horizontalLayout(H::rightToLeft) },
        { "manual", horizontalLayout(H::balanced, true) },
        { "vertical balanced", verticalLayout(V::balanced) },
        { "top down", verticalLayout(V::topDown) },
        { "bottom up", verticalLayout(V::bottomUp) },
        { "horizontal balancing", balancing(true) },
        { "vertical balancing", balancing(false) },
    };
}

TEST(LargeTreeLayoutTest, TableAndSearchGiveTheSameRecords)
{
    const QList<Case> cases = operations();
    for (const bool wide : { true, false }) {
        const Graph dense(largeTree(wide, 1));
        const Graph spread(largeTree(wide, 8));
        const Node denseRoot = *dense.node(NodeID(1));
        const Node spreadRoot = *spread.node(NodeID(8));
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (wide ? ", wide" : ", deep"));
            const QList<Node> fromTable = test.operation(dense, denseRoot);
            const QList<Node> fromSearch = test.operation(spread, spreadRoot);
            ASSERT_EQ(fromTable.size(), fromSearch.size());
            EXPECT_GT(fromTable.size(), treeSize / 2);
            for (qsizetype i = 0; i < fromTable.size(); ++i) {
                const Node& a = fromTable[i];
                const Node& b = fromSearch[i];
                ASSERT_EQ(a.uid * 8, b.uid) << "at " << i;
                EXPECT_EQ(a.center, b.center) << "node " << a.uid;
                EXPECT_EQ(a.size, b.size) << "node " << a.uid;
                EXPECT_EQ(a.horizontalAffinity, b.horizontalAffinity) << "node " << a.uid;
                EXPECT_EQ(a.verticalAffinity, b.verticalAffinity) << "node " << a.uid;
                EXPECT_EQ(a.childrenUIDs.size(), b.childrenUIDs.size()) << "node " << a.uid;
            }
        }
    }
}

// Parent ids that no slot of the table holds (2^32 above or below the tree parent's, which a slot
// cut to 32 bits would take for it) or that name no record: a walk through the table must take
// them as one that searches the store does.
TEST(LargeTreeLayoutTest, ParentsOutsideTheTableAreTakenAsBySearch)
{
    const QList<Case> cases = operations();
    constexpr NodeID far = NodeID(1) << 32;
    for (const bool wide : { true, false }) {
        QList<Node> denseNodes = largeTree(wide, 1);
        QList<Node> spreadNodes = largeTree(wide, 8);
        for (qsizetype i = 1; i < treeSize; i += 97) {
            for (QList<Node>* nodes : { &denseNodes, &spreadNodes }) {
                Node& node = (*nodes)[i];
                const NodeID parent = node.parentUID.value_or(0);
                const NodeID strays[] = { parent + far, parent - far, NodeID(treeSize) * 50 };
                node.parentUID = strays[(i / 97) % 3];
            }
        }
        const Graph dense(denseNodes);
        const Graph spread(spreadNodes);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (wide ? ", wide" : ", deep"));
            const QList<Node> fromTable = test.operation(dense, *dense.node(NodeID(1)));
            const QList<Node> fromSearch = test.operation(spread, *spread.node(NodeID(8)));
            ASSERT_EQ(fromTable.size(), fromSearch.size());
            EXPECT_GT(fromTable.size(), treeSize / 2);
            for (qsizetype i = 0; i < fromTable.size(); ++i) {
                ASSERT_EQ(fromTable[i].uid * 8, fromSearch[i].uid) << "at " << i;
                EXPECT_EQ(fromTable[i].center, fromSearch[i].center) << "node " << fromTable[i].uid;
                EXPECT_EQ(fromTable[i].horizontalAffinity, fromSearch[i].horizontalAffinity) << "node " << fromTable[i].uid;
                EXPECT_EQ(fromTable[i].verticalAffinity, fromSearch[i].verticalAffinity) << "node " << fromTable[i].uid;
            }
        }
    }
}

// A layout keeps its table of record fields for the next one, which files again only the records
// of the buckets that changed. After every kind of change to a store whose last layout filled the
// table, the next layout of each kind must equal that of a store built afresh from its records.
TEST(LargeTreeLayoutTest, KeptTableFollowsEveryChangeToTheStore)
{
    // The changes draw new ids from the process's counter, which earlier tests in the same process
    // may have raised far past this tree's ids, leaving the new nodes outside the table. The tree
    // therefore takes its ids just above the counter, a whole page of buckets further on so that it
    // falls into buckets as ids from 1 would, and the counter is kept just above them.
    if (nodeUIDCounter() > std::numeric_limits<NodeID>::max() / 2)
        GTEST_SKIP() << "the id counter has reached the top of the range";
    const NodeID base = (nodeUIDCounter() + 2047) / 2048 * 2048 + 2048;
    const auto id = [base](NodeID uid) { return base + uid; };
    const NodeID listedAhead = id(treeSize + 40);
    // A store of its own, sharing no bucket with another: only the kept table shares it.
    const auto rebuilt = [](const Graph& graph) {
        QMap<NodeID, Node> records;
        for (auto it = graph.nodeBin().cbegin(); it != graph.nodeBin().cend(); ++it)
            records.insert(it.key(), *it);
        Graph copy;
        copy.nodeBin() = records;
        return copy;
    };
    const auto stored = [](const Graph& graph, NodeID uid) { return *graph.node(uid); };
    using Change = std::function<void(Graph&)>;
    const std::pair<const char*, Change> changes[] = {
        { "moving nodes", [&](Graph& g) { g.moveNodes({ { id(5), QPointF(3, 4) }, { id(700), QPointF(-9, 2) } }); } },
        { "updating records",
            [&](Graph& g) {
                Node resized = stored(g, id(6));
                resized.size = QSizeF(300, 90);
                Node reshaped = stored(g, id(40));
                reshaped.shape = reshaped.shape == NodeShape::underline ? NodeShape::roundedRect : NodeShape::underline;
                Node unstamped = stored(g, id(900));
                unstamped.createdTimestamp = -1.0;
                Node retitled = stored(g, id(1200));
                retitled.title = QStringLiteral("renamed");
                g.updateNodes({ resized, reshaped, unstamped, retitled });
            } },
        { "creating a child past the last id",
            [&](Graph& g) { g.createNode(stored(g, id(2)), QStringLiteral("new"), NodeStyle(), QPointF(), QSizeF(80, 30)); } },
        { "reordering and dropping children",
            [&](Graph& g) {
                Node parent = stored(g, id(3));
                std::reverse(parent.childrenUIDs.begin(), parent.childrenUIDs.end());
                parent.childrenUIDs.removeLast();
                g.updateNodes({ parent });
            } },
        { "removing a subtree", [&](Graph& g) { g.removeNodes({ stored(g, id(4)) }); } },
        { "removing a node, keeping its children", [&](Graph& g) { g.removeNodeKeepingChildren(stored(g, id(7))); } },
        { "inserting a parent",
            [&](Graph& g) {
                g.insertParentNode(
                    stored(g, id(8)), stored(g, id(1)), QStringLiteral("between"), NodeStyle(), QPointF(), QSizeF(60, 20));
            } },
        { "writing in place through find", [&](Graph& g) { g.nodeBin().find(id(10))->center = QPointF(77, 88); } },
        { "writing in place through the index operator",
            [&](Graph& g) {
                g.nodeBin()[id(11)].size = QSizeF(5, 5);
                g.nodeBin()[id(11)].childrenUIDs.append(id(12));
            } },
        { "writing in place while walking the store",
            [](Graph& g) {
                for (Node& node : g.nodeBin()) {
                    if (node.uid % 500 == 0)
                        node.center = QPointF(double(node.uid), 1.0);
                }
            } },
        { "erasing a leaf",
            [&](Graph& g) {
                auto leaf = g.nodeBin().cend();
                do
                    --leaf;
                while (!leaf->childrenUIDs.isEmpty() || !leaf->parentUID);
                Node parent = stored(g, *leaf->parentUID);
                parent.childrenUIDs.removeAll(leaf.key());
                g.nodeBin().erase(leaf);
                g.updateNodes({ parent });
            } },
        { "moving the nodes of many buckets",
            [](Graph& g) {
                // One node in each of ten buckets: too many to file again before the walk, few
                // enough to file again once it is large.
                QList<Graph::NodeMove> moves;
                for (const NodeID uid : g.nodeBin().keys()) {
                    if (moves.isEmpty() || uid >> 5 != moves.last().uid >> 5)
                        moves.append({ uid, QPointF(double(uid), 2.0) });
                    if (moves.size() == 10)
                        break;
                }
                g.moveNodes(moves);
            } },
        { "taking over a plain map",
            [](Graph& g) {
                QMap<NodeID, Node> records;
                for (const Node& node : std::as_const(g).nodeBin())
                    records.insert(node.uid, node);
                g.nodeBin() = records;
            } },
        { "adding a record under an id listed before it was there",
            [&](Graph& g) {
                Node child(listedAhead, id(9), NodeStyle());
                child.size = QSizeF(70, 25);
                child.createdTimestamp = 1.0;
                g.nodeBin().insert(listedAhead, child);
            } },
        { "removing the lowest id",
            [&](Graph& g) {
                Node newRoot = stored(g, stored(g, id(1)).childrenUIDs.first());
                g.removeNodeKeepingChildren(stored(g, id(1)));
                newRoot.parentUID.reset();
                g.updateNodes({ newRoot });
            } },
    };
    // Balancing lays out records of its own over the store's, in a table it keeps to itself.
    QList<Case> cases = operations();
    cases.removeIf([](const Case& test) { return std::string(test.name).find("balancing") != std::string::npos; });
    QList<Node> nodes = largeTree(true, 1);
    for (Node& node : nodes) {
        node.uid = id(node.uid);
        if (node.parentUID)
            node.parentUID = id(*node.parentUID);
        for (NodeID& child : node.childrenUIDs)
            child = id(child);
    }
    raiseNodeUIDCounter(id(treeSize));
    Graph before(nodes);
    // Node 9 lists an id a little past the last one, which no record has until a change adds it:
    // the table keeps the list as it was filed while its range grows to take the id in.
    before.nodeBin()[id(9)].childrenUIDs.append(listedAhead);
    for (const auto& [name, change] : changes) {
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + " after " + name);
            Graph graph = rebuilt(before);
            test.operation(graph, stored(graph, graph.nodeBin().firstKey()));
            change(graph);
            const Node start = stored(graph, graph.nodeBin().firstKey());
            const QList<Node> laidOut = test.operation(graph, start);
            const Graph fresh = rebuilt(graph);
            const QList<Node> expected = test.operation(fresh, start);
            ASSERT_EQ(laidOut.size(), expected.size());
            for (qsizetype i = 0; i < expected.size(); ++i) {
                const Node& a = laidOut[i];
                const Node& b = expected[i];
                ASSERT_EQ(a.uid, b.uid) << "at " << i;
                EXPECT_EQ(a.parentUID, b.parentUID) << "node " << a.uid;
                EXPECT_EQ(a.childrenUIDs, b.childrenUIDs) << "node " << a.uid;
                EXPECT_EQ(a.center, b.center) << "node " << a.uid;
                EXPECT_EQ(a.size, b.size) << "node " << a.uid;
                EXPECT_EQ(a.shape, b.shape) << "node " << a.uid;
                EXPECT_EQ(a.horizontalAffinity, b.horizontalAffinity) << "node " << a.uid;
                EXPECT_EQ(a.verticalAffinity, b.verticalAffinity) << "node " << a.uid;
                EXPECT_EQ(a.title, b.title) << "node " << a.uid;
                // Records without a creation time get the time of their layout.
                EXPECT_EQ(a.createdTimestamp == 1.0, b.createdTimestamp == 1.0) << "node " << a.uid;
            }
        }
        change(before);
    }
}

// The same tree with a few ids moved to the ends of the 64-bit range, which a document can hold:
// the lookup arrays are sized by the node count, so the layout neither overflows nor allocates by
// the span of the ids, and every record comes out as with the ids it had.
TEST(LargeTreeLayoutTest, IdsAtTheEndsOfTheRangeAreLaidOutAsAnyOthers)
{
    constexpr NodeID lowest = std::numeric_limits<NodeID>::min();
    constexpr NodeID highest = std::numeric_limits<NodeID>::max();
    struct Renumbering
    {
        const char* name;
        QMap<NodeID, NodeID> ids;
    };
    const Renumbering renumberings[] = {
        { "root -1, last node the highest id", { { 1, -1 }, { treeSize, highest } } },
        { "lowest and highest ids", { { 1, lowest }, { 2, -1 }, { treeSize, highest } } },
        { "lowest ids only", { { 1, lowest }, { 3, lowest + 1 } } },
    };
    const QList<Case> cases = operations();
    for (const bool wide : { true, false }) {
        const QList<Node> nodes = largeTree(wide, 1);
        const Graph plain(nodes);
        for (const Renumbering& renumbering : renumberings) {
            const auto renumbered = [&](NodeID uid) { return renumbering.ids.value(uid, uid); };
            QList<Node> moved = nodes;
            for (Node& node : moved) {
                node.uid = renumbered(node.uid);
                if (node.parentUID)
                    node.parentUID = renumbered(*node.parentUID);
                for (NodeID& child : node.childrenUIDs)
                    child = renumbered(child);
            }
            const Graph extreme(moved);
            const Node plainRoot = *plain.node(NodeID(1));
            const Node extremeRoot = *extreme.node(renumbered(1));
            for (const Case& test : cases) {
                SCOPED_TRACE(std::string(test.name) + ", " + renumbering.name + (wide ? ", wide" : ", deep"));
                const QList<Node> expected = test.operation(plain, plainRoot);
                QList<Node> laidOut;
                ASSERT_NO_THROW(laidOut = test.operation(extreme, extremeRoot));
                ASSERT_EQ(laidOut.size(), expected.size());
                for (qsizetype i = 0; i < expected.size(); ++i) {
                    ASSERT_EQ(laidOut[i].uid, renumbered(expected[i].uid)) << "at " << i;
                    EXPECT_EQ(laidOut[i].center, expected[i].center) << "node " << expected[i].uid;
                    EXPECT_EQ(laidOut[i].horizontalAffinity, expected[i].horizontalAffinity)
                        << "node " << expected[i].uid;
                    EXPECT_EQ(laidOut[i].verticalAffinity, expected[i].verticalAffinity) << "node " << expected[i].uid;
                }
            }
        }
    }
}

// A sound tree is walked by levels, a damaged one depth first; where the damage changes nothing
// (a node listing its first child twice), both walks must lay every node out the same.
TEST(LargeTreeLayoutTest, WalkByLevelsLaysOutAsTheDepthFirstWalk)
{
    const auto soundTree = [](bool wide) {
        Sequence sequence { wide ? 5u : 11u };
        auto next = [&sequence](std::uint64_t bound) { return sequence.next(bound); };
        QList<Node> nodes;
        auto addNode = [&](std::optional<qsizetype> parent) {
            appendGeneratedNode(nodes, NodeID(nodes.size() + 1), parent, sequence);
        };
        addNode(std::nullopt);
        if (wide) {
            for (qsizetype parent = 0; nodes.size() < treeSize; ++parent) {
                const int children = 2 + int(next(9));
                for (int i = 0; i < children && nodes.size() < treeSize; ++i)
                    addNode(parent);
            }
        } else {
            while (nodes.size() < treeSize)
                addNode(nodes.size() - 1 - qsizetype(next(std::uint64_t(std::min<qsizetype>(nodes.size(), 4)))));
        }
        return nodes;
    };
    const QList<Case> cases = operations();
    for (const bool wide : { true, false }) {
        const QList<Node> nodes = soundTree(wide);
        QList<Node> doubled = nodes;
        for (qsizetype i = treeSize / 2; i < treeSize; ++i) {
            if (!doubled[i].childrenUIDs.isEmpty()) {
                doubled[i].childrenUIDs.append(doubled[i].childrenUIDs.first());
                break;
            }
        }
        const Graph sound(nodes);
        const Graph damaged(doubled);
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(test.name) + (wide ? ", wide" : ", deep"));
            const QList<Node> byLevels = test.operation(sound, *sound.node(NodeID(1)));
            const QList<Node> depthFirst = test.operation(damaged, *damaged.node(NodeID(1)));
            ASSERT_EQ(byLevels.size(), depthFirst.size());
            EXPECT_GT(byLevels.size(), treeSize / 2);
            QHash<NodeID, Node> expected;
            for (const Node& node : depthFirst)
                expected.insert(node.uid, node);
            for (const Node& node : byLevels) {
                ASSERT_TRUE(expected.contains(node.uid)) << "node " << node.uid;
                const Node& other = expected.value(node.uid);
                EXPECT_EQ(node.center, other.center) << "node " << node.uid;
                EXPECT_EQ(node.horizontalAffinity, other.horizontalAffinity) << "node " << node.uid;
                EXPECT_EQ(node.verticalAffinity, other.verticalAffinity) << "node " << node.uid;
            }
        }
    }
}


// A start handed in that the store does not hold, above every stored node: the walk holds one node
// more than the store has records, so its lists outgrow the room made for the store, by levels in a
// sound tree and depth first in a damaged one. It must lay out as over a store with room to spare.
TEST(LargeTreeLayoutTest, HandedInStartAboveTheWholeStoreLaysOutAsWithRoomToSpare)
{
    for (const bool sound : { true, false }) {
        QList<Node> nodes;
        if (sound) {
            Sequence sequence { 13u };
            appendGeneratedNode(nodes, 1, std::nullopt, sequence);
            for (qsizetype parent = 0; nodes.size() < treeSize; ++parent) {
                for (int i = 0; i < 6 && nodes.size() < treeSize; ++i)
                    appendGeneratedNode(nodes, NodeID(nodes.size() + 1), parent, sequence);
            }
        } else {
            nodes = largeTree(true, 1);
        }
        const Graph exact(nodes);
        QList<Node> withSpare = nodes;
        withSpare.append(Node(NodeID(nodes.size() + 1), std::nullopt, NodeStyle()));
        const Graph spare(withSpare);
        Node start(NodeID(10 * treeSize), std::nullopt, NodeStyle());
        start.childrenUIDs = { NodeID(1) };
        for (const bool horizontal : { true, false }) {
            SCOPED_TRACE(std::string(horizontal ? "horizontal" : "vertical") + (sound ? ", sound" : ", damaged"));
            const auto layOut = [&](const Graph& graph) {
                if (horizontal)
                    return HorizontalGraphLayouter(graph, horizontalLayoutSpacing.horizontalDistanceBetweenNodes,
                        HorizontalGraphLayouter::LayoutSubtype::balanced, false,
                        horizontalLayoutSpacing.verticalDistanceBetweenNodes)
                        .layoutBalanced(start, graph);
                return VerticalGraphLayouter(graph, verticalLayoutSpacing.horizontalDistanceBetweenNodes,
                    VerticalGraphLayouter::LayoutSubtype::balanced, false,
                    verticalLayoutSpacing.verticalDistanceBetweenNodes)
                    .layoutBalanced(start, graph);
            };
            const QList<Node> grown = layOut(exact);
            const QList<Node> roomy = layOut(spare);
            ASSERT_EQ(grown.size(), roomy.size());
            EXPECT_EQ(grown.size(), qsizetype(treeSize) + 1);
            for (qsizetype i = 0; i < grown.size(); ++i) {
                ASSERT_EQ(grown[i].uid, roomy[i].uid) << "at " << i;
                EXPECT_EQ(grown[i].center, roomy[i].center) << "node " << grown[i].uid;
            }
        }
    }
}
}
}
