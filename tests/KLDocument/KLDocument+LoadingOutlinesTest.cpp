// test-label: exchange
#include "KLDocument/KLDocument+Loading.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Model/ExportImport/Importer/ImportTestSupport.h"
#include "Model/ExportImport/MarkdownExporter.h"
#include "Model/ExportImport/OPMLExporter.h"
#include "Model/ExportImport/PlainTextExporter.h"
#include "Model/ExportImport/RichTextExporter.h"
#include "Platform/Document/UndoStack.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;
using kiteline::importtest::outline;
using kiteline::testing::RecordingListener;

namespace {

const QString nativeType = QString::fromLatin1(KLDocument::nativeType);

// Two trees, three levels deep, with characters every format must carry.
Graph fixtureMap()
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

class OpeningOutlines : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Opens the file as the document controller does: URL and type first, then the read.
    bool open(KLDocument& document, const QString& name, const QString& type, DocumentError* error = nullptr)
    {
        DocumentError ignored;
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
    write("a.md", "# Trip\n\n## Packing\n\n### Tent\n\n# Budget\n- Food\n  - Bread\n");
    write("a.rtf", "{\\rtf1\\ansi\\pard\\ls1\\ilvl0 Trip\\par\\pard\\ls1\\ilvl1 Packing\\par}");
    write("a.opml", "<opml version=\"1.0\"><head><title>Trips</title></head><body><outline text=\"Trip\">"
                    "<outline text=\"Packing\" type=\"list\"/></outline></body></opml>");
    QFile fixture(QStringLiteral(KITELINE_TEST_DATA "/outlines/word-processor.docx"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    write("a.docx", fixture.readAll());

    struct Case {
        const char* file;
        const char* type;
        const char* outline;
    };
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
        RunLoop::drain();
        KLDocument document;
        RecordingListener listener;
        document.registerEventListener(&listener);
        DocumentError error;
        const QString log = kiteline::testing::captured([&] { EXPECT_TRUE(open(document, c.file, c.type, &error)); });
        EXPECT_EQ(error.description, QString());
        EXPECT_FALSE(log.contains(QStringLiteral("editing session"))) << log.toStdString();

        EXPECT_EQ(outline(document.project().graph), QString::fromUtf8(c.outline));
        EXPECT_EQ(document.fileUrl(), std::nullopt);
        EXPECT_EQ(document.fileType(), nativeType);
        EXPECT_FALSE(document.isInEditingSession());
        EXPECT_EQ(document.undoManager()->count(), 0);
        // OPML files open without a project title: the head's title is not collected.
        EXPECT_EQ(document.project().title, KLProject().title);
        EXPECT_EQ(listener.drained(), (QStringList { "read", "reloadProject" }));
    }

    // The OPML attributes other than the title arrive as the note.
    KLDocument opml;
    ASSERT_TRUE(open(opml, "a.opml", "public.data.xml.opml"));
    const QList<Node> nodes = opml.project().graph.allNodes();
    EXPECT_EQ(nodes.constLast().note, "Type: List\n");
}

TEST_F(OpeningOutlines, OurOwnExportsOpenAsTheSameTree)
{
    const Graph map = fixtureMap();
    const QString expected = outline(map);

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
    RichTextExporter(map).exportTo(path("map.docx"));

    for (const char* file : { "default.txt", "tabs.txt", "hyphens.txt", "map.md", "map.opml", "map.rtf", "map.docx" }) {
        KLDocument document;
        DocumentError error;
        ASSERT_TRUE(open(document, QString::fromLatin1(file), QString(), &error)) << file << error.description.toStdString();
        EXPECT_EQ(outline(document.project().graph), expected) << file;
    }

    // With colons the structure survives and the titles keep them.
    PlainTextExporter::Options colons;
    colons.appendColon = true;
    PlainTextExporter(map, colons).exportTo(path("colons.txt"));
    KLDocument document;
    ASSERT_TRUE(open(document, "colons.txt", QString()));
    QString withColons = expected;
    for (const QString& title : { QStringLiteral("Trip to Köln & Bonn"), QStringLiteral("Packing <list>"),
             QStringLiteral("Stove"), QStringLiteral("Budget") })
        withColons.replace(title + u'\n', title + QStringLiteral(":\n"));
    EXPECT_EQ(outline(document.project().graph), withColons);
}

TEST_F(OpeningOutlines, UnreadableFilesFailWithTheirReasonAndStillTellTheListeners)
{
    write("bad.txt", "ok\n\xff\xfe broken");
    write("bad.rtf", "not rtf at all");
    write("bad.docx", "PK\x03\x04 but cut short");
    write("bom.txt", "\xef\xbb\xbfTrip\n\tPacking");

    struct Case {
        const char* file;
        const char* type;
        const char* message; // the error's text ends so
    };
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
        EXPECT_EQ(document.fileUrl(), std::nullopt);
        EXPECT_EQ(listener.drained(), (QStringList { "read", "reloadProject" }));
    }
    DocumentError error;
    KLDocument rtf;
    open(rtf, "bad.rtf", "public.rtf", &error);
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
    EXPECT_EQ(outline(bom.project().graph), "Trip\n\tPacking");
}
