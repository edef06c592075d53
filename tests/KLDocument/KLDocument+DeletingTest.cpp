/*
 * Checks how KLDocument deletes, detaches and attaches nodes on a fixed forest, and that parent
 * and child links still agree afterwards. The build method restores that forest, clears the
 * selection and opens a session, so one test can run several cases from the same start. A test
 * passes in records read with stored(), often keeping them past the moment the graph changes, then
 * compares links, selection and the listener's messages. Refused and outdated input is tried as
 * well, and must leave the graph as it was.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Model/Foundation/TextMeasuring.h"

#include <functional>
#include <gtest/gtest.h>

using namespace kiteline;
using kiteline::testing::captured;

namespace {

class Deleting : public kiteline::testing::DocumentFixture {
public:
    // P has children A, B, C; B has X and Y; X has Z. R is a second root with child D.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        build();
    }

    void build()
    {
        // Replaces the graph alone; the selection belongs to the project and has to be cleared
        // separately, or the case before would leave its uids selected.
        setGraph(Graph());
        editProject([](KLProject& project) { project.selectedNodeUIDs.clear(); });
        p = add(QStringLiteral("P"), std::nullopt, QPointF(0, 0));
        a = add(QStringLiteral("A"), p.uid, QPointF(150, -60));
        b = add(QStringLiteral("B"), p.uid, QPointF(150, 0));
        c = add(QStringLiteral("C"), p.uid, QPointF(150, 60));
        x = add(QStringLiteral("X"), b.uid, QPointF(300, -20));
        y = add(QStringLiteral("Y"), b.uid, QPointF(300, 20));
        z = add(QStringLiteral("Z"), x.uid, QPointF(450, -20));
        r = add(QStringLiteral("R"), std::nullopt, QPointF(0, 500));
        d = add(QStringLiteral("D"), r.uid, QPointF(150, 500));
        // Last, because it empties the listener: messages of an earlier case do not leak into the
        // next.
        beginSession(QStringLiteral("Delete"));
    }

    bool has(const Node& node) { return graph().nodePointer(node.uid) != nullptr; }

    QString titles(const QList<NodeID>& uids) { return titlesOf(uids).join(QLatin1Char(' ')); }

    // Every link names a stored node, every child is listed once by the parent it names.
    void expectSoundLinks()
    {
        // Follows the links in both directions. A count of exactly one catches a child its parent
        // has forgotten as well as one listed twice. A failed ASSERT here leaves this helper, not
        // the test that called it.
        for (const Node& node : graph().nodeBin()) {
            if (node.parentUID) {
                ASSERT_TRUE(graph().node(*node.parentUID)) << node.title.toStdString() << " is an orphan";
                EXPECT_EQ(graph().node(*node.parentUID)->childrenUIDs.count(node.uid), 1) << node.title.toStdString();
            }
            for (NodeID child : node.childrenUIDs) {
                ASSERT_TRUE(graph().node(child)) << node.title.toStdString() << " lists a missing child";
                EXPECT_EQ(graph().node(child)->parentUID, node.uid);
            }
        }
    }

    // Copies as first written, before children were listed under them. They serve for uid, title,
    // parent and original place; current child lists have to come from stored().
    Node p, a, b, c, x, y, z, r, d;
};

}

TEST_F(Deleting, AMiddleNodeGoesAloneOrWithItsSubtree)
{
    struct Case {
        bool keepChildren;
        QString childrenOfP;
        QStringList gone;
    };
    // Kept children take over the slot of the deleted node in its parent's list: A B C becomes A X
    // Y C, not A C X Y. Z stays below X and so does not appear under P.
    const Case cases[] = {
        { true, QStringLiteral("A X Y C"), { "B" } },
        { false, QStringLiteral("A C"), { "B", "X", "Y", "Z" } },
    };
    for (const Case& k : cases) {
        build();
        document.deleteNodes({ stored(b) }, k.keepChildren, true);

        EXPECT_EQ(titles(stored(p).childrenUIDs), k.childrenOfP) << k.keepChildren;
        for (const Node& node : { b, x, y, z })
            EXPECT_EQ(has(node), !k.gone.contains(node.title)) << node.title.toStdString();
        // The deleted node's parent gets the selection.
        EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID>({ p.uid }));
        // The selection changes first, so a listener hearing of the deletion no longer finds the
        // deleted node selected.
        EXPECT_EQ(listener.drained(), QStringList({ "changeSelection", "deleteNodes [B]" }));
        expectSoundLinks();
        if (k.keepChildren) {
            EXPECT_EQ(stored(x).center, x.center);
            EXPECT_EQ(titles(stored(x).childrenUIDs), QStringLiteral("Z"));
        }
    }
}

// A node and one of its descendants, in both orders, from the callers' copies taken before the
// first removal: no node may be left naming a removed parent.
TEST_F(Deleting, KeepingChildrenOfANodeAndItsDescendantLeavesNoOrphan)
{
    struct Case {
        // Pointers to members, because build() assigns new nodes with every case; each pointer is
        // resolved after that.
        QList<Node Deleting::*> order;
        QString childrenOfP;
    };
    // B first: P's list goes from A B C to A X Y C, then X gives way to Z, giving A Z Y C. X
    // first: B holds Z Y, which then replace B, with the same end. In the third case P itself
    // goes, so there is no list to compare.
    const Case cases[] = {
        { { &Deleting::b, &Deleting::x }, QStringLiteral("A Z Y C") },
        { { &Deleting::x, &Deleting::b }, QStringLiteral("A Z Y C") },
        { { &Deleting::p, &Deleting::b }, QString() },
    };
    // The last case's graph is left standing for the checks after the loop.
    for (const Case& k : cases) {
        build();
        QList<Node> copies;
        for (auto member : k.order)
            copies << stored(this->*member);
        // By the time the second copy is handled, its links may be outdated by the first removal.
        // Working from them would hang nodes under a parent that is gone, so the current record
        // has to be used.
        document.deleteNodes(copies, true, false);

        expectSoundLinks();
        if (!k.childrenOfP.isEmpty()) {
            EXPECT_EQ(titles(stored(p).childrenUIDs), k.childrenOfP);
        }
    }
    // P and B gone: A, X, Y and C are roots, Z still X's child.
    for (const Node& node : { a, x, y, c })
        EXPECT_FALSE(stored(node).parentUID) << node.title.toStdString();
    EXPECT_EQ(stored(z).parentUID, x.uid);
}

TEST_F(Deleting, ARootKeepingItsChildrenLeavesThemAsRootsWhereTheyWere)
{
    document.deleteNodes({ stored(r) }, true, false);
    EXPECT_FALSE(has(r));
    EXPECT_FALSE(stored(d).parentUID);
    EXPECT_EQ(stored(d).center, d.center);
    // No parent survives: nothing is selected, nothing said about the selection.
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Deleting, TheSelectionGoesToTheFirstSurvivingParentOnly)
{
    // A uid that no node has, easy to recognise if it is still there afterwards.
    editProject([&](KLProject& project) { project.selectedNodeUIDs = { 12345 }; });

    // Both nodes are roots, so there is no parent to select: the selection keeps its old value and
    // no message about it is sent.
    document.deleteNodes({ stored(p), stored(r) }, false, true);
    EXPECT_EQ(listener.drained(), QStringList({ "deleteNodes [P, R]" }));
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID>({ 12345 }));
    EXPECT_TRUE(graph().nodeBin().isEmpty());

    build();
    // R and P both survive, but D is named first, so its parent R alone is selected.
    document.deleteNodes({ stored(d), stored(a) }, false, false);
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID>({ r.uid }));
    EXPECT_EQ(listener.drained(), QStringList({ "changeSelection" }));

    build();
    // X's parent goes as well; the first surviving parent is P, named by B.
    document.deleteNodes({ stored(x), stored(b) }, false, false);
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID>({ p.uid }));
}

TEST_F(Deleting, AnEmptyListStillReportsAnEmptyDeletion)
{
    const qsizetype count = graph().nodeBin().size();
    document.deleteNodes({}, false, true);
    EXPECT_EQ(graph().nodeBin().size(), count);
    // The message goes out even though nothing was removed; a listener must be ready for an empty
    // list.
    EXPECT_EQ(listener.drained(), QStringList({ "deleteNodes []" }));
}

TEST_F(Deleting, RecordsNoLongerInTheGraphArePassedOver)
{
    const Node gone = stored(y);
    document.deleteNodes({ gone }, true, false);
    // The copy still names B as its parent. Deleting it again, in either mode, must not disturb
    // B's remaining child X.
    document.deleteNodes({ gone }, true, false);
    document.deleteNodes({ gone }, false, false);
    EXPECT_FALSE(has(y));
    EXPECT_EQ(titles(stored(b).childrenUIDs), QStringLiteral("X"));
    expectSoundLinks();
}

TEST_F(Deleting, OutsideASessionEachOperationWarnsAndCarriesOn)
{
    // Ends the session opened by build().
    document.commitEditingSession();
    struct Case {
        QString signature;
        std::function<void()> action;
        std::function<bool()> done;
    };
    // The cases share one forest and run in this order: C is deleted, A becomes a root, then D is
    // hung under A. The lambdas call stored() when they run, so each works on what the one before
    // left.
    const Case cases[] = {
        { QStringLiteral("deleteNodes(nodes:keepChildren:notify:)"),
            [&] { document.deleteNodes({ stored(c) }, false, false); }, [&] { return !has(c); } },
        { QStringLiteral("detachNodeFromParent(node:)"), [&] { document.detachNodeFromParent(stored(a)); },
            [&] { return !stored(a).parentUID; } },
        { QStringLiteral("attachNode(node:to:notify:)"), [&] { document.attachNode(stored(d), stored(a), false); },
            [&] { return stored(d).parentUID == a.uid; } },
    };
    for (const Case& k : cases) {
        const QString log = captured(k.action);
        EXPECT_TRUE(log.contains(k.signature + QStringLiteral(" - warning. ") + k.signature
            + QStringLiteral(" func called while not being in an editing session!")))
            << log.toStdString();
        EXPECT_TRUE(k.done()) << k.signature.toStdString();
    }
}

TEST_F(Deleting, DetachingMakesARootWithTheThemesRootLook)
{
    const ProjectStyle::Values& theme = document.project().projectStyle.current;
    struct Case {
        Node Deleting::*node;
        QString resultTitle;
    };
    // The result is the record of the former parent, P for B. R has no parent to report, so it
    // comes back itself.
    const Case cases[] = { { &Deleting::b, QStringLiteral("P") }, { &Deleting::r, QStringLiteral("R") } };
    for (const Case& k : cases) {
        build();
        const Node node = stored(this->*k.node);
        Node expected = node;
        expected.parentUID = std::nullopt;
        expected.style = theme.rootNodeStyle;
        expected.shape = theme.rootNodeShape;
        // The root style and shape change the space the title needs, so the expected size is
        // measured again after both are set.
        expected = autosize(expected);

        const std::optional<Node> result = document.detachNodeFromParent(node);

        ASSERT_TRUE(result);
        EXPECT_EQ(result->title, k.resultTitle);
        const Node detached = stored(node);
        EXPECT_FALSE(detached.parentUID);
        EXPECT_EQ(detached.style, theme.rootNodeStyle);
        EXPECT_EQ(detached.shape, theme.rootNodeShape);
        // The centre stays fixed while the size may change, so the node grows or shrinks around
        // the same point.
        EXPECT_EQ(detached.center, node.center);
        EXPECT_EQ(detached.size, expected.size);
        EXPECT_EQ(detached.childrenUIDs, node.childrenUIDs);
        EXPECT_FALSE(stored(p).childrenUIDs.contains(node.uid));
        EXPECT_TRUE(listener.drained().isEmpty());
    }
    // B's children stay its own, with their own style.
    EXPECT_EQ(titles(stored(b).childrenUIDs), QStringLiteral("X Y"));
    EXPECT_EQ(stored(x).style, x.style);
}

TEST_F(Deleting, DetachingARecordTheGraphLacksDoesNotBringItBack)
{
    const Node gone = stored(c);
    document.deleteNodes({ gone }, false, false);
    // Storing the changed copy would insert it again as a new root, so the graph has to be asked
    // first and the result is empty.
    EXPECT_FALSE(document.detachNodeFromParent(gone));
    EXPECT_FALSE(has(c));
    EXPECT_EQ(titles(stored(p).childrenUIDs), QStringLiteral("A B"));
}

TEST_F(Deleting, AttachingRefusesMovesThatWouldBreakTheTree)
{
    // C -> D -> C: a damaged chain above the new parent.
    Node loopC = stored(c);
    // Only the parent links are bent; the child lists of P and R stay as built. The damage shows
    // when going up, not when going down.
    loopC.parentUID = d.uid;
    insertRecord(loopC);
    Node loopD = stored(d);
    loopD.parentUID = c.uid;
    insertRecord(loopD);
    // E's chain loops between C and D without passing through E.
    const Node e = add(QStringLiteral("E"), d.uid, QPointF(300, 500));
    Node removed = stored(a);
    // A full record under a uid the graph does not have, used once as the node and once as the new
    // parent.
    removed.uid = 777777;

    struct Case {
        Node node;
        Node newParent;
        QString message;
    };
    // Z is a grandchild of B and X a child, so the descendant check has to reach every level.
    // Going up from E gives D, C, D, C without meeting E again: a check that waits for its
    // starting node would not end, so visited nodes must be remembered.
    const Case cases[] = {
        { stored(b), stored(b), QStringLiteral("Node can not be attached to itself!") },
        { stored(b), stored(z), QStringLiteral("graph.allChildrenOfNode(node).map({$0.uid}).contains(newParent.uid)") },
        { stored(b), stored(x), QStringLiteral("graph.allChildrenOfNode(node).map({$0.uid}).contains(newParent.uid)") },
        { stored(b), stored(p), QStringLiteral("Node is already a child of newParent!") },
        { stored(a), stored(c), QStringLiteral("this would be circular") },
        { stored(a), e, QStringLiteral("this would be circular") },
        { removed, stored(c), QStringLiteral("Node is not in the graph!") },
        { stored(a), removed, QStringLiteral("Node is not in the graph!") },
    };
    const Graph before = graph();
    for (const Case& k : cases) {
        // Starts with one node in it, so an empty list afterwards must come from the refusal.
        QList<Node> result { Node() };
        const QString log = captured([&] { result = document.attachNode(k.node, k.newParent, true); });
        EXPECT_TRUE(result.isEmpty()) << k.message.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("attachNode(node:to:notify:) - ") + k.message)) << log.toStdString();
        // A refusal must come before the first write: a node taken from its old parent and then
        // refused by the new one would be lost between them.
        for (const Node& node : before.nodeBin()) {
            EXPECT_EQ(stored(node).parentUID, node.parentUID);
            EXPECT_EQ(stored(node).childrenUIDs, node.childrenUIDs);
        }
        // The number of records would give away a record inserted for the unknown uid.
        EXPECT_EQ(graph().nodeBin().size(), before.nodeBin().size());
    }
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(Deleting, AttachingMovesTheSubtreeToTheEndOfTheNewParentsChildren)
{
    const QList<Node> moved = document.attachNode(stored(b), stored(d), true);

    // Old parent, new parent, moved node: the three records whose links change. X and Y keep
    // naming B and are not reported, though they move with it.
    ASSERT_EQ(moved.size(), 3);
    EXPECT_EQ(moved[0].title, QStringLiteral("P"));
    EXPECT_EQ(moved[1].title, QStringLiteral("D"));
    EXPECT_EQ(moved[2].title, QStringLiteral("B"));
    EXPECT_EQ(titles(stored(p).childrenUIDs), QStringLiteral("A C"));
    EXPECT_EQ(titles(stored(r).childrenUIDs), QStringLiteral("D"));
    EXPECT_EQ(titles(stored(d).childrenUIDs), QStringLiteral("B"));
    EXPECT_EQ(stored(b).parentUID, d.uid);
    // Attaching changes links, not places; B stays where it was until something lays the tree out.
    EXPECT_EQ(stored(b).center, b.center);
    EXPECT_EQ(titles(stored(b).childrenUIDs), QStringLiteral("X Y"));
    EXPECT_EQ(listener.drained(), QStringList({ "updateNodes nodeAttachToNewParent [P, D, B]" }));
    expectSoundLinks();
}

TEST_F(Deleting, AttachingARootKeepsItsLookAndWritesTwoRecords)
{
    const Node root = stored(r);
    const QList<Node> moved = document.attachNode(root, stored(a), false);

    // A root has no old parent to update, so the list begins with the new one.
    ASSERT_EQ(moved.size(), 2);
    EXPECT_EQ(moved[0].title, QStringLiteral("A"));
    EXPECT_EQ(moved[1].title, QStringLiteral("R"));
    // Detaching gives a node the root look, but attaching does not take it away: style, shape and
    // time stamp stay those of the former root.
    EXPECT_EQ(stored(r).style, root.style);
    EXPECT_EQ(stored(r).shape, root.shape);
    EXPECT_EQ(stored(r).modifiedTimestamp, root.modifiedTimestamp);
    EXPECT_TRUE(listener.drained().isEmpty());
    expectSoundLinks();
}
