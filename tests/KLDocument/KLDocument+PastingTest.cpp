// test-label: exchange
#include "KLDocument/KLDocument.h"

#include "KLDocument/ClipboardTestSupport.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Model/Graph/NodeID.h"
#include "Platform/Coding/PropertyList.h"

#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Tests the paste of a node list by itself, without the choice between clipboard formats. At this
// level the paste neither selects nodes nor tells the listener.
class Pasting : public ClipboardFixture
{
protected:
    // Copies `nodes` of the document to the clipboard and pastes them into `into`.
    std::optional<QList<Node>> copyAndPaste(const QList<Node>& nodes, KLDocument& into, QPointF location, bool keep)
    {
        // The nodes come from the fixture's document whichever document receives them, so passing
        // another one as the target makes the paste a foreign one.
        EXPECT_TRUE(document.copyNodesToPasteBoard(nodes, Pasteboard::general()));
        // Opened on the receiving document and left open. A test can paste again in it, but must
        // cancel it before calling this helper again for the same document.
        into.beginEditingSession(QStringLiteral("Paste"));
        return into.pasteNodesFromPasteBoard(location, keep, Pasteboard::general());
    }

    // Keeps the order of the nodes, so that ids can be compared with the order of the result.
    QList<NodeID> uids(const QList<Node>& nodes)
    {
        QList<NodeID> result;
        for (const Node& node : nodes)
            result << node.uid;
        return result;
    }
};

// A small picture in one colour, so that its size and one pixel are enough to recognise it after
// the paste.
QImage picture()
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    return image;
}

}

TEST_F(Pasting, nodesPastedIntoTheirOwnDocumentGetNewIdsAndKeepStyleSizeAndOffsets)
{
    // The counter is read first because ids are expected relative to it, not as fixed numbers.
    const NodeID before = nodeUIDCounter();
    const std::optional<QList<Node>> pasted = copyAndPaste({ root }, document, QPointF(500, 400), false);
    ASSERT_TRUE(pasted);
    ASSERT_EQ(titles(*pasted), QStringList({ "Root", "A", "A1", "B" }));

    // Ids by first mention: Root, then its children A and B, then A's child A1.
    const Node& r = pasted->at(0);
    const Node& pa = pasted->at(1);
    const Node& pa1 = pasted->at(2);
    const Node& pb = pasted->at(3);
    // The result lists a node's descendants before its next sibling, so A1 comes before B,
    // although B was numbered first. That puts the fourth new id ahead of the third.
    EXPECT_EQ(uids(*pasted), QList<NodeID>({ before + 1, before + 2, before + 4, before + 3 }));
    EXPECT_EQ(nodeUIDCounter(), before + 4);
    EXPECT_EQ(r.parentUID, std::nullopt);
    EXPECT_EQ(r.childrenUIDs, QList<NodeID>({ pa.uid, pb.uid }));
    EXPECT_EQ(pa1.parentUID, pa.uid);

    EXPECT_EQ(r.center, QPointF(500, 400));
    // A1 lies 300 to the right of Root and 40 above it, so with Root at (500, 400) it lands at
    // (800, 360).
    EXPECT_EQ(pa1.center, QPointF(800, 360)) << "the others keep their offsets to the first";
    for (const Node& node : *pasted) {
        // Comparing with A's style is enough for all four, since the fixture gives its nodes the
        // same style.
        EXPECT_EQ(node.style, a.style) << node.title.toStdString();
        EXPECT_EQ(node.size, QSizeF(80, 30)) << node.title.toStdString();
        EXPECT_EQ(stored(node.uid).center, node.center) << "the result is what the graph holds";
    }
    // The four originals and their four copies.
    EXPECT_EQ(graph().allNodes().size(), 8);
    EXPECT_EQ(childTitles(root), QStringList({ "A", "B" })) << "the originals are untouched";
    EXPECT_EQ(listener.drained(), QStringList { "beginEditingSession" })
        << "the paste tells no one and selects nothing";
}

