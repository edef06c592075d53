/*
 * Feeds OPML documents to OPMLImporter, from memory and from files, and checks the nodes, notes,
 * log lines and warnings that come out. Well-formed input settles how ids, titles and notes are
 * made; broken input settles that the nodes read before the stop are kept and that the warning
 * gives a reason and a line. Most checks compare a tab-indented outline of the result, in which a
 * wrong parent link would show as "!". Helpers in the unnamed namespace build the documents and
 * run the importer.
 */
#include "Model/ExportImport/Importer/OPMLImporter.h"

#include "ImportTestSupport.h"
#include "Model/ExportImport/Importer/PlainTextImporter.h"
#include "Model/Graph/NodeID.h"
#include "Platform/Runtime/MessageError.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::importtest;

namespace {

QByteArray opml(const QByteArray& body, const QByteArray& head = "<head><title>T</title></head>")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"1.0\">" + head + "<body>" + body
        + "</body></opml>\n";
}

// The result of parse() is dropped on purpose, so this also serves documents that stop early; the
// caller looks at what was kept.
OPMLImporter imported(const QByteArray& data)
{
    OPMLImporter importer;
    importer.parse(data);
    return importer;
}

// Returns what the action printed to standard output. gtest allows one such capture at a time, so
// calls must not be nested.
QString logged(const std::function<void()>& action)
{
    ::testing::internal::CaptureStdout();
    action();
    return QString::fromStdString(::testing::internal::GetCapturedStdout());
}

// lol0 is three characters long and each later entity names the one before it ten times. Fully
// expanded, lol9 would be three thousand million characters, from a declaration well under a
// kilobyte.
QByteArray billionLaughs()
{
    QByteArray dtd = "<!DOCTYPE opml [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i) {
        dtd += "<!ENTITY lol" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            dtd += "&lol" + QByteArray::number(i - 1) + ";";
        dtd += "\">";
    }
    dtd += "]>";
    return dtd;
}

}

TEST(OPMLImporter, NestedOutlinesBecomeTreesNumberedInDocumentOrder)
{
    const OPMLImporter chain = imported(opml("<outline text=\"A\"><outline text=\"B\"><outline text=\"C\"/></outline></outline>"));
    EXPECT_EQ(outline(chain.graph()), "A\n\tB\n\t\tC");
    // Ids start at 0 for each importer and follow the order of the start tags.
    EXPECT_EQ(chain.graph().nodeBin().keys(), (QList<NodeID> { 0, 1, 2 }));
    EXPECT_EQ(chain.graph().node(0)->childrenUIDs, QList<NodeID> { 1 });
    EXPECT_EQ(chain.graph().node(2)->parentUID, 1);
    // The next free id, one past the last one given out.
    EXPECT_EQ(chain.nodeID(), 3);
    // Each end tag has taken its node off the stack again, so nothing is left open after a
    // balanced document.
    EXPECT_TRUE(chain.parentStack().stack.isEmpty());
    // This counter is a free function and not tied to one importer, so only a lower bound is
    // checked.
    EXPECT_GE(nodeUIDCounter(), 3);

    // A sibling's descendants are numbered before the next sibling; roots keep their order too.
    const OPMLImporter siblings = imported(opml("<outline text=\"R\"><outline text=\"a\"><outline text=\"a1\"/>"
                                                "</outline><outline text=\"b\"/></outline><outline text=\"S\"/>"));
    EXPECT_EQ(outline(siblings.importedNodes()), "R\n\ta\n\t\ta1\n\tb\nS");
    // The ids are R 0, a 1, a1 2, b 3, S 4. The children of R are therefore 1 and 3, with a gap
    // for the grandchild.
    EXPECT_EQ(siblings.graph().node(0)->childrenUIDs, (QList<NodeID> { 1, 3 }));
    EXPECT_EQ(siblings.graph().node(4)->title, "S");

    for (const Node& node : siblings.importedNodes()) {
        // Nodes get the same style as a plain text import, and no position or size yet.
        EXPECT_EQ(node.style, PlainTextImporter::importStyle());
        EXPECT_EQ(node.center, QPointF(0, 0));
        EXPECT_EQ(node.size, QSizeF(0, 0));
    }
}

