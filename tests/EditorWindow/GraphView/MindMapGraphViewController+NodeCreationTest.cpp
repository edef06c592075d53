// test-label: controller
// test-widgets
#include "ControllerTestSupport.h"
#include "GraphView/LayerComparison.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NonAnimatingTextLayer.h"
#include "Platform/Layers/Transaction.h"

#include <map>

namespace kiteline::testing {
namespace {

using NodeCreationTest = ControllerFixture;

// Follows one creation from key press to undo. Tab adds the child and opens its editor inside an
// editing session, typing reloads the canvas while that session is open, and Return commits it.
// Creation and title therefore end up as a single step.
TEST_F(NodeCreationTest, TabTypingAndReturnMakeOneChildWithItsTitleAsOneStep)
{
    select({ stored(b) });
    key(canvas(), Qt::Key_Tab);
    ASSERT_TRUE(isEditing());
    EXPECT_TRUE(document.isInEditingSession());
    ASSERT_EQ(stored(b).childrenUIDs.size(), 1);
    const NodeID child = stored(b).childrenUIDs.front();
    // The new child replaces b as the selection on the canvas, which is what the title editor
    // opens on.
    EXPECT_EQ(canvasIDs(), QList<NodeID> { child });

    QTest::keyClicks(editor(), QStringLiteral("Idea"));
    // The canvas is reloaded from the run loop, so its copy of the title can only be compared
    // after draining.
    RunLoop::drain();
    EXPECT_EQ(canvas()->graph().node(child)->title, QStringLiteral("Idea")) << "each change reloads";
    key(editor(), Qt::Key_Return);

    EXPECT_FALSE(isEditing());
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(graph().node(child)->title, QStringLiteral("Idea"));
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("New Child Node"));

