// test-label: exchange
#include "KLDocument/KLDocument.h"

#include "KLDocument/ClipboardTestSupport.h"
#include "Model/Foundation/TextMeasuring.h"

#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Encodes a one-colour picture of the given size in memory, so the tests need no image files. A
// failed write is recorded with the format name but does not stop the test, which then goes on
// with whatever bytes were written.
QByteArray imageData(int width, int height, const char* format = "png")
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(200, 30, 60));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << format;
    return bytes;
}

const QByteArray linkData("https://example.org/x");
// Read as an outline, the tab makes Child a child of Pasted and gives two nodes. Read as a title,
// the same bytes stay one string with the line break and the tab in it.
const QByteArray outline("Pasted\n\tChild");
// O2 is nested in O1, so a correct reading gives one tree of two nodes. The table below offers
// these bytes both under the OPML type and as plain text.
const QByteArray opmlDocument("<?xml version=\"1.0\"?>\n<opml version=\"1.0\"><head><title>T</title></head><body>"
                              "<outline text=\"O1\"><outline text=\"O2\"/></outline></body></opml>");
// The closing \par ends a paragraph, which is why the title read from this data is expected to end
// in a line break.
const QByteArray rtf("{\\rtf1\\ansi{\\fonttbl\\f0 Helvetica;}\\f0 Rich {\\b bold}\\par}");

// Puts chosen formats on the clipboard, sets the selection and lets the document decide what to
// paste. The tests work on the fixture's four nodes, with A and B as the usual selection.
class PasteFromPasteboard : public ClipboardFixture
{
protected:
    void SetUp() override
    {
        // The base set-up has to be called by hand because this override replaces it. It provides
        // the document that the tests work on.
        ClipboardFixture::SetUp();
        png = imageData(30, 20);
    }

    // Replaces the whole selection. The nodes need not be in the graph, and one test uses that to
    // select an id that belongs to no node.
    void select(const QList<Node>& nodes)
    {
        editProject([&](KLProject& project) { project.selectNodes(nodes); });
    }

    // Begins a session of its own on each call and leaves it open, so a test that pastes more than
    // once commits or cancels in between. The test for pasting outside a session calls the
    // document directly instead.
    std::optional<QList<Node>> paste(bool keepOriginalStyle = false)
    {
        beginSession(QStringLiteral("Paste"));
        return document.pasteFromPasteBoard(location, keepOriginalStyle);
    }

    // A node list copied from another document: one root "Copied".
    QByteArray foreignNodeList()
    {
        // A separate document makes the list foreign to the one under test. The bytes are read
        // back from the general board, so this overwrites the clipboard, and callers must put
        // their own contents there afterwards.
        KLDocument other;
        other.beginEditingSession(QStringLiteral("New Root Node"));
        const Node copied = other.createRootNode(QStringLiteral("Copied"), QPointF(), false);
        EXPECT_TRUE(other.copyNodesToPasteBoard({ copied }, Pasteboard::general()));
        return clipboardData(nodesPasteboardType);
    }

    const QPointF location { 400, 300 };
    QByteArray png;
};

}