TEST_F(Pasting, nodesFromAnotherDocumentTakeItsStyleUnlessTheyKeepTheirOwn)
{
    // Starts empty and differs from the document that was copied from, which is what makes the
    // paste restyle the nodes.
    KLDocument other;
    const std::optional<QList<Node>> restyled = copyAndPaste({ root }, other, QPointF(0, 0), false);
    ASSERT_TRUE(restyled);
    const KLProject& there = other.project();
    for (const Node& node : *restyled) {
        // The level depends on where the node stands in the receiving tree, so the expected font
        // and shape are looked up for each node and not once for the whole set.
        const NodeType level = there.nodeType(node);
        EXPECT_EQ(node.style.font, there.levelStyle(level).font) << node.title.toStdString();
        EXPECT_EQ(node.shape, there.levelShape(level)) << node.title.toStdString();
        EXPECT_EQ(node.size, autosize(node).size) << "fitted to its title";
        EXPECT_EQ(node.center, autosize(node).center) << "about its centre";
    }
    EXPECT_EQ(restyled->at(0).center, QPointF(0, 0));
    // Closes the session of the first paste so that the helper can begin another one on this
    // document.
    other.cancelEditingSession();

    const std::optional<QList<Node>> kept = copyAndPaste({ root }, other, QPointF(0, 0), true);
    ASSERT_TRUE(kept);
    // The third node of the result is A1, following the order Root, A, A1, B.
    EXPECT_EQ(kept->at(2).style, a1.style);
    EXPECT_EQ(kept->at(2).size, QSizeF(80, 30));

    // Without the source on the board the flag alone decides, in the copying document too.
    other.cancelEditingSession();
    ASSERT_TRUE(document.copyNodesToPasteBoard({ a }, Pasteboard::general()));
    // Puts the node list back alone, without whatever else the copy had placed on the board. The
    // bytes are read as an argument, so before the board is replaced.
    putOnClipboard({ { nodesPasteboardType, clipboardData(nodesPasteboardType) } });
    beginSession(QStringLiteral("Paste"));
    const std::optional<QList<Node>> anonymous
        = document.pasteNodesFromPasteBoard(QPointF(0, 0), false, Pasteboard::general());
    ASSERT_TRUE(anonymous);
    // Even the document that made the copy restyles the nodes now, because nothing on the board
    // says that they are its own.
    EXPECT_NE(anonymous->at(0).style, a.style);
    EXPECT_EQ(anonymous->at(0).style.font, document.project().levelStyle(NodeType::root).font);
}

TEST_F(Pasting, everyFieldTravelsAndAChildWithoutItsParentComesBackAsARoot)
{
    // Sets the fields one by one on the stored node, so that a field lost on the way through the
    // clipboard shows up in the checks below.
    editGraph([&](Graph& graph) {
        Node node = *graph.node(a.uid);
        node.url = QStringLiteral("https://example.org");
        node.note = QStringLiteral("a note");
        node.setImage(picture());
        node.shape = NodeShape::cloud;
        node.isFolded = true;
        node.autoSize = false;
        node.horizontalAffinity = HorizontalAffinity::left;
        node.verticalAffinity = VerticalAffinity::above;
        node.layoutOptions = LayoutOptions { LayoutOptions::LayoutType::vertical,
            LayoutOptions::LayoutDirection::ascending, LayoutOptions::BranchType::angular, true };
        // Halves and quarters are exact in binary floating point, so the timestamps can be
        // compared for equality after the round trip.
        node.createdTimestamp = 1000.5;
        node.modifiedTimestamp = 2000.25;
        node.childrenShouldInheritShape = true;
        graph.insertNode(node);
    });
    // Read again from the graph, because the fixture's own copy of A was made before the changes.
    const Node original = stored(a);
    const std::optional<QList<Node>> pasted = copyAndPaste({ original }, document, QPointF(-50, 20), false);
    ASSERT_TRUE(pasted);
    const Node& copy = pasted->at(0);
    // A has Root as its parent, but Root is not on the board, so the link is dropped and does not
    // point at the old Root.
    EXPECT_EQ(copy.parentUID, std::nullopt);
    EXPECT_EQ(copy.center, QPointF(-50, 20));
    EXPECT_EQ(copy.style, original.style) << "same document: nothing restyled";
    EXPECT_EQ(copy.size, original.size);
    EXPECT_EQ(copy.title, original.title);
    EXPECT_EQ(copy.url, original.url);
    EXPECT_EQ(copy.note, original.note);
    ASSERT_TRUE(copy.image());
    EXPECT_EQ(copy.image()->size(), QSize(40, 20));
    EXPECT_EQ(copy.image()->pixelColor(5, 5), QColor(10, 200, 30));
    EXPECT_EQ(copy.shape, NodeShape::cloud);
    EXPECT_TRUE(copy.isFolded);
    EXPECT_FALSE(copy.autoSize);
    EXPECT_EQ(copy.horizontalAffinity, HorizontalAffinity::left);
    EXPECT_EQ(copy.verticalAffinity, VerticalAffinity::above);
    EXPECT_EQ(copy.layoutOptions, original.layoutOptions);
    EXPECT_EQ(copy.createdTimestamp, 1000.5);
    // The copy keeps the old time of change. Pasting a node list does not count as editing its
    // nodes.
    EXPECT_EQ(copy.modifiedTimestamp, 2000.25);
    EXPECT_TRUE(copy.childrenShouldInheritShape) << "the switch travels with the node";
}