    // One undo has to remove the node from the document, from the canvas and from its parent's
    // list of children. An id left in that list would point at nothing.
    undo().undo();
    RunLoop::drain();
    EXPECT_FALSE(graph().node(child));
    EXPECT_FALSE(canvas()->graph().node(child));
    EXPECT_TRUE(stored(b).childrenUIDs.isEmpty());
}

// Confirming an untouched editor counts as acceptance: the node stays with an empty title and the
// creation is still recorded.
TEST_F(NodeCreationTest, ConfirmingWithoutTypingKeepsTheUntitledNode)
{
    select({ stored(a1) });
    send(QStringLiteral("newChildNode:"));
    ASSERT_TRUE(isEditing());
    key(editor(), Qt::Key_Return);
    ASSERT_EQ(stored(a1).childrenUIDs.size(), 1);
    EXPECT_EQ(graph().node(stored(a1).childrenUIDs.front())->title, QString());
    EXPECT_EQ(undo().undoText(), QStringLiteral("New Child Node"));
    EXPECT_EQ(undo().count(), 1);
}

TEST_F(NodeCreationTest, EscapeInTheEditorRemovesTheNewNodeAndLeavesNoStep)
{
    select({ stored(b) });
    key(canvas(), Qt::Key_Tab);
    ASSERT_TRUE(isEditing());
    QTest::keyClicks(editor(), QStringLiteral("Gone"));
    // Cancelling drops the whole session, the typed text and the node alike. Both the document and
    // the canvas return to the fixture's five nodes, and nothing remains to undo.
    key(editor(), Qt::Key_Escape);
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_TRUE(stored(b).childrenUIDs.isEmpty());
    EXPECT_EQ(graph().nodeBin().size(), 5);
    EXPECT_EQ(canvas()->graph().nodeBin().size(), 5);
    EXPECT_EQ(undo().count(), 0);
}

TEST_F(NodeCreationTest, ReturnOnTheCanvasAddsASibling)
{
    select({ stored(a) });
    key(canvas(), Qt::Key_Return);
    ASSERT_TRUE(isEditing());
    QTest::keyClicks(editor(), QStringLiteral("C"));
    key(editor(), Qt::Key_Return);
    // The root starts with the two children a and b, so the sibling of a is its third.
    EXPECT_EQ(stored(root).childrenUIDs.size(), 3);
    EXPECT_TRUE(childTitled(root, QStringLiteral("C")));
    EXPECT_EQ(undo().undoText(), QStringLiteral("New Sibling Node"));
}

// Where each command lands when the selection does not suit it, and the one step it leaves.
TEST_F(NodeCreationTest, Fallbacks)
{
    struct Case {
        const char* name;
        QString selector;
        // A function rather than a list, because the map is rebuilt before each case and the nodes
        // have to be read from the new one.
        std::function<QList<Node>()> selection;
        QString label;            // empty: no step
        std::function<void()> check;
    };
    const Case cases[] = {
        { "sibling without a selection is a root at the last click", QStringLiteral("newSiblingNode:"),
            [] { return QList<Node>(); }, QStringLiteral("New Root Node"),
            [this] {
                // The fixture has two roots, root and other, so a third one must be the new node.
                // The canvas selection then confirms that the created node has no parent.
                const QList<Node> roots = graph().rootNodes(graph().allNodes());
                EXPECT_EQ(roots.size(), 3);
                EXPECT_EQ(graph().node(canvasIDs().value(0))->parentUID, std::nullopt);
            } },
        { "sibling of a root is its child", QStringLiteral("newSiblingNode:"), [this] { return QList { stored(root) }; },
            QStringLiteral("New Child Node"), [this] { EXPECT_EQ(stored(root).childrenUIDs.size(), 3); } },
        { "parent of a root is the new root", QStringLiteral("newParentNode:"), [this] { return QList { stored(other) }; },
            QStringLiteral("Insert Parent Node"),
            [this] {
                // A failed assertion here leaves only the lambda, which is enough to keep the next
                // line from reading an empty parent.
                ASSERT_TRUE(stored(other).parentUID);
                const Node parent = graph().node(stored(other).parentUID).value();
                EXPECT_EQ(parent.parentUID, std::nullopt);
                EXPECT_EQ(parent.childrenUIDs, QList<NodeID> { other.uid });
            } },
        { "parent between a node and its parent", QStringLiteral("newParentNode:"), [this] { return QList { stored(a1) }; },
            QStringLiteral("Insert Parent Node"),
            [this] {
                const Node parent = graph().node(stored(a1).parentUID).value();
                EXPECT_EQ(parent.parentUID, a.uid);
            } },
        { "child without a selection beeps", QStringLiteral("newChildNode:"), [] { return QList<Node>(); }, QString(),
            [] {} },
        { "parent without a selection does nothing", QStringLiteral("newParentNode:"), [] { return QList<Node>(); },
            QString(), [] {} },
        { "several selected: the first decides", QStringLiteral("newChildNode:"),
            [this] { return QList { stored(b), stored(a) }; }, QStringLiteral("New Child Node"),
            [this] {
                // Since b comes first in the selection, it receives the child. The count of 1 for
                // a is the a1 it had before.
                EXPECT_EQ(stored(b).childrenUIDs.size(), 1);
                EXPECT_EQ(stored(a).childrenUIDs.size(), 1);
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture by hand, with an empty project in between, so that nodes, selection
        // and history from one case don't reach the next.
        TearDown();
        document.setProject(KLProject());
        SetUp();
        select(c.selection());
        // The counter keeps running across cases, so only the difference from this value says
        // whether the command beeped.
        const int beeps = Sound::beepCount();
        send(c.selector);
        // Commands that open a title editor leave their session open until it is confirmed. Those
        // that do nothing have no editor to receive the key.
        if (isEditing())
            key(editor(), Qt::Key_Return);
        EXPECT_FALSE(document.isInEditingSession());
        if (c.label.isEmpty()) {
            EXPECT_EQ(undo().count(), 0);
            EXPECT_EQ(graph().nodeBin().size(), 5);
        } else {
            EXPECT_EQ(undo().count(), 1);
            EXPECT_EQ(undo().undoText(), c.label);
            EXPECT_EQ(graph().nodeBin().size(), 6);
            c.check();
        }
        // The comparison on the right counts as 1 or 0. One beep is expected only from
        // newChildNode: without a selection; newParentNode: in the same situation stays silent.
        EXPECT_EQ(Sound::beepCount() - beeps, c.selector == QStringLiteral("newChildNode:") && c.label.isEmpty());
    }
}

TEST_F(NodeCreationTest, ANewRootGoesWhereTheMouseWasLastReleased)
{
    const QPointF point = canvas()->graph().node(b.uid)->center + QPointF(300, 200);
    // Mouse events take viewport pixels, while node centres are in canvas coordinates, so the
    // point is converted and rounded first.
    const QPoint pixel = scrollView()->viewportPointFromDocument(point).toPoint();
    // A right click records the release position just as well, and the new root must use it.
    QTest::mouseClick(canvas(), Qt::RightButton, Qt::NoModifier, pixel);
    RunLoop::drain();
    // Makes sure the click was recorded. Otherwise a node placed at the origin could match a
    // location that was never set.
    EXPECT_NE(canvas()->mouseUpLocation(), QPointF(0, 0));
    send(QStringLiteral("newRootNode:"));
    ASSERT_EQ(canvasIDs().size(), 1);
    const Node created = graph().node(canvasIDs().front()).value();
    EXPECT_EQ(created.parentUID, std::nullopt);
    // Compared with what the canvas recorded, not with the point chosen above, so rounding to
    // whole pixels does not matter.
    EXPECT_NEAR(created.center.x(), canvas()->mouseUpLocation().x(), 0.5);
    EXPECT_NEAR(created.center.y(), canvas()->mouseUpLocation().y(), 0.5);
}

TEST_F(NodeCreationTest, ACreationDuringAnOpenSessionJoinsIt)
{
    // This session is left open on purpose. The new child joins it, and confirming the title
    // commits it, which is why the one step carries the earlier name.
    document.beginEditingSession(QStringLiteral("Earlier"));
    select({ stored(b) });
    send(QStringLiteral("newChildNode:"));
    key(editor(), Qt::Key_Return);
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Earlier"));
}

TEST_F(NodeCreationTest, WhenTheEditorCannotOpenTheCreationIsCommitted)
{
    // Two nodes selected on the canvas when the deferred step comes: no editor can open.
    controller->addChildNode(stored(a), std::nullopt);
    // Runs between the creation and the deferred opening of the editor, and draining then performs
    // that step with two nodes selected. If the session stayed open at this point, no editor would
    // be there to close it.
    document.selectNodes({ stored(a), stored(b) });
    RunLoop::drain();
    EXPECT_FALSE(isEditing());
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("New Child Node"));
    // The child joins a1 under a and is kept even though its title could not be edited.
    EXPECT_EQ(stored(a).childrenUIDs.size(), 2);
    EXPECT_EQ(graph().nodeBin().size(), 6);
}

}
}

