// test-label: controller
// test-widgets
#include "ControllerTestSupport.h"

namespace kiteline::testing {
namespace {

using DetachResetTest = ControllerFixture;

TEST_F(DetachResetTest, DetachingAMainNodeMakesItARootWhereItStood)
{
    const QPointF center = stored(a).center;
    const ProjectStyle& style = document.project().projectStyle;
    select({ stored(a) });
    send(QStringLiteral("detachNodeFromParent:"));
    // Read again from the document, as a node held by the test is a copy and does not follow the
    // command.
    const Node detached = stored(a);
    EXPECT_EQ(detached.parentUID, std::nullopt);
    EXPECT_EQ(detached.center, center);
    EXPECT_EQ(detached.childrenUIDs, QList<NodeID> { a1.uid });
    // Without a parent the node counts as a root, so it takes the project's root style in place of
    // the one it had as a main node.
    EXPECT_EQ(detached.style, style.current.rootNodeStyle);
    EXPECT_FALSE(stored(root).childrenUIDs.contains(a.uid));
    EXPECT_EQ(undo().undoText(), QStringLiteral("Detach Node"));
    EXPECT_EQ(undo().count(), 1);

    undo().undo();
    RunLoop::drain();
    EXPECT_EQ(stored(a).parentUID, root.uid);
    EXPECT_TRUE(stored(root).childrenUIDs.contains(a.uid));
}

TEST_F(DetachResetTest, DetachWithSeveralSelectedDetachesTheFirstAndWithNoneDoesNothing)
{
    select({});
    send(QStringLiteral("detachNodeFromParent:"));
    EXPECT_EQ(undo().count(), 0);

    // A1 comes first in the selection and is the one detached. B, second, keeps its parent.
    select({ stored(a1), stored(b) });
    send(QStringLiteral("detachNodeFromParent:"));
    EXPECT_EQ(stored(a1).parentUID, std::nullopt);
    EXPECT_EQ(stored(b).parentUID, root.uid);
}

TEST_F(DetachResetTest, ResetsAreOneStepEachAndTouchOnlyTheSelection)
{
    // The flags say what a command may change. They are compared with whether the value did
    // change, so a false flag is a check too: that value has to stay as it was.
    struct Case {
        QString selector;
        QString label;
        bool resetsColors;
        bool resetsFont;
        bool resetsSize;
    };
    const Case cases[] = {
        { QStringLiteral("resetNodeStyle:"), QStringLiteral("Reset Node Style"), true, true, false },
        { QStringLiteral("resetNodeSize:"), QStringLiteral("Reset Node Size"), false, false, true },
        { QStringLiteral("resetNodeColors:"), QStringLiteral("Reset Node Colors"), true, false, false },
        { QStringLiteral("resetNodeStyleAndSize:"), QStringLiteral("Reset Node Style and Size"), true, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector.toStdString());
        // Customised anew in every round, because the case before has reset some of these values.
        document.beginEditingSession(QStringLiteral("Customise"));
        Node parent = stored(a);
        parent.style.fillColor = Color::sRGB(0.1, 0.2, 0.3, 1.0);
        parent.style.font = parent.style.font.withSize(72);
        parent.size = QSizeF(500, 300);
        Node child = stored(a1);
        child.style.fillColor = Color::sRGB(0.4, 0.5, 0.6, 1.0);
        // The child gets a colour of its own though it is not selected later, so a reset that
        // spread down the tree would be noticed.
        document.updateNodes({ parent, child }, ProjectUpdateOperation::nodeSetStyle, false);
        document.commitEditingSession();
        RunLoop::drain();
        undo().clear();

        select({ stored(a) });
        send(c.selector);
        EXPECT_EQ(undo().count(), 1);
        EXPECT_EQ(undo().undoText(), c.label);
        EXPECT_EQ(stored(a1).style.fillColor, child.style.fillColor) << "an unselected child keeps its style";
        EXPECT_EQ(stored(a).style.fillColor != parent.style.fillColor, c.resetsColors);
        EXPECT_EQ(stored(a).style.font != parent.style.font, c.resetsFont);
        // The size after a reset depends on the title and font, so the check is only that the
        // height fell below the 300 set above. Without a size reset it must not, even when the
        // font shrinks from 72.
        EXPECT_EQ(stored(a).size.height() < 300, c.resetsSize);
    }
}

TEST_F(DetachResetTest, ResetColorsMovesNothingEvenWithCollisionDetection)
{
    // The lambda is called on the spot, which lets the map of starting centres be const.
    const QMap<NodeID, QPointF> before = [this] {
        QMap<NodeID, QPointF> centers;
        for (const Node& node : graph().allNodes())
            centers.insert(node.uid, node.center);
        return centers;
    }();
    select({ stored(b) });
    send(QStringLiteral("resetNodeColors:"));
    for (const Node& node : graph().allNodes())
        EXPECT_EQ(node.center, before.value(node.uid));
}

TEST_F(DetachResetTest, AResetWithNothingSelectedStillMakesItsStep)
{
    select({});
    // The label and step are made even for an empty selection, where detachNodeFromParent: adds
    // nothing to the stack.
    send(QStringLiteral("resetNodeSize:"));
    EXPECT_EQ(undo().count(), 1);
    EXPECT_EQ(undo().undoText(), QStringLiteral("Reset Node Size"));
}

}
}