TEST(OPMLImporter, NamesLetterCaseAndNoteLines)
{
    // Element names match in any letter case; attribute names as written.
    const OPMLImporter cased = imported(opml("<OUTLINE text=\"upper\"><Outline Text=\"mixed\"/></OUTLINE>"));
    // The second title is empty, because "Text" with a capital is not the title attribute. It
    // lands in the note like any other attribute.
    EXPECT_EQ(outline(cased.graph()), "upper\n\t");
    EXPECT_EQ(cased.graph().node(1)->note, "Text: Mixed\n");

    const OPMLImporter noted = imported(opml("<outline text=\"Inbox\" type=\"rss\" created=\"today\"/>"
                                             "<outline two_words=\"big apple pie\" xmlUrl=\"http://example.com/a-b\"/>"
                                             "<outline/><outline text=\"\"/>"));
    const QList<Node> nodes = noted.importedNodes();
    // An outline without attributes still makes a node, so all four elements count.
    ASSERT_EQ(nodes.size(), 4);
    EXPECT_EQ(nodes.at(0).title, "Inbox");
    EXPECT_EQ(nodes.at(0).note, "Type: Rss\nCreated: Today\n");
    EXPECT_EQ(nodes.at(1).title, "");
    // In the name, underscores become spaces and only the first letter is a capital. In the value
    // every word gets one, also after punctuation, so "a-b" turns into "A-B".
    EXPECT_EQ(nodes.at(1).note, "Two words: Big Apple Pie\nXmlurl: Http://Example.Com/A-B\n");
    EXPECT_EQ(nodes.at(2).title, "");
    EXPECT_EQ(nodes.at(2).note, "");
    EXPECT_EQ(nodes.at(3).note, "");
    // Entities and character references in values arrive decoded.
    EXPECT_EQ(imported(opml("<outline text=\"a &amp; b &#233; &lt;i&gt;\"/>")).graph().node(0)->title, "a & b é <i>");
}

TEST(OPMLImporter, OtherElementsAndStrayEndsChangeNothing)
{
    const OPMLImporter other = imported(opml("<outline text=\"A\"><x:note xmlns:x=\"urn:x\">hi</x:note><div>"
                                             "<outline text=\"B\"/></div></outline><x:outline xmlns:x=\"urn:x\"/>"));
    // B stays a child of A although a div stands between them, and the prefixed outline element
    // makes no node.
    EXPECT_EQ(outline(other.graph()), "A\n\tB");

    // An end without a start is malformed: the parse stops there, before A.
    const OPMLImporter stray = imported("<opml><body></outline><outline text=\"A\"/></body></opml>");
    EXPECT_TRUE(stray.graph().nodeBin().isEmpty());

    const QString log = logged([] {
        const OPMLImporter empty = imported(opml("", "<head><Title>Feeds</Title></head>"));
        EXPECT_TRUE(empty.graph().nodeBin().isEmpty());
        EXPECT_TRUE(empty.documentTitle().isEmpty());
    });
    // Just one line is expected: Title is reported, while opml, head and body are not. Unlike
    // outline, the title element has to be in lower case to set the document title.
    EXPECT_EQ(log.count(u'\n'), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("OPMLImporter.cpp:")));
    EXPECT_TRUE(log.trimmed().endsWith(
        QStringLiteral("parser(_:didStartElement:namespaceURI:qualifiedName:attributes:) - Title")))
        << log.toStdString();
}

