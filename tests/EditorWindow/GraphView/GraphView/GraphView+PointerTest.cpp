// test-label: canvas
// test-widgets
#include "CanvasWindowFixture.h"
#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Widgets/ContextMenu.h"
#include "Platform/Layers/Transaction.h"

#include <QApplication>
#include <QWheelEvent>

namespace kiteline {
namespace {

using Phase = GraphView::GraphViewInputPhase;
using Handle = NodeHandleLayer::Handle;
using testing::RecordingGraphViewDelegate;

// Sends made-up mouse and wheel events to the canvas and checks its state during a gesture and the
// requests it hands to the delegate at the end. The helpers turn canvas points into widget events
// and find places, such as a resize handle, that exist only in a certain state. The canvas moves
// its layers but leaves its graph alone, so the tests compare a layer's node with the model centre
// that centerOf() gives. Requests pile up in one shared recording delegate, so a test with several
// gestures clears them in between. The map has root 1 with children 2 and 3, node 4 under 2, and a
// node 9.
class CanvasPointer : public testing::CanvasMapFixture
{
protected:
    // One wheel event of `notches` (positive away from the user) at a canvas point.
    void wheel(QPointF canvasPoint, double notches, Qt::KeyboardModifiers modifiers)
    {
        // The event goes to the canvas widget itself, so the point must be in widget coordinates,
        // and it depends on the present scroll and zoom.
        const QPointF position = at(canvasPoint);
        // Qt reports a vertical wheel turned with Alt on the horizontal axis.
        const QPoint angle = modifiers & Qt::AltModifier ? QPoint(int(notches * 120), 0) : QPoint(0, int(notches * 120));
        // Qt counts a wheel notch as 120 units of angle. The pixel delta is left null, as for a
        // plain mouse wheel, so the canvas has only the angle to go by.
        QWheelEvent event(position, canvas->mapToGlobal(position), QPoint(), angle, Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
    }

    // A canvas point on the given handle of a selected node's layer.
    QPointF handlePoint(NodeID uid, Handle wanted)
    {
        // The search area is the frame grown by 12 on each side, since handles may stick out over
        // the node's edge. It is scanned row by row in steps of one, and the first hit is the top
        // left of the handle's area. The result lies one unit further in, so that rounding to a
        // pixel does not miss the handle.
        const QRectF frame = layerOf(uid)->frame().adjusted(-12, -12, 12, 12);
        for (double y = frame.top(); y < frame.bottom(); y += 1)
            for (double x = frame.left(); x < frame.right(); x += 1)
                if (layerOf(uid)->handleLayer()->handle(QPointF(x, y)) == wanted)
                    return QPointF(x + 1, y + 1);
        // The test fails here but runs on with the canvas origin as the point, so later failures
        // in the same case may only follow from this one.
        ADD_FAILURE() << "no handle point";
        return {};
    }

    // Hovers the node and gives the middle of its "+" button.
    QPointF hoverButtonPoint(NodeID uid)
    {
        const auto layer = layerOf(uid);
        // The pointer goes 20 to the right of the frame, at half its height: outside the node, yet
        // still near enough to count as hovering. The "+" button must be showing before its place
        // is of use.
        dragTo(layer->frame().topRight() + QPointF(20, layer->frame().height() / 2));
        EXPECT_TRUE(layer->isHovered());
        // The button's frame is in the coordinates of the node layer, so the layer's top left
        // corner is added to get a canvas point.
        return layer->frame().topLeft() + layer->hoverButtonLayer()->frame().center();
    }

    // The uids come in the order of the canvas's layers, not in the order of selection, so compare
    // them sorted.
    QList<NodeID> selectedLayers() const
    {
        QList<NodeID> uids;
        for (const auto& layer : canvas->nodeLayers())
            if (layer->isSelected())
                uids.append(layer->node().uid);
        return uids;
    }
};

TEST_F(CanvasPointer, ThePressPicksThePhaseAndTheSelection)
{
    // The place is a function and not a point, because handles and the hover button can be found
    // only after the case's selection is set. The selection afterwards is the one right after the
    // press, before the release has had its say.
    struct Case {
        const char* name;
        QList<NodeID> selected;
        std::function<QPointF()> where;
        Qt::KeyboardModifiers modifiers;
        Phase phase;
        QList<NodeID> selectedAfter;
    } cases[] = {
        { "plain on a node, nothing selected", {}, [this] { return centerOf(2); }, Qt::NoModifier,
            Phase::nodeDragging, { 2 } },
        { "empty canvas, nothing selected", {}, [] { return QPointF(100, 200); }, Qt::NoModifier,
            Phase::massSelecting, {} },
        { "empty canvas with a selection", { 3 }, [] { return QPointF(100, 200); }, Qt::NoModifier,
            Phase::massSelecting, { 3 } },
        { "Shift on another node", { 3 }, [this] { return centerOf(2); }, Qt::ShiftModifier, Phase::idle,
            { 2, 3 } },
        { "Command on a selected node", { 2, 3 }, [this] { return centerOf(2); }, Qt::ControlModifier,
            Phase::idle, { 2, 3 } },
        { "plain on a selected node", { 2, 3 }, [this] { return centerOf(2); }, Qt::NoModifier,
            Phase::nodeDragging, { 2, 3 } },
        { "plain on another node", { 3 }, [this] { return centerOf(2); }, Qt::NoModifier,
            Phase::nodeDragging, { 2 } },
        { "on a handle", { 3 }, [this] { return handlePoint(3, Handle::bottomRight); }, Qt::NoModifier,
            Phase::nodeResizing, { 3 } },
        { "on the hover button", {}, [this] { return hoverButtonPoint(1); }, Qt::NoModifier,
            Phase::hoverButtonDrag, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selected);
        // Must come after select(): handlePoint() looks for the handles of a selected node, and
        // hoverButtonPoint() moves the pointer to bring up the button.
        const QPointF p = c.where();
        press(p, c.modifiers);
        EXPECT_EQ(canvas->inputPhase(), c.phase);
        EXPECT_EQ(canvas->mouseDownLocation(), p);
        // The timer runs after every one of these presses, also where the phase stays idle.
        EXPECT_TRUE(canvas->autoScrollTimer() && canvas->autoScrollTimer()->isActive());
        QList<NodeID> after = selectedLayers();
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.selectedAfter);
        if (c.phase == Phase::nodeDragging) {
            ASSERT_TRUE(canvas->nodeDraggingContext());
            // Each dragging case in the table presses node 2 at its centre, so the uid is fixed
            // and the offset comes to (0, 0). A new dragging case on another node would need its
            // own values here.
            EXPECT_EQ(canvas->nodeDraggingContext()->mainDraggedNode.uid, 2);
            EXPECT_EQ(canvas->nodeDraggingContext()->dragOffsetFromCenter, p - centerOf(2));
        }
        if (c.phase == Phase::nodeResizing) {
            ASSERT_TRUE(canvas->nodeResizingContext());
            EXPECT_EQ(Handle(canvas->nodeResizingContext()->grabbedHandle), Handle::bottomRight);
        }
        release(p, c.modifiers);
        EXPECT_EQ(canvas->autoScrollTimer(), nullptr);
        delegate.requests.clear();
    }

