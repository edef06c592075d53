// test-label: canvas
// test-widgets
#include "CanvasWindowFixture.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/ContextMenu.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

namespace kiteline {
namespace {

using Phase = GraphView::GraphViewInputPhase;
using Handle = NodeHandleLayer::Handle;
using testing::RecordingGraphViewDelegate;

// Which node wins where several lie under the pointer. The map: root 1 with children 2 and 3,
// whose frames overlap around `onTwoAndThree`; root 9 and its child 5, made after the others, so
// its layer stands after 9's though its id is smaller; they overlap around `onNineAndFive`.
class CanvasHitTests : public testing::CanvasWindowFixture
{
protected:
    // The middle of the overlap: 2 covers x 160 to 240 and y -75 to -45, 3 covers x 190 to 270 and
    // y -65 to -35, so both hold the point with room to spare for rounding.
    static constexpr QPointF onTwoAndThree { 215, -55 };
    // 9 covers x -40 to 40 and y 285 to 315, 5 covers x -10 to 70 and y 295 to 325. The shared
    // part is x -10 to 40 and y 295 to 315.
    static constexpr QPointF onNineAndFive { 20, 305 };
    static constexpr QPointF onNothing { 100, 150 };

    void SetUp() override
    {
        CanvasWindowFixture::SetUp();
        const std::vector<testing::MapNode> first = { { 1, {}, { 0, 0 }, { 80, 30 } }, { 2, 1, { 200, -60 }, { 80, 30 } },
            { 3, 1, { 230, -50 }, { 80, 30 } }, { 9, {}, { 0, 300 }, { 80, 30 } } };
        canvas->setGraph(testing::mapOf(first));
        std::vector<testing::MapNode> second = first;
        second.push_back({ 5, 9, { 30, 310 }, { 80, 30 } });
        canvas->setGraph(testing::mapOf(second));
        // The document starts from a fresh project and is handed to the delegate, so that a
        // selection made by a press can be read back with documentSelection().
        document.setProject(KLProject());
        delegate.setDocument(&document);
    }

    // Null when the canvas has no layer for the uid, which the test of removed nodes relies on.
    // The other callers dereference the result and need a uid that is in the map.
    std::shared_ptr<NodeLayer> layerOf(NodeID uid) const { return canvas->nodeLayerUIDCache().value(uid); }
    QPointF centerOf(NodeID uid) const { return canvas->graph().node(uid)->center; }

    // Sets the canvas's own list first and then the marks on the layers, since the tests read
    // both. It does not write to the document here, so tests that check the document set its
    // selection themselves.
    void select(const QList<NodeID>& uids)
    {
        canvas->setSelectedNodeUIDs(uids);
        canvas->updateSelectionIndicators(canvas->graph().nodes(uids));
    }

    // The uids of the node layers whose flag is set, in the canvas's list order.
    QList<NodeID> marked(bool (NodeLayer::*flag)() const) const
    {
        QList<NodeID> uids;
        for (const auto& layer : canvas->nodeLayers())
            if (((*layer).*flag)())
                uids.append(layer->node().uid);
        return uids;
    }

