// test-label: exchange
#include "KLDocument/KLDocument.h"

#include "KLDocument/ClipboardTestSupport.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Uses the fixture's tree Root > (A > A1, B) as it is. No session is open at the start; the copies
// work without one, and the cut test opens its own.
class Copying : public ClipboardFixture
{
};

}

TEST_F(Copying, aCopyWritesTheNodeListTheSourceAndThreeTextForms)
{
    ASSERT_TRUE(document.copyNodesToPasteBoard({ root }, Pasteboard::general()));

    // The order counts as well as the content, since a reader may take the first format it
    // understands: the full node list comes ahead of the plainer text forms.
    EXPECT_EQ(clipboardFormats(),
        QStringList({ nodesPasteboardType, sourceDocumentPasteboardType, QStringLiteral("text/rtf"),
            QStringLiteral("text/plain"), opmlPasteboardType }));

    const QString source = QString::fromUtf8(clipboardData(sourceDocumentPasteboardType));
    // The source is the document's own handle in upper case without braces, which gives the
    // 8-4-4-4-12 pattern checked below.
    EXPECT_EQ(source, document.uniqueHandle().toString(QUuid::WithoutBraces).toUpper());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(source).hasMatch());

    // One tab per level below the copied top node and a line break between titles, with none after
    // the last.
    EXPECT_EQ(clipboardData(QStringLiteral("text/plain")), QByteArray("Root\n\tA\n\t\tA1\n\tB"));
    const QByteArray opml = clipboardData(opmlPasteboardType);
    EXPECT_TRUE(opml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"1.0\">"));
    EXPECT_TRUE(opml.endsWith("</body>\n</opml>")) << "no line break at the end";
    EXPECT_TRUE(opml.contains("<title>Root</title>"));
    EXPECT_TRUE(opml.contains("<outline text=\"A\"><outline text=\"A1\"></outline>\n</outline>"));
    const QByteArray rtf = clipboardData(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("A1"));
    // The fixture's text colour scaled to 255: 0.8 gives 204, 0.1 gives 25.5, rounded up to 26,
    // and 0.2 gives 51.
    EXPECT_TRUE(rtf.contains("\\red204\\green26\\blue51")) << "the title colour travels";

    const QList<Node> list = clipboardNodes();
    EXPECT_EQ(titles(list), QStringList({ "Root", "A", "A1", "B" })) << "the subtree depth first";
    EXPECT_EQ(list.at(0).parentUID, std::nullopt);
    EXPECT_EQ(list.at(2).parentUID, a.uid);
    // Parent and child links travel as the original uids, so the tree can be put together again
    // from the flat list.
    EXPECT_EQ(list.at(0).childrenUIDs, QList<NodeID>({ a.uid, b.uid }));
    EXPECT_EQ(list.at(1).center, a.center);
    EXPECT_EQ(list.at(1).style, a.style);
}