namespace kiteline::testing {
namespace {

class HoverButtonCreationTest : public ControllerFixture
{
protected:
    // Sends a hand-made event straight to the canvas at a point given in canvas coordinates. As Qt
    // expects, button is the one that changed and buttons are those held afterwards: a drag move
    // passes NoButton and LeftButton, a release the reverse.
    void mouse(QEvent::Type type, QPointF canvasPoint, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local = scrollView()->viewportPointFromDocument(canvasPoint);
        QMouseEvent event(type, local, canvas()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &event);
    }
};

TEST_F(HoverButtonCreationTest, DraggingOutOfTheHoverButtonAddsAChildThere)
{
    const std::shared_ptr<NodeLayer> layer = canvas()->nodeLayerUIDCache().value(b.uid);
    // The pointer rests 20 to the right of the node's edge at half its height. That is outside the
    // frame but still has to count as hovering, since the button can only be dragged once it is
    // shown.
    mouse(QEvent::MouseMove, layer->frame().topRight() + QPointF(20, layer->frame().height() / 2), Qt::NoButton,
        Qt::NoButton);
    ASSERT_TRUE(layer->isHovered());
    // The button's frame is relative to the node layer, so the layer's top left corner is added to
    // get a canvas point.
    const QPointF button = layer->frame().topLeft() + layer->hoverButtonLayer()->frame().center();
    const QPointF target = button + QPointF(120, 160);
    mouse(QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton);
    // The drag is split into quarters, with offsets of (30, 40), (60, 80), (90, 120) and (120,
    // 160) from the button, so the canvas sees a movement and not a single jump.
    for (int step = 1; step <= 4; ++step)
        mouse(QEvent::MouseMove, button + (target - button) * (step / 4.0), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    RunLoop::drain();

    ASSERT_TRUE(isEditing());
    QTest::keyClicks(editor(), QStringLiteral("Dropped"));
    key(editor(), Qt::Key_Return);
    EXPECT_TRUE(childTitled(b, QStringLiteral("Dropped")));
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("New Child Node"));
}

}
}

