// test-label: controller
// test-widgets
#include "CommandTestSupport.h"
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"

#include <set>

namespace kiteline::testing {
namespace {

using ZoomTest = CommandFixture;

// Waits up to 2000 milliseconds for a running scroll or zoom animation to end, then runs the
// queued work. A timeout is recorded as a failure, but the calling test goes on.
void settle(ScrollView& scrollView)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scrollView.isAnimating(); }, 2000));
    RunLoop::drain();
}

TEST_F(ZoomTest, ZoomStepsBuildOnWhereTheLastOneEndsWithinTheScrollViewsLimits)
{
    struct Case {
        double from;
        const char* selector;
        int times;
        double to;
    };
    // Steps are 0.25 each and count from the target, not from the value the animation has reached:
    // three quick steps from 1.0 end at 1.75. Going down from 0.25 would give 0 and up from 3.9
    // would give 4.15, so those rows end at the limits. Repeating zoomDefault stays at 1.0.
    const Case cases[] = {
        { 1.0, "zoomIn:", 3, 1.75 },
        { 0.5, "zoomOut:", 1, 0.25 },
        { 0.25, "zoomOut:", 1, ScrollView::defaultMinMagnification },
        { 3.9, "zoomIn:", 1, ScrollView::defaultMaxMagnification },
        { 2.5, "zoomDefault:", 2, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " from " + std::to_string(c.from));
        // The animation of the case before must be over, or it could still change the
        // magnification set on the next line.
        settle(*scrollView());
        scrollView()->setMagnification(c.from);
        for (int i = 0; i < c.times; ++i)
            send(QString::fromLatin1(c.selector));
        // The target is known at once, while the magnification itself gets there when the
        // animation ends, so it is checked after settling.
        EXPECT_EQ(scrollView()->targetMagnification(), c.to);
        settle(*scrollView());
        EXPECT_DOUBLE_EQ(scrollView()->magnification(), c.to);
    }
    EXPECT_EQ(undo().count(), 0);
}

TEST_F(ZoomTest, DebugDrawingFlipsAndReloadsEveryListenerOfTheDocument)
{
    const bool before = isDebugDrawingEnabled();
    // The second pass returns the flag to its value before the test. It lives outside the fixture,
    // so a single toggle would leave it changed for later tests.
    for (bool expected : { !before, before }) {
        send(QStringLiteral("toggleDebugDrawing:"));
        EXPECT_EQ(isDebugDrawingEnabled(), expected);
        EXPECT_EQ(listener.drained(), QStringList { "reloadProject" });
    }
}

TEST_F(ZoomTest, CentringTheOriginAtMagnificationTwoShowsHalfTheViewAroundIt)
{
    settle(*scrollView());
    // Scroll bars would take room from the viewport, and the expected rectangle depends on its
    // exact size.
    scrollView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollView()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize viewport = scrollView()->viewport()->size();
    // The viewport cannot be sized directly, so the window grows or shrinks by the difference
    // between 800 by 600 and the present viewport.
    window->resize(window->size() + QSize(800, 600) - viewport);
    RunLoop::drain();
    ASSERT_EQ(scrollView()->viewport()->size(), QSize(800, 600));
    scrollView()->setMagnification(2.0);
    // Starts away from the origin, so that the command has a distance to cover and an animation to
    // run.
    scrollView()->scrollPoint(canvas()->bounds().topLeft());
    send(QStringLiteral("blong:"));
    EXPECT_TRUE(scrollView()->isAnimating());
    settle(*scrollView());
    // At magnification 2 a viewport of 800 by 600 shows 400 by 300 of the canvas. Centred on the
    // origin, that begins at -200, -150.
    EXPECT_EQ(scrollView()->documentVisibleRect(), QRectF(-200, -150, 400, 300));
}

