// test-label: controller
// test-widgets
#include "ControllerTestSupport.h"

#include "Model/Foundation/Settings.h"
#include "Platform/Commands/ResponderRegistry.h"

#include <QLineEdit>
#include <QScreen>

namespace kiteline::testing {
namespace {

using ControllerCoreTest = ControllerFixture;

// The size of the widget's own screen goes into the calculation, so the expected rectangle changes
// with the display the tests run on and cannot be replaced by a fixed number.
QRectF expectedContentRect(const Graph& graph, const QWidget& widget)
{
    return graph.contentRect(QSizeF(widget.screen()->size()));
}

TEST_F(ControllerCoreTest, FirstLoadSizesTheDocumentAreaAndShowsTheProject)
{
    const QRectF r = expectedContentRect(graph(), *canvas());
    EXPECT_EQ(controller->oldGraphBounds(), r);
    EXPECT_EQ(canvas()->frame(), r);
    EXPECT_EQ(canvas()->bounds(), r);
    // The nodes in the canvas's graph and the layers that draw them are counted separately, so a
    // node that arrives without its layer fails here.
    EXPECT_EQ(canvas()->graph().nodeBin().size(), 5);
    EXPECT_EQ(canvas()->nodeLayers().size(), 5u);
    EXPECT_FALSE(canvas()->isSynclocked());
    EXPECT_EQ(canvas()->delegate(), static_cast<GraphViewDelegate*>(controller.get()));
    EXPECT_TRUE(document.eventListeners().contains(controller.get()));
}

// The fixture's listener must have received exactly one reloadProject by the time the second
// controller has its view. The list is compared whole, so a repeated reload or a different message
// fails as well.
TEST_F(ControllerCoreTest, FirstLoadReloadsOnceMoreThroughTheListeners)
{
    MindMapGraphViewController second;
    second.setDocument(&document);
    // The test owns the view it is handed. Being declared after the controller, the view is
    // destroyed before it.
    std::unique_ptr<QWidget> view(second.view());
    EXPECT_EQ(listener.drained(), QStringList { QStringLiteral("reloadProject") });
}

TEST_F(ControllerCoreTest, AnEditInsideTheMapKeepsScrollAndMagnification)
{
    // Magnification and scroll position are both moved before the edit, so a reload that put
    // either back to a starting value would be noticed.
    scrollView()->setMagnification(1.5);
    scrollView()->scrollPoint(QPointF(-200, -150));
    // The origin is read back instead of assumed to be (-200, -150), so the test compares with
    // what the scroll view actually settled on.
    const QPointF origin = scrollView()->boundsOrigin();
    const QRectF before = controller->oldGraphBounds();
    document.beginEditingSession(QStringLiteral("Retitle"));
    Node node = stored(b);
    node.title = QStringLiteral("Bee");
    document.updateNodes({ node }, ProjectUpdateOperation::nodeUpdateTitle, true);
    document.commitEditingSession();
    // The canvas is looked at only after queued work has run, because a reload may still be
    // waiting on the run loop when the commit returns.
    RunLoop::drain();
    EXPECT_EQ(canvas()->graph().node(b.uid)->title, QStringLiteral("Bee"));
    EXPECT_EQ(controller->oldGraphBounds(), before);
    EXPECT_EQ(scrollView()->boundsOrigin(), origin);
    EXPECT_EQ(scrollView()->magnification(), 1.5);
}

TEST_F(ControllerCoreTest, ANodeBeyondTheEdgeGrowsTheAreaAndKeepsTheViewInPlace)
{
    // A magnification other than 1 is set before the edit, so the check further down can tell a
    // kept value from a reset one.
    scrollView()->setMagnification(0.5);
    const QRectF visibleBefore = canvas()->visibleRect();
    document.beginEditingSession(QStringLiteral("Far"));
    document.createRootNode(QStringLiteral("Far"), QPointF(-5000, -4000), true);
    document.commitEditingSession();
    RunLoop::drain();
    // The expected area is worked out after the edit, when the graph already holds the node at
    // (-5000, -4000). A rectangle taken earlier would describe the smaller map.
    const QRectF r = expectedContentRect(graph(), *canvas());
    EXPECT_EQ(controller->oldGraphBounds(), r);
    EXPECT_EQ(canvas()->bounds(), r);
    EXPECT_EQ(scrollView()->magnification(), 0.5);
    // The new node is revealed by centring, which another command owns; the area that was in view
    // is still where the scroll view shows it.
    EXPECT_TRUE(canvas()->bounds().contains(visibleBefore));
}

// Each row makes the same kind of change and varies only the operation it is announced with, so
// the operation alone decides whether the canvas reloads while the session is open.
TEST_F(ControllerCoreTest, OnlyTheListedMessagesReloadTheCanvas)
{
    struct Case {
        ProjectUpdateOperation operation;
        bool reloads;
    };
    const Case cases[] = {
        { ProjectUpdateOperation::nodeUpdateTitle, true },
        { ProjectUpdateOperation::nodeSetStyle, true },
        { ProjectUpdateOperation::nodeSetFillColor, true },
        { ProjectUpdateOperation::nodeSetTextColor, true },
        { ProjectUpdateOperation::nodeMove, false },
        { ProjectUpdateOperation::nodeResize, false },
        { ProjectUpdateOperation::nodeSetFontStyle, false },
    };
    for (const Case& c : cases) {
        document.beginEditingSession(QStringLiteral("Edit"));
        Node node = stored(b);
        // The title serves as the marker: the model has the longer title at once, and the canvas
        // has it only if it reloaded. Seven rows add seven letters, so a title left from an
        // earlier row never matches.
        node.title += QStringLiteral("x");
        node.center += QPointF(0, 1);
        document.updateNodes({ node }, c.operation, true);
        RunLoop::drain();
        // The comparison gives a bool that must equal the table's flag. For nodeMove the canvas
        // still has the old title, so false meets false and the row passes; for nodeSetStyle both
        // are true.
        EXPECT_EQ(canvas()->graph().node(b.uid)->title == node.title, c.reloads) << int(c.operation);
        // The commit also brings the canvas level with the model, so the next row starts from
        // matching titles whether or not this one reloaded.
        document.commitEditingSession();
        RunLoop::drain();
        EXPECT_EQ(canvas()->graph().node(b.uid)->title, node.title) << "the commit reloads";
    }
}

TEST_F(ControllerCoreTest, ASelectionOfMissingIdsShowsOnlyTheNodesThatExist)
{
    KLProject project = document.project();
    // One real id stands between two that no node is expected to have, so dropping only a leading
    // or only a trailing unknown id is not enough to pass.
    project.selectedNodeUIDs = { 987654, a.uid, 987655 };
    document.setProject(project);
    // The reload message is sent to the listeners by hand, and the drain after it gives the
    // controller the chance to act on it.
    document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidReloadProject(); });
    RunLoop::drain();
    EXPECT_EQ(canvasIDs(), QList<NodeID> { a.uid });
    EXPECT_TRUE(canvas()->nodeLayerUIDCache().value(a.uid)->isSelected());
}