TEST_F(Copying, theCopyListTakesWholeSubtreesOnceAndCutsLinksToWhatIsNotCopied)
{
    // A second tree, so that a copy can have more than one top node.
    const Node other = add(QStringLiteral("Other"), std::nullopt, QPointF(0, 300));
    const Node leaf = add(QStringLiteral("Leaf"), other.uid, QPointF(100, 300));

    struct Case
    {
        const char* what;
        QList<Node> given;
        QStringList list;
        QStringList topNodes;
        QByteArray text;
        const char* opmlTitle;
    };
    // In the second case A1 is taken first, as given; the walk from Root then adds Root, A and B
    // and passes over A1, which is already listed. The list starts with A1, yet the text forms
    // still show it under A.
    const Case cases[] = {
        { "a child without its parent", { a }, { "A", "A1" }, { "A" }, "A\n\tA1", "A" },
        { "a node with one of its descendants", { a1, root }, { "A1", "Root", "A", "B" }, { "Root" },
            "Root\n\tA\n\t\tA1\n\tB", "Root" },
        { "two trees", { leaf, a }, { "Leaf", "A", "A1" }, { "Leaf", "A" }, "Leaf\nA\n\tA1", "Leaf" },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(document.copyNodesToPasteBoard(c.given, Pasteboard::general())) << c.what;
        const QList<Node> list = clipboardNodes();
        EXPECT_EQ(titles(list), c.list) << c.what;
        QStringList tops;
        for (const Node& node : list) {
            // A copied node whose parent is not in the list has its parent link cut. A, given
            // without Root, becomes a top node this way.
            if (!node.parentUID)
                tops << node.title;
        }
        EXPECT_EQ(tops, c.topNodes) << c.what;
        EXPECT_EQ(clipboardData(QStringLiteral("text/plain")), c.text) << c.what;
        // The title comes from the first top node, not from the first entry of the list: for A1
        // and Root it is Root.
        EXPECT_TRUE(clipboardData(opmlPasteboardType).contains("<title>" + QByteArray(c.opmlTitle) + "</title>"))
            << c.what;
    }
    // The descendant copied with its ancestor keeps its parent.
    ASSERT_TRUE(document.copyNodesToPasteBoard({ a1, root }, Pasteboard::general()));
    // Entry 0 is A1, listed ahead of its parent. Its link must survive because A is copied too,
    // wherever A stands in the list.
    EXPECT_EQ(clipboardNodes().at(0).parentUID, a.uid);
}

TEST_F(Copying, theSettingsDecideAboutRichTextAndItsColours)
{
    settings.settings().setBool(settingsKey::copyNodeTitleColorsToPasteboard, false);
    ASSERT_TRUE(document.copyNodesToPasteBoard({ root }, Pasteboard::general()));
    const QByteArray rtf = clipboardData(QStringLiteral("text/rtf"));
    EXPECT_TRUE(rtf.contains("A1"));
    // \cf is the RTF control word that selects a text colour; without it the titles take the
    // reader's own colour.
    EXPECT_FALSE(rtf.contains("\\cf")) << "titles without their colours";

    // Turning rich text off drops that single format; the others keep their order.
    settings.settings().setBool(settingsKey::copyRichTextToPasteboard, false);
    ASSERT_TRUE(document.copyNodesToPasteBoard({ root }, Pasteboard::general()));
    EXPECT_EQ(clipboardFormats(),
        QStringList(
            { nodesPasteboardType, sourceDocumentPasteboardType, QStringLiteral("text/plain"), opmlPasteboardType }));
}

TEST_F(Copying, aPrivateBoardBuildsTheTextFormsAsTheyWereAtTheCopy)
{
    const QStringList textForms { QStringLiteral("text/rtf"), QStringLiteral("text/plain"), opmlPasteboardType };
    // The copy on the system clipboard is read at once and gives the bytes the named board is
    // compared with later.
    ASSERT_TRUE(document.copyNodesToPasteBoard({ root }, Pasteboard::general()));
    QList<QByteArray> eager;
    for (const QString& type : textForms)
        eager << clipboardData(type);

    Pasteboard& board = Pasteboard::withName(QStringLiteral("io.example.copying"));
    ASSERT_TRUE(document.copyNodesToPasteBoard({ root }, board));
    // Both boards must offer the same types in the same order, whenever the data behind them is
    // built.
    EXPECT_EQ(board.types(), clipboardFormats());
    EXPECT_EQ(board.dataForType(nodesPasteboardType), clipboardData(nodesPasteboardType));

    // Changed after the copy: a renamed node, a removed one and one added below the copied tree.
    editGraph([&](Graph& graph) {
        Node renamed = *graph.node(a.uid);
        renamed.title = QStringLiteral("Renamed");
        graph.insertNode(renamed);
        graph.removeNodes({ b });
    });
    add(QStringLiteral("Added"), root.uid, QPointF(150, 120));
    // The text forms are first asked of the board here, after the edits. Had they been built now
    // from the live graph, they would show Renamed and Added and miss B.
    for (qsizetype i = 0; i < textForms.size(); ++i)
        EXPECT_EQ(board.dataForType(textForms.at(i)), eager.at(i)) << textForms.at(i).toStdString();
}