    // Takes a point in map coordinates and turns it into the widget's own with at(). sendEvent()
    // delivers the event before it returns, so a test can check the canvas on the very next line.
    void send(QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons buttons,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF local = at(point);
        QMouseEvent event(type, local, canvas->mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(canvas, &event);
    }
    void press(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
        m_buttons = Qt::LeftButton;
    }
    // Carries the buttons remembered by press() and release(): the same move is a drag between the
    // two and a plain hover outside them.
    void moveTo(QPointF point) { send(QEvent::MouseMove, point, Qt::NoButton, m_buttons); }
    // Sends evenly spaced moves that leave out the start and end on the target. From (170, -70) by
    // (40, 15) in 2 steps, the moves go to (190, -62.5) and (210, -55). The press at the start has
    // to be sent before.
    void dragAlong(QPointF from, QPointF to, int steps = 4)
    {
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * (double(i) / steps));
    }
    void release(QPointF point, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        send(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
        m_buttons = Qt::NoButton;
    }

    // A point on the given handle of a selected node.
    QPointF handlePoint(NodeID uid, Handle wanted)
    {
        // Handles reach beyond the node's frame, so the search covers 12 more on each side. It
        // goes row by row in steps of 1 and returns a point one further right and down than the
        // first hit, away from the handle's outer edge.
        const QRectF frame = layerOf(uid)->frame().adjusted(-12, -12, 12, 12);
        for (double y = frame.top(); y < frame.bottom(); y += 1)
            for (double x = frame.left(); x < frame.right(); x += 1)
                if (layerOf(uid)->handleLayer()->handle(QPointF(x, y)) == wanted)
                    return QPointF(x + 1, y + 1);
        // ADD_FAILURE() records the failure but does not stop the test, so the caller goes on with
        // the point (0, 0), which lies on node 1.
        ADD_FAILURE() << "no handle point";
        return {};
    }

    QList<NodeID> documentSelection() const { return document.project().selectedNodeUIDs; }

    KLDocument document;
    Qt::MouseButtons m_buttons = Qt::NoButton;
};

// Guards what the other tests build on: 5 stands after 9 in the list although its id is smaller,
// and each of the two shared points lies in exactly two frames. If this fails, the expected orders
// below mean nothing.
TEST_F(CanvasHitTests, TheLaterNodeStandsLastInTheCanvasList)
{
    QList<NodeID> order;
    for (const auto& layer : canvas->nodeLayers())
        order.append(layer->node().uid);
    ASSERT_EQ(order, (QList<NodeID> { 1, 2, 3, 9, 5 }));
    for (const QPointF p : { onTwoAndThree, onNineAndFive })
        EXPECT_EQ(std::count_if(canvas->nodeLayers().begin(), canvas->nodeLayers().end(),
                      [&](const auto& layer) { return geometry::containsPoint(layer->frame(), p); }),
            2);
}

TEST_F(CanvasHitTests, APressTakesTheNodesUnderItInListOrder)
{
    struct Case {
        const char* name;
        QList<NodeID> selected;
        std::function<QPointF()> where;
        Qt::KeyboardModifiers modifiers;
        Phase phase;
        // The marks on the layers right after the press, in list order. They can differ from the
        // document: Command on 9 and 5 with 9 and 1 selected leaves 1 and 9 marked, while the
        // document gets 1 alone.
        QList<NodeID> selectedLayers;
        // What the press wrote to the document, which is emptied just before. An empty list
        // therefore stands for a press that kept the selection as it was, such as one on a node's
        // own handle.
        QList<NodeID> documentSelection;
        NodeID main; // of a drag or resize, else 0
    } cases[] = {
        { "nothing selected, on 2 and 3", {}, [] { return onTwoAndThree; }, Qt::NoModifier, Phase::nodeDragging,
            { 2, 3 }, { 2, 3 }, 2 },
        { "nothing selected, on 9 and the later 5", {}, [] { return onNineAndFive; }, Qt::NoModifier,
            Phase::nodeDragging, { 9, 5 }, { 9, 5 }, 9 },
        { "5 selected, plain on 9 and 5: the unselected 9 leads the drag", { 5 }, [] { return onNineAndFive; },
            Qt::NoModifier, Phase::nodeDragging, { 5 }, {}, 9 },
        { "1 selected, plain on 9 and 5", { 1 }, [] { return onNineAndFive; }, Qt::NoModifier, Phase::nodeDragging,
            { 9, 5 }, { 9, 5 }, 9 },
        { "1 selected, Shift on 9 and 5", { 1 }, [] { return onNineAndFive; }, Qt::ShiftModifier, Phase::idle,
            { 1, 9, 5 }, { 1, 9, 5 }, 0 },
        { "9 and 1 selected, Command on 9 and 5", { 9, 1 }, [] { return onNineAndFive; }, Qt::ControlModifier,
            Phase::idle, { 1, 9 }, { 1 }, 0 },
        { "3 selected, on its handle inside 2", { 3 }, [this] { return handlePoint(3, Handle::topLeft); },
            Qt::NoModifier, Phase::nodeResizing, { 3 }, {}, 3 },
        { "2 selected, on the handle of the unselected 3", { 2 }, [this] {
             // 3 is selected only while its handle is looked up, then 2 is selected again. The
             // press lands where 3 would have its handle; as 3 is not selected, it drags 2, whose
             // frame holds that point, and resizes nothing.
             select({ 3 });
             const QPointF p = handlePoint(3, Handle::topLeft);
             select({ 2 });
             return p;
         },
            Qt::NoModifier, Phase::nodeDragging, { 2 }, {}, 2 },
        { "2 and 3 selected, on 2's handle inside 3", { 2, 3 }, [this] { return handlePoint(2, Handle::bottomRight); },
            Qt::NoModifier, Phase::nodeResizing, { 2, 3 }, {}, 2 },
        { "nothing selected, on empty canvas", {}, [] { return onNothing; }, Qt::ShiftModifier, Phase::massSelecting,
            {}, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        document.selectNodes({});
        // Worked out only after select(), because handlePoint() needs the node selected, and
        // before the press. The case that changes the selection on the way has put it back by
        // then.
        const QPointF p = c.where();
        press(p, c.modifiers);
        EXPECT_EQ(canvas->inputPhase(), c.phase);
        EXPECT_EQ(marked(&NodeLayer::isSelected), c.selectedLayers);
        EXPECT_EQ(documentSelection(), c.documentSelection);
        if (c.phase == Phase::nodeDragging) {
            // Stops the test before the context is dereferenced below; an EXPECT would let it run
            // on into an empty one.
            ASSERT_TRUE(canvas->nodeDraggingContext());
            EXPECT_EQ(canvas->nodeDraggingContext()->mainDraggedNode.uid, c.main);
        }
        if (c.phase == Phase::nodeResizing) {
            ASSERT_TRUE(canvas->nodeResizingContext());
            EXPECT_EQ(canvas->nodeResizingContext()->node.uid, c.main);
        }
        // Ends the gesture so that the next case starts from idle. The requests the release may
        // cause belong to no check here and are dropped.
        release(p, c.modifiers);
        delegate.requests.clear();
    }
}

TEST_F(CanvasHitTests, APressOnAHoverButtonOverAnotherNodeDragsOutOfTheButton)
{
    // 3's button stands left of it, over 2; the pointer there hovers both.
    moveTo(QPointF(175, -55));
    // At x 175 the pointer is inside 2, which begins at 160, and 15 left of 3, which begins at
    // 190. 3 is hovered through its zone alone, and that is what brings out its button.
    ASSERT_TRUE(layerOf(2)->isHovered());
    ASSERT_TRUE(layerOf(3)->isHovered());
    // The button's frame is relative to its node's layer, so the layer's top left corner is added
    // to get a point on the canvas.
    const QPointF p = layerOf(3)->frame().topLeft() + layerOf(3)->hoverButtonLayer()->frame().center();
    ASSERT_TRUE(geometry::containsPoint(layerOf(2)->frame(), p));
    moveTo(p);
    ASSERT_TRUE(layerOf(3)->isHovered());
    // Asked again after the pointer moved there, so that the press below surely meets the centre
    // of the button and not a place it has left.
    ASSERT_EQ(layerOf(3)->frame().topLeft() + layerOf(3)->hoverButtonLayer()->frame().center(), p);
    press(p);
    // 2 lies under the same point and would be dragged if nodes were asked before hover buttons.
    EXPECT_EQ(canvas->inputPhase(), Phase::hoverButtonDrag);
    QList<NodeID> clicked;
    for (const auto& layer : canvas->clickedHoverButtons())
        clicked.append(layer->node().uid);
    EXPECT_EQ(clicked, QList<NodeID> { 3 });
    release(p);
}

// The cases bound the sideways reach of a zone: (95, 300) is 25 right of 5 and hovers it, while
// (290, -50) is 50 right of 2 and hovers only 3, which ends 20 to its left. A change of the reach
// outside that span breaks a row.
TEST_F(CanvasHitTests, HoverZonesOfNodesNearEachOtherAreEachTheirOwn)
{
    struct Case {
        QPointF where;
        QList<NodeID> hovered;
    } cases[] = {
        { onNineAndFive, { 9, 5 } },
        { QPointF(95, 300), { 5 } }, // 25 right of 5, 55 right of 9
        { QPointF(-60, 290), { 9 } }, // 20 left of 9, above 5
        { onTwoAndThree, { 2, 3 } },
        { QPointF(290, -50), { 3 } },
        { QPointF(-60, 0), { 1 } },
        { QPointF(0, 40), {} }, // below the root: the zone reaches along the tree's axis only
        { onNothing, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.where));
        moveTo(c.where);
        EXPECT_EQ(marked(&NodeLayer::isHovered), c.hovered);
        for (const auto& layer : canvas->nodeLayers()) {
            // Only this direction is checked: a node that is not hovered must hide its button.
            // Whether a hovered node shows one is left open here.
            if (!layer->isHovered()) {
                EXPECT_TRUE(layer->hoverButtonLayer()->isHidden());
            }
        }
    }
}

TEST_F(CanvasHitTests, ARightClickSelectsTheFirstNodeUnderIt)
{
    QList<QMenu*> shown;
    // Menus are recorded instead of opened, so no popup can hold up the test while it waits for a
    // choice.
    ContextMenu::setPresenter([&](QMenu* menu, QPointF, QWidget*) { shown.append(menu); });
    QMenu nodeMenu, documentMenu;
    canvas->setNodeContextMenu(&nodeMenu);
    canvas->setDocumentContextMenu(&documentMenu);
    struct Case {
        const char* name;
        QList<NodeID> selected;
        QPointF where;
        // No value means that no request may come, as when 9, the first node under the pointer, is
        // selected already. An empty list is a request too: a right click on empty canvas asks to
        // select nothing.
        std::optional<QList<NodeID>> request; // the selection asked for, if any
        QMenu* menu;
    } cases[] = {
        { "on 2 and 3", {}, onTwoAndThree, QList<NodeID> { 2 }, &nodeMenu },
        { "on 9 and the later 5", {}, onNineAndFive, QList<NodeID> { 9 }, &nodeMenu },
        { "on 9 and 5 with 5 selected", { 5 }, onNineAndFive, QList<NodeID> { 9 }, &nodeMenu },
        { "on 9 and 5 with 9 selected", { 9, 1 }, onNineAndFive, std::nullopt, &nodeMenu },
        { "on empty canvas", { 2 }, onNothing, QList<NodeID> {}, &documentMenu },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        delegate.requests.clear();
        shown.clear();
        QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, at(c.where));
        QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, at(c.where));
        if (c.request) {
            ASSERT_EQ(delegate.names(), QStringList { "selection" });
            EXPECT_EQ(RecordingGraphViewDelegate::uids(delegate.requests[0].nodes), *c.request);
        } else {
            EXPECT_TRUE(delegate.requests.empty());
        }
        EXPECT_EQ(shown, QList<QMenu*> { c.menu });
        EXPECT_EQ(canvas->contextMenuForRightClick(), c.menu);
    }
    // The presenter refers to the local list of shown menus, so it has to be taken out before that
    // list goes away.
    ContextMenu::setPresenter(nullptr);
}

TEST_F(CanvasHitTests, AClickAsksForEveryNodeUnderItAndADoubleClickEditsTheSelectedOne)
{
    struct Case {
        QPointF where;
        QList<NodeID> request;
    } cases[] = { { onTwoAndThree, { 2, 3 } }, { onNineAndFive, { 9, 5 } } };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.where));
        select({});
        press(c.where);
        // Drops whatever the press caused, so the single selection request found below must come
        // from the release.
        delegate.requests.clear();
        release(c.where);
        ASSERT_EQ(delegate.names(), QStringList { "selection" });
        EXPECT_EQ(RecordingGraphViewDelegate::uids(delegate.requests[0].nodes), c.request);
    }

    // 9 comes first in the list at this point, yet the editor must open on 5 because it is the
    // selected one. The events follow the order Qt sends for a double click: press, release,
    // double click, release.
    select({ 5 });
    press(onNineAndFive);
    release(onNineAndFive);
    send(QEvent::MouseButtonDblClick, onNineAndFive, Qt::LeftButton, Qt::LeftButton);
    release(onNineAndFive);
    ASSERT_TRUE(canvas->isNodeEditorActive());
    EXPECT_EQ(canvas->nodeEditor()->toPlainText(), "n5");
}