TEST_F(Pasting, theSameBoardPastedTwiceGivesTwoSetsAtTheSameSpot)
{
    const std::optional<QList<Node>> first = copyAndPaste({ a }, document, QPointF(10, 10), false);
    // Called directly, since the session that the helper opened is still running and the board
    // still holds the list.
    const std::optional<QList<Node>> second
        = document.pasteNodesFromPasteBoard(QPointF(10, 10), false, Pasteboard::general());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->at(0).uid, second->at(0).uid);
    EXPECT_EQ(second->at(0).center, QPointF(10, 10));
    // The second A must point to the second A1. A link to the first set would mean that the ids
    // were not mapped anew for this paste.
    EXPECT_EQ(second->at(0).childrenUIDs, QList<NodeID> { second->at(1).uid });
    EXPECT_EQ(graph().allNodes().size(), 8);
}

TEST_F(Pasting, collisionsAreResolvedAfterTheInsertion)
{
    settings.settings().setBool(settingsKey::isCollisionDetectionEnabled, true);
    // Pasting at B's own centre puts the copy exactly on top of it, the strongest overlap there
    // can be.
    const std::optional<QList<Node>> pasted = copyAndPaste({ b }, document, b.center, false);
    ASSERT_TRUE(pasted);
    // Both rectangles use the positions after the paste. B is read from the graph again, since it
    // may have been moved as well, and the copy comes from the result, which must already hold its
    // final centre.
    QRectF original(QPointF(), stored(b).size);
    original.moveCenter(stored(b).center);
    QRectF copy(QPointF(), pasted->at(0).size);
    copy.moveCenter(pasted->at(0).center);
    EXPECT_FALSE(original.intersects(copy)) << "pasted onto B, pushed off it";
}

