// test-label: controller
// test-widgets
#include "ControllerTestSupport.h"

namespace kiteline::testing {
namespace {

using SelectionCommandsTest = ControllerFixture;

// The lists are compared whole, so both the project's selection and the canvas's must follow the
// order of allNodes, not just hold the same ids. Selecting leaves the undo stack at zero.
TEST_F(SelectionCommandsTest, SelectAllTakesEveryNodeInTableOrder)
{
    send(QStringLiteral("selectAll:"));
    QList<NodeID> all;
    for (const Node& node : graph().allNodes())
        all << node.uid;
    EXPECT_EQ(document.project().selectedNodeUIDs, all);
    EXPECT_EQ(canvasIDs(), all);
    EXPECT_EQ(undo().count(), 0);
}

TEST_F(SelectionCommandsTest, SelectAllOnAnEmptyMapStillTellsTheListeners)
{
    // The drained list must hold exactly one message, so replacing the project here may not add
    // one of its own.
    document.setProject(KLProject());
    send(QStringLiteral("selectAll:"));
    EXPECT_TRUE(document.project().selectedNodeUIDs.isEmpty());
    EXPECT_EQ(listener.drained(), QStringList { QStringLiteral("changeSelection") });
}

TEST_F(SelectionCommandsTest, SelectNodeTreeWalksEachSelectedTreeOnce)
{
    struct Case {
        const char* name;
        // Both columns are callables run inside the loop, so stored() reads each node's record
        // when its case comes up.
        std::function<QList<Node>()> selection;
        std::function<QList<NodeID>()> expected;
    };
    // A tree is walked depth first: root, a, a1, b. With root and a1 selected, a1 is reached under
    // root and not repeated. With a1 first it keeps the front place, and root's walk then adds
    // root, a and b, passing over a1.
    const Case cases[] = {
        { "a node before its grandchild", [this] { return QList { stored(root), stored(a1) }; },
            [this] { return QList<NodeID> { root.uid, a.uid, a1.uid, b.uid }; } },
        { "the grandchild first", [this] { return QList { stored(a1), stored(root) }; },
            [this] { return QList<NodeID> { a1.uid, root.uid, a.uid, b.uid }; } },
        { "two roots", [this] { return QList { stored(other), stored(root) }; },
            [this] { return QList<NodeID> { other.uid, root.uid, a.uid, a1.uid, b.uid }; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selection());
        send(QStringLiteral("selecNodeTree:"));
        EXPECT_EQ(document.project().selectedNodeUIDs, c.expected());
        EXPECT_EQ(canvasIDs(), c.expected());
    }
    EXPECT_EQ(undo().count(), 0);
}

TEST_F(SelectionCommandsTest, SelectNodeTreeWithNothingSelectedBeepsAndTellsNoOne)
{
    select({});
    // Messages from the select call above are dropped, so the check below sees just what the
    // command sends.
    listener.messages.clear();
    // The beep counter is static, so the test compares against its value beforehand instead of
    // expecting 1.
    const int beeps = Sound::beepCount();
    send(QStringLiteral("selecNodeTree:"));
    EXPECT_EQ(Sound::beepCount(), beeps + 1);
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(SelectionCommandsTest, SelectionChangesAreNoUndoSteps)
{
    // The underline step is recorded while b is selected. Select all and deselect all must leave
    // the count at 1, and undoing must bring b back as the selection although nothing was selected
    // just before.
    select({ stored(b) });
    send(QStringLiteral("toggleNodeUnderline:"));
    ASSERT_EQ(undo().count(), 1);
    send(QStringLiteral("selectAll:"));
    send(QStringLiteral("deselectAll:"));
    EXPECT_TRUE(document.project().selectedNodeUIDs.isEmpty());
    EXPECT_EQ(undo().count(), 1);
    undo().undo();
    RunLoop::drain();
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { b.uid }) << "the step's snapshot selection";
    EXPECT_EQ(canvasIDs(), QList<NodeID> { b.uid });
}

TEST_F(SelectionCommandsTest, EscapeOnTheCanvasDeselectsAll)
{
    select({ stored(a), stored(b) });
    // The key goes to the canvas itself, so this covers the keyboard path and not the deselectAll:
    // command.
    key(canvas(), Qt::Key_Escape);
    EXPECT_TRUE(document.project().selectedNodeUIDs.isEmpty());
    EXPECT_TRUE(canvasIDs().isEmpty());
}

TEST_F(SelectionCommandsTest, EditSelectedNodeOpensTheEditorOnASingleNode)
{
    select({ stored(a), stored(b) });
    send(QStringLiteral("editSelectedNode:"));
    EXPECT_FALSE(isEditing());

    select({ stored(b) });
    send(QStringLiteral("editSelectedNode:"));
    ASSERT_TRUE(isEditing());
    // The whole title is selected when the editor opens. Typing therefore replaces it, which is
    // why "Bee" below gives "Bee" and not "BBee".
    EXPECT_EQ(editor()->textCursor().selectedText(), QStringLiteral("B"));
    key(editor(), Qt::Key_Return);
    EXPECT_EQ(undo().count(), 0) << "an unchanged title makes no step";

    // No new select call is needed: b is still the single selected node after Return has closed
    // the editor.
    send(QStringLiteral("editSelectedNode:"));
    QTest::keyClicks(editor(), QStringLiteral("Bee"));
    key(editor(), Qt::Key_Return);
    EXPECT_EQ(stored(b).title, QStringLiteral("Bee"));
    EXPECT_EQ(undo().undoText(), QStringLiteral("Edit Node Title"));
    EXPECT_EQ(undo().count(), 1);
}

}
}