    // The right button: idle at the press, a selection and a menu at the release.
    QList<QMenu*> shown;
    // The presenter collects the menus instead of showing them. It holds a reference to the local
    // list, so it has to be taken out again before this test returns.
    ContextMenu::setPresenter([&](QMenu* menu, QPointF, QWidget*) { shown.append(menu); });
    QMenu nodeMenu, documentMenu;
    canvas->setNodeContextMenu(&nodeMenu);
    canvas->setDocumentContextMenu(&documentMenu);
    select({ 3 });
    QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, at(centerOf(2)));
    EXPECT_EQ(canvas->inputPhase(), Phase::idle);
    QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, at(centerOf(2)));
    QTest::mousePress(canvas, Qt::RightButton, Qt::NoModifier, at(QPointF(100, 200)));
    QTest::mouseRelease(canvas, Qt::RightButton, Qt::NoModifier, at(QPointF(100, 200)));
    ContextMenu::setPresenter(nullptr);
    EXPECT_EQ(shown, (QList<QMenu*> { &nodeMenu, &documentMenu }));
    // One request for each right click: the first replaces the selection of 3 by the node under
    // the pointer, the second, on empty canvas, asks for an empty selection.
    ASSERT_EQ(delegate.names(), (QStringList { "selection", "selection" }));
    EXPECT_EQ(RecordingGraphViewDelegate::uids(delegate.requests[0].nodes), QList<NodeID> { 2 });
    EXPECT_TRUE(delegate.requests[1].nodes.isEmpty());
}