TEST_F(Pasting, aBoardWithoutAReadableNodeListPastesNothing)
{
    // A real copy is the starting point for the damaged lists. Its order is Root, A, A1, B, which
    // the indices below count on.
    const QByteArray good = [&] {
        document.copyNodesToPasteBoard({ root }, Pasteboard::general());
        return clipboardData(nodesPasteboardType);
    }();
    QList<Node> cycle = nodesFromPropertyList(good);
    cycle[0].parentUID = cycle[2].uid; // Root below its own grandchild
    // B gets the id of A, so links to that id would be ambiguous.
    QList<Node> twice = nodesFromPropertyList(good);
    twice[3].uid = twice[1].uid;
    // Each centre is a valid double, but the offset of B from Root is -1.5e308 - 1.5e308 = -3e308,
    // beyond the largest double of about 1.8e308. The offset becomes infinite, and no usable
    // position could come from it.
    QList<Node> far = nodesFromPropertyList(good);
    far[0].center = QPointF(1.5e308, 0);
    far[3].center = QPointF(-1.5e308, 0);

    struct Case
    {
        const char* what;
        QList<QPair<QString, QByteArray>> board;
        // A missing or an empty list is an ordinary case and stays quiet. A list that is there but
        // cannot be used is logged.
        bool logged;
    };
    const QList<Case> cases = {
        { "text only", { { QStringLiteral("text/plain"), "Root" } }, false },
        { "a picture only", { { QStringLiteral("image/png"), "png" } }, false },
        { "a node style only", { { nodeStylePasteboardType, "style" } }, false },
        { "an empty list", { { nodesPasteboardType, nodesPropertyList({}) } }, false },
        { "a cycle", { { nodesPasteboardType, nodesPropertyList(cycle) } }, true },
        { "an id twice", { { nodesPasteboardType, nodesPropertyList(twice) } }, true },
        { "centres beyond the range", { { nodesPasteboardType, nodesPropertyList(far) } }, true },
        { "a truncated list", { { nodesPasteboardType, good.left(good.size() - 9) } }, true },
        { "no property list", { { nodesPasteboardType, "[{\"UID\": 1}]" } }, true },
    };
    // One session serves all rows, since none of them may change the document.
    beginSession(QStringLiteral("Paste"));
    for (const Case& c : cases) {
        putOnClipboard(c.board);
        // Ids may be taken only once the whole list has been accepted, so a rejected list must
        // leave the counter where it was.
        const NodeID counter = nodeUIDCounter();
        std::optional<QList<Node>> pasted;
        const QString log
            = captured([&] { pasted = document.pasteNodesFromPasteBoard(QPointF(), false, Pasteboard::general()); });
        EXPECT_EQ(pasted, std::nullopt) << c.what;
        EXPECT_EQ(nodeUIDCounter(), counter) << c.what << ": no id used";
        EXPECT_EQ(graph().allNodes().size(), 4) << c.what;
        EXPECT_EQ(log.contains(QStringLiteral("pasteNodesFromPasteBoard(pasteLocation:keepOriginalStyle:pasteBoard:) - "
                                              "The data couldn’t be read because it isn’t in the correct format.")),
            c.logged)
            << c.what << ": " << log.toStdString();
    }
}

// ---- Duplicating

class Duplicating : public Pasting
{
protected:
    void select(const QList<Node>& nodes)
    {
        editProject([&](KLProject& project) { project.selectNodes(nodes); });
    }
};

TEST_F(Duplicating, theCopyOfTheFirstSelectedNodeLiesHalfAWidthRightAndAHeightPlusTwentyBelow)
{
    // Gives B numbers of its own so that the offset can be worked out: x is 100 + 120 / 2 = 160
    // and y is 50 + 40 + 20 = 110.
    editGraph([&](Graph& graph) {
        Node node = *graph.node(b.uid);
        node.center = QPointF(100, 50);
        node.size = QSizeF(120, 40);
        graph.insertNode(node);
    });
    select({ b });
    beginSession(QStringLiteral("Duplicate Nodes"));
    const std::optional<QList<Node>> duplicates = document.duplicateSelectedNodes();
    ASSERT_TRUE(duplicates);
    ASSERT_EQ(duplicates->size(), 1);
    EXPECT_EQ(duplicates->at(0).center, QPointF(160, 110));
    EXPECT_EQ(duplicates->at(0).parentUID, std::nullopt) << "a free-standing copy of a child";
    EXPECT_EQ(childTitles(root), QStringList({ "A", "B" }));
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { duplicates->at(0).uid });
    EXPECT_EQ(listener.drained(), QStringList { "changeSelection" });
}

