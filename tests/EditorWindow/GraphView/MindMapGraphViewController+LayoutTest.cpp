// test-label: controller
// test-widgets
#include "ControllerTestSupport.h"

namespace kiteline::testing {
namespace {

// The helpers prepare a map through committed editing sessions, drain the run loop and then clear
// the undo history. Whatever the history holds afterwards comes from the command under test, so
// the tests can compare its count and text directly.
class LayoutCommandsTest : public ControllerFixture
{
protected:
    // Displaces the node from where it is stored now, not from the position in the record passed
    // in, which may be out of date after a layout.
    void moveBy(const Node& node, QPointF offset)
    {
        document.beginEditingSession(QStringLiteral("Drag"));
        Node moved = stored(node);
        moved.center += offset;
        document.updateNodes({ moved }, ProjectUpdateOperation::nodeMove, false);
        document.commitEditingSession();
        RunLoop::drain();
        undo().clear();
    }
    // Takes the root of a tree, whose record carries the layout options. They stay in force until
    // another call replaces them.
    void setRootOptions(const Node& tree, LayoutOptions options)
    {
        document.beginEditingSession(QStringLiteral("Options"));
        Node record = stored(tree);
        record.layoutOptions = options;
        document.updateNodes({ record }, ProjectUpdateOperation::nodeMove, false);
        document.commitEditingSession();
        RunLoop::drain();
        undo().clear();
    }
    void retitle(const Node& node, const QString& title)
    {
        document.beginEditingSession(QStringLiteral("Title"));
        Node record = stored(node);
        record.title = title;
        document.updateNodes({ record }, ProjectUpdateOperation::nodeUpdateTitle, false);
        document.commitEditingSession();
        RunLoop::drain();
        undo().clear();
    }
    QList<NodeID> childrenOfRoot() const { return stored(root).childrenUIDs; }
};

// Auto layout puts a displaced node back in horizontal, vertical and manual trees alike.
TEST_F(LayoutCommandsTest, AutoLayoutLaysOutEveryKindOfTree)
{
    using LO = LayoutOptions;
    struct Case {
        const char* name;
        std::optional<LO> options;
        QString selector;
        QString label;
    };
    // Order matters: the first case sets no options and relies on the tree as the fixture built
    // it. Later cases overwrite the options of the one before, and nothing resets them.
    const Case cases[] = {
        { "horizontal map", std::nullopt, QStringLiteral("autoLayoutGraph:"), QStringLiteral("Auto Layout") },
        { "vertical tree", LO(LO::LayoutType::vertical, LO::LayoutDirection::balanced, LO::BranchType::rounded, false),
            QStringLiteral("autoLayoutGraph:"), QStringLiteral("Auto Layout") },
        { "manual tree", LO(LO::LayoutType::horizontal, LO::LayoutDirection::balanced, LO::BranchType::rounded, true),
            QStringLiteral("autoLayoutGraph:"), QStringLiteral("Auto Layout") },
        { "manual tree of the selection", LO(LO::LayoutType::horizontal, LO::LayoutDirection::ascending,
                                              LO::BranchType::rounded, true),
            QStringLiteral("autoLayoutSelectedNode:"), QStringLiteral("Auto Layout Node") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.options)
            setRootOptions(root, *c.options);
        // With b selected, the selection command must lay out from above b. A layout of b and its
        // descendants alone would leave b where it was dragged.
        select({ stored(b) });
        send(c.selector);
        // The first run only establishes the reference position. Its step is dropped here so that
        // the count of 1 below belongs to the second run.
        undo().clear();
        const QPointF placed = stored(b).center;
        moveBy(b, QPointF(333, 444));
        send(c.selector);
        EXPECT_EQ(stored(b).center, placed);
        EXPECT_EQ(undo().count(), 1);
        EXPECT_EQ(undo().undoText(), c.label);
        // Returning to the reference position would also succeed if the vertical option were
        // ignored, so this case also checks that the child's y is greater than the root's.
        if (c.options && c.options->layoutType == LO::LayoutType::vertical) {
            EXPECT_GT(stored(b).center.y(), stored(root).center.y());
        }
    }
}

// With nothing selected these three commands still record one step apiece, although no node
// changes its centre.
TEST_F(LayoutCommandsTest, CommandsWithoutASelectionCheckStillMakeTheirStep)
{
    select({});
    for (const QString& selector : { QStringLiteral("balanceSelectedNode:"), QStringLiteral("autoLayoutSelectedNode:"),
             QStringLiteral("resolveCollisions:") }) {
        // Centres are captured anew before each command, so a node that moves is reported against
        // the selector that moved it.
        const QMap<NodeID, QPointF> before = [this] {
            QMap<NodeID, QPointF> centers;
            for (const Node& node : graph().allNodes())
                centers.insert(node.uid, node.center);
            return centers;
        }();
        undo().clear();
        send(selector);
        EXPECT_EQ(undo().count(), 1) << selector.toStdString();
        for (const Node& node : graph().allNodes())
            EXPECT_EQ(node.center, before.value(node.uid)) << selector.toStdString();
    }
    EXPECT_EQ(undo().undoText(), QStringLiteral("Resolve Collisions"));
}

// Unlike the commands in the test above, these two record nothing when the selection is empty.
TEST_F(LayoutCommandsTest, PartialAndSortWithNothingSelectedLeaveNoStep)
{
    select({});
    send(QStringLiteral("autolayoutPartialTree:"));
    send(QStringLiteral("sortSelectedNodeChildren:"));
    EXPECT_EQ(undo().count(), 0);
}

TEST_F(LayoutCommandsTest, PartialLayoutOfALeafStartsAtItsParentWhichKeepsItsCentre)
{
    // A full layout first gives the reference offset between a and its child a1, which the partial
    // layout has to reproduce.
    send(QStringLiteral("autoLayoutGraph:"));
    const QPointF leaf = stored(a1).center;
    moveBy(a, QPointF(0, 250));
    moveBy(a1, QPointF(-500, 90));
    const QPointF parent = stored(a).center;
    select({ stored(a1), stored(b) });
    send(QStringLiteral("autolayoutPartialTree:"));
    EXPECT_EQ(stored(a).center, parent);
    // Since a was moved down by 250 after the reference was taken, subtracting that gives its old
    // centre. If the layout had put a at (x, y), it now stays at (x, y + 250) and a1 must come
    // back 250 below its own old place.
    EXPECT_EQ(stored(a1).center - parent, leaf - (parent - QPointF(0, 250)));
    EXPECT_EQ(undo().undoText(), QStringLiteral("Auto Layout Partial Tree"));
}

TEST_F(LayoutCommandsTest, SortOrderComesFromTheMenuItemsTitle)
{
    // Title order becomes b, a, the reverse of creation order, so the resulting child list shows
    // which order was used.
    retitle(a, QStringLiteral("beta"));
    retitle(b, QStringLiteral("Alpha"));
    struct Case {
        Sender sender;
        QList<NodeID> expected;
    };
    // The word "creation" counts in any letter case, but only in the title of a menu item. The
    // toolbar item with that very title sorts by title, as does a call without a sender.
    const Case cases[] = {
        { Sender { .kind = Sender::Kind::menuItem, .title = QStringLiteral("Sort Children by Title") }, { b.uid, a.uid } },
        { Sender { .kind = Sender::Kind::menuItem, .title = QStringLiteral("Sort by CREATION Date") }, { a.uid, b.uid } },
        { Sender { .kind = Sender::Kind::toolbarItem, .title = QStringLiteral("creation") }, { b.uid, a.uid } },
        { Sender::none(), { b.uid, a.uid } },
    };
    select({ stored(root) });
    for (const Case& c : cases) {
        // Start from creation order each time, so every case has to sort.
        send(QStringLiteral("sortSelectedNodeChildren:"), QStringLiteral("creation"));
        undo().clear();
        // Called directly rather than through send, because the case chooses the kind of sender as
        // well as its title.
        controller->sortSelectedNodeChildren(c.sender);
        RunLoop::drain();
        EXPECT_EQ(childrenOfRoot(), c.expected) << c.sender.title.toStdString();
        // The creation case starts in its final order and is still expected to leave a step.
        EXPECT_EQ(undo().undoText(), QStringLiteral("Sort Children"));
        EXPECT_EQ(canvas()->graph().node(root.uid)->childrenUIDs, c.expected);
    }
}

TEST_F(LayoutCommandsTest, DumpGraphChangesNothing)
{
    // The dump goes to standard output, so it is captured to keep it out of the test log. The text
    // is thrown away; fetching it also ends the capture.
    const KLProject before = document.project();
    ::testing::internal::CaptureStdout();
    send(QStringLiteral("dumpGraph:"));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(undo().count(), 0);
    EXPECT_EQ(document.project().graph.allNodes(), before.graph.allNodes());
}

TEST_F(LayoutCommandsTest, ALayoutCommandDuringTitleEditingClosesThatSession)
{
    select({ stored(b) });
    send(QStringLiteral("newChildNode:"));
    ASSERT_TRUE(isEditing());
    send(QStringLiteral("autoLayoutGraph:"));
    EXPECT_FALSE(document.isInEditingSession());
    // The open session is committed as the creation of the child, and the layout adds no step of
    // its own.
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("New Child Node"));
}

}
}
