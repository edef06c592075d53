/*
 * Pins the OPML text an exporter makes from a title and a graph: a fixed head, nested outline
 * elements and a closing tail. Exact strings fix the layout and the two kinds of escaping, for
 * element text and for attributes. Reading the result back with Qt's XML reader, and the written
 * file with pandoc, shows that titles and nesting survive a parser. Two more tests cover
 * rebuilding with one exporter and very deep maps.
 */
#include "Model/ExportImport/OPMLExporter.h"

#include "ExportTestSupport.h"

#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exporttest;

namespace {

// The part shared by all expected documents; it stops after the opening head tag because the title
// line that follows varies.
const char* const head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"1.0\">\n<head>\n";

QString exported(const QString& title, const Graph& graph)
{
    OPMLExporter exporter(title, graph);
    return QString::fromUtf8(exporter.exportData().value_or("<none>"));
}

// The "text" attributes in document order, or the reader's error.
QStringList readTitles(const QByteArray& document)
{
    QXmlStreamReader reader(document);
    QStringList titles;
    // After a parse error readNext() gives Invalid and the loop ends, so the titles read up to
    // that point are kept and the error is added behind them, where it makes the comparison fail.
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isStartElement() && reader.name() == u"outline")
            titles.append(reader.attributes().value(QStringLiteral("text")).toString());
    }
    if (reader.hasError())
        titles.append(QStringLiteral("error: ") + reader.errorString());
    return titles;
}

}

TEST(OPMLExporter, Document)
{
    EXPECT_EQ(QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n").size(), 39);
    EXPECT_EQ(QByteArray("<opml version=\"1.0\">\n").size(), 21);
    // A child's start tag follows its parent's on the same line, and a line break comes only after
    // an end tag. C therefore opens right behind A, and three end tags separate it from the end of
    // the body.
    const QString expected = QString::fromUtf8(head) + "<title>Plans</title>\n</head>\n<body>\n"
        + "<outline text=\"Plan\"><outline text=\"A\"><outline text=\"C\"></outline>\n"
          "</outline>\n"
          "<outline text=\"B\"></outline>\n"
          "</outline>\n"
        + "</body>\n</opml>\n";
    EXPECT_EQ(exported(QStringLiteral("Plans"), smallTree("Plan", "A", "C", "B")), expected);
}

TEST(OPMLExporter, EmptyMapHasHeadAndEmptyBody)
{
    const QString text = exported(QString(), Graph());
    EXPECT_EQ(text, QString::fromUtf8(head) + "<title></title>\n</head>\n<body>\n</body>\n</opml>\n");
    // One line break each for the declaration, the opml, head and title lines, the head's end, the
    // body's start and end, and the opml end.
    EXPECT_EQ(text.count(u'\n'), 8);
}

TEST(OPMLExporter, Escaping)
{
    struct Case {
        QString text;
        QString escaped;
    };
    // Punctuation goes out as decimal references, such as &#38; for an ampersand, while #, ;, /,
    // tabs, line breaks and letters outside ASCII pass as they are. The lone low surrogate
    // disappears, but the emoji, a complete surrogate pair, stays.
    const Case cases[] = {
        { QStringLiteral("Tom & \"Jerry\"!"), QStringLiteral("Tom &#38; &#34;Jerry&#34;&#33;") },
        { QStringLiteral("!\"$%&'+,<=>@[]`{}"),
            QStringLiteral("&#33;&#34;&#36;&#37;&#38;&#39;&#43;&#44;&#60;&#61;&#62;&#64;&#91;&#93;&#96;&#123;&#125;") },
        { QStringLiteral("# ; / \t\n caf\u00e9"), QStringLiteral("# ; / \t\n caf\u00e9") },
        // Characters XML 1.0 has no place for are dropped, so the document stays readable.
        { QStringLiteral("a\u0001b\u001fc\ufffe\uffffd") + QChar(0xdc00) + "e", QStringLiteral("abcde") },
        { QString::fromUtf8("\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(OPMLExporter::escaped(c.text), c.escaped) << c.text.toStdString();

    // Inside the attribute, line breaks and tabs are references too: readers turn them into blanks.
    const Case attributes[] = {
        { QStringLiteral("# ; / \t\n\r caf\u00e9"), QStringLiteral("# ; / &#9;&#10;&#13; caf\u00e9") },
        { QStringLiteral("a\r\nb & c"), QStringLiteral("a&#13;&#10;b &#38; c") },
        { QStringLiteral("x\u0001\ty"), QStringLiteral("x&#9;y") },
    };
    for (const Case& c : attributes)
        EXPECT_EQ(OPMLExporter::escapedAttribute(c.text), c.escaped) << c.text.toStdString();
}

TEST(OPMLExporter, TitlesReadBackThroughAnXmlReader)
{
    // The titles hold characters that XML attribute normalisation would otherwise change. Only the
    // bell is lost on the way back; the carriage return and line feed return as two characters
    // because they were written as references.
    const Graph graph = smallTree(QStringLiteral("Tom & \"Jerry\" <3"), QStringLiteral("bell\u0007 here"),
        QStringLiteral("two\nlines\tand\r\na tab"), QStringLiteral("last\n"));
    // The literal knows its length, so the null character reaches the exporter instead of ending
    // the title after the x.
    OPMLExporter exporter(QStringLiteral("x\u0000y"), graph);
    const QByteArray document = *exporter.exportData();
    EXPECT_EQ(readTitles(document),
        (QStringList { "Tom & \"Jerry\" <3", "bell here", "two\nlines\tand\r\na tab", "last\n" }));
    EXPECT_TRUE(document.contains("<outline text=\"two&#10;lines&#9;and&#13;&#10;a tab\">"));
    EXPECT_TRUE(document.contains("<title>xy</title>"));
}

TEST(OPMLExporter, BuildDocumentReplacesTheBuilder)
{
    const Graph graph = smallTree("R", "A", "B", "C");
    OPMLExporter exporter(QStringLiteral("T"), graph);
    // Node 3 is the leaf B below A. Only its element may remain after the second call; leftovers
    // of the first would show as a whole tree under R.
    exporter.buildDocument({ *graph.node(1) });
    exporter.buildDocument({ *graph.node(3) });
    EXPECT_EQ(exporter.builder().build(),
        QString::fromUtf8(head) + "<title>T</title>\n</head>\n<body>\n<outline text=\"B\"></outline>\n</body>\n</opml>\n");
}

TEST(OPMLExporter, AHundredThousandLevelChain)
{
    const int levels = 100000;
    OPMLExporter exporter(QString(), chain(levels));
    const QByteArray document = *exporter.exportData();
    // The trailing blank limits the count to start tags that carry an attribute, one per node, and
    // the end tags must match that number.
    EXPECT_EQ(document.count("<outline "), levels);
    EXPECT_EQ(document.count("</outline>\n"), levels);
    EXPECT_TRUE(document.endsWith("</outline>\n</body>\n</opml>\n"));
}

TEST(OPMLExporter, WritesTheFileAndPandocReadsTheNesting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trip.opml");
    OPMLExporter(QStringLiteral("Trip"), smallTree("Trip", "Packing list", "Tent", "Route")).exportTo(path);
    // Checked ahead of the pandoc requirement, so the file's beginning is tested without needing
    // pandoc.
    EXPECT_TRUE(readFile(path).startsWith(head));

    KITELINE_REQUIRE_PANDOC();
    EXPECT_EQ(pandocOutline(path, "opml"), (QStringList { "Trip", "\tPacking list", "\t\tTent", "\tRoute" }));
}
