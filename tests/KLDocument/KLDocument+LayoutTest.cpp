/*
 * Checks how the document lays out its trees: which layouter it picks for given options, which
 * trees a command reaches, and what a partial layout leaves in place. Trees are built with their
 * nodes heaped on one point, so any arrangement found afterwards comes from the layout. Where a
 * test needs to know how often a nested command ran, it closes the session first and counts the
 * warnings in the log, one for each call. The last tests pass a removed node and looping parent
 * links.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/VerticalGraphLayouter.h"

#include <gtest/gtest.h>

using namespace kiteline;
using kiteline::testing::captured;
using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;
using Branch = LayoutOptions::BranchType;

namespace {

// Fixture that starts in an open session. A test that counts warnings has to commit it, and does
// so after its setup so that setup adds nothing to the log.
class Layout : public kiteline::testing::DocumentFixture {
public:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        beginSession(QStringLiteral("Layout"));
    }

    // A root with two children, the first with two children of its own, all heaped on one point.
    QList<Node> addTree(const QString& name, QPointF at)
    {
        const Node root = add(name, std::nullopt, at);
        const Node first = add(name + QStringLiteral(".1"), root.uid, at);
        const Node second = add(name + QStringLiteral(".2"), root.uid, at);
        const Node leafA = add(name + QStringLiteral(".1.1"), first.uid, at);
        const Node leafB = add(name + QStringLiteral(".1.2"), first.uid, at);
        // Tests rely on this order: index 1 is the child with children, 2 the one without, and 3
        // and 4 are the leaves. The copies keep the heaped centre and so serve as the state before
        // a layout.
        return { root, first, second, leafA, leafB };
    }

    void setOwnOptions(const Node& root, Type type, Direction direction, bool manual = false)
    {
        // The stored record is changed rather than the argument, which may date from before the
        // node got its children.
        Node record = stored(root);
        record.layoutOptions = LayoutOptions { type, direction, Branch::line, manual };
        insertRecord(record);
    }

    static int count(const QString& log, const QString& signature)
    {
        // A message holds the signature twice, so counting the bare signature would give double
        // the number of calls. With the words around it, the text matches once per message.
        return int(log.count(QStringLiteral("warning. ") + signature + QStringLiteral(" func called")));
    }
};

}

TEST_F(Layout, TheFactoryPicksLayouterSpacingSubtypeAndManualFlag)
{
    using H = HorizontalGraphLayouter::LayoutSubtype;
    using V = VerticalGraphLayouter::LayoutSubtype;
    struct Case {
        LayoutOptions options;
        bool force;
        bool vertical;
        int subtype;
        bool manual;
    };
    // The manual flag survives only without force: manual and not forced gives true in the second
    // row, manual and forced gives false in the third. The subtype is kept as an int because the
    // two layouters have separate enums.
    const Case cases[] = {
        { { Type::horizontal, Direction::ascending, Branch::rounded, false }, false, false, int(H::leftToRight), false },
        { { Type::horizontal, Direction::descending, Branch::angular, true }, false, false, int(H::rightToLeft), true },
        { { Type::horizontal, Direction::balanced, Branch::line, true }, true, false, int(H::balanced), false },
        { { Type::vertical, Direction::ascending, Branch::line, true }, false, true, int(V::topDown), true },
        { { Type::vertical, Direction::descending, Branch::rounded, false }, true, true, int(V::bottomUp), false },
        { { Type::vertical, Direction::balanced, Branch::angular, false }, false, true, int(V::balanced), false },
    };
    // A single node, so that the size check below shows the layouter was given the document's
    // graph.
    add(QStringLiteral("Only"), std::nullopt, QPointF(0, 0));
    for (const Case& c : cases) {
        const auto made = document.layouter(c.options, c.force);
        if (c.vertical) {
            // The cast tests the concrete class, and the assertion has to follow it because the
            // pointer is null for another class.
            const auto* vertical = dynamic_cast<const VerticalGraphLayouter*>(made.get());
            ASSERT_TRUE(vertical);
            // Levels are spaced along the direction of growth and siblings across it: here 100
            // between levels and 10 between siblings, in the horizontal case 60 and 10 with the
            // axes swapped.
            EXPECT_EQ(vertical->horizontalDistanceBetweenNodes, 10.0);
            EXPECT_EQ(vertical->verticalDistanceBetweenNodes, 100.0);
            EXPECT_EQ(int(vertical->subtype), c.subtype);
            EXPECT_EQ(vertical->isManual, c.manual);
            EXPECT_EQ(vertical->graph.nodeBin().size(), 1);
        } else {
            const auto* horizontal = dynamic_cast<const HorizontalGraphLayouter*>(made.get());
            ASSERT_TRUE(horizontal);
            EXPECT_EQ(horizontal->horizontalDistanceBetweenNodes, 60.0);
            EXPECT_EQ(horizontal->verticalDistanceBetweenNodes, 10.0);
            EXPECT_EQ(int(horizontal->subtype), c.subtype);
            EXPECT_EQ(horizontal->isManual, c.manual);
        }
    }
}

TEST_F(Layout, ATreeIsLaidOutWithItsRootsOwnOptions)
{
    // The base options apply to the second tree, while the first gets vertical options on its
    // root. One call then has to use two different layouters.
    setBaseOptions(Type::horizontal, Direction::ascending);
    const QList<Node> own = addTree(QStringLiteral("Own"), QPointF(0, 0));
    const QList<Node> base = addTree(QStringLiteral("Base"), QPointF(0, 1000));
    setOwnOptions(own[0], Type::vertical, Direction::ascending);
    // Options on a non-root node are not read.
    setOwnOptions(base[1], Type::vertical, Direction::descending);

    document.autoLayoutGraph(false);

    // Vertical top-down: children below the root. Horizontal left-to-right: children right of it.
    EXPECT_GT(stored(own[1]).center.y(), stored(own[0]).center.y());
    // The leaf is compared with its parent and not with the root, so the direction is checked at
    // both levels.
    EXPECT_GT(stored(own[3]).center.y(), stored(own[1]).center.y());
    EXPECT_GT(stored(base[1]).center.x(), stored(base[0]).center.x());
    EXPECT_GT(stored(base[3]).center.x(), stored(base[1]).center.x());
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Layout, AManualTreeMovesOnlyWhenTheLayoutIsForced)
{
    setBaseOptions(Type::horizontal, Direction::ascending, true);
    const QList<Node> tree = addTree(QStringLiteral("T"), QPointF(0, 0));
    const QMap<NodeID, QPointF> before = centers();

    // A leaf is passed, and the command finds the tree it belongs to. Being manual, the tree stays
    // heaped as it was.
    document.autolayoutWholeNodeTree(tree[3], false);
    EXPECT_EQ(centers(), before);
    document.autolayoutWholeNodeTree(tree[3], true);
    EXPECT_NE(centers(), before);
}

TEST_F(Layout, EachTreeOfTheSelectionIsLaidOutOnceInOrderOfFirstAppearance)
{
    const QList<Node> first = addTree(QStringLiteral("First"), QPointF(0, 0));
    const QList<Node> second = addTree(QStringLiteral("Second"), QPointF(0, 1000));
    addTree(QStringLiteral("Unselected"), QPointF(0, 2000));
    editProject([&](KLProject& project) {
        // Two nodes of the first tree enclose one of the second, and the last id belongs to no
        // node. The expected result is two layouts: a tree is not repeated and the unknown id is
        // skipped.
        project.selectedNodeUIDs = { first[3].uid, second[1].uid, first[2].uid, 999999 };
    });
    // Outside a session a call leaves a warning, which makes the calls countable. The selection is
    // set before this, while the session is still open.
    document.commitEditingSession();

    const QString log = captured([&] { document.autolayoutSelectedNodes(false); });

    EXPECT_EQ(count(log, QStringLiteral("autolayoutSelectedNodes(forceLayout:)")), 1);
    EXPECT_EQ(count(log, QStringLiteral("autoLayoutWholeNodeTrees(_:forceLayout:)")), 1);
    EXPECT_EQ(count(log, QStringLiteral("autolayoutWholeNodeTree(_:forceLayout:)")), 2);
    // The warning does not stop the command: the nodes have moved although no session is open.
    EXPECT_NE(stored(first[1]).center, first[1].center);
    EXPECT_NE(stored(second[1]).center, second[1].center);
    // Three trees of five nodes; the layout neither adds nor drops a record.
    EXPECT_EQ(graph().nodeBin().size(), 15);
}

TEST_F(Layout, OutsideASessionTheNestedCommandsEachWarn)
{
    addTree(QStringLiteral("A"), QPointF(0, 0));
    addTree(QStringLiteral("B"), QPointF(0, 1000));
    addTree(QStringLiteral("C"), QPointF(0, 2000));
    document.commitEditingSession();

    const QString log = captured([&] { document.autoLayoutGraph(false); });

    // The graph command hands its trees on in one call, which then makes one call per tree, hence
    // 1, 1 and 3.
    EXPECT_EQ(count(log, QStringLiteral("autoLayoutGraph(forceLayout:)")), 1);
    EXPECT_EQ(count(log, QStringLiteral("autoLayoutWholeNodeTrees(_:forceLayout:)")), 1);
    EXPECT_EQ(count(log, QStringLiteral("autolayoutWholeNodeTree(_:forceLayout:)")), 3);
}

TEST_F(Layout, AnEmptySelectionOrGraphChangesNothing)
{
    document.commitEditingSession();
    const QString log = captured([&] {
        // Forced, so that a manual flag could not be the reason for nothing happening.
        document.autolayoutSelectedNodes(true);
        document.autoLayoutGraph(true);
    });
    EXPECT_TRUE(graph().nodeBin().isEmpty());
    // The command warns before it looks at the selection, so one warning appears even with nothing
    // selected. No tree is reached, so the nested command stays silent.
    EXPECT_EQ(count(log, QStringLiteral("autolayoutSelectedNodes(forceLayout:)")), 1);
    EXPECT_EQ(count(log, QStringLiteral("autolayoutWholeNodeTree(_:forceLayout:)")), 0);
}

TEST_F(Layout, APartialLayoutFromARootIsTheWholeTreeLayout)
{
    const QList<Node> tree = addTree(QStringLiteral("T"), QPointF(0, 0));
    // A copy of the graph with the nodes still heaped. Both layouts must start from it, or the
    // second would begin from the result of the first.
    const Graph untouched = graph();
    document.autolayoutWholeNodeTree(tree[0], false);
    const QMap<NodeID, QPointF> whole = centers();

    setGraph(untouched);
    // A root has no parent to grow away from, so the tree keeps the direction of its own options.
    document.autolayoutPartialNodeTreeStartingAt(tree[0], false);
    EXPECT_EQ(centers(), whole);
}

// The start node stays where it was passed; its subtree takes the shape the layouter gives it and
// grows away from the parent.
TEST_F(Layout, APartialLayoutKeepsTheStartNodeAndGrowsAwayFromTheParent)
{
    struct Case {
        Type type;
        Direction treeDirection;
        QPointF start;   // the parent sits at the origin
        bool growsTowardsSmaller;
    };
    // The side on which the start node stands overrides the tree's direction: in the first row the
    // tree is ascending, yet the start node is left of its parent and so its subtree grows to the
    // left.
    const Case cases[] = {
        { Type::horizontal, Direction::ascending, { -200, 0 }, true },
        { Type::horizontal, Direction::descending, { 200, 0 }, false },
        { Type::horizontal, Direction::balanced, { 0, 80 }, false }, // level on the layout axis: ascending
        { Type::vertical, Direction::ascending, { 0, -200 }, true },
        { Type::vertical, Direction::balanced, { 0, 200 }, false },
    };
    for (const Case& c : cases) {
        setGraph(Graph());
        setBaseOptions(c.type, c.treeDirection);
        const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
        const Node start = add(QStringLiteral("Start"), root.uid, c.start);
        const Node leafA = add(QStringLiteral("A"), start.uid, c.start);
        const Node leafB = add(QStringLiteral("B"), start.uid, c.start + QPointF(1, 1));

        // The same options as the tree's, with the direction replaced by the one expected for this
        // side.
        LayoutOptions expectedOptions = document.project().baseLayoutOptions;
        expectedOptions.layoutDirection = c.growsTowardsSmaller ? Direction::descending : Direction::ascending;
        // Worked out before the command runs, so the layouter sees the nodes where the command
        // will find them. It does not write to the graph.
        const QList<Node> shape = document.layouter(expectedOptions, false)->layoutTree(stored(start));

        document.autolayoutPartialNodeTreeStartingAt(stored(start), false);

        EXPECT_EQ(stored(start).center, c.start);
        EXPECT_EQ(stored(root).center, QPointF(0, 0));
        // The layouter may put the start node elsewhere, so its place in the computed shape is
        // needed to find the shift.
        QPointF laidOutStart;
        for (const Node& node : shape) {
            if (node.uid == start.uid)
                laidOutStart = node.center;
        }
        // The whole subtree is moved by one offset that brings the start node back. If the
        // layouter puts it at x = 10 and it was passed at -200, the offset is 210 and each node
        // ends 210 further left.
        for (const Node& node : shape)
            EXPECT_EQ(stored(node).center, node.center - (laidOutStart - c.start)) << node.title.toStdString();
        const bool horizontal = c.type == Type::horizontal;
        // Growth is judged on the layout axis alone, x for horizontal and y for vertical, since
        // the leaves are also spread on the other one.
        const double startKey = horizontal ? c.start.x() : c.start.y();
        for (const Node& leaf : { leafA, leafB }) {
            const double key = horizontal ? stored(leaf).center.x() : stored(leaf).center.y();
            EXPECT_EQ(key < startKey, c.growsTowardsSmaller) << int(c.type) << " " << int(c.treeDirection);
        }
    }
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Layout, AStartNodeTheGraphLacksIsNotWrittenBack)
{
    const QList<Node> tree = addTree(QStringLiteral("T"), QPointF(0, 0));
    // The copy is taken before the removal and afterwards stands for a node the graph no longer
    // knows, while still carrying its old parent and child ids.
    const Node gone = stored(tree[1]);
    editGraph([&](Graph& graph) { graph.removeNodes({ gone }); });

    // A layout writes back the nodes it has placed, so a start node included without a lookup
    // would come back to life in the graph.
    document.autolayoutPartialNodeTreeStartingAt(gone, true);
    document.autolayoutWholeNodeTree(gone, true);
    document.autoLayoutWholeNodeTrees({ gone }, true);

    EXPECT_FALSE(graph().node(gone.uid));
    // The removal took the node's two leaves with it, leaving the root and its second child out of
    // five.
    EXPECT_EQ(graph().nodeBin().size(), 2);
}

// A damaged map: A and B name each other as parent and child, C hangs below B and lists A again.
TEST_F(Layout, ParentLinksThatLoopNeitherHangNorCrash)
{
    // The links are set by hand after the three nodes exist, because they name one another's ids.
    // None of the three is without a parent, so going up from any of them never reaches a root.
    Node a(QStringLiteral("A"), NodeStyle(), QPointF(0, 0), QSizeF(80, 30));
    Node b(QStringLiteral("B"), NodeStyle(), QPointF(100, 0), QSizeF(80, 30));
    Node c(QStringLiteral("C"), NodeStyle(), QPointF(200, 0), QSizeF(80, 30));
    a.parentUID = b.uid;
    a.childrenUIDs = { b.uid };
    b.parentUID = a.uid;
    b.childrenUIDs = { a.uid, c.uid };
    c.parentUID = b.uid;
    c.childrenUIDs = { a.uid };
    editGraph([&](Graph& graph) { graph.updateNodes({ a, b, c }); });
    editProject([&](KLProject& project) { project.selectedNodeUIDs = { a.uid, c.uid }; });

    // Both values are run because force decides whether a manual tree is laid out. The partial
    // layout starts from C, which hangs off the loop, and from A, which is part of it.
    for (const bool force : { false, true }) {
        document.autoLayoutGraph(force);
        document.autolayoutSelectedNodes(force);
        document.autolayoutWholeNodeTree(c, force);
        document.autolayoutPartialNodeTreeStartingAt(stored(c), force);
        document.autolayoutPartialNodeTreeStartingAt(stored(a), force);
    }
    // Balancing follows the same links, so it is run on the damaged map too.
    document.balanceAllNodes();
    document.balanceSelectedNode();
    document.sortChildren({ stored(a), stored(b), stored(c) }, false);
    // No particular arrangement is expected of such a map. What counts is that the calls return
    // and that the three records are neither lost nor doubled.
    EXPECT_EQ(graph().nodeBin().size(), 3);
}