TEST_F(Copying, nothingToCopyLeavesTheBoardAsItWas)
{
    // Gives the clipboard known content, so that clearing it without writing would show.
    putOnClipboard({ { QStringLiteral("text/plain"), "before" } });
    Node gone = plainNode(QStringLiteral("Gone"), std::nullopt, QPointF());
    // The list is checked before the board is touched: an empty one and one holding nothing but
    // unknown nodes both return false early.
    EXPECT_FALSE(document.copyNodesToPasteBoard({}, Pasteboard::general()));
    EXPECT_FALSE(document.copyNodesToPasteBoard({ gone }, Pasteboard::general())) << "a node the project lacks";
    EXPECT_EQ(clipboardFormats(), QStringList { QStringLiteral("text/plain") });
    EXPECT_EQ(clipboardData(QStringLiteral("text/plain")), QByteArray("before"));

    ASSERT_TRUE(document.copyNodesToPasteBoard({ gone, b }, Pasteboard::general()));
    EXPECT_EQ(titles(clipboardNodes()), QStringList { "B" }) << "missing nodes are passed over";
}

TEST_F(Copying, aRefusedNodeListFailsTheCopy)
{
    RefusingPasteboard refusing;
    // Calls the base class directly, past the override that refuses, to give the board old content
    // that can be lost.
    refusing.NamedPasteboard::setData("old", QStringLiteral("text/plain"));
    // Starts as true, so the false below can only come from the call.
    bool copied = true;
    const QString log = captured([&] { copied = document.copyNodesToPasteBoard({ root }, refusing); });
    EXPECT_FALSE(copied);
    EXPECT_TRUE(log.contains(QStringLiteral("copyNodesToPasteBoard(nodes:pasteBoard:) - cant set pboard data")))
        << log.toStdString();
    EXPECT_TRUE(refusing.types().isEmpty()) << "it was emptied before the refused write";
}

TEST_F(Copying, aCutCopiesThenRemovesTheSubtreesTellingNoOne)
{
    editProject([&](KLProject& project) { project.selectedNodeUIDs = { a.uid }; });
    beginSession(QStringLiteral("Cut Nodes"));
    // The copy comes first and the removal depends on it, so the nodes are on the clipboard before
    // they leave the graph. A1 goes with A both times.
    ASSERT_TRUE(document.cutNodesToPasteBoard({ a }));
    EXPECT_EQ(titles(clipboardNodes()), QStringList({ "A", "A1" }));
    EXPECT_FALSE(graph().node(a.uid));
    EXPECT_FALSE(graph().node(a1.uid));
    EXPECT_EQ(childTitles(root), QStringList { "B" });
    // The uid of the removed A is still selected after the cut.
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { a.uid })
        << "the selection is the command's to change";
    EXPECT_TRUE(listener.drained().isEmpty());

    EXPECT_FALSE(document.cutNodesToPasteBoard({}));
    // Root and B are what the first cut left.
    EXPECT_EQ(graph().allNodes().size(), 2) << "a failed copy removes nothing";
    document.commitEditingSession();

    const QString log = captured([&] { document.cutNodesToPasteBoard({ b }); });
    EXPECT_TRUE(log.contains(
        QStringLiteral("warning. cutNodesToPasteBoard(nodes:) func called while not being in an editing session!")));
    EXPECT_FALSE(graph().node(b.uid)) << "the cut goes on";
}