namespace kiteline::testing {
namespace {

// A tree four levels deep with small leaves, beside a vertical tree: a child of a leaf, taller
// than it, moves every node of its tree but its line of parents, some across their parent's
// middle, and leaves the other tree alone.
class TabReloadTest : public ControllerFixture
{
protected:
    void buildMap() override
    {
        KLProject project;
        QList<Node> nodes;
        // Appends a node, links it with its parent in both directions and returns its index.
        // Callers keep indices because appending can move the list's storage and would leave
        // references dangling. A node without a parent gets the root style.
        const auto add = [&](const QString& title, std::optional<qsizetype> parent, QSizeF size) {
            Node node(title, project.levelStyle(!parent ? NodeType::root : NodeType::sub), QPointF(), size);
            if (parent) {
                node.parentUID = nodes[*parent].uid;
                nodes[*parent].childrenUIDs.append(node.uid);
            }
            nodes.append(node);
            return nodes.size() - 1;
        };
        // The first tree has 1 + 4 + 12 + 24 = 41 nodes, and the vertical one adds 4, which makes
        // 45. Leaves are only 12 high, so a new child is taller than its parent and forces the
        // tree to spread.
        const qsizetype top = add(QStringLiteral("Root"), std::nullopt, QSizeF(128, 48));
        for (int i = 0; i < 4; ++i) {
            const qsizetype main = add(QStringLiteral("Main %1").arg(i), top, QSizeF(98, 38));
            for (int j = 0; j < 3; ++j) {
                const qsizetype sub = add(QStringLiteral("Sub %1.%2").arg(i).arg(j), main, QSizeF(98, 38));
                for (int k = 0; k < 2; ++k)
                    add(QStringLiteral("Leaf %1.%2.%3").arg(i).arg(j).arg(k), sub, QSizeF(60, 12));
            }
        }
        const qsizetype below = add(QStringLiteral("Other"), std::nullopt, QSizeF(128, 48));
        LayoutOptions vertical;
        vertical.layoutType = LayoutOptions::LayoutType::vertical;
        nodes[below].layoutOptions = vertical;
        nodes[below].center = QPointF(0, 1500);
        for (int i = 0; i < 3; ++i)
            add(QStringLiteral("Below %1").arg(i), below, QSizeF(98, 38));
        project.graph.insertNodes(nodes);
        document.setProject(project);
        // All nodes but the second root start at the origin, so a full layout places them. Its
        // step is cleared to give the tests an empty history.
        document.beginEditingSession(QStringLiteral("Layout"));
        document.autoLayoutGraph(true);
        document.commitEditingSession();
        document.undoManager()->clear();
        // Index 2 is the first "Sub" node; adding 3 passes it and its two leaves, and adding 1
        // reaches "Leaf 0.1.0" at index 6. This copy dates from before the layout, so its position
        // is out of date and the tests go through stored(leaf).
        leaf = nodes[top + 2 + 3 + 1];
        RunLoop::drain();
    }