TEST_F(CanvasPointer, APressWritesTheDocumentSelectionAndTellsItsListenersLater)
{
    KLDocument document;
    document.setProject(KLProject());
    delegate.setDocument(&document);
    select({ 3 });
    press(centerOf(2), Qt::ShiftModifier);
    release(centerOf(2), Qt::ShiftModifier);
    // Shift adds to the end, so the document keeps the order of selection: 3 was there first, then
    // came 2.
    EXPECT_EQ(document.project().selectedNodeUIDs, (QList<NodeID> { 3, 2 }));
    press(QPointF(100, 200));
    // Checked before the release, as the document's selection is emptied by the press itself.
    EXPECT_TRUE(document.project().selectedNodeUIDs.isEmpty());
    release(QPointF(100, 200));
}

TEST_F(CanvasPointer, AClickSelectsWhatLiesUnderThePointerAndADoubleClickEditsTheTitle)
{
    press(centerOf(2));
    release(centerOf(2));
    ASSERT_EQ(delegate.names(), QStringList { "selection" });
    EXPECT_EQ(RecordingGraphViewDelegate::uids(delegate.requests[0].nodes), QList<NodeID> { 2 });
    EXPECT_TRUE(delegate.requests[0].flag);

    delegate.requests.clear();
    select({ 2 });
    doubleClick(centerOf(2));
    EXPECT_TRUE(canvas->isNodeEditorActive());
    ASSERT_NE(canvas->nodeEditor(), nullptr);
    EXPECT_TRUE(canvas->nodeEditor()->isVisible());
    EXPECT_EQ(canvas->nodeEditor()->toPlainText(), "n2");
    // The whole title is selected when the editor opens, so the first key typed replaces it.
    EXPECT_EQ(canvas->nodeEditor()->textCursor().selectedText(), "n2");
    // Only the last two names are compared, since the presses of the double click may have left
    // requests of their own before them.
    EXPECT_EQ(delegate.names().mid(delegate.names().size() - 2), QStringList({ "beginTitle", "editTitle" }));
}

