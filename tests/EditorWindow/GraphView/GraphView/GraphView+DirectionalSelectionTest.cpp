// test-label: canvas
// test-widgets
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "RecordingGraphViewDelegate.h"

#include <gtest/gtest.h>

namespace kiteline {
namespace {

using testing::MapNode;
using testing::RecordingGraphViewDelegate;
using Direction = GraphView::SelectionDirection;

const LayoutOptions vertical(LayoutOptions::LayoutType::vertical, LayoutOptions::LayoutDirection::ascending,
    LayoutOptions::BranchType::rounded, false);
const LayoutOptions horizontal(LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::balanced,
    LayoutOptions::BranchType::rounded, false);
const LayoutOptions manual(LayoutOptions::LayoutType::horizontal, LayoutOptions::LayoutDirection::balanced,
    LayoutOptions::BranchType::rounded, true);

class DirectionalSelection : public ::testing::Test
{
protected:
    // What an arrow from `selected` picks: the uid handed to the delegate, or none.
    std::optional<NodeID> pick(QList<NodeID> selected, Direction direction)
    {
        canvas.setSelectedNodeUIDs(selected);
        delegate.requests.clear();
        const bool found = canvas.selectNode(direction);
        EXPECT_EQ(found, !delegate.requests.empty());
        if (!found)
            return std::nullopt;
        EXPECT_EQ(delegate.requests.size(), 1u);
        EXPECT_TRUE(delegate.requests.front().flag);
        EXPECT_EQ(delegate.requests.front().nodes.size(), 1);
        return delegate.requests.front().nodes.front().uid;
    }

    void SetUp() override { canvas.setDelegate(&delegate); }