TEST_F(CanvasHitTests, ARubberBandAsksForTheNodesItMeetsInListOrder)
{
    struct Case {
        QPointF from;
        QPointF to;
        QList<NodeID> request;
    } cases[] = {
        { QPointF(-100, 280), QPointF(100, 350), { 9, 5 } },
        { QPointF(300, -100), QPointF(-30, 10), { 1, 2, 3 } },
        { QPointF(250, -30), QPointF(260, -40), { 3 } },
    };
    // The second band is drawn from right to left and only cuts into 1. The third starts at y -30,
    // just below 3, which ends at -35, and reaches up into it; 2 ends at x 240 and is missed by a
    // band that begins at 250.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.to));
        select({});
        press(c.from);
        dragAlong(c.from, c.to);
        // The marks follow the band while it is still being drawn; the delegate is asked only at
        // the release.
        EXPECT_EQ(marked(&NodeLayer::isSelected), c.request);
        delegate.requests.clear();
        release(c.to);
        ASSERT_EQ(delegate.names(), QStringList { "selection" });
        EXPECT_EQ(RecordingGraphViewDelegate::uids(delegate.requests[0].nodes), c.request);
    }
}

TEST_F(CanvasHitTests, ADraggedNodeHighlightsEveryNodeUnderThePointerAndAttachesToTheFirst)
{
    // 5 (grabbed at its lower right, away from 9) goes over 2 and 3.
    const QPointF grab(60, 320);
    // x 60 is inside 5, which ends at 70, but beyond 9, which ends at 40, so 5 alone is grabbed.
    press(grab);
    dragAlong(grab, onTwoAndThree, 6);
    EXPECT_EQ(marked(&NodeLayer::isHighlighted), (QList<NodeID> { 2, 3 }));
    EXPECT_FALSE(canvas->attachBadgeLayer()->isHidden());
    // Over its own parent 9 nothing is highlighted.
    dragAlong(onTwoAndThree, QPointF(-30, 290), 6);
    EXPECT_TRUE(marked(&NodeLayer::isHighlighted).isEmpty());
    EXPECT_TRUE(canvas->attachBadgeLayer()->isHidden());
    // Back over the targets after the pass over the parent, so the release shows that the
    // highlight returns. The list of requests is not cleared in this test, so the attach must be
    // the only request of the whole gesture.
    dragAlong(QPointF(-30, 290), onTwoAndThree, 6);
    release(onTwoAndThree);
    ASSERT_EQ(delegate.names(), QStringList { "attach" });
    EXPECT_EQ(delegate.requests[0].node->uid, 5);
    EXPECT_EQ(delegate.requests[0].other->uid, 2);
}

