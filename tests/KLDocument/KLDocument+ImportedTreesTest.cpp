// test-label: exchange
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Model/ExportImport/Importer/PlainTextImporter.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Model/ExportImport/Importer/ImportTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kiteline;
using kiteline::testing::captured;
using Type = LayoutOptions::LayoutType;
using Direction = LayoutOptions::LayoutDirection;

namespace {

// A forest record as an importer would make it: local id, title and note, the import style.
Node record(NodeID uid, std::optional<NodeID> parent, const QString& title, QList<NodeID> children = {},
    const QString& note = QString())
{
    // Centre and size are left at their defaults, so anything a test later reads there was put in
    // by the insertion.
    Node node;
    node.uid = uid;
    node.parentUID = parent;
    node.title = title;
    node.note = note;
    node.childrenUIDs = children;
    node.style = PlainTextImporter::importStyle();
    return node;
}

// `count` trees of different sizes: tree k has k + 1 children, every second one a grandchild.
QString trees(int count)
{
    // Levels are marked by tabs, one for a child and two for a grandchild. For count 2 the text
    // holds Tree 0 with Child 0, then Tree 1 with Child 0 and Child 1, the latter with a
    // grandchild.
    QString text;
    for (int k = 0; k < count; ++k) {
        text += QStringLiteral("Tree %1\n").arg(k);
        // The bound is inclusive, so even tree 0 gets a child and no tree is a lone root. Sizes
        // differ from tree to tree, which keeps the grid's column widths and row heights from
        // being equal by accident.
        for (int c = 0; c <= k; ++c) {
            text += QStringLiteral("\tChild %1 of %2 with a longer title\n").arg(c).arg(k);
            if (c % 2 == 1)
                text += QStringLiteral("\t\tGrandchild\n");
        }
    }
    return text;
}

// Fixture whose tests start inside an open editing session, so that insertions do not log the
// session warning. Expected positions are worked out from the stored graph after the insertion,
// since the size of a tree is known only once it is laid out.
class InsertImportedTrees : public kiteline::testing::DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        beginSession(QStringLiteral("Paste"));
    }

    // Read afresh on each call, so a list taken before an insertion does not include the new
    // roots.
    QList<Node> roots() { return graph().rootNodes(graph().allNodes()); }

    // The roots' centres the grid gives, from the trees' boxes, in creation order.
    QList<QPointF> gridCentres(const QList<Node>& treeRoots, QPointF location)
    {
        // Five trees still get two columns, six get three. The row count rounds up: five trees in
        // two columns give (5 + 1) / 2 = 3 rows, the last holding one tree.
        const qsizetype columns = treeRoots.size() < 6 ? 2 : 3;
        const qsizetype rows = (treeRoots.size() + columns - 1) / columns;
        QList<QRectF> boxes;
        // The box covers the whole stored subtree, not just the root. Only its width and height
        // are used, so it does not matter that the tree has already been moved.
        for (const Node& root : treeRoots)
            boxes.append(graph().boundingBox(graph().subtree(stored(root))));
        QList<double> widths(columns, 0.0), heights(rows, 0.0);
        // A column is as wide as its widest tree and a row as high as its highest, with 100 added
        // for the gap. A column without trees keeps width 0.
        for (qsizetype k = 0; k < boxes.size(); ++k) {
            widths[k % columns] = std::max(widths[k % columns], boxes[k].width() + 100.0);
            heights[k / columns] = std::max(heights[k / columns], boxes[k].height() + 100.0);
        }
        double W = 0, H = 0;
        for (double w : widths)
            W += w;
        for (double h : heights)
            H += h;
        QList<QPointF> centres;
        for (qsizetype k = 0; k < boxes.size(); ++k) {
            // The cell's corner is the sum of the columns to its left and the rows above it. With
            // column widths 300 and 250, the tree at k = 3 starts at left = 300.
            double left = 0, top = 0;
            for (qsizetype c = 0; c < k % columns; ++c)
                left += widths[c];
            for (qsizetype r = 0; r < k / columns; ++r)
                top += heights[r];
            // The grid as a whole is centred on the location, and the gap lies to the right of and
            // below a tree inside its cell. The root is expected half a box in from the cell's
            // corner, even where it is not in the middle of its own box.
            centres.append(location - QPointF(W / 2, H / 2)
                + QPointF(left + boxes[k].width() / 2, top + boxes[k].height() / 2));
        }
        return centres;
    }
};

// Positions are sums of many doubles, so they are compared with a small tolerance. The text names
// the failing case in a loop.
void expectNear(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

}

