// test-label: canvas
// test-widgets
#include "CanvasTestSupport.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Values/FontCatalog.h"
#include "Platform/Widgets/SystemColors.h"

#include <QObject>
#include <gtest/gtest.h>

namespace kiteline {
namespace {

// Writes down the selections the canvas asks for.
class RecordingDelegate : public QObject, public GraphViewDelegate
{
public:
    // Each call appends one entry to both lists, so the same index in `selections` and `scrolls`
    // describes one request. The uids keep the order in which the canvas passed the nodes, which
    // lets a test check that order too.
    void graphViewDidChangeSelection(const QList<Node>& nodes, bool scrollToVisible) override
    {
        QList<NodeID> uids;
        for (const Node& node : nodes)
            uids.append(node.uid);
        selections.append(uids);
        scrolls.append(scrollToVisible);
    }
    QList<QList<NodeID>> selections;
    QList<bool> scrolls;
};

// Three 100 x 40 roots in a row at x 0, 200 and 400, on a canvas whose coordinates are its window's.
class SelectionFixture : public ::testing::Test {
protected:
    // The point given to each node is its centre, so with a height of 40 at y 120 every node
    // covers y 100 to 140, and node 1 covers x 200 to 300. The band tests below depend on these
    // edges.
    SelectionFixture()
    {
        for (int i = 0; i < 3; ++i) {
            Node node(QStringLiteral("Node %1").arg(i), NodeStyle(), QPointF(50 + 200 * i, 120), QSizeF(100, 40));
            node.shape = NodeShape::rect;
            nodes.append(node);
        }
        canvas.setDelegate(&delegate);
        canvas.setGraph(Graph(nodes));
    }

    // The default type is the drag that `updateMassSelection` is given; presses and releases name
    // their type.
    InputEvent at(QPointF point, InputEvent::Type type = InputEvent::Type::leftMouseDragged) const
    {
        InputEvent event;
        event.type = type;
        event.locationInWindow = point;
        return event;
    }
    // The cache lookup is dereferenced unchecked, so `i` must index a node that is in the canvas's
    // graph.
    NodeLayer& layerOf(int i) { return *canvas.nodeLayerUIDCache().value(nodes[i].uid); }
    QList<NodeID> uids(std::initializer_list<int> indexes)
    {
        QList<NodeID> result;
        for (int i : indexes)
            result.append(nodes[i].uid);
        return result;
    }