TEST_F(CanvasPointer, DraggingMovesTheSubtreeAndTheReleaseAsksForAMove)
{
    const QPointF from = centerOf(2);
    press(from);
    dragAlong(from, from + QPointF(30, -40));
    // centerOf() still gives the old centre in mid-drag, so adding the offset to it gives the
    // place where the layer should be.
    EXPECT_EQ(layerOf(2)->node().center, centerOf(2) + QPointF(30, -40));
    EXPECT_EQ(layerOf(4)->node().center, centerOf(4) + QPointF(30, -40)); // the child comes along
    EXPECT_EQ(layerOf(3)->node().center, centerOf(3));
    EXPECT_EQ(layerOf(2)->zPosition(), GraphView::draggedNodeLayerZPosition);
    EXPECT_EQ(layerOf(1)->zPosition(), GraphView::draggedNodeLayerZPosition); // the parent is raised too
    EXPECT_TRUE(layerOf(2)->isDragged());
    // The two are node 2 and its child 4. The parent is raised with them but does not count as
    // dragged.
    EXPECT_EQ(canvas->draggedLayers().size(), 2u);
    EXPECT_TRUE(canvas->graph().node(2)->center == from); // the model copy never changes
    release(from + QPointF(30, -40));

    ASSERT_EQ(delegate.names(), QStringList { "move" });
    EXPECT_EQ(RecordingGraphViewDelegate::uids(delegate.requests[0].nodes), (QList<NodeID> { 2, 4 }));
    EXPECT_EQ(delegate.requests[0].nodes[0].center, from + QPointF(30, -40));
    EXPECT_FALSE(layerOf(2)->isDragged());
    EXPECT_EQ(layerOf(2)->zPosition(), GraphView::nodeLayerZPosition);
    EXPECT_TRUE(canvas->draggedLayers().empty());

    // With Option held only the selected node moves.
    delegate.requests.clear();
    select({ 2 });
    // Read from the layer and not from the model, so the press hits the node where the first drag
    // left it.
    const QPointF now = layerOf(2)->node().center;
    press(now);
    dragTo(now + QPointF(10, 0));
    // Option is set on the current event only. The event handed to mouseDragged() carries no
    // modifiers, so the canvas has to look at the current one, and it does so during the drag, not
    // just at the press.
    CurrentEvent::setCurrent(InputEvent { .type = InputEvent::Type::leftMouseDragged, .modifierFlags = InputEvent::optionKey });
    canvas->mouseDragged(InputEvent { .type = InputEvent::Type::leftMouseDragged,
        .locationInWindow = canvas->mapTo(canvas->window(), at(now + QPointF(20, 0))) });
    EXPECT_EQ(canvas->draggedLayers().size(), 1u);
    // The current event is global state: left in place, Option would still seem held at the
    // release and in later tests.
    CurrentEvent::setCurrent(std::nullopt);
    release(now + QPointF(20, 0));
}

TEST_F(CanvasPointer, ADragAboveTheFirstSiblingReordersTheChildren)
{
    const QPointF from = centerOf(3);
    press(from);
    dragAlong(from, QPointF(200, -95));
    release(QPointF(200, -95));
    // A drop among the siblings gives this one request in place of a plain "move". Its node is the
    // parent, 1, and its order lists all the parent's children from the top.
    ASSERT_EQ(delegate.names(), QStringList { "moveInTree" });
    EXPECT_EQ(delegate.requests[0].node->uid, 1);
    EXPECT_EQ(delegate.requests[0].order, (QList<NodeID> { 3, 2 }));
    EXPECT_EQ(delegate.requests[0].nodes[0].verticalAffinity, VerticalAffinity::above);
}

TEST_F(CanvasPointer, ADragOntoAnotherNodeShowsTheBadgeAndAsksToAttach)
{
    const QPointF from = centerOf(4);
    press(from);
    // The drag ends 10 beside the centre of node 9, so the target is found by the node's area and
    // not by an exact hit.
    dragAlong(from, centerOf(9) + QPointF(10, 0), 6);
    EXPECT_FALSE(canvas->attachBadgeLayer()->isHidden());
    EXPECT_TRUE(layerOf(9)->isHighlighted());
    EXPECT_EQ(layerOf(4)->opacity(), 0.8);

    // Over its own parent no badge shows.
    dragAlong(centerOf(9), centerOf(2), 6);
    EXPECT_TRUE(canvas->attachBadgeLayer()->isHidden());
    EXPECT_FALSE(layerOf(9)->isHighlighted());
    // Back onto node 9, so that the release attaches there. What counts is the node under the
    // pointer at the end, not the ones passed on the way.
    dragAlong(centerOf(2), centerOf(9), 6);
    release(centerOf(9));

    ASSERT_EQ(delegate.names(), QStringList { "attach" });
    // The first node is the one dragged, the other is its new parent.
    EXPECT_EQ(delegate.requests[0].node->uid, 4);
    EXPECT_EQ(delegate.requests[0].other->uid, 9);
    EXPECT_EQ(RecordingGraphViewDelegate::uids(delegate.requests[0].nodes), QList<NodeID> { 4 });
    EXPECT_TRUE(canvas->attachBadgeLayer()->isHidden());
    EXPECT_EQ(layerOf(4)->opacity(), 1.0);
}