TEST_F(InsertImportedTrees, TreesAreSetInAGridCentredOnTheLocation)
{
    struct Case {
        int trees;
        qsizetype columns;
        const char* name;
    };
    // Five and six sit on the two sides of the column switch. Eight leaves the last of three rows
    // one tree short.
    const Case cases[] = { { 1, 2, "one tree" }, { 5, 2, "five trees" }, { 6, 3, "six trees" }, { 8, 3, "eight" } };
    for (const Case& c : cases) {
        // Without an emptied graph, roots() would also return the trees of the case before.
        setGraph(Graph());
        const QPointF location(300, -200);
        const QList<Node> result = document.insertImportedNodeTrees(PlainTextImporter().nodes(trees(c.trees)), location);

        QList<Node> treeRoots = roots();
        // An assertion rather than an expectation, because the loop below indexes the expected
        // centres by root.
        ASSERT_EQ(treeRoots.size(), c.trees) << c.name;
        // The returned list begins with the first tree's root, so a caller can take its first
        // element without searching.
        EXPECT_EQ(result.constFirst().uid, treeRoots.constFirst().uid) << c.name;
        const QList<QPointF> expected = gridCentres(treeRoots, location);
        for (qsizetype k = 0; k < treeRoots.size(); ++k)
            expectNear(stored(treeRoots.at(k)).center, expected.at(k), c.name);
        // A check that does not rest on the measured box: a single tree of width w fills a grid of
        // width w + 100, so its root lands at -(w + 100) / 2 + w / 2 = -50 from the location, and
        // likewise in height.
        if (c.trees == 1)
            expectNear(stored(treeRoots.constFirst()).center, location - QPointF(50, 50), c.name);
        // Rows fill left to right: the tree after a row's last starts the next row at the left.
        if (c.trees > int(c.columns)) {
            // Index columns is the first tree of the second row and columns - 1 the last of the
            // first row. The condition above guarantees that both exist.
            EXPECT_LT(stored(treeRoots.at(c.columns)).center.x(), stored(treeRoots.at(c.columns - 1)).center.x())
                << c.name;
        }
    }
}