// Which listener messages reload the canvas: the document is changed behind the canvas's back,
// then sent one message; a reload shows the change.
TEST_F(ZoomTest, OnlyTheListedMessagesReloadTheCanvas)
{
    // The node updates expected to reload the canvas. The loop further down goes through
    // allProjectUpdateOperations, so an operation added there is expected not to reload until it
    // is listed here.
    const std::set<ProjectUpdateOperation> reloading { ProjectUpdateOperation::nodeSetStyle,
        ProjectUpdateOperation::nodeSetFillColor, ProjectUpdateOperation::nodeSetBorderColor,
        ProjectUpdateOperation::nodeSetBranchColor, ProjectUpdateOperation::nodeSetTextColor,
        ProjectUpdateOperation::nodeUpdateTitle };
    struct Case {
        std::string name;
        std::function<void(KLDocumentEventListener&)> message;
        bool reloads;
    };
    std::vector<Case> cases = {
        { "reloadProject", [](KLDocumentEventListener& l) { l.documentDidReloadProject(); }, true },
        { "beginEditingSession", [](KLDocumentEventListener& l) { l.documentDidBeginEditingSession(); }, false },
        { "cancelEditingSession", [](KLDocumentEventListener& l) { l.documentDidCancelEditingSession(); }, true },
        { "commitEditingSession", [](KLDocumentEventListener& l) { l.documentDidCommitEditingSession(); }, true },
        { "changeProjectInfo", [](KLDocumentEventListener& l) { l.documentDidChangeProjectInfo(); }, false },
        { "changeBackgroundColor", [](KLDocumentEventListener& l) { l.documentDidChangeBackgroundColor(); }, true },
        { "changeStyle", [](KLDocumentEventListener& l) { l.documentDidChangeStyle(); }, true },
        { "addNodes of none", [](KLDocumentEventListener& l) { l.documentDidAddNodes({}); }, true },
        { "deleteNodes", [this](KLDocumentEventListener& l) { l.documentDidDeleteNodes({ b }); }, false },
        { "changeSelection", [](KLDocumentEventListener& l) { l.documentDidChangeSelection(); }, false },
        { "read", [](KLDocumentEventListener& l) { l.documentDidRead(); }, false },
        { "save", [](KLDocumentEventListener& l) { l.documentDidSave(); }, false },
        { "beginNodeTitleEditing", [](KLDocumentEventListener& l) { l.documentDidBeginNodeTitleEditing(); }, false },
        { "endNodeTitleEditing", [](KLDocumentEventListener& l) { l.documentDidEndNodeTitleEditing(); }, false },
    };
    for (ProjectUpdateOperation operation : allProjectUpdateOperations)
        cases.push_back({ "updateNodes " + std::to_string(int(operation)),
            [this, operation](KLDocumentEventListener& l) { l.documentDidUpdateNodes({ b }, operation); },
            reloading.count(operation) > 0 });
    EXPECT_EQ(controller->listenerPriority(), 10);
    int count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLProject project = document.project();
        Node renamed = *project.graph.node(b.uid);
        // The counter makes each title new, so a title left on the canvas by an earlier case
        // cannot pass for a reload.
        renamed.title = QStringLiteral("Renamed %1").arg(++count);
        project.graph.insertNode(renamed);
        document.setProject(project);
        document.notifyListeners(c.message);
        RunLoop::drain();
        // Equal titles mean the canvas took over the changed project. Without a reload it still
        // shows the title from before this case, and the comparison must come out false.
        EXPECT_EQ(canvas()->graph().node(b.uid)->title == renamed.title, c.reloads);
        // Brings the canvas level with the document again, so each case starts from the same
        // footing whether or not its message reloaded.
        document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidReloadProject(); });
        RunLoop::drain();
    }
}

TEST_F(ZoomTest, ASelectionChangeMarksOnlyTheNodesThatExist)
{
    // The id without a node is skipped, not treated as an error, and the nodes on both sides of it
    // are still marked in their order.
    editProjectSelection({ b.uid, 999'999, c.uid });
    EXPECT_EQ(canvasIDs(), QList<NodeID>({ b.uid, c.uid }));
    EXPECT_TRUE(canvas()->nodeLayerUIDCache().value(b.uid)->isSelected());
    EXPECT_FALSE(canvas()->nodeLayerUIDCache().value(a.uid)->isSelected());
}

TEST_F(ZoomTest, ANewNodeOutOfViewIsRevealedOnTheNextTurn)
{
    settle(*scrollView());
    window->resize(400, 300);
    RunLoop::drain();
    // The null point is a marker for the second case, in which the node is placed at the centre of
    // whatever is visible. The first point lies outside the small window's view.
    for (const QPointF where : { QPointF(1200, 900), QPointF() }) {
        scrollView()->scrollPoint(canvas()->bounds().topLeft());
        document.beginEditingSession(QStringLiteral("Far"));
        // Inside the view: placed where the visible area is.
        const QPointF center = where.isNull() ? scrollView()->documentVisibleRect().center() : where;
        const Node added = document.createRootNode(QStringLiteral("Far"), center, true);
        document.selectNodes({ added });
        document.commitEditingSession();
        // Read before the queued work runs, because revealing happens in the drain that follows. A
        // node already in view must leave this origin as it is and start no animation.
        const QPointF origin = scrollView()->boundsOrigin();
        RunLoop::drain();
        if (where.isNull()) {
            EXPECT_FALSE(scrollView()->isAnimating());
            EXPECT_EQ(scrollView()->boundsOrigin(), origin);
        } else {
            EXPECT_TRUE(scrollView()->isAnimating());
            settle(*scrollView());
            // The half unit of tolerance allows for rounding in the scroll position.
            EXPECT_NEAR(scrollView()->documentVisibleRect().center().x(), added.center.x(), 0.5);
        }
    }
}

TEST_F(ZoomTest, SwitchingCollisionDetectionOnSeparatesOverlapsAsOneStep)
{
    // Nothing overlaps: nothing happens, and switching off never does anything.
    setCollisionDetectionEnabled(true);
    // Also leaves detection off, so the later call with true is a real switch and not a repeat.
    setCollisionDetectionEnabled(false);
    EXPECT_EQ(undo().count(), 0);

    KLProject project = document.project();
    Node onTop = *project.graph.node(c.uid);
    // Places c almost exactly over b, 5 units off in each direction. The change goes in through
    // setProject, which adds no undo step, so the count of 1 below belongs to the separation
    // alone.
    onTop.center = project.graph.node(b.uid)->center + QPointF(5, 5);
    project.graph.insertNode(onTop);
    document.setProject(project);
    setCollisionDetectionEnabled(true);
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Resolve Collisions"));
    EXPECT_NE(stored(c).center, onTop.center);
    // Switching off neither adds a step nor takes back the one that moved the nodes apart.
    setCollisionDetectionEnabled(false);
    EXPECT_EQ(undo().count(), 1);
}

}
}
