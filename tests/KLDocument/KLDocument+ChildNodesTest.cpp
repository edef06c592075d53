/*
 * Runs createChildNode on small hand-written trees and checks what it leaves in the graph: the
 * order of the parent's children, positions, affinities, time stamps and messages. Trees are
 * written through the fixture's record helpers, which send no message, so what the listener holds
 * comes from the call under test. Where the layout matters, a test sets the type, direction and
 * manual flag before the call. Results are read back with stored(), because a Node held by a test
 * is a copy that does not follow later changes in the graph.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace kiteline;
using kiteline::testing::captured;
using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;

namespace {

class ChildNodes : public kiteline::testing::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Comes after the base SetUp: beginSession also empties the listener, so messages from
        // opening the session are not counted in a test.
        beginSession(QStringLiteral("New Child"));
    }
};

}

// Siblings A and B lie on both sides of the new node's key, or level with it, along the axis that
// orders them in each layout direction.
TEST_F(ChildNodes, AChildDroppedAtAPointIsSortedAmongItsSiblingsByPosition)
{
    struct Case {
        Type type;
        Direction direction;
        double key; // x of the new node in vertical trees, y in horizontal ones
        QStringList expected;
    };
    // A stands at key -100 and B at 100. With New at 0, ascending and balanced read upwards
    // through -100, 0, 100 as A, New, B, while descending reads the same keys from the top as B,
    // New, A.
    const Case cases[] = {
        { Type::vertical, Direction::ascending, 0, { "A", "New", "B" } },
        { Type::vertical, Direction::ascending, -300, { "New", "A", "B" } },
        { Type::vertical, Direction::balanced, 0, { "A", "New", "B" } },
        { Type::vertical, Direction::descending, 0, { "B", "New", "A" } },
        { Type::vertical, Direction::descending, 300, { "New", "B", "A" } },
        { Type::horizontal, Direction::ascending, 0, { "A", "New", "B" } },
        { Type::horizontal, Direction::balanced, 300, { "A", "B", "New" } },
        { Type::horizontal, Direction::descending, 0, { "B", "New", "A" } },
        // Level with a sibling: after it.
        { Type::vertical, Direction::ascending, -100, { "A", "New", "B" } },
        { Type::horizontal, Direction::descending, 100, { "B", "New", "A" } },
    };
    for (const Case& c : cases) {
        // Every case starts from an empty graph while the session stays open, so nodes of the case
        // before cannot mix in.
        setGraph(Graph());
        setBaseOptions(c.type, c.direction);
        const bool vertical = c.type == Type::vertical;
        // Puts the key on the axis that is sorted and a fixed 200 on the other, so the other
        // coordinate cannot influence the order.
        auto at = [vertical](double key) { return vertical ? QPointF(key, 200) : QPointF(200, key); };
        const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
        const Node a = add(QStringLiteral("A"), root.uid, at(-100));
        const Node b = add(QStringLiteral("B"), root.uid, at(100));

        // The parent is read again because the local root was copied before A and B were listed
        // under it. With autolayoutTree false, the dropped point must survive untouched.
        const std::optional<Node> child
            = document.createChildNode(stored(root), QStringLiteral("New"), at(c.key), false, false);

        ASSERT_TRUE(child);
        EXPECT_EQ(childTitles(root.uid), c.expected) << int(c.type) << " " << int(c.direction) << " " << c.key;
        EXPECT_EQ(child->center, at(c.key));
        EXPECT_EQ(child->parentUID, root.uid);
        // Sorting changes the order of the child list, not the places of the siblings.
        EXPECT_EQ(stored(a).center, at(-100));
        EXPECT_EQ(stored(b).center, at(100));
    }
}

TEST_F(ChildNodes, AffinitiesFollowTheSideOfTheParent)
{
    struct Case {
        QPointF center;
        HorizontalAffinity horizontal;
        VerticalAffinity vertical;
    };
    // The parent's centre is (10, 20), not the origin, so a comparison with zero would not do. For
    // (-50, 70), -50 is less than 10 and gives left, 70 is more than 20 and gives below; equal
    // coordinates count as right and below.
    const Case cases[] = {
        { { 50, 50 }, HorizontalAffinity::right, VerticalAffinity::below },
        { { -50, -50 }, HorizontalAffinity::left, VerticalAffinity::above },
        { { 10, 20 }, HorizontalAffinity::right, VerticalAffinity::below }, // level with the parent
        { { -50, 70 }, HorizontalAffinity::left, VerticalAffinity::below },
    };
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(10, 20));
    // The children pile up under the same root from case to case; a child's affinity depends on
    // its own point and the parent's, so they do not disturb each other.
    for (const Case& c : cases) {
        const Node child = *document.createChildNode(stored(root), QStringLiteral("New"), c.center, false, false);
        EXPECT_EQ(stored(child).horizontalAffinity, c.horizontal) << c.center.x();
        EXPECT_EQ(stored(child).verticalAffinity, c.vertical) << c.center.y();
    }
}

TEST_F(ChildNodes, WithoutAPointTheLayouterPlacesTheChildLastAndTheOrderStays)
{
    setBaseOptions(Type::horizontal, Direction::ascending);
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    // Out of positional order on purpose: no re-sort may happen in a tree laid out automatically.
    add(QStringLiteral("B"), root.uid, QPointF(200, 100));
    add(QStringLiteral("A"), root.uid, QPointF(200, -100));
    // Taken after both siblings are listed but before New exists, because the position check below
    // needs the parent as it was when the layouter was asked.
    const Node parentBefore = stored(root);

    const Node child = *document.createChildNode(parentBefore, QStringLiteral("New"), std::nullopt, false, false);

    EXPECT_EQ(childTitles(root.uid), QStringList({ "B", "A", "New" }));
    // A second layouter with the same options works out the expected point, so the test does not
    // depend on spacing numbers that the layouter is free to change.
    const auto check = document.layouter(document.project().baseLayoutOptions, false);
    EXPECT_EQ(stored(child).center, check->positionForNewChild(parentBefore, stored(child)));
    EXPECT_EQ(stored(child).horizontalAffinity, HorizontalAffinity::right);
}

TEST_F(ChildNodes, AManualTreeIsReSortedAlsoWithoutAPointAndNothingMoves)
{
    setBaseOptions(Type::horizontal, Direction::ascending, true);
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    const Node b = add(QStringLiteral("B"), root.uid, QPointF(200, 100));
    const Node a = add(QStringLiteral("A"), root.uid, QPointF(200, -100));

    // Automatic layout is asked for here, yet the manual flag wins: A, B and Root must stay where
    // they were put.
    const Node child = *document.createChildNode(stored(root), QStringLiteral("New"), std::nullopt, true, false);

    // The newcomer's place follows the point the layouter gave it.
    QList<std::pair<double, QString>> byKey { { -100, "A" }, { 100, "B" }, { stored(child).center.y(), "New" } };
    // Stable and comparing keys alone: should the layouter give New the same y as a sibling, New,
    // entered last, stays behind it, the rule that holds for a dropped child as well.
    std::stable_sort(byKey.begin(), byKey.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    QStringList expected;
    for (const auto& entry : byKey)
        expected << entry.second;
    EXPECT_EQ(childTitles(root.uid), expected);
    EXPECT_EQ(stored(a).center, QPointF(200, -100));
    EXPECT_EQ(stored(b).center, QPointF(200, 100));
    EXPECT_EQ(stored(root).center, QPointF(0, 0));
}

TEST_F(ChildNodes, LayingOutTheTreeMovesTheSiblingsOnlyWhenAsked)
{
    setBaseOptions(Type::horizontal, Direction::ascending);
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    // Far from where a layout would put a lone child, so a move cannot go unnoticed.
    const Node a = add(QStringLiteral("A"), root.uid, QPointF(500, 500));

    document.createChildNode(stored(root), QStringLiteral("New"), std::nullopt, false, false);
    EXPECT_EQ(stored(a).center, QPointF(500, 500));

    // The same call with the layout switched on. The layout runs over the whole tree, so A moves
    // too, although the call is about another node.
    const Node laidOut = *document.createChildNode(stored(root), QStringLiteral("Later"), std::nullopt, true, false);
    EXPECT_NE(stored(a).center, QPointF(500, 500));
    // The returned record must carry the position after the layout, not the one the child had when
    // it was first stored.
    EXPECT_EQ(laidOut.center, stored(laidOut).center);
}

TEST_F(ChildNodes, OnlyOneAddMessageIsSentAndOnlyWhenAsked)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    // A layout that moves nodes is no reason to send a message when notify is false.
    const Node quiet = *document.createChildNode(stored(root), QStringLiteral("Quiet"), std::nullopt, true, false);
    EXPECT_TRUE(listener.drained().isEmpty());

    // Point, sorting and layout are all in play here, and they still have to end in a single
    // message rather than one for each step.
    const Node told = *document.createChildNode(stored(root), QStringLiteral("Told"), QPointF(5, 5), true, true);
    EXPECT_EQ(listener.drained(), QStringList({ "addNodes [Told]" }));
    EXPECT_EQ(told.center, stored(told).center);
    Q_UNUSED(quiet);
}

TEST_F(ChildNodes, PlacementAndSortingStampNoModificationTime)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    add(QStringLiteral("A"), root.uid, QPointF(200, 100));
    // Read after A was listed, so it is the parent's stamp right before the call, which rewrites
    // the parent's child list.
    const double parentStamp = stored(root).modifiedTimestamp;

    const Node child = *document.createChildNode(stored(root), QStringLiteral("New"), QPointF(200, -100), true, false);

    EXPECT_EQ(stored(root).modifiedTimestamp, parentStamp);
    EXPECT_EQ(stored(child).modifiedTimestamp, -1.0);
}

TEST_F(ChildNodes, AChildIdWithoutANodeIsDroppedOnlyWhenTheChildrenAreReSorted)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    add(QStringLiteral("A"), root.uid, QPointF(200, 100));
    Node damaged = stored(root);
    // An id that no node in the graph has, left in the child list as a damaged document might hold
    // it.
    damaged.childrenUIDs.append(987654);
    insertRecord(damaged);

    // Without a point New is appended and the list is otherwise left alone, so the dead id stays.
    document.createChildNode(stored(root), QStringLiteral("Placed"), std::nullopt, false, false);
    EXPECT_TRUE(stored(root).childrenUIDs.contains(987654));

    // With a point the children are looked up to compare their positions; an id that finds no node
    // has no position and falls out of the rebuilt list.
    document.createChildNode(stored(root), QStringLiteral("Dropped"), QPointF(200, 300), false, false);
    EXPECT_FALSE(stored(root).childrenUIDs.contains(987654));
    // A, Placed and Dropped remain.
    EXPECT_EQ(childTitles(root.uid).size(), 3);
    EXPECT_EQ(childTitles(root.uid).last(), QStringLiteral("Dropped"));
}

TEST_F(ChildNodes, OutsideASessionItWarnsAndStillCreates)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    // Ends the session that SetUp opened, so the call below runs without one.
    document.commitEditingSession();
    std::optional<Node> child;
    const QString log = captured(
        [&] { child = document.createChildNode(stored(root), QStringLiteral("New"), std::nullopt, false, false); });
    EXPECT_TRUE(log.contains(QStringLiteral("createChildNode(parent:title:center:autolayoutTree:notify:) - warning. "
                                            "createChildNode(parent:title:center:autolayoutTree:notify:) func called "
                                            "while not being in an editing session!")))
        << log.toStdString();
    ASSERT_TRUE(child);
    EXPECT_TRUE(graph().node(child->uid));
}

TEST_F(ChildNodes, AParentThatIsNotInTheGraphGetsNoChildAndStaysGone)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    // The graph loses the record while the test keeps its copy, which is what a caller with an
    // outdated Node would pass.
    editGraph([&](Graph& graph) { graph.removeNodes({ root }); });

    // Layout and notification are both on, to show that neither runs for a refused parent.
    EXPECT_FALSE(document.createChildNode(root, QStringLiteral("New"), QPointF(1, 1), true, true));
    // An empty bin also proves that the outdated parent was not written back while its child list
    // was being extended.
    EXPECT_TRUE(graph().nodeBin().isEmpty());
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(ChildNodes, AParentInALoopOfParentLinksStillGetsItsChild)
{
    Node a(QStringLiteral("A"), NodeStyle(), QPointF(0, 0), QSizeF(80, 30));
    Node b(QStringLiteral("B"), NodeStyle(), QPointF(100, 0), QSizeF(80, 30));
    // Going up from B leads to A, B, A and so on, with no root to stop at. A search for the tree's
    // root must notice the repetition, or this test would hang.
    a.parentUID = b.uid;
    a.childrenUIDs = { b.uid };
    b.parentUID = a.uid;
    b.childrenUIDs = { a.uid };
    editGraph([&](Graph& graph) { graph.updateNodes({ a, b }); });
    // Automatic and manual trees take different steps after the insertion, so the loop is tried
    // with both. The second pass finds B already holding the first New.
    for (const bool manual : { false, true }) {
        setBaseOptions(Type::horizontal, Direction::balanced, manual);
        const std::optional<Node> child
            = document.createChildNode(stored(b), QStringLiteral("New"), std::nullopt, true, false);
        ASSERT_TRUE(child);
        EXPECT_EQ(stored(*child).parentUID, b.uid);
    }
}
