// test-label: controller
// test-widgets
#include "CommandTestSupport.h"

namespace kiteline::testing {
namespace {

// The map of CommandFixture laid out again as a tree growing to the right (children top to bottom).
class GestureTest : public CommandFixture
{
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        setBaseOptions(LayoutOptions::LayoutDirection::ascending, false);
    }

    // Starts a test, or a case within one, from a fresh layout with the given direction and manual
    // flag, and with no undo steps or messages left over.
    void setBaseOptions(LayoutOptions::LayoutDirection direction, bool manual)
    {
        document.beginEditingSession(QStringLiteral("Options"));
        // The options are changed in a copy of the project and take effect with setProject. The
        // layout has to come after that, or it would still follow the old options.
        KLProject project = document.project();
        project.baseLayoutOptions
            = { LayoutOptions::LayoutType::horizontal, direction, LayoutOptions::BranchType::rounded, manual };
        document.setProject(project);
        document.autoLayoutGraph(true);
        document.commitEditingSession();
        undo().clear();
        RunLoop::drain();
        // The layout moves nodes, so the fixture's copies are read again. The tests use their
        // centres both as the start of a drag and as the expected place.
        for (Node* node : { &root, &a, &b, &c, &a1, &a2, &other })
            *node = stored(*node);
        listener.messages.clear();
    }

    // Lets a test call the delegate as the canvas would at the end of a gesture, without playing
    // the mouse events.
    GraphViewDelegate& delegate() { return *canvas()->delegate(); }

    // Takes the node by value, so the caller's copy keeps its old centre and can serve as the
    // expectation afterwards.
    static Node movedBy(Node node, QPointF offset)
    {
        node.center += offset;
        return node;
    }