TEST_F(CanvasHitTests, APressDuringADragFindsTheRaisedNodeInListOrder)
{
    // 2 is dragged down onto 3 and drawn above it; a press without a release (a dialog took it)
    // finds 2 first all the same.
    const QPointF grab(170, -70);
    // x 170 is left of 3, which begins at 190, so the press takes 2 alone. The drag by (40, 15)
    // moves its centre from (200, -60) to (240, -45) and its frame to x 200 to 280 and y -60 to
    // -30, over the point used below.
    press(grab);
    dragAlong(grab, grab + QPointF(40, 15), 2);
    ASSERT_EQ(layerOf(2)->zPosition(), GraphView::draggedNodeLayerZPosition);
    const QPointF both(245, -45);
    ASSERT_TRUE(geometry::containsPoint(layerOf(2)->frame(), both));
    ASSERT_TRUE(geometry::containsPoint(layerOf(3)->frame(), both));
    // Without a selection the press has to choose its nodes anew, so the leading node and the
    // document's order show which one was found first.
    select({});
    press(both);
    ASSERT_TRUE(canvas->nodeDraggingContext());
    EXPECT_EQ(canvas->nodeDraggingContext()->mainDraggedNode.uid, 2);
    EXPECT_EQ(documentSelection(), (QList<NodeID> { 2, 3 }));
    release(both);
}

