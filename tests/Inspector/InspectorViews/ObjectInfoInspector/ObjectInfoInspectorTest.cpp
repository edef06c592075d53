// test-widgets
#include "Inspector/InspectorViews/ObjectInfoInspector/ObjectInfoInspector.h"
#include "Inspector/InspectorTestSupport.h"

#include <QLocale>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Checks the text an ObjectInfoInspector shows for the selected node. SetUp gives the inspector
// the fixture's document and shows it; each test then changes the graph or the selection through
// the helpers of InspectorFixture and reads the result back from the text view. Tests compare
// either the whole text or single rows by index, so the row order (title, ID, type, position,
// size, parent, children) is part of what they fix. A title holding a line break takes two rows
// and pushes the later ones down by one.
class ObjectInfoInspectorTest : public InspectorFixture
{
protected:
    void SetUp() override
    {
        InspectorFixture::SetUp();
        // The document goes in before the show, because showing is what registers the inspector as
        // a listener and fills the text.
        inspector.setDocument(&document);
        inspector.inspectorDidShow();
    }

    QString shown() const { return inspector.infoTextView()->toPlainText(); }
    // The text ends in a line break, so the last element of the split is an empty string and not a
    // row.
    QStringList lines() const { return shown().split(QLatin1Char('\n')); }

    ObjectInfoInspector inspector;
};

TEST_F(ObjectInfoInspectorTest, TheExampleNodeLineByLineWhateverTheLocale)
{
    // A default-constructed QLocale copies the current default, which is kept here to be put back
    // at the end. German would write 100,00 with a comma, so the points in the expected text show
    // that the numbers ignore the locale.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Node node(7, std::nullopt, NodeStyle());
    node.title = QStringLiteral("Alpha");
    node.center = QPointF(100, -50.5);
    node.size = QSizeF(120, 40);
    node.createdTimestamp = 1700000000;
    node.modifiedTimestamp = 1700000123.5;
    node.horizontalAffinity = HorizontalAffinity::left;
    node.verticalAffinity = VerticalAffinity::above;
    editGraph([&](Graph& graph) { graph.insertNode(node); });
    select({ 7 });

    // The two dates come from the inspector's own formatter, so this comparison fixes where they
    // stand and not how they are written.
    const QString expected = QStringLiteral("Node: Alpha\n"
                                            "ID: 7\n"
                                            "Type: root\n"
                                            "Position: (100.00, -50.50)\n"
                                            "Size: (120.00, 40.00)\n"
                                            "Parent: None\n"
                                            "Children: []\n"
                                            "Created: %1\n"
                                            "Modified: %2\n"
                                            "H-Affinity: left\n"
                                            "V-Affinity: above\n")
                                 .arg(ObjectInfoInspector::formattedTimestamp(1700000000),
                                     ObjectInfoInspector::formattedTimestamp(1700000123.5));
    EXPECT_EQ(shown(), expected);
    EXPECT_TRUE(ObjectInfoInspector::formattedTimestamp(1700000000).contains(QLatin1Char(':')))
        << "a date with its time";
    // The default locale belongs to the whole process, and later tests would otherwise run in
    // German.
    QLocale::setDefault(previous);
}

TEST_F(ObjectInfoInspectorTest, LevelsParentsAndChildrenInTheirOrder)
{
    Node quoted = stored(gamma);
    // One title with every kind of character that the children row escapes: double quote, tab,
    // apostrophe, backslash, a control character and a line break.
    quoted.title = QStringLiteral("Say \"hi\"\tit's a\\b\x01\nend");
    insertRecord(quoted);
    Node grandchild = add(QStringLiteral("Delta"), beta.uid, QPointF(400, -40));
    // No node has the ID 99999, so this node names a parent that can't be found.
    Node orphan = plainNode(QStringLiteral("Lost"), NodeID(99999), QPointF(0, 300));
    insertRecord(orphan);
    // Children listed in their stored order, not sorted.
    editGraph([&](Graph& graph) {
        Node root = graph.node(alpha.uid).value();
        root.childrenUIDs = { gamma.uid, beta.uid };
        graph.insertNode(root);
    });

    select({ alpha.uid });
    EXPECT_EQ(lines().at(2), QStringLiteral("Type: root"));
    EXPECT_EQ(lines().at(6), QStringLiteral("Children: [\"Say \\\"hi\\\"\\tit\\'s a\\\\b\\u{01}\\nend\", \"Beta\"]"));

    select({ gamma.uid });
    EXPECT_EQ(lines().at(0), QStringLiteral("Node: Say \"hi\"\tit's a\\b\x01"));
    EXPECT_EQ(lines().at(1), QStringLiteral("end")) << "its own line shows the title unescaped";

    struct Case
    {
        NodeID uid;
        QString type;
        QString parent;
    };
    // A child of a root is "main" and anything deeper is "sub". The orphan is still "sub", because
    // it has a parent ID, yet its parent row reads "None".
    for (const Case& test : { Case { beta.uid, QStringLiteral("main"), QStringLiteral("Alpha") },
             Case { grandchild.uid, QStringLiteral("sub"), QStringLiteral("Beta") },
             Case { orphan.uid, QStringLiteral("sub"), QStringLiteral("None") } }) {
        select({ test.uid });
        EXPECT_EQ(lines().at(2), QStringLiteral("Type: ") + test.type);
        EXPECT_EQ(lines().at(5), QStringLiteral("Parent: ") + test.parent);
        EXPECT_TRUE(shown().endsWith(QLatin1Char('\n')));
    }
}

TEST_F(ObjectInfoInspectorTest, EmptyForNoNodeAndUnchangedForSeveral)
{
    select({ beta.uid });
    const QString single = shown();
    ASSERT_TRUE(single.startsWith(QStringLiteral("Node: Beta\n")));
    // Gamma is new in this selection, but the text stays on Beta: with several nodes selected the
    // inspector keeps what it showed last.
    select({ gamma.uid, beta.uid });
    EXPECT_EQ(shown(), single);
    // An ID without a node clears the text just as an empty selection does.
    select({ 99999 });
    EXPECT_TRUE(shown().isEmpty());
    select({});
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(ObjectInfoInspectorTest, FollowsEveryNodeUpdateOnlyWhileShown)
{
    select({ beta.uid });
    Node moved = stored(beta);
    moved.center = QPointF(1.25, 2);
    // The session is still open when the text is checked, so the inspector has to follow moves
    // during a drag and not just the commit.
    document.beginEditingSession(QStringLiteral("Move"));
    document.updateNodes({ moved }, ProjectUpdateOperation::nodeMove, true);
    RunLoop::drain();
    EXPECT_EQ(lines().at(3), QStringLiteral("Position: (1.25, 2.00)"));
    document.commitEditingSession();
    RunLoop::drain();

    inspector.inspectorDidHide();
    EXPECT_FALSE(document.eventListeners().contains(&inspector));
    // This move happens while the inspector is hidden. The text keeps the old position until the
    // next show, which reads the node afresh without waiting for a message.
    moved.center = QPointF(5, 5);
    commitNode(moved, ProjectUpdateOperation::nodeMove);
    EXPECT_EQ(lines().at(3), QStringLiteral("Position: (1.25, 2.00)"));
    inspector.inspectorDidShow();
    EXPECT_EQ(lines().at(3), QStringLiteral("Position: (5.00, 5.00)"));
}

}
