/*
 * Exercises createParentNode, which inserts a new node between a node and its parent, or above a
 * root. A test builds a small tree through the fixture, makes the call, then reads nodes back with
 * stored(), because the local Node copies keep the state they had before it. Where an exact
 * position matters, the expected value comes from positionForNewChild on a layouter with the base
 * options, so no layout distances are hard-coded. Messages sent to the listener are checked
 * separately through drained().
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"

#include <gtest/gtest.h>

using namespace kiteline;
using kiteline::testing::captured;
using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;

namespace {

class ParentNodes : public kiteline::testing::DocumentFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the session opens. createParentNode logs a warning
        // outside a session, so tests start inside one.
        DocumentFixture::SetUp();
        beginSession(QStringLiteral("New Parent"));
    }

    // The returned Node is a snapshot: children added later do not show up in its childrenUIDs,
    // which is why callers pass stored(n) to createParentNode.
    Node add(const QString& title, std::optional<NodeID> parent, QPointF center)
    {
        Node node = kiteline::testing::plainNode(title, parent, center);
        // A fixed stamp makes it visible if an operation rewrites the modification time.
        node.modifiedTimestamp = 42.0;
        return insertListed(node);
    }
};

}

TEST_F(ParentNodes, AboveARootTheNewNodeBecomesTheRootAndTheSubtreeMovesAsOne)
{
    // A manual tree keeps the shift alone, so the common offset shows.
    setBaseOptions(Type::horizontal, Direction::ascending, true);
    const Node n = add(QStringLiteral("N"), std::nullopt, QPointF(0, 0));
    const Node c1 = add(QStringLiteral("C1"), n.uid, QPointF(150, -40));
    const Node c2 = add(QStringLiteral("C2"), n.uid, QPointF(150, 40));

    const std::optional<Node> p = document.createParentNode(stored(n), QStringLiteral("P"));

    ASSERT_TRUE(p);
    EXPECT_FALSE(p->parentUID);
    EXPECT_EQ(p->childrenUIDs, QList<NodeID>({ n.uid }));
    EXPECT_EQ(stored(n).parentUID, p->uid);
    const auto check = document.layouter(document.project().baseLayoutOptions, false);
    // q is worked out after the call from the stored P, but with the old copy of N. If q were
    // (150, 0), the offset would be (150, 0) and C1 would go from (150, -40) to (300, -40).
    const QPointF q = check->positionForNewChild(stored(*p), n);
    const QPointF offset = q - n.center;
    EXPECT_EQ(stored(n).center, q);
    EXPECT_EQ(stored(c1).center, c1.center + offset);
    EXPECT_EQ(stored(c2).center, c2.center + offset);
    // Being shifted, or given a new parent as N is, must not count as a modification.
    for (const Node& moved : { n, c1, c2 })
        EXPECT_EQ(stored(moved).modifiedTimestamp, 42.0) << moved.title.toStdString();
}

TEST_F(ParentNodes, BetweenANodeAndItsParentTheNewNodeBecomesTheLastChild)
{
    setBaseOptions(Type::horizontal, Direction::ascending, false);
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    add(QStringLiteral("A"), root.uid, QPointF(150, -60));
    const Node b = add(QStringLiteral("B"), root.uid, QPointF(150, 0));
    add(QStringLiteral("C"), root.uid, QPointF(150, 60));

    const Node p = *document.createParentNode(stored(b), QStringLiteral("P"));

    // P does not take over B's middle slot: B leaves A, B, C and P is appended, which gives A, C,
    // P.
    EXPECT_EQ(childTitles(root.uid), QStringList({ "A", "C", "P" }));
    EXPECT_EQ(childTitles(p.uid), QStringList({ "B" }));
    EXPECT_EQ(stored(p).parentUID, root.uid);
    EXPECT_EQ(stored(b).parentUID, p.uid);
    // Laid out left to right: B sits right of its new parent, which sits right of the root.
    EXPECT_GT(stored(b).center.x(), stored(p).center.x());
    EXPECT_GT(stored(p).center.x(), stored(root).center.x());
    // The returned copy must carry the centre P has after the layout, not the one it was inserted
    // with.
    EXPECT_EQ(p.center, stored(p).center);
}

TEST_F(ParentNodes, TheShiftFollowsTheBaseOptionsAndTheLayoutTheRootsOwn)
{
    // Base options lay out to the right; the root's own manual options keep the shift alone.
    setBaseOptions(Type::horizontal, Direction::ascending, false);
    Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    root.layoutOptions = LayoutOptions { Type::vertical, Direction::ascending, LayoutOptions::BranchType::line, true };
    // The changed copy is stored before N is added, while its empty child list still matches the
    // tree.
    insertRecord(root);
    const Node n = add(QStringLiteral("N"), root.uid, QPointF(0, 200));
    const Node below = add(QStringLiteral("Below"), n.uid, QPointF(0, 400));

    const Node p = *document.createParentNode(stored(n), QStringLiteral("P"));

    const auto base = document.layouter(document.project().baseLayoutOptions, false);
    const QPointF q = base->positionForNewChild(stored(p), n);
    EXPECT_EQ(stored(n).center, q);
    // Below starts 200 under N and must stay so, ending at q + (0, 200), although q comes from the
    // horizontal base options.
    EXPECT_EQ(stored(below).center, below.center + (q - n.center));
    EXPECT_EQ(stored(root).center, QPointF(0, 0));
}

TEST_F(ParentNodes, ANewRootAboveARootWithItsOwnOptionsHasNoneOfItsOwn)
{
    setBaseOptions(Type::horizontal, Direction::ascending, false);
    Node n = add(QStringLiteral("N"), std::nullopt, QPointF(0, 0));
    n.layoutOptions = LayoutOptions { Type::vertical, Direction::ascending, LayoutOptions::BranchType::line, false };
    insertRecord(n);

    const Node p = *document.createParentNode(stored(n), QStringLiteral("P"));

    EXPECT_FALSE(p.layoutOptions);
    EXPECT_TRUE(stored(n).layoutOptions);
    // The base options, not N's vertical ones, laid the tree out: N right of P.
    EXPECT_GT(stored(n).center.x(), stored(p).center.x());
}

TEST_F(ParentNodes, EverySuccessSendsOneAddMessageWithTheNewNodeOnly)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    const Node a = add(QStringLiteral("A"), root.uid, QPointF(150, 0));
    add(QStringLiteral("Below"), a.uid, QPointF(300, 0));

    document.createParentNode(stored(a), QStringLiteral("P"));
    // The list names P alone, so neither the nodes added above nor the relinked A may appear in
    // it. Draining also empties it, so the next check sees only Top.
    EXPECT_EQ(listener.drained(), QStringList({ "addNodes [P]" }));
    document.createParentNode(stored(root), QStringLiteral("Top"));
    EXPECT_EQ(listener.drained(), QStringList({ "addNodes [Top]" }));
}

TEST_F(ParentNodes, AMissingParentOrNodeChangesNothing)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    Node orphan = add(QStringLiteral("Orphan"), std::nullopt, QPointF(100, 0));
    // The orphan itself is stored, but its parent link leads to no node. The copy named gone below
    // covers the opposite case, a uid that is not in the graph.
    orphan.parentUID = 555555;
    insertRecord(orphan);
    const Graph before = graph();

    EXPECT_FALSE(document.createParentNode(stored(orphan), QStringLiteral("P")));
    Node gone = root;
    gone.uid = 666666;
    EXPECT_FALSE(document.createParentNode(gone, QStringLiteral("P")));

    // Equal keys show that no new node was left behind by either failed call.
    EXPECT_EQ(graph().nodeBin().keys(), before.nodeBin().keys());
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(ParentNodes, OutsideASessionItWarnsAndStillInserts)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    // Ends the session that SetUp opened.
    document.commitEditingSession();
    std::optional<Node> p;
    // p is declared outside the lambda so that the result outlives the log capture.
    const QString log = captured([&] { p = document.createParentNode(stored(root), QStringLiteral("P")); });
    EXPECT_TRUE(log.contains(QStringLiteral("createParentNode(for:title:) - warning. createParentNode(for:title:) "
                                            "func called while not being in an editing session!")));
    ASSERT_TRUE(p);
    EXPECT_EQ(stored(root).parentUID, p->uid);
}

TEST_F(ParentNodes, ANodeInALoopOfParentLinksGetsItsNewParentWithoutHanging)
{
    Node a(QStringLiteral("A"), NodeStyle(), QPointF(0, 0), QSizeF(80, 30));
    Node b(QStringLiteral("B"), NodeStyle(), QPointF(100, 0), QSizeF(80, 30));
    // Each node is both parent and child of the other, so a walk up from B goes to A, back to B
    // and never meets a root. Both are stored in one edit, since neither could be added first with
    // its parent already present.
    a.parentUID = b.uid;
    a.childrenUIDs = { b.uid };
    b.parentUID = a.uid;
    b.childrenUIDs = { a.uid };
    editGraph([&](Graph& graph) { graph.updateNodes({ a, b }); });

    const std::optional<Node> inserted = document.createParentNode(stored(b), QStringLiteral("Between"));
    ASSERT_TRUE(inserted);
    // Only the step from B up to A is split: B now leads to Between, and Between to A.
    EXPECT_EQ(stored(b).parentUID, inserted->uid);
    EXPECT_EQ(stored(*inserted).parentUID, a.uid);
    EXPECT_EQ(stored(*inserted).childrenUIDs, QList<NodeID> { b.uid });
    EXPECT_EQ(listener.drained(), QStringList { "addNodes [Between]" });
}
