/*
 * Checks how a document stores, time-stamps and announces node changes made through updateNodes
 * and createRootNode. The fixture creates two roots in a committed session and then empties the
 * listener, so each test starts from a known graph with no events waiting. Tests edit copies of
 * nodes, hand them back under an operation code, and compare the returned list, the stored graph
 * and the listener's event strings. Changes belong between beginEditingSession and
 * commitEditingSession; without a session they are still carried out, but a warning is logged,
 * which captured returns as text.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Platform/Document/UndoStack.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kiteline;
using kiteline::testing::captured;

namespace {

class GraphOps : public kiteline::testing::DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Creating roots outside a session would log a warning, so the setup opens one of its own.
        document.beginEditingSession(QStringLiteral("Setup"));
        a = document.createRootNode(QStringLiteral("A"), QPointF(0, 0), false);
        b = document.createRootNode(QStringLiteral("B"), QPointF(400, 0), false);
        document.commitEditingSession();
        // Draining discards the events of the setup session; without it they would head the exact
        // event lists the tests compare.
        listener.drained();
    }

    // Copies as they were at creation. They don't follow later updates, so tests read the current
    // state from the graph by uid.
    Node a;
    Node b;
};

}

TEST(ProjectUpdateOperationCodes, TwentyFourCodesInOrderAndThreeStampTheTime)
{
    const char* names[] = { "nodeResize", "nodeMove", "nodeSetStyle", "nodeSetShape", "nodeSetFillColor",
        "nodeSetShapeInheritance", "nodeSetBorderStyle", "nodeSetBorderColor", "nodeSetBorderWidth",
        "nodeSetBranchStyle", "nodeSetBranchColor", "nodeSetBranchWidth", "nodeSetFontFace", "nodeSetFontStyle",
        "nodeSetTextColor", "nodeSetFontSize", "nodeSetTextAlignment", "nodeUpdateTitle", "nodeUpdateNote",
        "nodeUpdateImage", "nodeClearImage", "nodeUpdateLink", "nodeDetachFromParent", "nodeAttachToNewParent" };
    // Fatal on purpose: the loop indexes both arrays by the same code, so a difference in length
    // could read past the end of one.
    ASSERT_EQ(std::size(allProjectUpdateOperations), std::size(names));
    for (size_t code = 0; code < std::size(names); ++code) {
        const ProjectUpdateOperation operation = allProjectUpdateOperations[code];
        EXPECT_EQ(rawValue(operation), code);
        EXPECT_EQ(name(operation), QString::fromLatin1(names[code]));
        // Codes 17, 19 and 20 are nodeUpdateTitle, nodeUpdateImage and nodeClearImage; code 18,
        // nodeUpdateNote, lies between them and does not stamp.
        EXPECT_EQ(stampsModifiedTimestamp(operation), code == 17 || code == 19 || code == 20) << names[code];
    }
    static_assert(sizeof(ProjectUpdateOperation) == 1);
}

TEST_F(GraphOps, OnlyTitleAndImageCodesStampTheModificationTime)
{
    for (const ProjectUpdateOperation operation : allProjectUpdateOperations) {
        document.beginEditingSession(QStringLiteral("Update"));
        // Read afresh in each pass, because the pass before has stored new records.
        Node first = *document.project().graph.node(a.uid);
        Node second = *document.project().graph.node(b.uid);
        // Two different values far below the current time: a stamp can't be mistaken for them, and
        // a value carried over from the other node would show.
        first.modifiedTimestamp = 5.0;
        second.modifiedTimestamp = 6.0;
        const double created = first.createdTimestamp;
        // Taken before the update, so a fresh stamp can't be smaller.
        const double before = currentTimestamp();
        const QList<Node> stored = document.updateNodes({ first, second }, operation, false);
        document.commitEditingSession();

        ASSERT_EQ(stored.size(), 2);
        const Node& kept = *document.project().graph.node(a.uid);
        EXPECT_EQ(kept.createdTimestamp, created);
        if (stampsModifiedTimestamp(operation)) {
            EXPECT_GE(kept.modifiedTimestamp, before) << name(operation).toStdString();
            // Both nodes of one call get the very same time, not one reading each.
            EXPECT_EQ(stored[0].modifiedTimestamp, stored[1].modifiedTimestamp);
        } else {
            EXPECT_EQ(kept.modifiedTimestamp, 5.0) << name(operation).toStdString();
            EXPECT_EQ(document.project().graph.node(b.uid)->modifiedTimestamp, 6.0);
        }
    }
}

TEST_F(GraphOps, AnEmptyUpdateDoesNothingAtAll)
{
    // No session is open here, so a non-empty update would log a warning. The empty log shows that
    // an empty list returns before that point, and nothing is announced even though notify is
    // true.
    const QString log = captured(
        [&] { EXPECT_TRUE(document.updateNodes({}, ProjectUpdateOperation::nodeUpdateTitle, true).isEmpty()); });
    EXPECT_EQ(log, QString());
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(GraphOps, AnUpdateOutsideASessionWarnsAndIsDone)
{
    Node renamed = a;
    renamed.title = QStringLiteral("Renamed");
    // The title is changed under the note code on purpose: the code does not limit which fields
    // are stored, and the event carries the code as given.
    const QString log
        = captured([&] { document.updateNodes({ renamed }, ProjectUpdateOperation::nodeUpdateNote, true); });
    // Digits stand in for the time and the line number, which vary; the rest of the warning must
    // match word for word.
    static const QRegularExpression line(QStringLiteral(
        R"(^\d+:\d\d:\d\d\.\d{4}: KLDocument\+GraphOps\.cpp:\d+ updateNodes\(nodes:operation:notify:\) - )"
        R"(warning\. updateNodes\(nodes:operation:notify:\) func called while not being in an editing session!\n$)"));
    EXPECT_TRUE(line.match(log).hasMatch()) << log.toStdString();
    EXPECT_EQ(document.project().graph.node(a.uid)->title, QStringLiteral("Renamed"));
    EXPECT_EQ(listener.drained(), QStringList { "updateNodes nodeUpdateNote [Renamed]" });
}

TEST_F(GraphOps, TheLaterOfTwoRecordsWithOneIdIsKept)
{
    Node first = a;
    first.title = QStringLiteral("First");
    Node second = a;
    second.title = QStringLiteral("Second");
    // A new node that was never added to the graph: the update is expected to insert it rather
    // than skip it.
    Node unknown(QStringLiteral("Unknown"), NodeStyle(), QPointF(9, 9), QSizeF(10, 10));

    document.beginEditingSession(QStringLiteral("Update"));
    const QList<Node> stored = document.updateNodes({ first, second, unknown }, ProjectUpdateOperation::nodeMove, true);
    document.commitEditingSession();
    ASSERT_EQ(stored.size(), 3);
    // The returned list mirrors the input, with the superseded record still in it; only the graph
    // settles the duplicate, in favour of the later one.
    EXPECT_EQ(stored[0].title, QStringLiteral("First"));
    EXPECT_EQ(stored[1].title, QStringLiteral("Second"));
    EXPECT_EQ(document.project().graph.node(a.uid)->title, QStringLiteral("Second"));
    EXPECT_TRUE(document.project().graph.node(unknown.uid).has_value());
    EXPECT_EQ(listener.drained(),
        (QStringList {
            "beginEditingSession", "updateNodes nodeMove [First, Second, Unknown]", "commitEditingSession" }));
}

TEST_F(GraphOps, WithoutNotifyOnlyTheSessionIsHeard)
{
    Node moved = a;
    moved.center = QPointF(50, 50);
    document.beginEditingSession(QStringLiteral("Move Nodes"));
    // With notify false the change is still stored; just its own event is left out, while the
    // session's begin and commit are heard.
    document.updateNodes({ moved }, ProjectUpdateOperation::nodeMove, false);
    const Node root = document.createRootNode(QStringLiteral("Quiet"), QPointF(0, 500), false);
    document.commitEditingSession();
    EXPECT_EQ(listener.drained(), (QStringList { "beginEditingSession", "commitEditingSession" }));
    EXPECT_TRUE(document.project().graph.node(root.uid).has_value());
    EXPECT_EQ(document.project().graph.node(a.uid)->center, QPointF(50, 50));
}

TEST_F(GraphOps, ANewRootIsAnnouncedWhenAsked)
{
    document.beginEditingSession(QStringLiteral("New Root Node"));
    const Node first = document.createRootNode(QStringLiteral("Loud"), QPointF(0, 0), true);
    document.commitEditingSession();
    // The occupied point (0, 0) moves the new root by 72 along y, and the returned node already
    // carries the final centre.
    EXPECT_EQ(first.center, QPointF(0, 72)); // A already sits at the point asked
    EXPECT_EQ(listener.drained(), (QStringList { "beginEditingSession", "addNodes [Loud]", "commitEditingSession" }));
    // The name given to beginEditingSession becomes the undo text once the session is committed.
    EXPECT_EQ(document.undoManager()->undoText(), QStringLiteral("New Root Node"));

    const QString log = captured([&] { document.createRootNode(QStringLiteral("Outside"), QPointF(0, 0), false); });
    EXPECT_TRUE(log.contains(
        QStringLiteral(" createRootNode(title:center:notify:) - warning. createRootNode(title:center:notify:) func "
                       "called while not being in an editing session!")))
        << log.toStdString();
}