// Each row gives the formats on the board and whether A and B are selected. With a selection, text
// becomes the title of both nodes, and links and pictures are attached to them. With none, OPML
// wins over text, text wins over a picture, and a link alone pastes nothing. A node list wins over
// text either way.
TEST_F(PasteFromPasteboard, theBoardsContentsDecideInAFixedOrder)
{
    const QString nodes = nodesPasteboardType;
    const QString text = QStringLiteral("text/plain");
    const QString uri = QStringLiteral("text/uri-list");
    const QString image = QStringLiteral("image/png");
    const QString richText = QStringLiteral("text/rtf");
    const QString opml = opmlPasteboardType;
    const QByteArray textWithOPML = opmlDocument;
    const QByteArray nodeList = foreignNodeList();

    struct Case
    {
        // Shown when a check fails, and also searched further down to recognise the row in which
        // the link alone is the paste.
        const char* what;
        QList<QPair<QString, QByteArray>> board;
        bool selected; // A and B, else nothing
        // An empty list and no value are different results: an empty list means text or OPML was
        // accepted but held no nodes, no value means that nothing on the board could be pasted.
        std::optional<QStringList> result; // titles; none when nothing was pasted
        bool linked = false; // A and B got the link
        bool pictured = false; // A and B got the picture
    };
    // As an example, a link with the outline text and a selection gives A and B the title
    // "Pasted\n\tChild" and the link, so two existing nodes come back. The same text without a
    // selection gives two new nodes, Pasted and Child.
    const QList<Case> cases = {
        { "nodes and text", { { nodes, nodeList }, { text, outline } }, false, QStringList { "Copied" } },
        { "nodes and text, selection", { { nodes, nodeList }, { text, outline } }, true, QStringList { "Copied" } },
        { "a link and text, selection", { { uri, linkData }, { text, outline } }, true,
            QStringList { outline, outline }, true },
        { "a link and a picture, selection", { { uri, linkData }, { image, png } }, true, QStringList { "A", "B" },
            true, true },
        { "a link only, selection: the link is the paste", { { uri, linkData } }, true, QStringList { "A", "B" },
            true },
        { "a link only", { { uri, linkData } }, false, std::nullopt },
        { "a picture, selection", { { image, png } }, true, QStringList { "A", "B" }, false, true },
        { "a picture", { { image, png } }, false, QStringList { "Image" } },
        { "a picture and text", { { image, png }, { text, "Caption" } }, false, QStringList { "Caption" } },
        { "text, selection: one title with its line breaks", { { text, outline } }, true,
            QStringList { outline, outline } },
        { "text: indented trees", { { text, outline } }, false, QStringList { "Pasted", "Child" } },
        { "text holding OPML, selection: the whole text", { { text, textWithOPML } }, true,
            QStringList { textWithOPML, textWithOPML } },
        { "text holding OPML: an outline", { { text, textWithOPML } }, false, QStringList { "O1", "O2" } },
        { "OPML, selection", { { opml, opmlDocument } }, true, std::nullopt },
        { "OPML", { { opml, opmlDocument } }, false, QStringList { "O1", "O2" } },
        { "OPML and text", { { opml, opmlDocument }, { text, outline } }, false, QStringList { "O1", "O2" } },
        { "rich text and text, selection: the text", { { richText, rtf }, { text, "Plain" } }, true,
            QStringList { "Plain", "Plain" } },
        { "rich text", { { richText, rtf } }, false, std::nullopt },
        { "empty text: a paste of nothing", { { text, "" } }, false, QStringList {} },
        { "OPML without outlines: a paste of nothing",
            { { opml, "<?xml version=\"1.0\"?><opml version=\"1.0\"><body></body></opml>" } }, false, QStringList {} },
        { "a node style", { { nodeStylePasteboardType, "style" } }, true, std::nullopt },
        { "nothing", {}, true, std::nullopt },
    };
    // Restored before each row, because a paste into the selection changes titles, links and
    // pictures of A and B that the next row would otherwise inherit.
    const KLProject initial = document.project();
    for (const Case& c : cases) {
        document.setProject(initial);
        select(c.selected ? QList<Node> { a, b } : QList<Node> {});
        putOnClipboard(c.board);
        // Read after select() and before the paste, since some rows expect the paste to leave the
        // selection as it was.
        const QList<NodeID> selectionBefore = document.project().selectedNodeUIDs;
        const std::optional<QList<Node>> pasted = paste();
        // Stops the test on a mismatch, because the block below dereferences both optionals once
        // something was pasted.
        ASSERT_EQ(pasted.has_value(), c.result.has_value()) << c.what;
        if (pasted) {
            EXPECT_EQ(titles(*pasted), *c.result) << c.what;
            for (const Node& node : *pasted)
                EXPECT_EQ(stored(node.uid).center, node.center) << c.what << ": the result is what is stored";
            // A paste that gives nodes selects just the first of them. An empty one has no first
            // node and must leave the selection alone.
            const QList<NodeID> expectedSelection
                = pasted->isEmpty() ? selectionBefore : QList<NodeID> { pasted->first().uid };
            // This row returns A and B but keeps both selected, so the rule of the first node does
            // not hold for it. The match is on the row's description, so rewording that text would
            // send the row to the other branch.
            if (QByteArray(c.what).contains("the link is the paste"))
                EXPECT_EQ(document.project().selectedNodeUIDs, selectionBefore) << c.what;
            else
                EXPECT_EQ(document.project().selectedNodeUIDs, expectedSelection) << c.what;
        }
        // Comparing two truth values checks both directions: rows without the flag fail if the
        // link turns up on a node. The check also runs for rows that paste nothing.
        EXPECT_EQ(stored(a).url == QString::fromLatin1(linkData), c.linked) << c.what;
        EXPECT_EQ(stored(b).url == QString::fromLatin1(linkData), c.linked) << c.what;
        EXPECT_EQ(stored(a).image().has_value(), c.pictured) << c.what;
        // Ends the session of this row so that paste() can begin a new one for the next.
        document.cancelEditingSession();
    }
}