    QList<Node> nodes;
    RecordingDelegate delegate;
    // Declared after `delegate`, so it is destroyed first and its delegate outlives it.
    GraphView canvas { QRectF(0, 0, 600, 300) };
};

TEST_F(SelectionFixture, TheOverlayLayersAreSetUpHidden)
{
    const Layer& band = *canvas.selectionLayer();
    EXPECT_TRUE(band.isHidden());
    EXPECT_EQ(band.frame(), QRectF());
    EXPECT_EQ(band.zPosition(), GraphView::overlayLayerZPosition);
    EXPECT_EQ(band.cornerRadius(), 4.0);
    EXPECT_EQ(band.borderWidth(), 1.0);
    EXPECT_EQ(band.borderColor(), Color::sRGB(146.0 / 255.0, 146.0 / 255.0, 146.0 / 255.0, 1.0));
    ASSERT_TRUE(band.backgroundColor());
    EXPECT_EQ(band.backgroundColor()->alpha(), 0.3);
    EXPECT_EQ(band.superlayer(), canvas.layer().get());

    const TextLayer& badge = *canvas.attachBadgeLayer();
    EXPECT_TRUE(badge.isHidden());
    EXPECT_EQ(badge.string(), QStringLiteral("Attach"));
    EXPECT_EQ(badge.bounds(), QRectF(0, 0, 78, 24));
    EXPECT_EQ(badge.anchorPoint(), QPointF(0, 0));
    EXPECT_EQ(badge.zPosition(), GraphView::overlayLayerZPosition);
    EXPECT_EQ(badge.foregroundColor(), Color::white());
    EXPECT_TRUE(badge.font().bold());
    // Both sides go through the same font conversion, so the check doesn't depend on how many
    // pixels a size of 18 becomes.
    EXPECT_EQ(badge.font().pixelSize(), qfont(Font::system(18)).pixelSize());
    ASSERT_TRUE(badge.backgroundColor());
    EXPECT_EQ(badge.backgroundColor()->alpha(), 0.9);
    // QColor stores its channels as 16-bit integers, so the red value can come back slightly
    // rounded and needs a tolerance.
    EXPECT_NEAR(badge.backgroundColor()->toQColor().redF(), 0.7333, 0.001);
    EXPECT_EQ(badge.superlayer(), canvas.layer().get());
}

TEST_F(SelectionFixture, SelectionIndicatorsShowOnExactlyTheGivenNodes)
{
    // A copy of a real node under a uid that the graph doesn't hold.
    Node unknown = nodes[0];
    unknown.uid = 999999;
    canvas.updateSelectionIndicators({ nodes[2], unknown, nodes[0] });
    // The list takes over what it was given, in that order and with the unknown uid; only the
    // marks need a layer to show on.
    EXPECT_EQ(canvas.selectedNodeUIDs(), (QList<NodeID> { nodes[2].uid, 999999, nodes[0].uid }));
    EXPECT_TRUE(layerOf(0).isSelected());
    EXPECT_FALSE(layerOf(1).isSelected());
    EXPECT_TRUE(layerOf(2).isSelected());
    EXPECT_FALSE(layerOf(2).focusRingLayer()->isHidden());
    EXPECT_TRUE(layerOf(1).handleLayer()->isHidden());

    // An open title editor keeps its node's marks as they were.
    layerOf(0).setBeingEdited(true);
    canvas.updateSelectionIndicators({});
    EXPECT_TRUE(canvas.selectedNodeUIDs().isEmpty());
    // Node 0 loses its selected state like any other node, but its handles stay visible because it
    // is being edited. Node 2 isn't being edited and loses its handles at once.
    EXPECT_FALSE(layerOf(0).isSelected());
    EXPECT_FALSE(layerOf(0).handleLayer()->isHidden());
    EXPECT_TRUE(layerOf(2).handleLayer()->isHidden());
}

TEST_F(SelectionFixture, ABandSelectsTheNodesItTouchesInLayerOrder)
{
    canvas.updateSelectionIndicators({ nodes[0] });
    // The numbers below are window points used as canvas points, so the test stops here if the two
    // systems differ.
    ASSERT_EQ(canvas.location(at(QPointF(10, 20))), QPointF(10, 20));

    // Up and to the left, from the right of the last node to inside the middle one.
    canvas.setInputPhase(GraphView::GraphViewInputPhase::massSelecting);
    canvas.beginMassSelection(at(QPointF(520.5, 200.2), InputEvent::Type::leftMouseDown));
    // The press empties the list of selected uids but leaves the old mark on node 0. That mark
    // goes only when the first drag works out which nodes the band touches.
    EXPECT_TRUE(canvas.selectedNodeUIDs().isEmpty());
    EXPECT_FALSE(canvas.selectionLayer()->isHidden());
    EXPECT_TRUE(layerOf(0).isSelected());

    canvas.updateMassSelection(at(QPointF(290.4, 130.6)));
    // The rectangle runs from the press to the pointer and keeps its signs: dragging up and left
    // gives a size of about -230.1 x -69.6.
    EXPECT_EQ(canvas.selectionRect().size(), QSizeF(290.4 - 520.5, 130.6 - 200.2));
    // The drawn frame is the same band with positive size, widened to whole coordinates: x 290.4
    // to 520.5 becomes 290 to 521, and y 130.6 to 200.2 becomes 130 to 201, hence 231 x 71.
    EXPECT_EQ(canvas.selectionLayer()->frame(), QRectF(290, 130, 231, 71));
    EXPECT_FALSE(layerOf(0).isSelected());
    EXPECT_TRUE(layerOf(1).isSelected());
    EXPECT_TRUE(layerOf(2).isSelected());
    // While the drag lasts only the marks change; the delegate hears of the selection once, at the
    // release.
    EXPECT_TRUE(delegate.selections.isEmpty());

    canvas.endMassSelection(at(QPointF(290, 135), InputEvent::Type::leftMouseUp));
    // Node 1 comes before node 2 although the band started beside node 2: the order follows the
    // layers, not the drag.
    EXPECT_EQ(delegate.selections, (QList<QList<NodeID>> { uids({ 1, 2 }) }));
    EXPECT_EQ(delegate.scrolls, (QList<bool> { true }));
    EXPECT_EQ(canvas.inputPhase(), GraphView::GraphViewInputPhase::idle);
    EXPECT_EQ(canvas.selectionRect(), QRectF());
    EXPECT_TRUE(canvas.selectionLayer()->isHidden());
    EXPECT_EQ(canvas.selectionLayer()->frame(), QRectF());
    // The marks stay as the band left them until the controller answers.
    EXPECT_TRUE(layerOf(1).isSelected());
}

TEST_F(SelectionFixture, ABandOverNothingSendsNothing)
{
    canvas.setInputPhase(GraphView::GraphViewInputPhase::massSelecting);
    canvas.beginMassSelection(at(QPointF(120, 10), InputEvent::Type::leftMouseDown));
    // The band covers x 120 to 180 and y 10 to 60. That lies in the gap between node 0, ending at
    // x 100, and node 1, starting at x 200, and also above both.
    canvas.updateMassSelection(at(QPointF(180, 60)));
    EXPECT_FALSE(layerOf(0).isSelected());
    canvas.endMassSelection(at(QPointF(180, 60), InputEvent::Type::leftMouseUp));
    // An empty band makes no request at all, not one with an empty list.
    EXPECT_TRUE(delegate.selections.isEmpty());
    EXPECT_EQ(canvas.inputPhase(), GraphView::GraphViewInputPhase::idle);
    EXPECT_TRUE(canvas.selectionLayer()->isHidden());

    // A band that only reaches into a node's edge selects it.
    canvas.setInputPhase(GraphView::GraphViewInputPhase::massSelecting);
    canvas.beginMassSelection(at(QPointF(150, 10), InputEvent::Type::leftMouseDown));
    // No drag comes in between, so the release point itself must extend the band. It then covers x
    // 95 to 150 and y 10 to 101 and overlaps node 0's lower right range by only 5 x 1, at its top
    // edge.
    canvas.endMassSelection(at(QPointF(95, 101), InputEvent::Type::leftMouseUp));
    EXPECT_EQ(delegate.selections, (QList<QList<NodeID>> { uids({ 0 }) }));
}

TEST_F(SelectionFixture, ABandStartedBeforeItsPhaseShowsWithTheFirstDrag)
{
    canvas.beginMassSelection(at(QPointF(10, 10), InputEvent::Type::leftMouseDown));
    // With the phase still idle the press shows nothing, yet its point is remembered: the frame
    // after the first drag starts at (10, 10).
    EXPECT_TRUE(canvas.selectionLayer()->isHidden());
    canvas.setInputPhase(GraphView::GraphViewInputPhase::massSelecting);
    canvas.updateMassSelection(at(QPointF(60, 50)));
    EXPECT_FALSE(canvas.selectionLayer()->isHidden());
    EXPECT_EQ(canvas.selectionLayer()->frame(), QRectF(10, 10, 50, 40));
}

TEST(GraphViewRoundedPoint, CoordinatesRoundHalfUpTowardsZeroBelow)
{
    // The results match adding 0.5 and cutting off the fraction: 2.5 becomes 3.0 and then 3, while
    // -1.7 becomes -1.2 and then -1. Rounding to the nearest whole number would give -2 there.
    const std::pair<QPointF, QPointF> cases[] = {
        { QPointF(108.4, 58.6), QPointF(108, 59) },
        { QPointF(2.5, -1.7), QPointF(3, -1) },
        { QPointF(100.4 + 8, 50.6 + 8), QPointF(108, 59) },
    };
    for (const auto& [point, rounded] : cases)
        EXPECT_EQ(GraphView::roundedPoint(point), rounded);
}

}
}
