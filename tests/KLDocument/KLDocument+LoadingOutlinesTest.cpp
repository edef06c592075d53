// test-label: exchange
#include "KLDocument/KLDocument+Loading.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Model/ExportImport/ExportTestSupport.h"
#include "Model/ExportImport/Importer/ImportTestSupport.h"
#include "Model/ExportImport/MarkdownExporter.h"
#include "Model/ExportImport/OPMLExporter.h"
#include "Model/ExportImport/PlainTextExporter.h"
#include "Model/ExportImport/RichTextExporter.h"
#include "Platform/Document/DocumentController.h"
#include "Platform/Document/UndoStack.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;
using kiteline::importtest::outline;
using kiteline::testing::RecordingListener;

namespace {

// Converted once from the class's Latin-1 constant, so that fileType() can be compared with it as
// a QString.
const QString nativeType = QString::fromLatin1(KLDocument::nativeType);

// Two trees, three levels deep, with characters every format must carry.
Graph fixtureMap()
{
    Graph graph;
    // Ids are handed out in call order from 1, so a parent has to be added before its children can
    // name it.
    NodeID next = 1;
    auto add = [&](const QString& title, std::optional<NodeID> parent) {
        Node node(next++, parent, NodeStyle());
        node.title = title;
        graph.insertNode(node);
        if (parent) {
            // The parent is changed as a copy and inserted again under its own uid. Without that
            // second insert the graph would keep the parent's old child list, and the new node
            // would be known only by its own parent link.
            Node record = *graph.node(*parent);
            record.childrenUIDs.append(node.uid);
            graph.insertNode(record);
        }
        return node.uid;
    };
    // The ids run from 1 to 8 in the order of the calls: Trip is 1 with children 2 and 6, Packing
    // is 2 with children 3 and 4, and Budget is 7 with child 8. The ampersand and the angle
    // brackets need escaping in OPML, and the flame lies outside the 16-bit range, so RTF has to
    // carry it as two units.
    const NodeID trip = add(QStringLiteral("Trip to Köln & Bonn"), std::nullopt);
    const NodeID packing = add(QStringLiteral("Packing <list>"), trip);
    add(QStringLiteral("Tent “two-person”"), packing);
    const NodeID stove = add(QStringLiteral("Stove"), packing);
    add(QStringLiteral("Fuel 🔥"), stove);
    add(QStringLiteral("Route: north, then east"), trip);
    const NodeID budget = add(QStringLiteral("Budget"), std::nullopt);
    add(QStringLiteral("Food 50 €"), budget);
    return graph;
}

// Titles as users type them, with every character the exchange formats must carry, six levels deep.
Graph hardTitlesMap()
{
    Graph graph;
    NodeID next = 1;
    auto add = [&](const QString& title, std::optional<NodeID> parent) {
        Node node(next++, parent, NodeStyle());
        node.title = title;
        graph.insertNode(node);
        if (parent) {
            Node record = *graph.node(*parent);
            record.childrenUIDs.append(node.uid);
            graph.insertNode(record);
        }
        return node.uid;
    };
    // The order of the calls is not the reading order here: "Sibling of the tab" gets id 4 but
    // comes seventh depth first, after everything below "Tab\tinside".
    const NodeID plan = add(QStringLiteral("Plan & <budget>"), std::nullopt);
    const NodeID lines = add(QStringLiteral("First line\nsecond line"), plan);
    const NodeID tab = add(QStringLiteral("Tab\tinside"), lines);
    add(QStringLiteral("Sibling of the tab"), lines);
    const NodeID quotes = add(QStringLiteral("Quotes \"double\" and 'single' > all"), tab);
    const NodeID letters = add(QStringLiteral("Café é 中文 😀"), quotes);
    add(QStringLiteral("Deepest\nthree\nlines"), letters);
    add(QStringLiteral("Last of the first"), plan);
    const NodeID second = add(QStringLiteral("中文 root 🚀"), std::nullopt);
    add(QStringLiteral("a\tb\tc & \"d\""), second);
    return graph;
}

using exporttest::OutlineEntry;

// Every node as its depth and title: roots in node-table order, children in their order.
QList<OutlineEntry> entries(const Graph& graph)
{
    // An explicit stack walks the tree depth first. Whatever is pushed last is taken first, so
    // roots and children are pushed in reverse to come out in order.
    QList<OutlineEntry> result;
    QList<std::pair<NodeID, int>> open;
    const QList<Node> nodes = graph.allNodes();
    for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
        if (!it->parentUID)
            open.append({ it->uid, 0 });
    while (!open.isEmpty()) {
        const auto [uid, depth] = open.takeLast();
        // A child id without a node in the graph would dereference an empty optional here, so
        // child lists must name existing nodes.
        const Node node = *graph.node(uid);
        result.append({ depth, node.title });
        // With the children "First line…" and "Last of the first", the latter is pushed first and
        // waits on the stack until the whole subtree of the former has been listed.
        for (auto child = node.childrenUIDs.crbegin(); child != node.childrenUIDs.crend(); ++child)
            open.append({ *child, depth + 1 });
    }
    return result;
}

// GoogleTest builds a new fixture object for each test, so each one starts with an empty folder of
// its own and file names may repeat between tests.
class OpeningOutlines : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A failed assertion leaves just this helper; the calling test goes on and fails later at its
    // read. The file is closed, and so flushed, when the helper returns, before a document opens
    // it.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Opens the file as the document controller does: URL and type first, then the read.
    bool open(KLDocument& document, const QString& name, const QString& type, DocumentError* error = nullptr)
    {
        // Stands in when the caller passes no error, so the read gets a valid object in either
        // case.
        DocumentError ignored;
        // Reading an outline clears the URL and changes the type to the native one. Setting them
        // after the read would overwrite that result, which the tests check.
        document.setFileUrl(path(name));
        document.setFileType(type);
        return document.readFromUrl(path(name), type, error ? error : &ignored);
    }

