/*
 * Tests rich text export at three stages: the attributed text an exporter builds, the RTF bytes
 * from exportData(), and the files from exportTo(), including Word packages. Most tests share one
 * small styled tree whose nodes each show a different style, so a lost or misplaced attribute can
 * be traced to its node. Helpers unpack a Word file into its parts, check that XML is well formed
 * and count RTF braces. The remaining cases deal with empty maps, titles full of markup, very deep
 * chains and unusual cache folders.
 */
#include "Model/ExportImport/RichTextExporter.h"

#include "ExportTestSupport.h"
#include "Platform/Coding/RichTextParagraphs.h"
#include "Platform/Storage/TemporaryFolder.h"
#include "Platform/Storage/Zip.h"
#include "Platform/Values/FontCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exporttest;

namespace {

// Trip (bold, red) > Packing list (italic) > Tent (underlined); Trip > Route (struck through).
Graph styledTrip()
{
    Graph graph = smallTree("Trip", "Packing list", "Tent", "Route");
    // Takes a copy of the stored node, gives it a common 14 point black base style, lets the
    // caller change that, and inserts the copy under the same id. Parent and child links come
    // along with the copy, so the tree keeps its shape.
    auto restyle = [&](NodeID uid, auto change) {
        Node node = *graph.node(uid);
        node.style.font = Font::named(QStringLiteral("Helvetica"), 14);
        node.style.textColor = Color::sRGB(0, 0, 0);
        change(node.style);
        graph.insertNode(node);
    };
    restyle(1, [](NodeStyle& s) {
        s.font = Font::named(QStringLiteral("Helvetica-Bold"), 20);
        s.textColor = Color::sRGB(1, 0, 0);
    });
    // Bold and italic are asked for through the font's name, not through a flag; underline and
    // strike-through are flags of the style.
    restyle(2, [](NodeStyle& s) { s.font = Font::named(QStringLiteral("Helvetica-Oblique"), 14); });
    restyle(3, [](NodeStyle& s) { s.isUnderlined = true; });
    restyle(4, [](NodeStyle& s) { s.isStrikeThrough = true; });
    return graph;
}

// Gives each test its own pinned font catalogue and an empty temporary folder that is removed with
// the fixture. The tests rely on the catalogue when they expect the Helvetica names to come out as
// DejaVu Sans with bold or italic set.
class RichTextExporterTest : public ::testing::Test {
protected:
    ScopedFontCatalog fonts { FontCatalog::pinned({ "Helvetica", "Helvetica-Bold", "Helvetica-Oblique" }) };
    QTemporaryDir dir;
};

// Returns opening minus closing braces, where 0 means balanced. The total alone isn't enough: "}{"
// also ends at 0, but its depth drops to -1 first, which clears neverNegative.
int braceBalance(const QByteArray& rtf, bool* neverNegative)
{
    int depth = 0;
    *neverNegative = true;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            // Skipping the character after a backslash also handles a doubled one: in "\\}" the
            // second backslash is skipped and the brace still counts.
            ++i; // an escaped brace or backslash
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            *neverNegative = false;
    }
    return depth;
}

// Maps part names to their bytes. A package that can't be unpacked gives an empty map, and a part
// that is absent or empty is left out, so finding seven entries means that each named part has
// content. Entries under other names go unnoticed here.
QMap<QString, QByteArray> docxParts(const QString& path)
{
    QTemporaryDir out;
    QMap<QString, QByteArray> parts;
    if (!unzipFile(path, out.path()).succeeded())
        return parts;
    const QDir root(out.path());
    for (const char* name : { "[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
             "word/document.xml", "word/numbering.xml", "word/settings.xml", "word/styles.xml" }) {
        const QByteArray bytes = readFile(root.filePath(name));
        if (!bytes.isEmpty())
            parts.insert(QString::fromUtf8(name), bytes);
    }
    return parts;
}

// Reads to the end and returns the parser's message, or an empty string for well-formed XML.
// atEnd() is also true after an error, so broken input ends the loop as well.
QString xmlError(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

}