TEST_F(Copying, aNodeStyleReplacesTheWholeBoardAndComesBackStyleAndShapeApart)
{
    // Fills the clipboard with a node copy first, to show that a style copy leaves none of those
    // formats behind.
    ASSERT_TRUE(document.copyNodesToPasteBoard({ root }, Pasteboard::general()));
    ASSERT_TRUE(KLDocument::copyNodeStyleToPasteBoard(a.style, NodeShape::roundedRect));
    EXPECT_EQ(clipboardFormats(), QStringList({ nodeStylePasteboardType, nodeShapePasteboardType }));
    // A style is applied to nodes rather than pasted as content, so it does not count as something
    // to paste.
    EXPECT_FALSE(KLDocument::canPasteFromPasteboard());
    EXPECT_TRUE(KLDocument::pasteboard(Pasteboard::general(), PasteboardContentKind::nodeStyle));
    EXPECT_EQ(KLDocument::getNodeStyleFromPasteBoard(), a.style);
    EXPECT_EQ(KLDocument::getNodeShapeFromPasteBoard(), NodeShape::roundedRect);
    EXPECT_EQ(nodeShapeFromPropertyList(clipboardData(nodeShapePasteboardType)), NodeShape::roundedRect);

    // Shape and style are read from separate formats, so the shape alone is enough to get a shape
    // back.
    putOnClipboard({ { nodeShapePasteboardType, nodeShapePropertyList(NodeShape::ellipse) } });
    EXPECT_EQ(KLDocument::getNodeStyleFromPasteBoard(), std::nullopt);
    EXPECT_EQ(KLDocument::getNodeShapeFromPasteBoard(), NodeShape::ellipse) << "a shape without a style";
    EXPECT_FALSE(KLDocument::pasteboard(Pasteboard::general(), PasteboardContentKind::nodeStyle))
        << "the shape type does not stand for a style";

    // Starts like a binary property list but has no valid body, so the format is found and the
    // reading itself fails: the result is empty and the reason is logged.
    putOnClipboard({ { nodeStylePasteboardType, "bplist00 broken" } });
    std::optional<NodeStyle> style;
    const QString log = captured([&] { style = KLDocument::getNodeStyleFromPasteBoard(); });
    EXPECT_EQ(style, std::nullopt);
    EXPECT_TRUE(log.contains(QStringLiteral("getNodeStyleFromPasteBoard() - The data couldn’t be read")))
        << log.toStdString();
}

TEST_F(Copying, eachKindIsKnownByItsTypesAndPastingAsksInItsOwnOrder)
{
    struct Case
    {
        const char* format;
        PasteboardContentKind kind;
    };
    // Each format belongs to one kind, while image is reached through two formats, PNG and TIFF.
    const Case cases[] = {
        { "text/rtf", PasteboardContentKind::richText },
        { "text/plain", PasteboardContentKind::string },
        { "io.orvane.kiteline.pb.nodes.plist", PasteboardContentKind::nodes },
        { "io.orvane.kiteline.pb.node_style", PasteboardContentKind::nodeStyle },
        { "image/png", PasteboardContentKind::image },
        { "image/tiff", PasteboardContentKind::image },
        { "text/uri-list", PasteboardContentKind::url },
        { "org.opml.opml", PasteboardContentKind::opml },
    };
    const PasteboardContentKind kinds[] = { PasteboardContentKind::none, PasteboardContentKind::richText,
        PasteboardContentKind::string, PasteboardContentKind::nodes, PasteboardContentKind::nodeStyle,
        PasteboardContentKind::image, PasteboardContentKind::url, PasteboardContentKind::opml };
    for (const Case& c : cases) {
        // The content is a single letter, no valid image or property list; the kind is told from
        // the format name without reading the data.
        putOnClipboard({ { QString::fromLatin1(c.format), "x" } });
        // Asks for every kind in the list, so a format that also answered for a second kind would
        // fail; none must be false for all of them.
        for (PasteboardContentKind kind : kinds)
            EXPECT_EQ(KLDocument::pasteboard(Pasteboard::general(), kind), kind == c.kind)
                << c.format << " " << int(kind);
        EXPECT_EQ(KLDocument::canPasteFromPasteboard(), c.kind != PasteboardContentKind::nodeStyle) << c.format;
    }
    putOnClipboard({});
    EXPECT_FALSE(KLDocument::canPasteFromPasteboard());
}

TEST(CopyingHandles, everyDocumentObjectCopiesUnderAHandleOfItsOwn)
{
    KLDocument first;
    KLDocument second;
    // Two documents in one process must differ, because the handle on the clipboard tells from
    // which document the nodes came.
    EXPECT_NE(first.uniqueHandleString(), second.uniqueHandleString());
    // 32 hexadecimal digits and 4 hyphens, without braces.
    EXPECT_EQ(first.uniqueHandleString().size(), 36);
}