TEST_F(ControllerCoreTest, WithTheDocumentGoneNothingChanges)
{
    // The document is held by pointer so that it can be destroyed while the controller is still
    // alive.
    auto doomed = std::make_unique<KLDocument>();
    MindMapGraphViewController orphan;
    orphan.setDocument(doomed.get());
    std::unique_ptr<QWidget> view(orphan.view());
    RunLoop::drain();
    const QRectF bounds = orphan.oldGraphBounds();
    // From here on the controller outlives its document. Reloading and both commands must return
    // without touching it, the last known bounds must stay, and document() must answer null and
    // not the old address.
    doomed.reset();
    orphan.reloadFromModel(false);
    orphan.newRootNode(Sender::none());
    orphan.selectAll(Sender::none());
    EXPECT_EQ(orphan.oldGraphBounds(), bounds);
    EXPECT_EQ(orphan.document(), nullptr);
}

// The command finds a session already open, so it adds no session of its own: its work and the
// earlier session end together as one undo step that keeps the label "Earlier".
TEST_F(ControllerCoreTest, ACommandThatJoinsAnOpenSessionClosesItUnderThatLabel)
{
    document.beginEditingSession(QStringLiteral("Earlier"));
    send(QStringLiteral("resolveCollisions:"));
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(undo().undoText(), QStringLiteral("Earlier"));
    EXPECT_EQ(undo().count(), 1);
}

TEST_F(ControllerCoreTest, SwitchingCollisionDetectionOnSeparatesOverlappingNodesAsOneStep)
{
    document.beginEditingSession(QStringLiteral("Overlap"));
    Node node = stored(other);
    // Both nodes get the same centre, which guarantees an overlap whatever their sizes are.
    node.center = stored(root).center;
    document.updateNodes({ node }, ProjectUpdateOperation::nodeMove, false);
    document.commitEditingSession();
    // The step that made the overlap is dropped from the history, so the counts below concern only
    // the switching.
    undo().clear();
    // Switching off first makes the later call a real change from off to on, and shows that
    // switching off by itself records nothing.
    setCollisionDetectionEnabled(false);
    EXPECT_EQ(undo().count(), 0);
    setCollisionDetectionEnabled(true);
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Resolve Collisions"));
    EXPECT_NE(stored(other).center, stored(root).center);
    setCollisionDetectionEnabled(false);
}

// ---- The command router of the window.

