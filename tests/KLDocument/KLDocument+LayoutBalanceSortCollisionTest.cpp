/*
 * Checks the document's commands for balancing trees, sorting children and pushing apart
 * overlapping nodes. The fixture opens an editing session and places nodes at chosen centres; a
 * test then runs a command and reads the result back from the graph, because the records it holds
 * are copies from before. The title and time orders are tested on loose records through the static
 * sort, and the effect on a parent's child list through the graph. The last test closes the
 * session first, to see the warnings.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Model/Foundation/Settings.h"

#include <gtest/gtest.h>

using namespace kiteline;
using kiteline::testing::captured;
using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;
using Branch = LayoutOptions::BranchType;

namespace {

// Records with these titles and creation times, in order, kept out of any graph.
QList<Node> unstoredNodes(const QList<std::pair<QString, double>>& titlesAndTimes)
{
    QList<Node> nodes;
    for (const auto& [title, created] : titlesAndTimes) {
        // Style, centre and size stay empty, since the sort tests read back just the title and the
        // time.
        Node node(title, NodeStyle(), QPointF(), QSizeF());
        node.createdTimestamp = created;
        nodes << node;
    }
    return nodes;
}

// Fixture for commands that change stored nodes. The helpers return copies, so a test compares
// such a copy, as the state before, with stored() as the state after.
class Commands : public kiteline::testing::DocumentFixture {
public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        beginSession(QStringLiteral("Command"));
    }

    Node add(const QString& title, std::optional<NodeID> parent, QPointF center, double created = 0)
    {
        // Without a given time the node gets 0, so nodes added that way are equal in a sort by
        // time.
        Node node = kiteline::testing::plainNode(title, parent, center);
        node.createdTimestamp = created;
        return insertListed(node);
    }

    // A root with four children all right of it, the first with a child of its own.
    QList<Node> addOneSidedTree(const QString& name, QPointF at)
    {
        // The order of the list matters to the tests: index 0 is the root, 1 to 4 are its children
        // and 5 is the grandchild below the first child.
        QList<Node> tree { add(name, std::nullopt, at) };
        // The children stand 200 to the right at heights 0, 50, 100 and 150 from the root, so
        // sides() gives 0 and 4 before any balancing.
        for (int i = 0; i < 4; ++i)
            tree << add(name + QString::number(i), tree[0].uid, at + QPointF(200, 50 * i));
        tree << add(name + QStringLiteral("0.0"), tree[1].uid, at + QPointF(400, 0));
        return tree;
    }

    // How many of the root's children lie left of it, and how many right.
    std::pair<int, int> sides(const Node& root)
    {
        int left = 0;
        int right = 0;
        // The root passed in may have been copied before its children were added, so its child
        // list and centre are read from the graph. A child level with the root counts as right,
        // and a listed id must exist because the lookup is dereferenced.
        const Node current = stored(root);
        for (NodeID uid : current.childrenUIDs)
            (graph().node(uid)->center.x() < current.center.x() ? left : right)++;
        return { left, right };
    }

    void setBaseOptions(Direction direction, bool manual = false)
    {
        // The type is fixed to horizontal because sides() counts left and right, which says
        // nothing about a vertical tree.
        DocumentFixture::setBaseOptions(Type::horizontal, direction, manual);
    }
};

}

TEST_F(Commands, BalancingAllTreesSkipsThoseWithTheirOwnOptions)
{
    // The base direction must not matter: even with ascending or descending, where children go to
    // one side, the command shares them out.
    for (const Direction direction : { Direction::ascending, Direction::descending, Direction::balanced }) {
        setGraph(Graph());
        setBaseOptions(direction);
        const QList<Node> own = addOneSidedTree(QStringLiteral("Own"), QPointF(0, 0));
        const QList<Node> base = addOneSidedTree(QStringLiteral("Base"), QPointF(0, 2000));
        // Read again because own[0] was copied before the children were added; writing that copy
        // back would lose the root's links to them. The options are balanced, and the tree is
        // still left alone, as having its own options is what counts.
        Node ownRoot = stored(own[0]);
        ownRoot.layoutOptions = LayoutOptions { Type::horizontal, Direction::balanced, Branch::line, false };
        insertRecord(ownRoot);
        QMap<NodeID, QPointF> ownBefore;
        for (const Node& node : own)
            ownBefore.insert(node.uid, node.center);

        document.balanceAllNodes();

        for (const Node& node : own)
            EXPECT_EQ(stored(node).center, ownBefore[node.uid]) << node.title.toStdString();
        // Four children on one side become two on each.
        EXPECT_EQ(sides(base[0]), std::make_pair(2, 2)) << int(direction);
    }
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Commands, BalancingTheSelectionBalancesTheRootOfManualOrBalancedTrees)
{
    struct Case {
        Direction direction;
        bool manual;
        bool balances;
    };
    // Balancing goes ahead if the tree is manual or its direction is balanced. Ascending appears
    // with both values of the flag, which shows that the flag alone can allow it.
    const Case cases[] = {
        { Direction::balanced, false, true },
        { Direction::ascending, true, true },
        { Direction::ascending, false, false },
        { Direction::descending, false, false },
    };
    for (const Case& c : cases) {
        setGraph(Graph());
        setBaseOptions(c.direction, c.manual);
        const QList<Node> tree = addOneSidedTree(QStringLiteral("T"), QPointF(0, 0));
        // Taken over the whole graph, so that in the cases without balancing a shift of any node
        // is noticed.
        const QMap<NodeID, QPointF> before = centers();
        // A grandchild: the root's children are shared out, not the grandchild's.
        editProject([&](KLProject& project) { project.selectedNodeUIDs = { tree[5].uid }; });

        document.balanceSelectedNode();

        if (c.balances) {
            // The selected node is two levels down, so this holds only if the command went up to
            // the root first.
            EXPECT_EQ(sides(tree[0]), std::make_pair(2, 2)) << int(c.direction) << c.manual;
        } else {
            EXPECT_EQ(centers(), before) << int(c.direction);
        }
    }
}

TEST_F(Commands, SortingByTitleFoldsCaseAndComparesScalarValues)
{
    struct Case {
        QList<std::pair<QString, double>> children; // title, createdTimestamp
        QStringList expected;                        // titles with their timestamps
    };
    // The same letter as one code point and as a letter followed by an accent. The case below also
    // uses the upper form of the first, so composition and case are folded together.
    const QString eAcute = QStringLiteral("\u00e9");
    const QString eCombining = QStringLiteral("e\u0301");
    // The children are given in an order that the sort has to change, except in the tie, where a
    // changed order would be the failure. In the last row the empty title comes before the others.
    const Case cases[] = {
        { { { "cherry", 1 }, { "Banana", 2 }, { "apple", 3 } }, { "apple@3", "Banana@2", "cherry@1" } },
        // Equal titles but for case: earlier first.
        { { { "beta", 9 }, { "Beta", 4 } }, { "Beta@4", "beta@9" } },
        // Same title and time: the order stays.
        { { { "same", 5 }, { "Same", 5 }, { "SAME", 5 } }, { "same@5", "Same@5", "SAME@5" } },
        // A proper prefix comes first.
        { { { "applesauce", 1 }, { "apple", 2 } }, { "apple@2", "applesauce@1" } },
        // Composed and decomposed forms are one title; the time decides.
        { { { eCombining, 7 }, { eAcute.toUpper(), 3 } }, { eAcute.toUpper() + "@3", eCombining + "@7" } },
        // Scalar values, not UTF-16 units: U+FF5E comes before U+1F600, whose first unit is smaller.
        { { { QStringLiteral("\U0001F600"), 1 }, { QStringLiteral("\uFF5E"), 2 } },
            { QStringLiteral("\uFF5E@2"), QStringLiteral("\U0001F600@1") } },
        { { { "b", 1 }, { "", 2 }, { "a", 3 } }, { "@2", "a@3", "b@1" } },
    };
    for (const Case& c : cases) {
        QList<Node> nodes = unstoredNodes(c.children);
        // The flag chooses the key: false sorts by title with time as the second key, true sorts
        // by time.
        KLDocument::sortNodes(nodes, false);
        QStringList sorted;
        // The time is added to the title because some records cannot be told apart by title, as
        // with the composed and decomposed forms.
        for (const Node& node : nodes)
            sorted << node.title + QLatin1Char('@') + QString::number(node.createdTimestamp);
        EXPECT_EQ(sorted, c.expected);
    }
}

TEST_F(Commands, SortingByTimePutsTheEarliestFirstAndKeepsTies)
{
    // The two records with time 10 are separated by an earlier one in the input, and must still
    // come out as tieA, tieB.
    QList<Node> nodes = unstoredNodes({ { "late", 30 }, { "tieA", 10 }, { "early", 5 }, { "tieB", 10 } });
    KLDocument::sortNodes(nodes, true);
    QStringList titles;
    for (const Node& node : nodes)
        titles << node.title;
    EXPECT_EQ(titles, QStringList({ "early", "tieA", "tieB", "late" }));
}

TEST_F(Commands, SortingChildrenReordersTheListDropsMissingIdsAndMovesNothing)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    // A second root without children, to see that sorting an empty child list leaves the record as
    // it was.
    const Node leaf = add(QStringLiteral("Leaf"), std::nullopt, QPointF(0, 900));
    add(QStringLiteral("cherry"), root.uid, QPointF(200, 0), 1);
    add(QStringLiteral("Banana"), root.uid, QPointF(200, 50), 3);
    add(QStringLiteral("apple"), root.uid, QPointF(200, 100), 2);
    // The stored list becomes cherry, 31337, Banana, apple, where 31337 belongs to no node.
    // Sorting looks the children up, so the id is gone from the new list.
    Node damaged = stored(root);
    damaged.childrenUIDs.insert(1, 31337);
    insertRecord(damaged);
    const QMap<NodeID, QPointF> before = centers();
    const Node leafBefore = stored(leaf);

    document.sortChildren({ stored(root), stored(leaf) }, false);
    EXPECT_EQ(childTitles(root), QStringList({ "apple", "Banana", "cherry" }));
    EXPECT_EQ(stored(root).childrenUIDs.size(), 3);
    // The times are 1 for cherry, 2 for apple and 3 for Banana, so this order differs from the one
    // by title.
    document.sortChildren({ stored(root) }, true);
    EXPECT_EQ(childTitles(root), QStringList({ "cherry", "apple", "Banana" }));

    // Sorting changes the order in the list and does not lay the tree out again.
    EXPECT_EQ(centers(), before);
    EXPECT_FALSE(stored(leaf).contentDiffers(leafBefore));
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Commands, CollisionsAreResolvedOnlyWhileTheSettingIsOn)
{
    ScopedSettings settings;
    settings.settings().registerDefaults(defaultSettings());
    // With boxes of 80 by 30, centres 10 and 5 apart give an overlap of 70 by 25. The third node
    // is far beyond reach of the push.
    const Node first = add(QStringLiteral("First"), std::nullopt, QPointF(0, 0));
    const Node second = add(QStringLiteral("Second"), std::nullopt, QPointF(10, 5));
    const Node far = add(QStringLiteral("Far"), std::nullopt, QPointF(5000, 5000));
    const Node farBefore = stored(far);
    const QMap<NodeID, QPointF> overlapping = centers();

    // The overlap is still there, so unchanged centres here can only come from the setting.
    setCollisionDetectionEnabled(false);
    document.resolveCollisions();
    EXPECT_EQ(centers(), overlapping);

    setCollisionDetectionEnabled(true);
    document.resolveCollisions();
    // The boxes are rebuilt from the stored centres, with 40 and 15 as half the width and height.
    // Boxes that merely share an edge do not intersect for QRectF, so nodes pushed exactly side by
    // side pass.
    const QRectF a(stored(first).center - QPointF(40, 15), QSizeF(80, 30));
    const QRectF b(stored(second).center - QPointF(40, 15), QSizeF(80, 30));
    EXPECT_FALSE(a.intersects(b));
    // Only the pushed nodes are written; one no contact reached stays as it was.
    EXPECT_NE(stored(first).center, overlapping.value(first.uid));
    EXPECT_EQ(stored(far).center, farBefore.center);
    EXPECT_FALSE(stored(far).contentDiffers(farBefore));

    // Apart already: nothing moves.
    const QMap<NodeID, QPointF> apart = centers();
    // A second run must be without effect, or nodes would drift each time the command is called.
    document.resolveCollisions();
    EXPECT_EQ(centers(), apart);
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Commands, OutsideASessionEachCommandWarnsWithItsSignature)
{
    ScopedSettings settings;
    // SetUp opened a session, and inside it the commands would log no warning.
    document.commitEditingSession();
    const QString log = captured([&] {
        document.balanceAllNodes();
        document.balanceSelectedNode();
        // An empty list gives the command nothing to sort, yet the warning is still expected, so
        // the session check does not depend on there being work.
        document.sortChildren({}, true);
        document.resolveCollisions();
    });
    // The logged names are fixed texts and not the C++ signatures: sortChildren is logged with its
    // argument labels.
    for (const char* signature : { "balanceAllNodes()", "balanceSelectedNode()", "sortChildren(of:sortOrder:)",
             "resolveCollisions()" }) {
        const QString name = QString::fromLatin1(signature);
        // The name occurs twice in a message, as in "balanceAllNodes() - warning.
        // balanceAllNodes() func called while not being in an editing session!".
        EXPECT_TRUE(log.contains(name + QStringLiteral(" - warning. ") + name
            + QStringLiteral(" func called while not being in an editing session!")))
            << signature;
    }
}