TEST_F(CanvasHitTests, ADropFromOutsideGoesToTheFirstNodeUnderItAndEveryOneThereIsHighlighted)
{
    // A selected node away from the two overlaps, whose halo can be seen to hide during the drag
    // and to come back after it.
    select({ 1 });
    QMimeData data;
    QImage picture(QSize(8, 8), QImage::Format_RGB32);
    picture.fill(Qt::red);
    data.setImageData(picture);
    struct Case {
        QPointF where;
        QList<NodeID> focused;
        const char* request;
        NodeID target;
    } cases[] = {
        { onTwoAndThree, { 2, 3 }, "dropOnNode", 2 },
        { onNineAndFive, { 9, 5 }, "dropOnNode", 9 },
        { onNothing, {}, "dropImage", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.where));
        delegate.requests.clear();
        const QPoint local = at(c.where);
        // Enter, move and drop are sent in the order Qt gives them. The events only point to the
        // mime data, which the test keeps alive through the loop.
        QDragEnterEvent enter(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &enter);
        QDragMoveEvent move(local, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        EXPECT_EQ(marked(&NodeLayer::isFocused), c.focused);
        // The selection's halo hides while a drag from outside is over the canvas.
        EXPECT_EQ(layerOf(1)->focusRingLayer()->isHidden(), true);
        for (NodeID uid : c.focused)
            EXPECT_FALSE(layerOf(uid)->focusRingLayer()->isHidden());
        QDropEvent dropped(QPointF(local), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &dropped);
        ASSERT_EQ(delegate.names(), QStringList { c.request });
        // 0 stands for a drop on empty canvas, where the request is for an image and has no node
        // to compare.
        if (c.target) {
            EXPECT_EQ(delegate.requests[0].node->uid, c.target);
        }
    }
    // Called directly as the end of the outside drag: after it no node may stay focused, and the
    // halo of the selected node 1 shows again.
    canvas->draggingExited();
    EXPECT_TRUE(marked(&NodeLayer::isFocused).isEmpty());
    EXPECT_FALSE(layerOf(1)->focusRingLayer()->isHidden());
}