TEST_F(CanvasPointer, EachHandleResizesWithTheOppositeCornerFixedDownToTheMinimumSize)
{
    canvas->setGraph(testing::mapOf({ { 1, {}, { 0, 0 }, { 80, 30 } }, { 3, 1, { 200, 100 }, { 300, 150 } } }));
    const Node node = *canvas->graph().node(3);
    // Half of 300 x 150 is (150, 75), so around the centre (200, 100) the frame runs from (50, 25)
    // to (350, 175).
    const QRectF r(node.center - QPointF(150, 75), node.size);
    const QSizeF min = minimumSize(node);
    // The delta is the way of the pointer, and the fixed corner lies opposite the handle. For the
    // top left handle, (-20, -10) makes 300 x 150 into 320 x 160 with (350, 175) held, which puts
    // the new centre at (190, 95).
    struct Case {
        Handle handle;
        QPointF delta;
        QPointF fixed;
        QSizeF size;
    } cases[] = {
        { Handle::bottomRight, { 20, 10 }, r.topLeft(), { 320, 160 } },
        { Handle::topLeft, { -20, -10 }, r.bottomRight(), { 320, 160 } },
        { Handle::topRight, { 20, -10 }, r.bottomLeft(), { 320, 160 } },
        { Handle::bottomLeft, { -20, 10 }, r.topRight(), { 320, 160 } },
        // Pushed past the minimum: the node stops there.
        { Handle::bottomRight, { -200, -200 }, r.topLeft(), min },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.handle));
        select({ 3 });
        const QPointF start = handlePoint(3, c.handle);
        press(start);
        dragAlong(start, start + c.delta, 2);
        release(start + c.delta);
        ASSERT_EQ(delegate.names(), QStringList { "resize" });
        const Node resized = *delegate.requests[0].node;
        EXPECT_NEAR(resized.size.width(), c.size.width(), 1e-9) << resized.size.width() << "x" << resized.size.height();
        EXPECT_NEAR(resized.size.height(), c.size.height(), 1e-9);
        const QRectF after(resized.center - QPointF(resized.size.width(), resized.size.height()) / 2, resized.size);
        const QPointF corners[] = { after.topLeft(), after.topRight(), after.bottomLeft(), after.bottomRight() };
        // Any corner of the new frame may match, so one check serves all four handles. With the
        // size checked as well, a node that grew about its centre would fail here.
        EXPECT_TRUE(std::any_of(std::begin(corners), std::end(corners), [&](QPointF p) {
            return std::abs(p.x() - c.fixed.x()) < 1e-9 && std::abs(p.y() - c.fixed.y()) < 1e-9;
        }));
        EXPECT_EQ(resized.autoSize, node.autoSize);
        EXPECT_EQ(canvas->inputPhase(), Phase::idle);
        delegate.requests.clear();
        // The next press starts from the model again.
        canvas->setGraph(canvas->graph());
    }
}

TEST_F(CanvasPointer, ARubberBandSelectsTheNodesItCovers)
{
    press(QPointF(150, -120));
    dragAlong(QPointF(150, -120), QPointF(250, 100));
    release(QPointF(250, 100));
    // The whole drag gives a single request, made by the end of the gesture. The band runs from
    // (150, -120) to (250, 100) and starts on empty canvas, as a press on a node would drag that
    // node.
    ASSERT_EQ(delegate.names(), QStringList { "selection" });
    QList<NodeID> uids = RecordingGraphViewDelegate::uids(delegate.requests[0].nodes);
    std::sort(uids.begin(), uids.end());
    EXPECT_EQ(uids, (QList<NodeID> { 2, 3 }));
}