TEST(OPMLImporter, FilesThatBreakOffKeepWhatWasRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.opml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray whole = opml("<outline text=\"A\"><outline text=\"B\"/></outline><outline text=\"C\"><outl");
    // Cuts right after the last "<outl", which also removes the closing tags that opml() added.
    // The file then ends inside a tag while C is still open.
    file.write(whole.left(whole.lastIndexOf("<outl") + 5));
    file.close();

    OPMLImporter importer;
    importer.parseFile(path);
    EXPECT_EQ(outline(importer.graph()), "A\n\tB\nC");

    OPMLImporter missing;
    const QString gone = dir.filePath(QStringLiteral("gone.opml"));
    // Caught by hand because the text of the error is checked too, not just its type. ADD_FAILURE
    // covers the case that nothing is thrown.
    try {
        missing.parseFile(gone);
        ADD_FAILURE() << "no error";
    } catch (const MessageError& error) {
        EXPECT_TRUE(error.text().endsWith(QStringLiteral("parseFile(_:) - can not open url: ") + gone))
            << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(QStringLiteral("OPMLImporter.cpp:")));
    }
    EXPECT_TRUE(missing.graph().nodeBin().isEmpty());
}

TEST(OPMLImporter, HostileDocumentsReadNothingFromOutsideAndStayBounded)
{
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret.txt"));
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("top secret");
    file.close();
    // The entity points at a file that exists and holds known text, so if its content were read,
    // the word "secret" would turn up in a title or note.
    const QByteArray external = "<!DOCTYPE opml [<!ENTITY xxe SYSTEM \"file://" + secret.toUtf8() + "\">]>";

    // An external entity in an attribute stops the parse; the outlines before it stay.
    const OPMLImporter inAttribute = imported(
        "<?xml version=\"1.0\"?>" + external + "<opml><body><outline text=\"A\"/><outline text=\"&xxe;\"/>"
        "<outline text=\"C\"/></body></opml>");
    // C is missing as well: the parse does not resume after the outline that stopped it.
    EXPECT_EQ(outline(inAttribute.graph()), "A");

    // In text it is passed over.
    const OPMLImporter inText = imported("<?xml version=\"1.0\"?>" + external
        + "<opml><head><title>&xxe;</title></head><body><outline text=\"A\">&xxe;</outline></body></opml>");
    EXPECT_EQ(outline(inText.graph()), "A");
    for (const Node& node : inText.importedNodes() + inAttribute.importedNodes()) {
        EXPECT_FALSE(node.title.contains(QStringLiteral("secret")));
        EXPECT_FALSE(node.note.contains(QStringLiteral("secret")));
    }

    // Nested expansion (a billion laughs) and repeated expansion both stop the parse.
    const OPMLImporter laughs = imported("<?xml version=\"1.0\"?>" + billionLaughs()
        + "<opml><body><outline text=\"A\"/><outline text=\"&lol9;\"/><outline text=\"C\"/></body></opml>");
    EXPECT_EQ(outline(laughs.graph()), "A");

    // Here nothing is nested: 2000 references to an entity of 4000 characters would make a title
    // of 8,000,000. A limit on nesting depth alone would not catch this.
    QByteArray repeated = "<?xml version=\"1.0\"?><!DOCTYPE opml [<!ENTITY big \"" + QByteArray(4000, 'x')
        + "\">]><opml><body><outline text=\"A\"/><outline text=\"";
    for (int i = 0; i < 2000; ++i)
        repeated += "&big;";
    repeated += "\"/></body></opml>";
    const OPMLImporter blownUp = imported(repeated);
    EXPECT_EQ(outline(blownUp.graph()), "A");
}