TEST_F(RichTextExporterTest, ParagraphsOfTheAttributedText)
{
    RichTextExporter exporter(styledTrip());
    EXPECT_TRUE(exporter.options().keepColors);
    // Writing the root at depth 0 brings in its whole subtree, which is why four paragraphs follow
    // from one call.
    exporter.write(*exporter.graph().node(1), 0, 1);
    const AttributedText text = exporter.builder().build();
    EXPECT_EQ(text.string(), QStringLiteral("\t\u2022\tTrip\n\t\u2022\tPacking list\n\t\u2022\tTent\n\t\u2022\tRoute\n"));
    ASSERT_EQ(text.runs().size(), 4);
    // One list per depth, not per parent: depths 0, 1 and 2.
    ASSERT_EQ(exporter.textLists().size(), 3);

    struct Expected {
        int depth;
        bool bold;
        bool italic;
        bool underlined;
        bool struck;
    };
    const Expected expected[] = { { 0, true, false, false, false }, { 1, false, true, false, false },
        { 2, false, false, true, false }, { 1, false, false, false, true } };
    for (int i = 0; i < 4; ++i) {
        const TextAttributes& attributes = text.runs().at(i).attributes;
        const Expected& e = expected[i];
        SCOPED_TRACE(i);
        ASSERT_TRUE(attributes.font && attributes.paragraphStyle);
        EXPECT_EQ(attributes.font->family, QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(attributes.font->isBold, e.bold);
        EXPECT_EQ(attributes.font->isItalic, e.italic);
        EXPECT_EQ(attributes.isUnderlined, e.underlined);
        EXPECT_EQ(attributes.isStrikeThrough, e.struck);
        if (e.struck) {
            // Route's text is black, so red here shows that the line's colour is held separately
            // from the text colour.
            EXPECT_EQ(attributes.strikeThroughColor, Color::sRGB(1, 0, 0, 1));
        }
        const ParagraphStyle& style = *attributes.paragraphStyle;
        // Both indents grow by 20 points a depth, so Tent at depth 2 has 40.
        EXPECT_EQ(style.headIndent, 20.0 * e.depth);
        EXPECT_EQ(style.firstLineHeadIndent, 20.0 * e.depth);
        EXPECT_EQ(style.alignment, ParagraphStyle().alignment); // the title's own alignment is replaced
        // A paragraph carries the lists from the outermost down to its own depth. Packing list and
        // Route thus hold the same two lists, which makes them items of one list even though Tent
        // stands between them.
        EXPECT_EQ(style.textLists.lists(), exporter.textLists().mid(0, e.depth + 1));
    }
    EXPECT_EQ(text.runs().at(0).attributes.font->pointSize, 20);
    EXPECT_EQ(text.runs().at(0).attributes.foregroundColor, Color::sRGB(1, 0, 0));
}

TEST_F(RichTextExporterTest, RootsShareOneListAndEmptyTitlesHaveOnlyTheParagraphStyle)
{
    Graph graph;
    graph.insertNode(makeNode(1, std::nullopt, QStringLiteral("One")));
    graph.insertNode(makeNode(2, std::nullopt, QString()));
    graph.insertNode(makeNode(3, std::nullopt, QStringLiteral("Line\nbreak\r\nand\rmore")));
    RichTextExporter exporter(graph);
    // Called for its effect: it fills the builder and the lists that are examined below.
    exporter.exportData();
    const AttributedText text = exporter.builder().build();
    const QString separator(QChar(0x2028));
    // A carriage return with its line feed becomes a single line separator, as does either one
    // alone. The only line feeds left are those that end the three paragraphs.
    EXPECT_EQ(text.string(),
        "\t\u2022\tOne\n\t\u2022\t\n\t\u2022\tLine" + separator + "break" + separator + "and" + separator + "more\n");
    ASSERT_EQ(text.runs().size(), 3);
    EXPECT_EQ(exporter.textLists().size(), 1);
    const TextAttributes empty = text.runs().at(1).attributes;
    // With no title characters to style, the node brings no font or colour, but it keeps the list
    // so that its bullet lines up with the others.
    EXPECT_FALSE(empty.font);
    EXPECT_FALSE(empty.foregroundColor);
    ASSERT_TRUE(empty.paragraphStyle);
    EXPECT_EQ(empty.paragraphStyle->textLists, text.runs().at(0).attributes.paragraphStyle->textLists);

    // One node stays one paragraph whatever line breaks its title holds.
    const RichTextParagraphs paragraphs(text);
    EXPECT_EQ(paragraphs.paragraphs.size(), 3);
    EXPECT_EQ(paragraphs.lists.size(), 1);
}

TEST_F(RichTextExporterTest, RtfStructure)
{
    RichTextExporter exporter(styledTrip());
    const QByteArray rtf = *exporter.exportData();
    bool neverNegative = false;
    EXPECT_EQ(braceBalance(rtf, &neverNegative), 0);
    EXPECT_TRUE(neverNegative);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    // RTF measures in twentieths of a point, so 560 is a tab stop every 28 points.
    EXPECT_TRUE(rtf.contains("\\deftab560"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}}"));
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;"));
    // Lists nest by depth: one list, a level per depth, the indent 20 points (400 twips) a depth.
    EXPECT_EQ(rtf.count("\\pard\\ls1\\ilvl0\\fi0\\li0"), 1);
    // Packing list and Route are the two items at depth 1.
    EXPECT_EQ(rtf.count("\\pard\\ls1\\ilvl1\\fi0\\li400"), 2);
    EXPECT_EQ(rtf.count("\\pard\\ls1\\ilvl2\\fi0\\li800"), 1);
    // 8226 is the decimal code of the bullet, and the question mark is the fallback for readers
    // without Unicode.
    EXPECT_EQ(rtf.count("{\\listtext\\tab \\u8226?\\tab }"), 4);
    // RTF font sizes count half points: 20 points give fs40 and 14 points give fs28.
    EXPECT_TRUE(rtf.contains("\\fs40\\b\\cf"));
    EXPECT_TRUE(rtf.contains("\\fs28\\i\\cf"));
    EXPECT_TRUE(rtf.contains("\\ul\\ulc"));
    EXPECT_TRUE(rtf.contains("\\strike\\strikec"));
    EXPECT_EQ(rtf.count("}\\par\n"), 4);
    // The last item is followed by a plain paragraph whose \pard resets the list formatting. It
    // has no closing brace before its \par, so the count of four above doesn't include it.
    EXPECT_TRUE(rtf.endsWith("}\\par\n\\pard\\par\n}\n"));
}

TEST_F(RichTextExporterTest, KeepColorsOffDropsOnlyTheTextColour)
{
    for (const bool keepColors : { true, false }) {
        RichTextExporter exporter(styledTrip());
        // options() gives access to the exporter's own settings, so the change must come before
        // the export.
        exporter.options().keepColors = keepColors;
        const QByteArray rtf = *exporter.exportData();
        const QString docx = dir.filePath(keepColors ? "with.docx" : "without.docx");
        // A separate exporter for the Word file keeps its builder free of what the RTF export has
        // written.
        RichTextExporter docxExporter(styledTrip());
        docxExporter.options().keepColors = keepColors;
        docxExporter.exportTo(docx);
        const QByteArray document = docxParts(docx).value("word/document.xml");
        SCOPED_TRACE(keepColors);
        EXPECT_EQ(rtf.contains("\\cf"), keepColors);
        // The opening bracket and the trailing blank matter: they match the text colour element
        // but not the w:color attribute that the underline keeps.
        EXPECT_EQ(document.contains("<w:color "), keepColors);
        // Underline and strike-through keep their colours.
        EXPECT_TRUE(rtf.contains("\\ulc"));
        EXPECT_TRUE(rtf.contains("\\strikec"));
        EXPECT_TRUE(document.contains("<w:u w:val=\"single\" w:color=\"000000\"/>"));
        EXPECT_TRUE(document.contains("<w:b/>"));
        EXPECT_TRUE(document.contains("<w:i/>"));
        EXPECT_TRUE(document.contains("<w:strike/>"));
    }
}

TEST_F(RichTextExporterTest, DocxIsAZipWithThePartsWordNeeds)
{
    const QString path = dir.filePath("trip.docx");
    RichTextExporter(styledTrip()).exportTo(path);
    const QMap<QString, QByteArray> parts = docxParts(path);
    // Must hold before the lookups below, because a missing part would otherwise read as empty
    // bytes.
    ASSERT_EQ(parts.size(), 7) << parts.keys().join(", ").toStdString();
    for (auto part = parts.cbegin(); part != parts.cend(); ++part)
        EXPECT_EQ(xmlError(part.value()), QString()) << part.key().toStdString();

    EXPECT_TRUE(parts["[Content_Types].xml"].contains(
        "PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\""));
    EXPECT_TRUE(parts["_rels/.rels"].contains("Target=\"word/document.xml\""));
    EXPECT_TRUE(parts["word/_rels/document.xml.rels"].contains("Target=\"numbering.xml\""));
    EXPECT_TRUE(parts["word/settings.xml"].contains("<w:defaultTabStop w:val=\"560\"/>"));

    const QByteArray document = parts["word/document.xml"];
    // The closing bracket in the pattern keeps w:pPr elements out of the count.
    EXPECT_EQ(document.count("<w:p>"), 4);
    // Each item takes its level's indent, 20 points (400 twips) a depth, from the numbering.
    const QByteArray numbering = parts["word/numbering.xml"];
    // Pairs of a level and the number of items on it: one root, two children, one grandchild.
    for (const auto& [level, count] : { std::pair { 0, 1 }, { 1, 2 }, { 2, 1 } }) {
        const QByteArray numbered = QStringLiteral("<w:pPr><w:numPr><w:ilvl w:val=\"%1\"/><w:numId w:val=\"1\"/>"
                                                   "</w:numPr></w:pPr>")
                                        .arg(level)
                                        .toUtf8();
        EXPECT_EQ(document.count(numbered), count) << level;
        EXPECT_TRUE(numbering.contains(QStringLiteral("<w:lvl w:ilvl=\"%1\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
                                                      "<w:lvlText w:val=\"\u2022\"/><w:lvlJc w:val=\"left\"/><w:pPr>"
                                                      "<w:ind w:left=\"%2\" w:firstLine=\"0\"/></w:pPr></w:lvl>")
                                           .arg(level)
                                           .arg(level * 400)
                                           .toUtf8()))
            << level;
    }
    // The marker comes from the numbering, not from the text.
    EXPECT_FALSE(document.contains("\xE2\x80\xA2"));
    EXPECT_TRUE(document.contains("<w:t xml:space=\"preserve\">Packing list</w:t>"));
    // All nine levels are defined, 0 to 8, although this map uses three.
    EXPECT_EQ(parts["word/numbering.xml"].count("<w:lvlText w:val=\"\xE2\x80\xA2\"/>"), 9);
}

TEST_F(RichTextExporterTest, FileKindByExtension)
{
    struct Case {
        const char* name;
        const char* magic; // empty: no file
    };
    // The extension decides the format, and its case matters: DOCX in capitals writes nothing,
    // just like txt. For rtfd the result is a single RTF file, not a folder.
    const Case cases[] = { { "map.docx", "PK" }, { "map.rtf", "{\\rtf1" }, { "map.rtfd", "{\\rtf1" },
        { "map.txt", "" }, { "map.DOCX", "" } };
    for (const Case& c : cases) {
        const QString path = dir.filePath(c.name);
        RichTextExporter(styledTrip()).exportTo(path);
        EXPECT_EQ(QFileInfo::exists(path), *c.magic != 0) << c.name;
        // With an empty prefix this holds for whatever is read, so the check above on the file's
        // existence is the one that counts for those names.
        EXPECT_TRUE(readFile(path).startsWith(c.magic)) << c.name;
    }
}

TEST_F(RichTextExporterTest, EmptyMapStillMakesDocuments)
{
    const QByteArray rtf = *RichTextExporter(Graph()).exportData();
    bool neverNegative = false;
    EXPECT_EQ(braceBalance(rtf, &neverNegative), 0);
    // The pattern also matches \pard, so the closing plain paragraph must be absent too.
    EXPECT_FALSE(rtf.contains("\\par"));
    const QString path = dir.filePath("empty.docx");
    RichTextExporter(Graph()).exportTo(path);
    // The body still holds one paragraph, an empty one, although there is no node to write.
    EXPECT_TRUE(docxParts(path)["word/document.xml"].contains("<w:body><w:p/></w:body>"));
}

TEST_F(RichTextExporterTest, TitlesCannotBreakOutOfTheirText)
{
    Graph graph;
    // Mixes RTF braces and control words, XML tags, a ready-made entity, a control character, an
    // accented letter, an emoji and a tab, so that one title tries the escaping of both formats.
    graph.insertNode(makeNode(1, std::nullopt, QStringLiteral("}{\\rtf1 \\par \\b x</w:t><w:p>&amp;\u0001\u00e9\U0001F600\t")));
    const QByteArray rtf = *RichTextExporter(graph).exportData();
    bool neverNegative = false;
    EXPECT_EQ(braceBalance(rtf, &neverNegative), 0);
    EXPECT_TRUE(neverNegative);
    // RTF writes UTF-16 units as signed 16-bit numbers. The emoji's units are D83D and DE00, that
    // is 55357 - 65536 = -10179 and 56832 - 65536 = -8704. The control character is gone, and the
    // XML characters need no escaping here.
    EXPECT_TRUE(rtf.contains("\\}\\{\\\\rtf1 \\\\par \\\\b x</w:t><w:p>&amp;\\u233?\\u-10179?\\u-8704?\\tab }"));

    const QString path = dir.filePath("hostile.docx");
    RichTextExporter(graph).exportTo(path);
    const QByteArray document = docxParts(path)["word/document.xml"];
    EXPECT_EQ(xmlError(document), QString());
    // The ampersand of the entity is escaped again, so the reader sees the title's literal
    // characters. The tab can't stay inside the text element: it closes it and becomes an element
    // of its own.
    EXPECT_TRUE(document.contains("}{\\rtf1 \\par \\b x&lt;/w:t&gt;&lt;w:p&gt;&amp;amp;\xC3\xA9\xF0\x9F\x98\x80</w:t><w:tab/>"));
}

TEST_F(RichTextExporterTest, DeepChainsStayLinearAndClampTheListLevel)
{
    const int levels = 100000;
    RichTextExporter exporter(chain(levels));
    const QByteArray rtf = *exporter.exportData();
    EXPECT_EQ(exporter.textLists().size(), levels);
    EXPECT_EQ(rtf.count("}\\par\n"), levels);
    // Depths 0 to 7 have levels of their own, and the remaining 99,992 paragraphs share level 8,
    // the deepest one.
    EXPECT_EQ(rtf.count("\\ilvl8\\"), levels - 8);
    // Only the level is clamped. The indent keeps growing, here to 99,999 * 400 twips for the last
    // node.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\ilvl8\\fi0\\li%1{").arg((levels - 1) * 400).toUtf8()));
}

TEST_F(RichTextExporterTest, WordPartsKeepTheirNamesWhateverTheCachesFolder)
{
    // A relative home, hence a relative caches folder, with the working folder inside our own.
    const QByteArray home = qgetenv("HOME");
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    qputenv("HOME", "relative home");
    qunsetenv("XDG_CACHE_HOME");
    // Asked for while the changed environment is in force; the check below makes sure the folder
    // really was relative, since the test would prove nothing otherwise.
    const QString caches = TemporaryFolder::cachesFolder();
    const QString path = dir.filePath("relative.docx");
    RichTextExporter(styledTrip()).exportTo(path);
    // Environment and working folder belong to the whole process. They are put back before the
    // next assertion, because a failing ASSERT returns at once and would leave them changed for
    // later tests.
    qputenv("HOME", home);
    qputenv("XDG_CACHE_HOME", cache);
    QDir::setCurrent(current);
    ASSERT_TRUE(QDir::isRelativePath(caches)) << caches.toStdString();

    QString reason;
    // Reads the entry names straight from the archive instead of unpacking it, so a folder prefix
    // in a name or an extra entry would show up.
    const auto package = ZipArchiveReader::open(readFile(path), {}, &reason);
    ASSERT_TRUE(package) << reason.toStdString();
    QStringList names = package->entryNames();
    // The order of the entries in the package isn't part of the check.
    names.sort();
    EXPECT_EQ(names, (QStringList { "[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels",
                         "word/document.xml", "word/numbering.xml", "word/settings.xml", "word/styles.xml" }));
}

TEST_F(RichTextExporterTest, PandocReadsTheNestingBoldAndItalicBack)
{
    KITELINE_REQUIRE_PANDOC();
    // One expectation serves both formats: tabs show the list nesting and the tags the bold and
    // italic that pandoc recovered. Route's strike-through and Tent's underline don't appear in
    // this outline.
    const QStringList expected { "<b>Trip</b>", "\t<i>Packing list</i>", "\t\tTent", "\tRoute" };
    for (const char* format : { "rtf", "docx" }) {
        const QString path = dir.filePath(QStringLiteral("trip.") + format);
        RichTextExporter(styledTrip()).exportTo(path);
        EXPECT_EQ(pandocOutline(path, format), expected) << format;
    }
}