TEST_F(CanvasHitTests, LayersOfRemovedNodesCarryNoMarksIntoLaterGestures)
{
    // 5 is selected and hovered, then leaves the map.
    select({ 5 });
    moveTo(onNineAndFive);
    ASSERT_TRUE(layerOf(5)->isHovered());
    // Held weakly so that the test itself does not keep the removed layer alive.
    const std::weak_ptr<NodeLayer> gone = layerOf(5);
    canvas->setGraph(testing::mapOf({ { 1, {}, { 0, 0 }, { 80, 30 } }, { 2, 1, { 200, -60 }, { 80, 30 } },
        { 3, 1, { 230, -50 }, { 80, 30 } }, { 9, {}, { 0, 300 }, { 80, 30 } } }));
    ASSERT_FALSE(layerOf(5));
    // Nothing of the list is selected: a press on empty canvas leaves the document alone.
    document.selectNodes(canvas->graph().nodes({ 9 }));
    press(onNothing);
    EXPECT_EQ(canvas->inputPhase(), Phase::massSelecting);
    // 9 was put into the document only, with no layer selected. It would be lost if the mark of
    // the removed 5 still counted as a selection to clear.
    EXPECT_EQ(documentSelection(), QList<NodeID> { 9 });
    release(onNothing);
    // A drop from outside highlights only the list's layers.
    QMimeData data;
    data.setText(QStringLiteral("text"));
    // 5 used to lie under this point as well; now 9 alone may light up.
    EXPECT_TRUE(canvas->draggingUpdated(data, onNineAndFive));
    EXPECT_EQ(marked(&NodeLayer::isFocused), QList<NodeID> { 9 });
    canvas->draggingExited();
    // Whether the layer still exists is left open. If something holds on to it, the drag must not
    // have marked it.
    if (const std::shared_ptr<NodeLayer> kept = gone.lock()) {
        EXPECT_FALSE(kept->isFocused());
    }
}

TEST_F(CanvasHitTests, ADeselectionByAPressHidesEveryHaloAndHandleShown)
{
    // A drop target's halo stays shown on an unselected node once the drag left through a drop.
    select({ 1 });
    QMimeData data;
    data.setText(QStringLiteral("text"));
    canvas->draggingUpdated(data, centerOf(3));
    ASSERT_FALSE(layerOf(3)->focusRingLayer()->isHidden());
    // The point (-30, 290) is left of 5, which begins at x -10.
    press(centerOf(9) - QPointF(30, 10)); // 9 alone, another node than the selected one
    EXPECT_EQ(marked(&NodeLayer::isSelected), QList<NodeID> { 9 });
    // The nodes of the map other than 9: the old selection 1, the drop target 3, and 2 and 5,
    // which must not show a halo either.
    for (NodeID uid : { 1, 2, 3, 5 }) {
        SCOPED_TRACE(uid);
        EXPECT_TRUE(layerOf(uid)->focusRingLayer()->isHidden());
    }
    release(centerOf(9) - QPointF(30, 10));
}

}
}