TEST_F(CanvasPointer, TheHoverButtonAddsAChildWithAGhostWhileDragging)
{
    // A click: a child placed by the controller.
    QPointF button = hoverButtonPoint(1);
    press(button);
    release(button);
    ASSERT_EQ(delegate.names(), QStringList { "addChild" });
    EXPECT_EQ(delegate.requests[0].node->uid, 1);
    // Without a point the choice of place is left to the controller. A drag, below, sends the
    // point of the release.
    EXPECT_FALSE(delegate.requests[0].point.has_value());
    EXPECT_FALSE(canvas->ghost().has_value());

    // A drag: the ghost follows, the child goes where the button is let go.
    delegate.requests.clear();
    button = hoverButtonPoint(1);
    press(button);
    dragAlong(button, QPointF(150, 150));
    ASSERT_TRUE(canvas->ghost().has_value());
    // Kept in a local, because the canvas gives up its ghost at the release and the last check
    // still asks this layer for its superlayer.
    const auto ghost = canvas->ghost()->ghostNodeLayer;
    EXPECT_EQ(ghost->position(), QPointF(150, 150));
    EXPECT_EQ(ghost->opacity(), 0.5);
    EXPECT_EQ(ghost->node().size, QSizeF(98, 38));
    EXPECT_TRUE(ghost->node().title.isEmpty());
    EXPECT_EQ(canvas->ghost()->ghostBranchLayer->opacity(), 0.5);
    EXPECT_EQ(canvas->nodeLayers().size(), 5u); // the ghost is none of the node layers
    release(QPointF(150, 150));
    ASSERT_EQ(delegate.names(), QStringList { "addChild" });
    EXPECT_EQ(delegate.requests[0].point, QPointF(150, 150));
    EXPECT_FALSE(canvas->ghost().has_value());
    EXPECT_EQ(ghost->superlayer(), nullptr);
}

TEST_F(CanvasPointer, AGhostUnderAnEmptyPaletteTakesTheThemesMainNodeColours)
{
    // This is a copy, so each change to it reaches the canvas only through setProjectStyle().
    ProjectStyle style = canvas->projectStyle();
    style.current.palette.clear();
    canvas->setProjectStyle(style);
    const auto ghost = canvas->makeGhostNodeLayer(*canvas->graph().node(1));
    EXPECT_EQ(ghost->node().style.fillColor, style.current.mainNodeStyle.fillColor);
    EXPECT_EQ(ghost->node().style.borderColor, style.current.mainNodeStyle.borderColor);

    // The first colour of an entry becomes the ghost's fill, the second its branch colour. The
    // index is the parent's child count modulo the number of entries, so the colours start over
    // when the entries run out.
    style.current.palette = { PaletteEntry { Color::sRGB(1, 0, 0, 1), Color::sRGB(0, 1, 0, 1) },
        PaletteEntry { Color::sRGB(0, 0, 1, 1), Color::sRGB(1, 1, 0, 1) } };
    style.current.dynamicMainNodeColors = true;
    canvas->setProjectStyle(style);
    // Root 1 has two children: entry 2 % 2 = 0.
    const auto colored = canvas->makeGhostNodeLayer(*canvas->graph().node(1));
    EXPECT_EQ(colored->node().style.fillColor, Color::sRGB(1, 0, 0, 1));
    EXPECT_EQ(colored->node().style.branchColor, Color::sRGB(0, 1, 0, 1));
    // Under a main node the ghost takes the parent's colours.
    const Node parent = *canvas->graph().node(2);
    const auto sub = canvas->makeGhostNodeLayer(parent);
    EXPECT_EQ(sub->node().style.fillColor, parent.style.fillColor);
    // The colours come from the parent, but the shape comes from the project style.
    EXPECT_EQ(sub->node().shape, style.current.subNodeShape);
}