    // A canvas over the same bounds, built from nothing for the document as it is now, the pointer
    // where the shown one has it.
    std::unique_ptr<GraphView> freshCanvas() const
    {
        const KLProject& project = document.project();
        auto fresh = std::make_unique<GraphView>(QRectF(QPointF(0, 0), canvas()->bounds().size()));
        fresh->setBounds(canvas()->bounds());
        // Graph, styles, grid and selection are all handed over before the unlock, and the flush
        // comes last, so the canvas is complete when it is returned.
        fresh->setSynclocked(true);
        fresh->setMouseMoveLocation(canvas()->mouseMoveLocation());
        fresh->setGraph(project.graph);
        fresh->setProjectStyle(project.projectStyle);
        fresh->setGrid(project.grid);
        fresh->setBaseLayoutOptions(project.baseLayoutOptions);
        fresh->updateSelectionIndicators(project.graph.nodes(project.selectedNodeUIDs));
        fresh->syncUnlock();
        Transaction::flush();
        return fresh;
    }

    // Every node layer and branch of the shown canvas as a fresh one builds them.
    void expectCanvasAsFresh(std::optional<NodeID> edited = std::nullopt) const
    {
        // Brings the shown canvas up to date first, as freshCanvas does for its own; pending
        // changes would otherwise look like differences.
        Transaction::flush();
        expectSameLayers(*canvas(), *freshCanvas(), edited);
    }

    Node leaf;
};

TEST_F(TabReloadTest, TheCanvasAfterTabIsTheOneAFreshRefreshBuilds)
{
    select({ stored(leaf) });
    // A copy from before the key press, needed to count the nodes that the relayout moved.
    const Graph before = graph();
    key(canvas(), Qt::Key_Tab);
    ASSERT_TRUE(isEditing());
    ASSERT_EQ(stored(leaf).childrenUIDs.size(), 1);
    const NodeID child = stored(leaf).childrenUIDs.front();
    int moved = 0;
    for (const Node& node : before.nodeBin())
        moved += node.center != stored(node).center;
    // Guards the value of the comparison: if few nodes moved, a canvas that failed to update its
    // layers could still match. Of 45 nodes, at least 23 must have moved.
    EXPECT_GT(moved, before.nodeBin().size() / 2) << "the relayout moves most nodes";
    // The child's title editor is open, so its id is passed on as the node being edited.
    expectCanvasAsFresh(child);
    EXPECT_TRUE(canvas()->nodeLayerUIDCache().value(child)->isSelected());
}

// Closing the editor leaves the canvas a refresh of every layer would build, with the pointer
// resting on the new node since before the last reload: committed, the node shows its button again.
TEST_F(TabReloadTest, TheCanvasAfterTheEditorClosesIsTheOneAFreshRefreshBuilds)
{
    // Both rounds use the same map, and the child confirmed with Return is still there when the
    // Escape round begins.
    for (const Qt::Key closing : { Qt::Key_Return, Qt::Key_Escape }) {
        SCOPED_TRACE(closing == Qt::Key_Return ? "Return" : "Escape");
        select({ stored(leaf) });
        key(canvas(), Qt::Key_Tab);
        ASSERT_TRUE(isEditing());
        // In the second round the leaf already has the child from the first, so the newest one is
        // taken from the end of the list.
        const NodeID child = stored(leaf).childrenUIDs.back();
        // The pointer is placed before typing, so the reload caused by the typed letter already
        // happens with it over the new node.
        canvas()->setMouseMoveLocation(graph().node(child)->center);
        QTest::keyClicks(editor(), QStringLiteral("k"));
        RunLoop::drain();
        key(editor(), closing);
        RunLoop::drain();
        ASSERT_FALSE(isEditing());
        expectCanvasAsFresh();
        // Escape removes the node and its layer with it, so the hover button can only be checked
        // after Return.
        if (closing == Qt::Key_Return) {
            const NodeLayer& shown = *canvas()->nodeLayerUIDCache().value(child);
            EXPECT_TRUE(shown.isHovered());
            EXPECT_FALSE(shown.hoverButtonLayer()->isHidden());
        }
    }
}

}
}