    GraphView canvas { QRectF(0, 0, 800, 600) };
    RecordingGraphViewDelegate delegate;
};

// A tree drawn top-down: root 1, main nodes 2, 3, 4 in a row below, 5 under 2.
const std::vector<MapNode> topDown { { 1, {}, { 0, 0 } }, { 2, 1, { -100, 100 } }, { 3, 1, { 0, 100 } },
    { 4, 1, { 100, 100 } }, { 5, 2, { -100, 200 } } };

TEST_F(DirectionalSelection, AVerticalTreeIsWalkedByParentChildAndSibling)
{
    canvas.setGraph(testing::mapOf(topDown, vertical));
    struct Case {
        NodeID from;
        Direction direction;
        std::optional<NodeID> expected;
    } cases[] = {
        { 3, Direction::up, 1 },
        { 1, Direction::down, 3 }, // the nearest child
        { 3, Direction::left, 2 },
        { 3, Direction::right, 4 },
        { 2, Direction::down, 5 },
        { 5, Direction::up, 2 },
        // The last sibling: nothing in the tree or the map lies to the right.
        { 4, Direction::right, std::nullopt },
        // A root has no siblings: the angle search finds nothing straight left of it.
        { 1, Direction::left, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(pick({ c.from }, c.direction), c.expected) << "from " << c.from << " " << int(c.direction);
}

TEST_F(DirectionalSelection, ABottomUpTreeFindsChildrenAboveAndTheParentBelow)
{
    canvas.setGraph(testing::mapOf({ { 1, {}, { 0, 0 } }, { 2, 1, { -50, -100 } }, { 3, 1, { 50, -100 } } }, vertical));
    EXPECT_EQ(pick({ 1 }, Direction::up), 2);
    EXPECT_EQ(pick({ 3 }, Direction::down), 1);
}

TEST_F(DirectionalSelection, ABalancedVerticalTreeKeepsSiblingsOnTheSelectedSideOfTheRoot)
{
    // 2 and 3 below the root, 4 and 5 above it.
    canvas.setGraph(testing::mapOf({ { 1, {}, { 0, 0 } }, { 2, 1, { -50, 100 } }, { 3, 1, { 50, 100 } },
                                       { 4, 1, { 20, -100 } }, { 5, 1, { -80, -100 } } },
        vertical));
    EXPECT_EQ(pick({ 2 }, Direction::right), 3);
    EXPECT_EQ(pick({ 4 }, Direction::left), 5); // 2 is nearer in x but below the root
}

TEST_F(DirectionalSelection, AHorizontalTreeGoesSidewaysToParentAndChildrenAndUpAndDownToSiblings)
{
    canvas.setGraph(testing::mapOf(
        { { 1, {}, { 0, 0 } }, { 2, 1, { 200, -50 } }, { 3, 1, { 200, 50 } }, { 4, 1, { -200, 0 } } }, horizontal));
    EXPECT_EQ(pick({ 1 }, Direction::right), 2); // equally near: child order decides
    EXPECT_EQ(pick({ 1 }, Direction::left), 4);
    EXPECT_EQ(pick({ 3 }, Direction::up), 2); // 4 lies on the other side of the root
    EXPECT_EQ(pick({ 3 }, Direction::left), 1);
    EXPECT_EQ(pick({ 2 }, Direction::down), 3);
}

TEST_F(DirectionalSelection, ManualTreesAndMissingSelectionsUseTheAngleSearch)
{
    // Left of child 2: the tree rule takes the parent, the angle search the nearer sibling.
    const std::vector<MapNode> nodes { { 1, {}, { 0, 0 } }, { 2, 1, { 300, 0 } }, { 3, 1, { 250, -5 } } };
    canvas.setGraph(testing::mapOf(nodes, horizontal));
    EXPECT_EQ(pick({ 2 }, Direction::left), 1);
    canvas.setGraph(testing::mapOf(nodes, manual));
    EXPECT_EQ(pick({ 2 }, Direction::left), 3);

    // Nothing selected, or only ids that are gone: from the pointer.
    canvas.setMouseMoveLocation(QPointF(250, 100));
    EXPECT_EQ(pick({}, Direction::up), 2);
    EXPECT_EQ(pick({ 77 }, Direction::up), 2);
    // Two selected: from the first that exists; the second may be the answer.
    EXPECT_EQ(pick({ 77, 3, 2 }, Direction::right), 2);
}

TEST_F(DirectionalSelection, ExactDiagonalsFallAsTheSinglePrecisionAngleSays)
{
    struct Case {
        QPointF candidate;
        Direction expected;
    } cases[] = {
        { { -100, -100 }, Direction::up }, // up-left
        { { 100, -100 }, Direction::right }, // up-right
        { { 100, 100 }, Direction::right }, // down-right
        { { -100, 100 }, Direction::down }, // down-left
        { { -100, 0 }, Direction::left },
    };
    for (const Case& c : cases) {
        canvas.setGraph(testing::mapOf({ { 1, {}, { 0, 0 } }, { 2, {}, c.candidate } }));
        for (Direction direction : { Direction::up, Direction::left, Direction::down, Direction::right }) {
            EXPECT_EQ(pick({ 1 }, direction), direction == c.expected ? std::optional<NodeID>(2) : std::nullopt)
                << c.candidate.x() << ", " << c.candidate.y() << " " << int(direction);
        }
    }
}

TEST_F(DirectionalSelection, DistanceIsToTheNearestCorner)
{
    EXPECT_EQ(GraphView::squaredDistanceToNearestCorner(QPointF(0, 0), QRectF(10, -5, 10, 10)), 125.0);
    EXPECT_EQ(GraphView::squaredDistanceToNearestCorner(QPointF(15, 0), QRectF(10, -5, 10, 10)), 50.0); // inside
    // A big node whose corner is near wins over a small one whose centre is nearer.
    canvas.setGraph(testing::mapOf({ { 1, {}, { 0, 0 } }, { 2, {}, { 400, 0 }, { 790, 20 } },
        { 3, {}, { 100, 0 }, { 10, 10 } } }));
    EXPECT_EQ(pick({ 1 }, Direction::right), 2);
}

TEST_F(DirectionalSelection, RootSearchesForTheHomeKey)
{
    canvas.setGraph(testing::mapOf(topDown, vertical));
    canvas.setSelectedNodeUIDs({ 5 });
    EXPECT_TRUE(canvas.selectRootOfSelection());
    canvas.setSelectedNodeUIDs({ 1 });
    EXPECT_TRUE(canvas.selectRootOfSelection());
    canvas.setSelectedNodeUIDs({});
    EXPECT_FALSE(canvas.selectRootOfSelection());
    EXPECT_TRUE(canvas.selectFirstRootNode());
    ASSERT_EQ(delegate.requests.size(), 3u);
    for (const auto& request : delegate.requests)
        EXPECT_EQ(RecordingGraphViewDelegate::uids(request.nodes), QList<NodeID> { 1 });
    canvas.setGraph(Graph());
    EXPECT_FALSE(canvas.selectFirstRootNode());
}

}
}