TEST_F(Duplicating, severalSelectedSubtreesAreDuplicatedAsOneSetWithTheirStyleAndOffsets)
{
    const Node other = add(QStringLiteral("Other"), std::nullopt, QPointF(0, 300));
    // A1 lies below A and is selected as well. It must appear once, as part of A's subtree, and
    // not a second time as a tree of its own.
    select({ a, other, a1 });
    beginSession(QStringLiteral("Duplicate Nodes"));
    const std::optional<QList<Node>> duplicates = document.duplicateSelectedNodes();
    ASSERT_TRUE(duplicates);
    EXPECT_EQ(titles(*duplicates), QStringList({ "A", "A1", "Other" }));
    // With nodes of 80 by 30 the shift is 80 / 2 = 40 to the right and 30 + 20 = 50 down.
    const QPointF location(a.center.x() + 40, a.center.y() + 50);
    EXPECT_EQ(duplicates->at(0).center, location);
    EXPECT_EQ(duplicates->at(1).center, location + (a1.center - a.center));
    // Other is a separate tree, but it is placed relative to A, the first node, so the arrangement
    // of the whole set is kept.
    EXPECT_EQ(duplicates->at(2).center, location + (other.center - a.center));
    EXPECT_EQ(duplicates->at(1).parentUID, duplicates->at(0).uid);
    EXPECT_EQ(duplicates->at(0).style, a.style);
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { duplicates->at(0).uid });
}

TEST_F(Duplicating, theClipboardIsLeftAsItWas)
{
    // The second entry need not be a real picture: only the list of formats and the text are
    // compared afterwards.
    putOnClipboard({ { QStringLiteral("text/plain"), "keep me" }, { QStringLiteral("image/png"), "png" } });
    select({ root });
    beginSession(QStringLiteral("Duplicate Nodes"));
    ASSERT_TRUE(document.duplicateSelectedNodes());
    EXPECT_EQ(clipboardFormats(), QStringList({ "text/plain", "image/png" }));
    EXPECT_EQ(clipboardData(QStringLiteral("text/plain")), QByteArray("keep me"));
    EXPECT_EQ(graph().allNodes().size(), 8);
    EXPECT_TRUE(Pasteboard::withName(nodeDuplicatorPasteboardName).types().contains(nodesPasteboardType))
        << "the private board keeps the last duplicated list";
}

TEST_F(Duplicating, nothingSelectedDuplicatesNothingAndOutsideASessionItWarns)
{
    select({});
    beginSession(QStringLiteral("Duplicate Nodes"));
    // The result is no value rather than an empty list when there is nothing to duplicate.
    EXPECT_EQ(document.duplicateSelectedNodes(), std::nullopt);
    select({ plainNode(QStringLiteral("Gone"), std::nullopt, QPointF()) });
    EXPECT_EQ(document.duplicateSelectedNodes(), std::nullopt) << "ids no node has count as nothing";
    EXPECT_EQ(graph().allNodes().size(), 4);
    // Leaves the session so that the next call is made outside one.
    document.commitEditingSession();

    select({ b });
    std::optional<QList<Node>> duplicates;
    const QString log = captured([&] { duplicates = document.duplicateSelectedNodes(); });
    EXPECT_TRUE(log.contains(
        QStringLiteral("warning. duplicateSelectedNodes() func called while not being in an editing session!")));
    EXPECT_TRUE(duplicates) << "it goes on";
}

TEST_F(Pasting, refreshedAndFilteredNodesKeepTheOrderOfTheNodesGiven)
{
    // Changes the stored B only, so the title tells whether a result comes from the graph or from
    // the outdated node passed in.
    editGraph([&](Graph& graph) {
        Node node = *graph.node(b.uid);
        node.title = QStringLiteral("B now");
        graph.insertNode(node);
    });
    const Node gone = plainNode(QStringLiteral("Gone"), std::nullopt, QPointF());
    EXPECT_EQ(
        titles(KLDocument::refreshedNodes({ b, gone, root }, graph().nodeBin())), QStringList({ "B now", "Root" }))
        << "a node the store lacks is passed over";
    // The ids are in another order than the nodes, and 999 matches none of them. The result
    // follows the nodes, and an id without a node adds nothing.
    EXPECT_EQ(titles(KLDocument::filteredNodes({ a, b, root, a1 }, { root.uid, a1.uid, a.uid, 999 })),
        QStringList({ "A", "Root", "A1" }));
}