    // Mouse events as the window system sends them, at canvas points.
    void mouse(QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
    {
        // Worked out for each event, so a drag still hits the intended canvas points if the view
        // scrolls between two of them.
        const QPointF local = scrollView()->viewportPointFromDocument(point);
        // A move reports no button as its cause, while a press or release names the left one. The
        // buttons held are given separately: left during the drag, none at the release.
        QMouseEvent event(type, local, canvas()->mapToGlobal(local),
            type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
    // A press on `from`, a hand's few steps to `to`, a release there.
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The moves end at a quarter, a half, three quarters and the whole of the way, so the last
        // one is already at the target before the release. From x 0 to 100 they fall at 25, 50, 75
        // and 100.
        for (int i = 1; i <= 4; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        RunLoop::drain();
    }
};

TEST_F(GestureTest, AFreeMoveKeepsOnlyTheNodesFreeToMove)
{
    struct Case {
        const char* name;
        LayoutOptions::LayoutDirection direction;
        bool manual;
        bool keepsCentre;
    };
    const Case cases[] = {
        { "laid-out tree: back to its place", LayoutOptions::LayoutDirection::ascending, false, false },
        { "manual tree: where it was put", LayoutOptions::LayoutDirection::ascending, true, true },
    };
    const QPointF offset(40, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also lays the map out again and refreshes b, so the moved record below starts from this
        // case's own centre.
        setBaseOptions(c.direction, c.manual);
        const QPointF before = stored(b).center;
        delegate().graphViewDidMoveNodes({ movedBy(b, offset) });
        EXPECT_EQ(stored(b).center, c.keepsCentre ? before + offset : before);
        // Either way one step.
        EXPECT_EQ(undo().count(), 1);
        // The laid-out tree gets this step too, although its node ends where it began.
        EXPECT_EQ(undo().undoText(), QStringLiteral("Move Nodes"));
        undo().undo();
        RunLoop::drain();
        EXPECT_EQ(stored(b).center, before);
    }
}

TEST_F(GestureTest, ABalancedTreeKeepsTheSideAChildWasDraggedTo)
{
    setBaseOptions(LayoutOptions::LayoutDirection::balanced, false);
    // The offset cancels B's own x, so the centre ends 200 left of the root wherever B was. With
    // the root at 0 and B at 150 the offset is -350 and the centre -200.
    Node left = movedBy(b, QPointF(root.center.x() - b.center.x() - 200, 0));
    left.horizontalAffinity = HorizontalAffinity::left;
    // The side opposite to the one the layout gave B, so finding it stored afterwards shows that
    // the drag decided it.
    const HorizontalAffinity side = stored(b).horizontalAffinity == HorizontalAffinity::left ? HorizontalAffinity::right
                                                                                              : HorizontalAffinity::left;
    left.horizontalAffinity = side;
    delegate().graphViewDidMoveNodes({ left });
    EXPECT_EQ(stored(b).horizontalAffinity, side);
    // Storing the side is not enough: the layout must also have placed B there.
    EXPECT_EQ(stored(b).center.x() < root.center.x(), side == HorizontalAffinity::left);
}

TEST_F(GestureTest, ARootDraggedWithItsChildrenTakesThemAlongOnce)
{
    const QPointF offset(100, 50);
    // A twice: the first record counts.
    delegate().graphViewDidMoveNodes({ movedBy(root, offset), movedBy(a, offset), movedBy(a, QPointF(999, 999)) });
    // The members still hold the centres from before the move, so each node must be off by exactly
    // (100, 50). A, both listed and a child of the moved root, would be off by (200, 100) if it
    // were moved twice.
    EXPECT_EQ(stored(root).center, root.center + offset);
    EXPECT_EQ(stored(a).center, a.center + offset);
    EXPECT_EQ(stored(b).center, b.center + offset); // laid out again below its moved root
    EXPECT_EQ(undo().count(), 1);

    // Takes out the messages of the first move, so the check below hears only what the empty one
    // causes.
    listener.drained();
    delegate().graphViewDidMoveNodes({});
    EXPECT_EQ(undo().count(), 1);
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(GestureTest, ReorderingSiblingsByDraggingIsOneStep)
{
    ASSERT_EQ(stored(root).childrenUIDs, QList<NodeID>({ a.uid, b.uid, c.uid }));
    // C dragged above A, clear of every node, within view.
    const QPointF target(c.center.x(), a.center.y() - a.size.height() - 20);
    // An animation still running would go on moving the view after scrollPoint and spoil the
    // points of the drag.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scrollView()->isAnimating(); }, 2000));
    // Aims at having the target 300 to the right of and 200 below the view's corner, leaving room
    // around it. The assertion below catches the case where the scroll stops short.
    scrollView()->scrollPoint(target - QPointF(300, 200));
    ASSERT_TRUE(scrollView()->documentVisibleRect().contains(target));
    select({ c });
    drag(c.center, target);
    // The new order follows from the heights: C was dropped above A, so it comes first, and A and
    // B keep their order.
    EXPECT_EQ(stored(root).childrenUIDs, QList<NodeID>({ c.uid, a.uid, b.uid }));
    EXPECT_LT(stored(c).center.y(), stored(a).center.y());
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Move Nodes"));
    undo().undo();
    RunLoop::drain();
    EXPECT_EQ(stored(root).childrenUIDs, QList<NodeID>({ a.uid, b.uid, c.uid }));
    EXPECT_EQ(stored(c).center, c.center);
    // The canvas holds a graph of its own, which must also be back at the old centre after the
    // undo.
    EXPECT_EQ(canvas()->graph().node(c.uid)->center, c.center);
}

TEST_F(GestureTest, AReorderTakesOnlyCentresAndSidesOfTheDraggedChildren)
{
    // A dragged record can differ from the stored node in more than its place. The title and size
    // given here must not get into the document.
    Node dragged = movedBy(c, QPointF(0, -500));
    dragged.title = QStringLiteral("Not stored");
    dragged.size = QSizeF(300, 300);
    delegate().graphViewDidMoveNodesInTree(root, { dragged }, { c.uid, a.uid, b.uid });
    EXPECT_EQ(stored(c).title, QStringLiteral("C"));
    EXPECT_EQ(stored(c).size, c.size);
    EXPECT_EQ(stored(root).childrenUIDs, QList<NodeID>({ c.uid, a.uid, b.uid }));

    // A parent no longer in the map: nothing at all.
    Node gone(NodeID(999'999), std::nullopt, NodeStyle());
    delegate().graphViewDidMoveNodesInTree(gone, { dragged }, { c.uid });
    // The one step is from the reorder above; the call with the missing parent added none.
    EXPECT_EQ(undo().count(), 1);
}

TEST_F(GestureTest, AResizedNodeIsNoLongerSizedToItsTitle)
{
    ASSERT_TRUE(stored(b).autoSize);
    // The record still has autoSize set, so it is the delegate's handler that turns it off, and
    // undo must turn it on again.
    Node resized = stored(b);
    resized.size = QSizeF(220, 90);
    delegate().graphViewDidResizeNode(resized);
    EXPECT_FALSE(stored(b).autoSize);
    EXPECT_EQ(stored(b).size, QSizeF(220, 90));
    EXPECT_EQ(undo().undoText(), QStringLiteral("Resize Node"));
    undo().undo();
    RunLoop::drain();
    EXPECT_TRUE(stored(b).autoSize);
}

TEST_F(GestureTest, ARefusedAttachLogsCancelsAndLeavesTheUndoStackAlone)
{
    // A dropped on its own parent.
    select({ a });
    listener.messages.clear();
    // The drag really moves A across the canvas first, so the refusal has to undo a visible change
    // and not merely decline a request.
    const QString output = captured([&] { drag(a.center, root.center); });
    EXPECT_TRUE(output.contains(QLatin1String(
        "MindMapGraphViewController+Gestures.cpp")));
    EXPECT_TRUE(output.contains(QLatin1String("graphViewWantsToAttachNode(node:attachTo:draggedNodes:) - attach failed")))
        << output.toStdString();
    EXPECT_EQ(undo().count(), 0);
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(stored(a).center, a.center);
    EXPECT_EQ(stored(a).parentUID, root.uid);
    // The session was opened and then cancelled. That is how the document ends up with neither an
    // undo step nor an open session.
    EXPECT_TRUE(listener.drained().contains(QStringLiteral("cancelEditingSession")));
    EXPECT_EQ(canvas()->graph().node(a.uid)->center, a.center);

    // Onto one of its descendants, straight from the canvas's request.
    captured([&] { delegate().graphViewWantsToAttachNode(stored(root), stored(a), { movedBy(root, QPointF(5, 5)) }); });
    // Attaching Root below its own child A would close a loop in the tree, so it is refused as
    // well, and the shifted record passed along leaves no trace.
    EXPECT_EQ(undo().count(), 0);
    EXPECT_EQ(stored(root).center, root.center);
}

TEST_F(GestureTest, AnAcceptedAttachIsOneStep)
{
    // C leaves Root for A, and the attach together with the dragged offset makes a single step.
    delegate().graphViewWantsToAttachNode(stored(c), stored(a), { movedBy(c, QPointF(0, 10)) });
    EXPECT_EQ(stored(c).parentUID, a.uid);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Attach Node"));
    undo().undo();
    RunLoop::drain();
    EXPECT_EQ(stored(c).parentUID, root.uid);
}

TEST_F(GestureTest, ASingleNodeSelectedOutOfViewIsCentredOnTheNextTurn)
{
    // The first load's centring runs out first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scrollView()->isAnimating(); }, 2000));
    // In a small window scrolled to the corner, Other lies out of view, which the assertion below
    // confirms. Without that there would be no reason to scroll.
    window->resize(400, 300);
    RunLoop::drain();
    scrollView()->scrollPoint(canvas()->bounds().topLeft());
    RunLoop::drain();
    const QPointF origin = scrollView()->boundsOrigin();
    ASSERT_FALSE(scrollView()->documentVisibleRect().contains(other.center));

    // Two nodes, or none, never scroll.
    delegate().graphViewDidChangeSelection({ other, root }, true);
    // Centring waits for the next turn, so the loop has to run before the absence of an animation
    // means anything.
    RunLoop::drain();
    EXPECT_FALSE(scrollView()->isAnimating());
    delegate().graphViewDidChangeSelection({}, true);
    RunLoop::drain();
    EXPECT_TRUE(document.project().selectedNodeUIDs.isEmpty());
    EXPECT_EQ(scrollView()->boundsOrigin(), origin);

    delegate().graphViewDidChangeSelection({ other }, true);
    // The selection is stored at once; it is the scrolling that waits for the drain below.
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { other.uid });
    RunLoop::drain();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scrollView()->isAnimating(); }, 2000));
    EXPECT_NEAR(scrollView()->documentVisibleRect().center().y(), other.center.y(), 0.5);
    EXPECT_EQ(undo().count(), 0);
}

TEST_F(GestureTest, TitleEditorNoticesReachTheListenersLater)
{
    delegate().graphViewDidBeginEditingNodeTitle();
    delegate().graphViewDidEndEditingNodeTitle();
    // Nothing has arrived yet right after both calls. drained() lets the queued notices through,
    // and they come in the order of the calls.
    EXPECT_TRUE(listener.messages.isEmpty());
    EXPECT_EQ(listener.drained(), QStringList({ "beginNodeTitleEditing", "endNodeTitleEditing" }));
}

}
}