TEST_F(ControllerCoreTest, AFocusedTextEditorTakesItsCommandsBeforeTheCanvas)
{
    auto* field = new QLineEdit(window.get());
    field->show();
    field->setFocus();
    // Focus changes arrive as events, so they are processed before the router is asked. The
    // assertion after this stops the test if the field did not get the focus, since the answers
    // would then prove nothing.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), field);
    EXPECT_EQ(router->targetForAction(QStringLiteral("selectAll:")), &router->textEditorResponder());
    EXPECT_EQ(router->targetForAction(QStringLiteral("paste:")), &router->textEditorResponder());
    // This command is not one for a text editor, so it passes the focused field and still reaches
    // the controller.
    EXPECT_EQ(router->targetForAction(QStringLiteral("newChildNode:")), controller.get());

    canvas()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(router->targetForAction(QStringLiteral("selectAll:")), controller.get());
}

TEST_F(ControllerCoreTest, NoResponderIsAskedTwice)
{
    // The controller stands behind its view and in the window's tail; a chain wired back onto
    // itself must still end.
    ResponderRegistry::addResponder(window.get(), controller.get());
    const QList<Responder*> chain = router->responderChain();
    EXPECT_EQ(chain.count(controller.get()), 1);
    // A set drops repeats, so equal sizes mean no responder occurs twice: a chain of four with one
    // repeat would give a set of three.
    EXPECT_EQ(QSet<Responder*>(chain.begin(), chain.end()).size(), chain.size());
    ResponderRegistry::removeResponder(window.get(), controller.get());
}

// ---- The canvas and the controller together, driven by real input.

class CanvasInputTest : public ControllerFixture
{
protected:
    // The point is given in canvas coordinates and converted to the viewport, so callers can pass
    // node centres whatever the scroll position or magnification. Qt wants both the button that
    // caused the event and the buttons held afterwards: a move has no causing button, and a
    // release has none held.
    void mouse(QEvent::Type type, QPointF canvasPoint, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local = scrollView()->viewportPointFromDocument(canvasPoint);
        QMouseEvent event(type, local, canvas()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
    // The pointer travels in eight equal moves, as a hand would move it. Going from (0, 0) to (80,
    // 40), the third move lands on (30, 15) and the eighth on the target, where the button is then
    // released.
    void drag(QPointF from, QPointF to)
    {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int step = 1; step <= 8; ++step)
            mouse(QEvent::MouseMove, from + (to - from) * (step / 8.0), Qt::NoButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        RunLoop::drain();
    }
};

TEST_F(CanvasInputTest, ADragOntoAnotherNodeMakesItTheNewParentInOneStep)
{
    drag(stored(b).center, stored(a1).center + QPointF(5, 0));
    // The link is stored on both sides, as the child's parent id and in the parents' child lists,
    // so all three records are checked, and then the canvas's own copy.
    EXPECT_EQ(stored(b).parentUID, a1.uid);
    EXPECT_TRUE(stored(a1).childrenUIDs.contains(b.uid));
    EXPECT_FALSE(stored(root).childrenUIDs.contains(b.uid));
    EXPECT_EQ(canvas()->graph().node(b.uid)->parentUID, a1.uid);
    EXPECT_EQ(undo().count(), 1);

    // A single undo must bring back the old parent in the document and, once the run loop has
    // drained, on the canvas too.
    undo().undo();
    RunLoop::drain();
    EXPECT_EQ(stored(b).parentUID, root.uid);
    EXPECT_EQ(canvas()->graph().node(b.uid)->parentUID, root.uid);
}

TEST_F(CanvasInputTest, AClickSelectsAndArrowsWalkTheTree)
{
    mouse(QEvent::MouseButtonPress, stored(a).center, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, stored(a).center, Qt::LeftButton, Qt::NoButton);
    RunLoop::drain();
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { a.uid });
    EXPECT_EQ(canvasIDs(), QList<NodeID> { a.uid });

    const QPointF rootCenter = stored(root).center;
    // The side on which a branch lies is read from the positions, not assumed. With the root at x
    // 0, a at 150 and a1 at 300, Right leads to the child and Left back to the root; a mirrored
    // branch swaps them.
    const Qt::Key towardsChild = stored(a1).center.x() > stored(a).center.x() ? Qt::Key_Right : Qt::Key_Left;
    const Qt::Key towardsRoot = stored(a).center.x() > rootCenter.x() ? Qt::Key_Left : Qt::Key_Right;
    key(canvas(), towardsChild);
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { a1.uid });
    key(canvas(), towardsRoot);
    // Two presses are needed, since the first goes from a1 to a and the second from a to the root.
    key(canvas(), towardsRoot);
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { root.uid });
    // Selecting by mouse or keyboard changes the project's selection without leaving anything to
    // undo.
    EXPECT_EQ(undo().count(), 0);
}

}
}