    QTemporaryDir m_dir;
};

}

TEST_F(OpeningOutlines, EachOutlineKindOpensAsAnUntitledDocument)
{
    write("a.txt", "Trip\n\tPacking\n");
    // Mixes the two ways Markdown nests: headings give the levels under Trip, while the list items
    // under Budget continue from their heading, so Food lands at depth 1 and Bread at depth 2.
    write("a.md", "# Trip\n\n## Packing\n\n### Tent\n\n# Budget\n- Food\n  - Bread\n");
    write("a.rtf", "{\\rtf1\\ansi\\pard\\ls1\\ilvl0 Trip\\par\\pard\\ls1\\ilvl1 Packing\\par}");
    // The head's title and the type attribute are there for the checks further down: the first
    // must not become the project title, the second must turn up in a note.
    write("a.opml", "<opml version=\"1.0\"><head><title>Trips</title></head><body><outline text=\"Trip\">"
                    "<outline text=\"Packing\" type=\"list\"/></outline></body></opml>");
    // The Word sample is copied into the test's folder so that it opens by a plain name like the
    // files written above.
    QFile fixture(QStringLiteral(KITELINE_TEST_DATA "/outlines/word-processor.docx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    write("a.docx", fixture.readAll());

    struct Case {
        const char* file;
        const char* type;
        const char* outline;
    };
    // Expected outlines have one line per node and one tab per level. The text file is listed
    // twice so that both of its type names are tried.
    const Case cases[] = {
        { "a.txt", "public.text", "Trip\n\tPacking" },
        { "a.txt", "public.plain-text", "Trip\n\tPacking" },
        { "a.md", "net.daringfireball.markdown", "Trip\n\tPacking\n\t\tTent\nBudget\n\tFood\n\t\tBread" },
        { "a.rtf", "public.rtf", "Trip\n\tPacking" },
        { "a.opml", "public.data.xml.opml", "Trip\n\tPacking" },
        { "a.docx", "org.openxmlformats.wordprocessingml.document",
            "Trip planning — “summer” café\nPacking\n\tTent\n\tStove & fuel\n\t\tMatches\nRoute\nBudget\nFood" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Runs what the previous round left queued before a new listener is registered, so the
        // events counted below belong to this file.
        RunLoop::drain();
        KLDocument document;
        RecordingListener listener;
        document.registerEventListener(&listener);
        DocumentError error;
        // The read runs inside the capture so that its log output can be searched; the expectation
        // in the lambda is non-fatal, so the checks after it still run.
        const QString log = kiteline::testing::captured([&] { EXPECT_TRUE(open(document, c.file, c.type, &error)); });
        EXPECT_EQ(error.description, QString());
        EXPECT_FALSE(log.contains(QStringLiteral("editing session"))) << log.toStdString();

        EXPECT_EQ(outline(document.project().graph), QString::fromUtf8(c.outline));
        // Without a URL the document is untitled, and a later save cannot write a native archive
        // over the outline file.
        EXPECT_EQ(document.fileUrl(), std::nullopt);
        EXPECT_EQ(document.fileType(), nativeType);
        EXPECT_FALSE(document.isInEditingSession());
        // The import is the document's starting state and not an edit, so there is nothing to
        // undo.
        EXPECT_EQ(document.undoManager()->count(), 0);
        // OPML files open without a project title: the head's title is not collected.
        EXPECT_EQ(document.project().title, KLProject().title);
        // Comparing the whole list also fails on a repeated event or on one in the wrong order.
        EXPECT_EQ(listener.drained(), (QStringList { "read", "reloadProject" }));
    }

    // The OPML attributes other than the title arrive as the note.
    KLDocument opml;
    // Packing is the last node in the table, and its type="list" has to read "Type: List" with a
    // line end in the note.
    ASSERT_TRUE(open(opml, "a.opml", "public.data.xml.opml"));
    const QList<Node> nodes = opml.project().graph.allNodes();
    EXPECT_EQ(nodes.constLast().note, "Type: List\n");
}

TEST_F(OpeningOutlines, OurOwnExportsOpenAsTheSameTree)
{
    const Graph map = fixtureMap();
    // The same helper renders the source and the reopened document, so titles, order and depth are
    // compared, while ids may differ.
    const QString expected = outline(map);

    // Three indent styles have to lead back to one tree: the exporter's default, tabs, and four
    // spaces with a hyphen before the title.
    PlainTextExporter::Options tabs;
    tabs.indentMode = PlainTextExporter::Options::IndentMode::tab;
    PlainTextExporter::Options hyphens;
    hyphens.indentMode = PlainTextExporter::Options::IndentMode::fourSpace;
    hyphens.hyphenate = true;
    PlainTextExporter(map, {}).exportTo(path("default.txt"));
    PlainTextExporter(map, tabs).exportTo(path("tabs.txt"));
    PlainTextExporter(map, hyphens).exportTo(path("hyphens.txt"));
    MarkdownExporter(map, {}).exportTo(path("map.md"));
    OPMLExporter(QStringLiteral("Trips"), map).exportTo(path("map.opml"));
    RichTextExporter(map).exportTo(path("map.rtf"));
    // RTF and Word come from the same exporter with the same input; just the extension of the path
    // differs.
    RichTextExporter(map).exportTo(path("map.docx"));

    for (const char* file : { "default.txt", "tabs.txt", "hyphens.txt", "map.md", "map.opml", "map.rtf", "map.docx" }) {
        KLDocument document;
        DocumentError error;
        // No type name is given, so the reader has to be found by the file's extension.
        ASSERT_TRUE(open(document, QString::fromLatin1(file), QString(), &error)) << file << error.description.toStdString();
        EXPECT_EQ(outline(document.project().graph), expected) << file;
    }

    // With colons the structure survives and the titles keep them.
    PlainTextExporter::Options colons;
    colons.appendColon = true;
    PlainTextExporter(map, colons).exportTo(path("colons.txt"));
    KLDocument document;
    ASSERT_TRUE(open(document, "colons.txt", QString()));
    // The four titles below are the nodes that have children, and those are the ones that get a
    // colon. A parent is followed by its first child's line, so its title has a line end after it
    // to match on: "Stove\n" becomes "Stove:\n", while a leaf such as "Fuel 🔥" stays as it is.
    QString withColons = expected;
    for (const QString& title : { QStringLiteral("Trip to Köln & Bonn"), QStringLiteral("Packing <list>"),
             QStringLiteral("Stove"), QStringLiteral("Budget") })
        withColons.replace(title + u'\n', title + QStringLiteral(":\n"));
    EXPECT_EQ(outline(document.project().graph), withColons);
}

TEST_F(OpeningOutlines, EveryTitleComesBackInItsPlaceThroughOPMLRtfAndWord)
{
    const Graph map = hardTitlesMap();
    const QList<OutlineEntry> expected = entries(map);
    // The walk over the source map is checked before it serves as the expectation; an error in
    // entries() could otherwise cancel out on both sides. Index 5 is reached through Plan, First
    // line, Tab, Quotes and Café at depths 0 to 4.
    ASSERT_EQ(expected.size(), 10);
    ASSERT_EQ(expected.at(5), (OutlineEntry { 5, QStringLiteral("Deepest\nthree\nlines") }));
    OPMLExporter(QStringLiteral("Plans"), map).exportTo(path("map.opml"));
    RichTextExporter(map).exportTo(path("map.rtf"));
    RichTextExporter(map).exportTo(path("map.docx"));
    for (const char* file : { "map.opml", "map.rtf", "map.docx" }) {
        KLDocument document;
        DocumentError error;
        ASSERT_TRUE(open(document, QString::fromLatin1(file), QString(), &error)) << file << error.description.toStdString();
        // Compared as depth and title pairs, because these titles hold line ends and tabs of their
        // own, which a flat text outline could not tell from its structure.
        EXPECT_EQ(entries(document.project().graph), expected) << file;
        EXPECT_EQ(document.readWarning(), QString()) << file;
    }
}

TEST_F(OpeningOutlines, AManualLineBreakStaysInItsListItem)
{
    // One rich-text paragraph, one node: the break goes into the title as the title editor stores it.
    write("break.rtf", "{\\rtf1\\pard\\ls1\\ilvl0 One\\line two\\par\\pard\\ls1\\ilvl1 Child\\par"
                       "\\pard\\ls1\\ilvl0 \\u8232?Led\\line\\par}");
    KLDocument rtf;
    ASSERT_TRUE(open(rtf, "break.rtf", QString()));
    EXPECT_EQ(entries(rtf.project().graph),
        (QList<OutlineEntry> { { 0, "One\ntwo" }, { 1, "Child" }, { 0, QStringLiteral("Led\n") } }));

    // Two programs write the same list in two formats, and one expectation holds for both: the
    // break stays in the first title and does not start a node.
    for (const char* file : { "pandoc-line-break.docx", "libreoffice-line-break.rtf" }) {
        QFile fixture(QStringLiteral(KITELINE_TEST_DATA "/outlines/") + QLatin1String(file));
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        write(QString::fromLatin1(file), fixture.readAll());
        KLDocument document;
        ASSERT_TRUE(open(document, QString::fromLatin1(file), QString())) << file;
        EXPECT_EQ(entries(document.project().graph),
            (QList<OutlineEntry> { { 0, "Train tickets\nand seat reservations" }, { 1, "Outbound" }, { 1, "Return" },
                { 0, "Hotel" } }))
            << file;
    }

    // Plain text keeps reading every line separator as a line end.
    write("separator.txt", "One\u2028\ttwo");
    KLDocument text;
    ASSERT_TRUE(open(text, "separator.txt", QString()));
    EXPECT_EQ(entries(text.project().graph), (QList<OutlineEntry> { { 0, "One" }, { 1, "two" } }));
}

TEST_F(OpeningOutlines, AListMarkedByIndentsOnlyKeepsItsLevels)
{
    QFile fixture(QStringLiteral(KITELINE_TEST_DATA "/outlines/pandoc-three-levels.rtf"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    write("three.rtf", fixture.readAll());
    KLDocument document;
    ASSERT_TRUE(open(document, "three.rtf", QString()));
    // The depths climb to 2 and fall back both one step at a time (Return to Hotel) and to the
    // root (Hotel to Packing), so a level that is lost or added shows up in the pairs.
    EXPECT_EQ(entries(document.project().graph),
        (QList<OutlineEntry> { { 0, "Travel" }, { 1, "Train tickets" }, { 2, "Outbound" }, { 2, "Return" },
            { 1, "Hotel" }, { 0, "Packing" }, { 1, "Clothes" } }));
}

TEST_F(OpeningOutlines, PandocReadsOurOPMLAndWordExportsWithEveryTitleAtItsLevel)
{
    KITELINE_REQUIRE_PANDOC();
    const Graph map = hardTitlesMap();
    OPMLExporter(QStringLiteral("Plans"), map).exportTo(path("map.opml"));
    RichTextExporter(map).exportTo(path("map.docx"));
    // The format name is also the extension of the exported file, which is how the path below is
    // built.
    for (const char* format : { "opml", "docx" }) {
        // pandoc reads line breaks and tabs inside a title as blanks, and the "text" attribute as
        // HTML (as later versions of OPML have it), so a title's "<budget>" is a tag to it.
        const bool html = QByteArray(format) == "opml";
        QStringList expected;
        for (const OutlineEntry& entry : entries(map)) {
            QString title = entry.text;
            if (html)
                title.remove(QStringLiteral("<budget>"));
            // simplified() turns each run of white space into one blank and trims the ends, so
            // "First line\nsecond line" becomes "First line second line", and for OPML "Plan &
            // <budget>" ends as "Plan &". The level tabs are put in front afterwards, since it
            // would remove them too.
            expected.append(QString(entry.level, u'\t') + title.simplified());
        }
        const std::optional<QStringList> read = exporttest::pandocOutline(path(QStringLiteral("map.") + format), format);
        ASSERT_TRUE(read) << format;
        QStringList lines;
        for (const QString& line : *read) {
            // The leading tabs are the level and are kept as they are; the text after them is
            // reduced in the same way as the expected titles, so that differences in blanks do not
            // count.
            qsizetype tabs = 0;
            while (tabs < line.size() && line.at(tabs) == u'\t')
                ++tabs;
            lines.append(line.left(tabs) + line.mid(tabs).simplified());
        }
        EXPECT_EQ(lines, expected) << format;
    }
}

TEST_F(OpeningOutlines, LibreOfficeReadsOurRtfAndWordExportsWithEveryTitleAtItsLevel)
{
    KITELINE_REQUIRE_LIBREOFFICE();
    const Graph map = hardTitlesMap();
    RichTextExporter(map).exportTo(path("rtf-map.rtf"));
    RichTextExporter(map).exportTo(path("word-map.docx"));
    // Both files go through one call, and the results come back in the order of the paths: index 0
    // is the RTF file and index 1 the Word file.
    const auto read = exporttest::libreOfficeOutlines({ path("rtf-map.rtf"), path("word-map.docx") }, m_dir.path());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at(0), entries(map)) << "rtf";
    EXPECT_EQ(read->at(1), entries(map)) << "docx";
}

TEST_F(OpeningOutlines, AnOPMLFileThatBreaksOffOpensWithAWarning)
{
    // The undeclared entity stands on the fourth line, as the warning says: the XML declaration,
    // the body's opening tags and the Kept outline take one line each. Kept and its child are
    // complete by then; Lost follows the error and is not imported.
    write("cut.opml", "<?xml version=\"1.0\"?>\n<opml version=\"1.0\"><body>\n<outline text=\"Kept\">"
                      "<outline text=\"Child\"/></outline>\n<outline text=\"&undefined;\"/><outline text=\"Lost\"/>"
                      "</body></opml>\n");
    write("whole.opml", "<opml version=\"1.0\"><body><outline text=\"Whole\"/></body></opml>");
    const QString warning = QStringLiteral("The outline could not be read completely (Entity 'undefined' not declared, "
                                           "line 4). The nodes read before that point were imported.");

    KLDocument document;
    DocumentError error;
    QString log = kiteline::testing::captured([&] { EXPECT_TRUE(open(document, "cut.opml", QString(), &error)); });
    EXPECT_EQ(outline(document.project().graph), "Kept\n\tChild");
    EXPECT_EQ(document.readWarning(), warning);
    // The warning is also recorded as the read's single loading problem, so both ways of asking
    // give the same text.
    EXPECT_EQ(document.lastLoadingProblems(), QList<ProjectLoadingProblem> { ProjectLoadingProblem::majorProblem(warning) });
    EXPECT_TRUE(log.contains(QStringLiteral("cut.opml: ") + warning)) << log.toStdString();
    EXPECT_FALSE(document.needsBackupBeforeSave()) << "the import is untitled: no save goes over the file";

    // The same document reading a whole outline has nothing to say.
    ASSERT_TRUE(open(document, "whole.opml", QString(), &error));
    EXPECT_EQ(document.readWarning(), QString());
    EXPECT_TRUE(document.lastLoadingProblems().isEmpty());

    // Opening the file shows the warning; a whole one shows nothing.
    DocumentController controller;
    controller.setDocumentFactories([] { return new KLDocument; }, [](const QString&) { return new KLDocument; });
    // Ties the .opml extension to its type name, as the controller gets nothing but a path below.
    controller.registerType(QStringLiteral("public.data.xml.opml"), { QStringLiteral("opml") });
    QStringList presented;
    // Message and reason are joined with a bar. An expected text that ends in the bar therefore
    // means that the reason is empty: the open succeeded, and the warning is all there is to show.
    controller.setErrorPresenter([&](const QString& message, const DocumentError& reason) {
        presented.append(message + u'|' + reason.description);
    });
    ASSERT_TRUE(controller.openDocumentWithContentsOfUrl(path("cut.opml"), false, &error));
    EXPECT_EQ(presented, QStringList { warning + u'|' });
    ASSERT_TRUE(controller.openDocumentWithContentsOfUrl(path("whole.opml"), false, &error));
    // The list is not cleared in between, so a count that stays at 1 means the whole file added
    // nothing.
    EXPECT_EQ(presented.size(), 1);
}

TEST_F(OpeningOutlines, UnreadableFilesFailWithTheirReasonAndStillTellTheListeners)
{
    // The byte 0xff occurs nowhere in UTF-8, and it stands on the second line, so a good first
    // line must not be enough. The Word file starts with a zip signature and so fails later than
    // plain junk would.
    write("bad.txt", "ok\n\xff\xfe broken");
    write("bad.rtf", "not rtf at all");
    write("bad.docx", "PK\x03\x04 but cut short");
    write("bom.txt", "\xef\xbb\xbfTrip\n\tPacking");

    struct Case {
        const char* file;
        const char* type;
        const char* message; // the error's text ends so
    };
    // Just the end of each text is compared, since what comes before it may hold the temporary
    // path. For the Word file that is a full stop; its opening words are checked after the loop.
    const Case cases[] = {
        { "bad.txt", "public.text", "is not UTF-8 text." },
        { "missing.md", "public.markdown", "cannot be read: No such file or directory." },
        { "bad.rtf", "public.rtf", "readRTFTextDocumentFormat(from:) - cant read attributed string" },
        { "bad.docx", "org.openxmlformats.wordprocessingml.document", "." },
        { "missing.opml", "public.data.xml.opml", "missing.opml" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunLoop::drain();
        KLDocument document;
        RecordingListener listener;
        document.registerEventListener(&listener);
        DocumentError error;
        EXPECT_FALSE(open(document, c.file, c.type, &error));
        EXPECT_TRUE(error.description.endsWith(QString::fromUtf8(c.message))) << error.description.toStdString();
        EXPECT_FALSE(document.isInEditingSession());
        // A failed read leaves the document untitled too, so it keeps no hold on a file it could
        // not read.
        EXPECT_EQ(document.fileUrl(), std::nullopt);
        EXPECT_EQ(listener.drained(), (QStringList { "read", "reloadProject" }));
    }
    DocumentError error;
    KLDocument rtf;
    // The result was checked in the loop above; from here on the text matters, so the return value
    // is dropped.
    open(rtf, "bad.rtf", "public.rtf", &error);
    // The message names the source file and a position in it. The check stops at the colon, so
    // moving code in that file does not break the test.
    EXPECT_TRUE(error.description.contains(QStringLiteral("KLDocument+Loading.cpp:")));
    KLDocument docx;
    open(docx, "bad.docx", "org.openxmlformats.wordprocessingml.document", &error);
    EXPECT_TRUE(error.description.startsWith(QStringLiteral("The Word document cannot be read: ")));
    KLDocument opml;
    open(opml, "missing.opml", "public.data.xml.opml", &error);
    EXPECT_TRUE(error.description.contains(QStringLiteral("parseFile(_:) - can not open url: ") + path("missing.opml")));

    // A byte-order mark is no part of the first title.
    KLDocument bom;
    ASSERT_TRUE(open(bom, "bom.txt", "public.text"));
    // A mark left in place would become an invisible first character of "Trip" and make this
    // comparison fail.
    EXPECT_EQ(outline(bom.project().graph), "Trip\n\tPacking");
}