TEST(OPMLImporter, AParseThatStopsEarlySaysWhyAndWhere)
{
    struct Case {
        const char* name;
        QByteArray document;
        // The expected outline of the nodes read before the stop.
        const char* kept;
        // The line the warning must name, counted from 1 over the whole document.
        int line;
    };
    const QByteArray external = "<!DOCTYPE opml [<!ENTITY xxe SYSTEM \"file:///etc/hostname\">]>\n";
    const Case cases[] = {
        { "cut short", "<opml>\n<body>\n<outline text=\"A\"><outline text=\"B\"/>\n<outl", "A\n\tB", 4 },
        { "unbalanced", "<opml><body>\n<outline text=\"A\">\n</body></opml>", "A", 3 },
        { "undefined entity", "<opml><body><outline text=\"A\"/>\n\n<outline text=\"&nope;\"/></body></opml>", "A", 3 },
        { "external entity", "<?xml version=\"1.0\"?>" + external
                + "<opml><body><outline text=\"A\"/>\n<outline text=\"&xxe;\"/><outline text=\"C\"/></body></opml>",
            "A", 3 },
        { "billion laughs", "<?xml version=\"1.0\"?>" + billionLaughs()
                + "\n<opml><body><outline text=\"A\"/><outline text=\"&lol9;\"/></body></opml>",
            "A", 2 },
    };
    // The first group is the reason, which may not begin or end with a full stop since it stands
    // inside a sentence. The second group is the line number.
    const QRegularExpression form(QStringLiteral("^The outline could not be read completely \\(([^.].*[^.]), line (\\d+)\\)\\. "
                                                 "The nodes read before that point were imported\\.$"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OPMLImporter importer;
        EXPECT_FALSE(importer.parse(c.document));
        EXPECT_EQ(outline(importer.graph()), c.kept);
        const QRegularExpressionMatch match = form.match(importer.incompleteReadWarning());
        // An ASSERT, because the captures below mean nothing without a match. It ends the test, so
        // later cases are not tried.
        ASSERT_TRUE(match.hasMatch()) << importer.incompleteReadWarning().toStdString();
        EXPECT_EQ(match.captured(2).toInt(), c.line);
    }

    // The reason is the parser's own message; a whole parse leaves no warning behind.
    OPMLImporter importer;
    importer.parse(opml("<outline text=\"A\">"));
    EXPECT_EQ(importer.incompleteReadWarning(),
        QStringLiteral("The outline could not be read completely (Opening and ending tag mismatch, line 2). The "
                       "nodes read before that point were imported."));
    // The same importer is used again, so this shows that a new parse clears the warning of the
    // one before.
    EXPECT_TRUE(importer.parse(opml("<outline text=\"B\"/>")));
    EXPECT_EQ(importer.incompleteReadWarning(), QString());

    // Reading a file says the same.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.opml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cases[0].document);
    // Closing writes out buffered bytes, so the importer sees the whole text.
    file.close();
    OPMLImporter fromFile;
    fromFile.parseFile(path);
    EXPECT_EQ(outline(fromFile.graph()), "A\n\tB");
    EXPECT_TRUE(form.match(fromFile.incompleteReadWarning()).hasMatch()) << fromFile.incompleteReadWarning().toStdString();
}

TEST(OPMLImporter, DeepAndWideOutlinesReadWithoutRecursion)
{
    // One level of recursion per outline could exhaust the call stack at this depth. The test
    // therefore needs a parser and a graph that keep their own stack.
    constexpr int depth = 100000;
    QByteArray deep;
    for (int i = 0; i < depth; ++i)
        deep += "<outline text=\"n\">";
    for (int i = 0; i < depth; ++i)
        deep += "</outline>";
    const OPMLImporter chain = imported(opml(deep));
    // An ASSERT, since the next line dereferences the last node. Ids run from 0 to 99999, so that
    // node's parent is 99998.
    ASSERT_EQ(chain.graph().nodeBin().count(), depth);
    EXPECT_EQ(chain.graph().node(depth - 1)->parentUID, depth - 2);

    QByteArray wide = "<outline text=\"top\">";
    for (int i = 0; i < 100000; ++i)
        wide += "<outline text=\"x\"/>";
    wide += "</outline>";
    // Node 0 is "top", and all 100000 others are its direct children. This covers width where the
    // chain above covers depth.
    EXPECT_EQ(imported(opml(wide)).graph().node(0)->childrenUIDs.size(), 100000);
}
