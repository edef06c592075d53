// test-label: controller
// test-widgets
#include "CommandTestSupport.h"

namespace kiteline::testing {
namespace {

using DeleteCommandTest = CommandFixture;

TEST_F(DeleteCommandTest, DeletingSelectsTheFirstUnselectedSiblingElseTheParent)
{
    struct Case {
        const char* name;
        QStringList selected;
        QStringList selectedAfter;
        QStringList gone;
    };
    // The map is Root with children A, B and C, A with children A1 and A2, and a second root,
    // Other. The order of a selection matters: with A1 first, its sibling A2 is chosen although it
    // goes with A, while with A first the choice is B.
    const Case cases[] = {
        { "middle child: the first child, not the next one", { "B" }, { "A" }, { "B" } },
        { "first child: the second", { "A" }, { "B" }, { "A", "A1", "A2" } },
        { "every child: the parent", { "A", "B", "C" }, { "Root" }, { "A", "B", "C", "A1" } },
        // The node's own sibling wins, though it goes with the selected parent.
        { "child before its parent", { "A1", "A" }, { "A2 (gone)" }, { "A", "A1", "A2" } },
        { "parent before its child", { "A", "A1" }, { "B" }, { "A", "A1", "A2" } },
        { "leaf with a selected sibling", { "A1", "A2" }, { "A" }, { "A1", "A2" } },
        // Nothing to choose, and nothing chosen by the deletion: the removed ids stay.
        { "roots only", { "Root", "Other" }, { "Root (gone)", "Other (gone)" }, { "Root", "A2", "Other" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype count = graph().nodeBin().size();
        select(nodes(c.selected));
        EXPECT_TRUE(send(QStringLiteral("delete:")));
        EXPECT_EQ(selectionTitles(), c.selectedAfter);
        for (const Node& gone : nodes(c.gone))
            EXPECT_FALSE(contains(gone)) << gone.title.toStdString();
        EXPECT_EQ(undo().undoText(), QStringLiteral("Delete"));
        // Exactly one step even when several nodes are deleted, as each case ends by clearing the
        // stack.
        EXPECT_EQ(undo().count(), 1);
        // Brings the deleted nodes back for the next case. The stack is cleared after the undo,
        // since it is the undo that needs the step.
        undo().undo();
        undo().clear();
        RunLoop::drain();
        EXPECT_EQ(graph().nodeBin().size(), count);
        // The canvas keeps its own layers, so a restored graph alone does not show that the nodes
        // are drawn again.
        EXPECT_EQ(canvas()->nodeLayers().size(), size_t(count));
    }
}

TEST_F(DeleteCommandTest, ListenersHearTheDeletionBetweenTheTwoSelectionChanges)
{
    select({ b });
    listener.messages.clear();
    send(QStringLiteral("delete:"));
    // The first selection change comes while B is still in the map and the second after it has
    // gone. All of it lies inside one session, so listeners hear the start before any change and
    // the end after the last.
    EXPECT_EQ(listener.drained(),
        QStringList({ "beginEditingSession", "changeSelection", "deleteNodes [B]", "changeSelection",
            "commitEditingSession" }));
    // The canvas shows the map without B, with A selected.
    EXPECT_FALSE(canvas()->nodeLayerUIDCache().contains(b.uid));
    EXPECT_EQ(canvasIDs(), QList<NodeID> { a.uid });
}

TEST_F(DeleteCommandTest, DeletingASingleNodeKeepsItsChildrenUnderItsParent)
{
    select({ a });
    send(QStringLiteral("deleteSingle:"));
    EXPECT_FALSE(contains(a));
    ASSERT_TRUE(contains(a1) && contains(a2));
    // A parent link is stored at both ends, so the child's parentUID and the parent's childrenUIDs
    // are both checked.
    EXPECT_EQ(stored(a1).parentUID, root.uid);
    EXPECT_EQ(stored(a2).parentUID, root.uid);
    EXPECT_TRUE(stored(root).childrenUIDs.contains(a1.uid));
    // The selection goes to the parent here, whereas delete: with A selected moves it to the
    // sibling B.
    EXPECT_EQ(selectionTitles(), QStringList { "Root" });
    EXPECT_EQ(undo().undoText(), QStringLiteral("Delete Single Node"));
    undo().undo();
    RunLoop::drain();
    EXPECT_EQ(stored(a1).parentUID, a.uid);
}

TEST_F(DeleteCommandTest, ASelectionOfRemovedIdsDoesNothing)
{
    // An id that no node has, the state left when selected nodes are removed and nothing else is
    // chosen.
    editProjectSelection({ 999'999 });
    listener.messages.clear();
    for (const char* selector : { "delete:", "deleteSingle:", "duplicateNodeTree:" }) {
        send(QString::fromLatin1(selector));
        EXPECT_EQ(undo().count(), 0) << selector;
    }
    EXPECT_TRUE(listener.drained().isEmpty());
    EXPECT_FALSE(document.isInEditingSession());
}

TEST_F(DeleteCommandTest, DuplicatingTwiceCopiesTheFirstCopy)
{
    select({ a });
    send(QStringLiteral("duplicateNodeTree:"));
    // The command moves the selection to the copy. That is why sending it again duplicates the
    // copy and not A.
    const QList<Node> firstSelection = documentSelectionNodes();
    ASSERT_EQ(firstSelection.size(), 1);
    const Node copy = firstSelection.first();
    EXPECT_NE(copy.uid, a.uid);
    EXPECT_EQ(copy.title, QStringLiteral("A"));
    // The copy is shifted right by half the width and down by the height plus 20. For a node of
    // 100 by 40 that is (50, 60).
    EXPECT_EQ(copy.center, a.center + QPointF(a.size.width() * 0.5, a.size.height() + 20));
    EXPECT_EQ(graph().nodes(copy.childrenUIDs).size(), 2);

    send(QStringLiteral("duplicateNodeTree:"));
    const Node second = documentSelectionNodes().value(0);
    EXPECT_EQ(second.title, QStringLiteral("A"));
    EXPECT_EQ(second.center, copy.center + QPointF(copy.size.width() * 0.5, copy.size.height() + 20));
    // Each duplicate adds a tree of three nodes, A, A1 and A2, to the seven already there.
    EXPECT_EQ(graph().nodeBin().size(), 7 + 3 + 3);
    EXPECT_EQ(undo().count(), 2);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Duplicate Nodes"));
    undo().undo();
    undo().undo();
    RunLoop::drain();
    EXPECT_EQ(graph().nodeBin().size(), 7);
    EXPECT_EQ(canvas()->nodeLayers().size(), 7u);
}

TEST_F(DeleteCommandTest, DuplicatingASingleNodeChangesNothing)
{
    select({ a });
    listener.messages.clear();
    // With A selected the command still makes no node, no undo step and no message, unlike
    // duplicateNodeTree:.
    send(QStringLiteral("duplicateSingleNode:"));
    EXPECT_EQ(graph().nodeBin().size(), 7);
    EXPECT_EQ(undo().count(), 0);
    EXPECT_TRUE(listener.drained().isEmpty());
}

}
}