TEST_F(PasteFromPasteboard, textIntoSeveralSelectedNodesTitlesEachAndSelectsTheFirst)
{
    // A third node that is a root, unlike A and B, so its centre can be checked after its size has
    // changed.
    const Node c = add(QStringLiteral("C"), std::nullopt, QPointF(0, 400));
    // The order differs from the order in which the nodes were made, so the result shows that the
    // selection order counts and that B is the first.
    select({ b, c, a });
    // The line break and the two trailing spaces must both survive, so a paste that trims or
    // splits the text fails here.
    putOnClipboard({ { QStringLiteral("text/plain"), "One\ntwo  " } });
    // Taken before the paste as a lower bound, since the exact time of the change cannot be known.
    const double before = currentTimestamp();
    const std::optional<QList<Node>> pasted = paste();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(titles(*pasted), QStringList({ "One\ntwo  ", "One\ntwo  ", "One\ntwo  " })) << "in selection order";
    EXPECT_EQ(pasted->at(0).uid, b.uid);
    for (const Node& node : *pasted) {
        // Fitting a node that already fits changes nothing, so equal sizes mean the paste has
        // fitted it.
        EXPECT_EQ(node.size, autosize(node).size) << "fitted to the new title";
        EXPECT_GE(node.modifiedTimestamp, before);
    }
    EXPECT_EQ(stored(c).center, QPointF(0, 400)) << "a root keeps its centre";
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { b.uid });
    // Three nodes get a new title, yet the listener is expected to hear only of the selection.
    EXPECT_EQ(listener.drained(), QStringList { "changeSelection" });
}

TEST_F(PasteFromPasteboard, richTextFromAnotherApplicationGivesTheSelectionItsCharacters)
{
    select({ a });
    // There is no plain text beside the rich text, so the title can only come from the characters
    // of the RTF. With plain text on the board that would be used instead, as the table above
    // shows.
    putOnClipboard({ { QStringLiteral("text/rtf"), rtf } });
    const std::optional<QList<Node>> pasted = paste();
    ASSERT_TRUE(pasted);
    EXPECT_EQ(stored(a).title, QStringLiteral("Rich bold\n"));
    EXPECT_EQ(stored(a).style, a.style) << "fonts and colours of the rich text are dropped";
    // Brings back the title "A", which the last check of this test depends on.
    document.cancelEditingSession();

    // The type promises RTF but the bytes are none. A must keep its title, and the log must not
    // mention the board.
    putOnClipboard({ { QStringLiteral("text/rtf"), "not rich text" } });
    std::optional<QList<Node>> unread;
    const QString log = captured([&] { unread = paste(); });
    EXPECT_EQ(unread, std::nullopt);
    EXPECT_FALSE(log.contains(QStringLiteral("pboard"))) << "unreadable rich text pastes nothing, quietly";
    EXPECT_EQ(stored(a).title, QStringLiteral("A"));
}