TEST_F(InsertImportedTrees, NodesTakeTitlesNotesAndStructureButTheirOwnStyleAndIds)
{
    // The root names its children as 12, 11 while the records come as 11, 12, so the two orders
    // can be told apart. Record 14 names a parent that the forest does not have.
    const QList<Node> forest { record(10, std::nullopt, QStringLiteral("Trip"), { 12, 11 }, QStringLiteral("Type: Rss\n")),
        record(11, 10, QStringLiteral("Packing")), record(12, 10, QStringLiteral("Route"), { 13 }),
        record(13, 12, QStringLiteral("North")), record(14, 99, QStringLiteral("Orphan")) };
    const QList<Node> result = document.insertImportedNodeTrees(forest, QPointF(0, 0));

    // Children in forest order whatever childrenUIDs says; the orphan nobody reaches is left out.
    EXPECT_EQ(importtest::outline(graph()), "Trip\n\tPacking\n\tRoute\n\t\tNorth");
    EXPECT_EQ(result.size(), 4);
    const Node trip = roots().constFirst();
    EXPECT_EQ(trip.note, "Type: Rss\n");
    const KLProject& project = document.project();
    // The ids in the forest are local to it and are replaced on insertion. Style and size are also
    // set anew: the style follows the node's level in the tree, and the size is what autosize
    // gives for that style and title.
    for (const Node& node : graph().allNodes()) {
        EXPECT_FALSE(QList<NodeID>({ 10, 11, 12, 13, 14 }).contains(node.uid));
        EXPECT_NE(node.style, PlainTextImporter::importStyle());
        EXPECT_EQ(node.size, autosize(node).size) << node.title.toStdString();
        EXPECT_EQ(node.style.font, project.levelStyle(graph().nodeType(node)).font) << node.title.toStdString();
    }
    // The returned records must carry the final centres, not those from before the trees were
    // moved into the grid.
    for (const Node& node : result)
        EXPECT_EQ(graph().node(node.uid)->center, node.center);

    // A second insertion makes a second copy; an empty forest or one without roots changes nothing.
    document.insertImportedNodeTrees(forest, QPointF(0, 0));
    EXPECT_EQ(graph().nodeBin().count(), 8);
    EXPECT_TRUE(document.insertImportedNodeTrees({}, QPointF(0, 0)).isEmpty());
    // The record names parent 2, which is not in the forest, so there is no root to start from.
    EXPECT_TRUE(document.insertImportedNodeTrees({ record(1, 2, QStringLiteral("x")) }, QPointF(0, 0)).isEmpty());
    EXPECT_EQ(graph().nodeBin().count(), 8);
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(InsertImportedTrees, LinksThatLoopOrRepeatCreateEachRecordOnce)
{
    // B lists its own parent and itself; C is listed by both A and B.
    const QList<Node> forest { record(1, std::nullopt, QStringLiteral("A"), { 2, 3 }),
        record(2, 1, QStringLiteral("B"), { 1, 2, 3 }), record(3, 1, QStringLiteral("C")) };
    // C ends up below B although its own parentUID names A: B's links are followed before A goes
    // on to its second child, and by then C has been created.
    document.insertImportedNodeTrees(forest, QPointF(0, 0));
    EXPECT_EQ(importtest::outline(graph()), "A\n\tB\n\t\tC");
}

// Records are found by id alike whether their ids lie close together or far apart, below or
// above the lowest, or repeat (every record of a repeated id is a child where the id is named).
TEST_F(InsertImportedTrees, RecordsAreFoundByIdWhereverTheIdsLie)
{
    // Id 10 becomes 10, then 9999999999995, then -10. Under the last function the order is
    // reversed, so the root has a higher id than its descendants.
    const std::function<NodeID(NodeID)> spreads[] = {
        [](NodeID uid) { return uid; },
        [](NodeID uid) { return uid * 1000000000000LL - 5; },
        [](NodeID uid) { return -uid; },
    };
    for (const auto& at : spreads) {
        // Ids 9 and 50 are named as children but have no record, one beyond either end of the
        // range in use. Id 12 has two records, and both become children of Trip, with North below
        // the one that lists 13.
        const QList<Node> forest { record(at(10), std::nullopt, QStringLiteral("Trip"), { at(11), at(12), at(9), at(50) }),
            record(at(11), at(10), QStringLiteral("Packing")), record(at(12), at(10), QStringLiteral("Route"), { at(13) }),
            record(at(13), at(12), QStringLiteral("North")), record(at(12), at(10), QStringLiteral("Detour")) };
        // A new document per spread keeps the outline to one forest. It has no session of its own,
        // so the flag is raised by hand.
        KLDocument fresh;
        fresh.setIsInEditingSession(true);
        fresh.insertImportedNodeTrees(forest, QPointF(0, 0));
        EXPECT_EQ(importtest::outline(fresh.project().graph), "Trip\n\tPacking\n\tRoute\n\t\tNorth\n\tDetour")
            << at(10);
    }
}

TEST_F(InsertImportedTrees, TreesAreLaidOutWithTheBaseOptionsForced)
{
    const QString text = QStringLiteral("Root\n\tOne\n\tTwo\n\tThree");
    struct Case {
        Type type;
        Direction direction;
        bool manual;
        const char* expected; // where the children go from the root
    };
    // The last two rows differ only in the manual flag, and the expected side changes with it from
    // below to right.
    const Case cases[] = {
        { Type::horizontal, Direction::ascending, false, "right" },
        { Type::horizontal, Direction::descending, false, "left" },
        { Type::vertical, Direction::ascending, false, "below" },
        { Type::vertical, Direction::ascending, true, "right" },
    };
    for (const Case& c : cases) {
        setGraph(Graph());
        setBaseOptions(c.type, c.direction, c.manual);
        document.insertImportedNodeTrees(PlainTextImporter().nodes(text), QPointF(0, 0));
        const Node root = roots().constFirst();
        QStringList sides;
        for (const Node& child : graph().nodes(root.childrenUIDs)) {
            // The larger offset decides the side, since siblings are also spread across the other
            // axis: (200, -40) counts as right. Positive y is downwards.
            const QPointF d = child.center - root.center;
            sides << (std::abs(d.x()) > std::abs(d.y()) ? (d.x() > 0 ? "right" : "left") : (d.y() > 0 ? "below" : "above"));
        }
        // The list holds the expected word three times, so the number of children is checked along
        // with their sides.
        EXPECT_EQ(sides, QStringList(3, QString::fromLatin1(c.expected))) << c.expected;
    }
}

TEST_F(InsertImportedTrees, ARaisedSessionFlagSilencesTheSessionWarnings)
{
    // SetUp opened a session, which has to be closed before the warning can appear.
    document.cancelEditingSession();
    listener.drained();
    const QList<Node> forest = PlainTextImporter().nodes(QStringLiteral("A\n\tB"));
    EXPECT_TRUE(captured([&] { document.insertImportedNodeTrees(forest, QPointF(0, 0)); })
                    .contains(QStringLiteral("func called while not being in an editing session!")));
    document.setIsInEditingSession(true);
    // An exact comparison with nothing: with the flag raised, the insertion may not write any
    // other message either.
    EXPECT_EQ(captured([&] { document.insertImportedNodeTrees(forest, QPointF(0, 0)); }), QString());
    document.setIsInEditingSession(false);
}