TEST_F(CanvasPointer, HoveringShowsTheButtonAndHandlesSetTheResizeCursors)
{
    dragTo(layerOf(3)->frame().topRight() + QPointF(20, 15));
    EXPECT_TRUE(layerOf(3)->isHovered());
    EXPECT_FALSE(layerOf(3)->hoverButtonLayer()->isHidden());
    dragTo(QPointF(450, 350));
    EXPECT_FALSE(layerOf(3)->isHovered());
    EXPECT_TRUE(layerOf(3)->hoverButtonLayer()->isHidden());

    select({ 3 });
    // Works only after the select() above, as the point is searched for on the handles of a
    // selected node.
    dragTo(handlePoint(3, Handle::bottomLeft));
    EXPECT_EQ(canvas->cursor().shape(), canvas->cursorNESW().shape());
}

TEST_F(CanvasPointer, OptionOrCtrlWithTheWheelZoomsAboutThePointer)
{
    for (Qt::KeyboardModifier modifier : { Qt::AltModifier, Qt::ControlModifier }) {
        scrollView->setMagnification(1.0);
        scrollView->setBoundsOrigin(QPointF(-150, -200));
        const QPointF under(0, 50);
        // Taken before zooming: the test asks later which canvas point lies under this same pixel.
        const QPoint pixel = at(under);
        wheel(under, 20, modifier);
        // Zooming adds 0.005 a notch: 20 notches take 1.0 to 1.1, and 40 the other way take off
        // 0.2, giving 0.9. The steps add up and do not multiply.
        EXPECT_DOUBLE_EQ(scrollView->magnification(), 1.1);
        // The canvas point under the pointer stays where it was.
        EXPECT_NEAR(scrollView->documentPointFromViewport(pixel).x(), under.x(), 0.01);
        EXPECT_NEAR(scrollView->documentPointFromViewport(pixel).y(), under.y(), 0.01);
        wheel(under, -40, modifier);
        EXPECT_DOUBLE_EQ(scrollView->magnification(), 0.9);
    }
}

TEST_F(CanvasPointer, APlainWheelScrollsAndZoomingStopsAtTheScrollViewsLimits)
{
    wheel(QPointF(0, 0), -3, Qt::NoModifier);
    EXPECT_EQ(scrollView->magnification(), 1.0);
    // Turning the wheel towards the user moves the view down the canvas, so the origin's y rises
    // from its start at -200.
    EXPECT_GT(scrollView->boundsOrigin().y(), -200.0);

    // At 0.005 a notch this would add 50 to the magnification, so the result can only come from
    // the upper limit.
    wheel(QPointF(0, 0), 10000, Qt::AltModifier);
    EXPECT_EQ(scrollView->magnification(), ScrollView::defaultMaxMagnification);
}

TEST_F(CanvasPointer, HidingTheCanvasStopsTheAutoscrollTimer)
{
    press(centerOf(2));
    ASSERT_NE(canvas->autoScrollTimer(), nullptr);
    press(centerOf(3)); // no release in between: the earlier timer does not live on
    const QList<QTimer*> timers = canvas->findChildren<QTimer*>();
    // The canvas may own other timers, so only active ones with the autoscroll interval of 100 ms
    // are counted. Two would mean that the second press had left the first one running.
    EXPECT_EQ(std::count_if(timers.begin(), timers.end(), [](QTimer* t) { return t->isActive() && t->interval() == 100; }), 1);
    // The button is still down here, so no release comes to stop the timer; hiding has to do it.
    canvas->hide();
    EXPECT_EQ(canvas->autoScrollTimer(), nullptr);
}

}
}