TEST_F(PasteFromPasteboard, textAndOPMLFromAnotherApplicationBecomeNewTreesAroundTheLocation)
{
    // The selection is not empty as a list, but its only id belongs to no node. If it counted as a
    // selection, the text would be taken as a title instead of trees.
    select({ plainNode(QStringLiteral("Gone"), std::nullopt, QPointF()) });
    // Two lines without a tab give two roots, Trip and Home, and the two tabbed lines become
    // children of Trip: four nodes in all.
    putOnClipboard({ { QStringLiteral("text/plain"), "Trip\n\tTent\n\tRoute\nHome" } });
    const std::optional<QList<Node>> trees = paste();
    ASSERT_TRUE(trees) << "a selection of ids no node has counts as empty";
    QStringList treeTitles = titles(*trees);
    EXPECT_EQ(treeTitles.first(), QStringLiteral("Trip")) << "the first tree's root first";
    // Only the first place in the result is fixed here. Sorting leaves the order of the other
    // nodes open, and the order of the children is checked on its own below.
    treeTitles.sort();
    EXPECT_EQ(treeTitles, QStringList({ "Home", "Route", "Tent", "Trip" }));
    EXPECT_EQ(childTitles(trees->at(0)), QStringList({ "Tent", "Route" }));
    EXPECT_EQ(graph().rootNodes(*trees).size(), 2);
    EXPECT_EQ(stored(trees->at(0)).style.font, document.project().levelStyle(NodeType::root).font)
        << "new nodes take the theme's style";
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { trees->at(0).uid });
    const QRectF box = graph().boundingBox(*trees);
    // The tolerance leaves room for the layout: with the location at x = 400 and a box 200 wide, a
    // centre between 200 and 600 passes. The vertical position is not checked.
    EXPECT_LT(std::abs(box.center().x() - location.x()), box.width()) << "around the paste location";
    document.commitEditingSession();

    // The paste before left its first node selected, and OPML with a selection pastes nothing, so
    // the selection has to be cleared first.
    select({});
    putOnClipboard({ { opmlPasteboardType, opmlDocument } });
    const std::optional<QList<Node>> outlineTrees = paste();
    ASSERT_TRUE(outlineTrees);
    EXPECT_EQ(titles(*outlineTrees), QStringList({ "O1", "O2" }));
    EXPECT_EQ(stored(outlineTrees->at(1)).parentUID, outlineTrees->at(0).uid);
    document.commitEditingSession();

    // OPML that breaks off pastes what was read before the break, and the log says so.
    select({});
    putOnClipboard({ { opmlPasteboardType, "<opml><body><outline text=\"P1\"><outline text=\"P2\"/>\n<outline" } });
    std::optional<QList<Node>> partial;
    const QString log = captured([&] { partial = paste(); });
    ASSERT_TRUE(partial);
    EXPECT_EQ(titles(*partial), QStringList({ "P1", "P2" }));
    // The message is checked in two parts because the reason in the brackets comes from the reader
    // of the outline, and its wording is left open.
    EXPECT_TRUE(log.contains(QStringLiteral("pasteFromPasteBoard(pasteLocation:keepOriginalStyle:) - The outline could "
                                            "not be read completely (")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(", line 2). The nodes read before that point were imported.")))
        << log.toStdString();
}

TEST_F(PasteFromPasteboard, aPictureWithNothingSelectedIsANodeOfItsOwnFittedIntoTheLargestSide)
{
    struct Case
    {
        QSize picture;
        QSize stored;
    };
    // The longer side is limited to 1024 and the proportions stay: 4096 by 2048 is divided by 4
    // and gives 1024 by 512. A picture of 800 by 600 is within the limit and is not enlarged.
    const Case cases[] = { { QSize(4096, 2048), QSize(1024, 512) }, { QSize(800, 600), QSize(800, 600) } };
    for (const Case& c : cases) {
        putOnClipboard({ { QStringLiteral("image/tiff"), imageData(c.picture.width(), c.picture.height(), "tiff") } });
        const std::optional<QList<Node>> pasted = paste();
        ASSERT_TRUE(pasted && pasted->size() == 1);
        const Node& node = pasted->at(0);
        EXPECT_EQ(node.title, QStringLiteral("Image"));
        ASSERT_TRUE(node.image());
        EXPECT_EQ(node.image()->size(), c.stored);
        // The picture's node is centred exactly on the location, while its size is the one fitted
        // to its picture and title.
        EXPECT_EQ(node.center, location);
        EXPECT_EQ(node.size, autosize(node).size);
        EXPECT_FALSE(node.parentUID);
        EXPECT_EQ(listener.drained(), QStringList({ "addNodes [Image]", "changeSelection" }));
        document.cancelEditingSession();
    }
}

TEST_F(PasteFromPasteboard, picturesThatCannotBeKeptPasteNothing)
{
    struct Case
    {
        const char* what;
        QList<QPair<QString, QByteArray>> board;
        // Only a board that names a picture type but has no data for it is logged. The other two
        // failures are silent.
        bool logged;
    };
    // Fitting 1 by 3000 into 1024 leaves a width of 1024 / 3000, about 0.34, which is no whole
    // pixel, so there is no picture left to keep.
    const QList<Case> cases = {
        { "no picture data", { { QStringLiteral("image/png"), "" } }, true },
        { "bytes that are no picture", { { QStringLiteral("image/png"), "not a png" } }, false },
        { "a picture too thin to keep a side", { { QStringLiteral("image/png"), imageData(1, 3000) } }, false },
    };
    // With a selection the picture would go to A, without one it would become a new node. Neither
    // way may leave a trace when it fails.
    for (const bool selected : { false, true }) {
        for (const Case& c : cases) {
            select(selected ? QList<Node> { a } : QList<Node> {});
            putOnClipboard(c.board);
            std::optional<QList<Node>> pasted;
            const QString log = captured([&] { pasted = paste(); });
            EXPECT_EQ(pasted, std::nullopt) << c.what;
            EXPECT_EQ(log.contains(QStringLiteral(
                          "pasteFromPasteBoard(pasteLocation:keepOriginalStyle:) - can't get image data from pboard")),
                c.logged)
                << c.what << log.toStdString();
            EXPECT_EQ(graph().allNodes().size(), 4) << c.what;
            EXPECT_FALSE(stored(a).image()) << c.what;
            document.cancelEditingSession();
        }
    }
}

TEST_F(PasteFromPasteboard, copiedNodesPasteWithinTheDocumentAndIntoAnother)
{
    // Only A is given, yet its child A1 travels with it, as the two titles below show.
    ASSERT_TRUE(document.copyNodesToPasteBoard({ a }, Pasteboard::general()));
    const std::optional<QList<Node>> within = paste(false);
    ASSERT_TRUE(within);
    EXPECT_EQ(titles(*within), QStringList({ "A", "A1" }));
    EXPECT_EQ(within->at(0).center, location);
    EXPECT_EQ(within->at(0).style, a.style) << "pasted where it was copied, it keeps its style";
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { within->at(0).uid });

    // The clipboard still holds the same list, so the only difference from the paste above is the
    // receiving document, which starts empty.
    KLDocument other;
    other.beginEditingSession(QStringLiteral("Paste"));
    const std::optional<QList<Node>> there = other.pasteFromPasteBoard(QPointF(), false);
    ASSERT_TRUE(there);
    EXPECT_EQ(titles(*there), QStringList({ "A", "A1" }));
    EXPECT_EQ(there->at(0).style.font, other.project().levelStyle(NodeType::root).font);
    // Counted before the second paste, which adds two more nodes in the same session.
    EXPECT_EQ(other.project().graph.allNodes().size(), 2);

    const std::optional<QList<Node>> kept = other.pasteFromPasteBoard(QPointF(), true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->at(0).style, a.style) << "keepOriginalStyle reaches the node list";
}

TEST_F(PasteFromPasteboard, outsideASessionItWarnsAndPastesAnyway)
{
    putOnClipboard({ { QStringLiteral("text/plain"), "Loose" } });
    std::optional<QList<Node>> pasted;
    // Called without paste(), which would open a session. The missing session must cause a warning
    // but not stop the paste.
    const QString log = captured([&] { pasted = document.pasteFromPasteBoard(location, false); });
    EXPECT_TRUE(log.contains(QStringLiteral("warning. pasteFromPasteBoard(pasteLocation:keepOriginalStyle:) func "
                                            "called while not being in an editing session!")));
    ASSERT_TRUE(pasted);
    EXPECT_EQ(titles(*pasted), QStringList { "Loose" });

    // The bytes 0xFF and 0xFE never occur in UTF-8, so no string can be read from them, and
    // nothing may be pasted with replacement characters.
    putOnClipboard({ { QStringLiteral("text/plain"), QByteArray("\xff\xfe") } });
    // With A selected, text that was wrongly accepted would show up as its new title.
    select({ a });
    EXPECT_EQ(paste(), std::nullopt) << "text that is not UTF-8";
    EXPECT_EQ(stored(a).title, QStringLiteral("A"));
}
