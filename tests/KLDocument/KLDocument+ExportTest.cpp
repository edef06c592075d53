// test-label: exchange
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Platform/Pasteboard/NamedPasteboard.h"
#include "Platform/Runtime/MessageError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// A file that can't be opened reads as empty bytes, so a missing export shows up as a failed
// comparison in the test.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentExport : public DocumentFixture
{
protected:
    // gtest builds a new fixture for each test, so the tests never see each other's files; the
    // folder and its contents go when the fixture is destroyed.
    QTemporaryDir folder;
    QString path(const QString& name) const { return folder.filePath(name); }
};

}

TEST_F(DocumentExport, OPMLTitleIsTheProjectTitleElseTheFirstRootsElseEmpty)
{
    // No project title and no root yet: both sources of a name are absent.
    EXPECT_EQ(document.opmlDocumentTitle(), QString());
    // Two roots: the node table's first (the lower id) names the document.
    const Node one = add(QStringLiteral("One"), std::nullopt, QPointF(0, 0));
    const Node two = add(QStringLiteral("Two"), std::nullopt, QPointF(200, 0));
    add(QStringLiteral("Child"), one.uid, QPointF(100, 0));
    // Taking the lower of the two ids keeps the expectation right whichever root got it, without
    // assuming that ids grow in creation order.
    EXPECT_EQ(document.opmlDocumentTitle(), graph().node(std::min(one.uid, two.uid))->title);
    // Three spaces rather than an empty string: trimming the title before testing it would wrongly
    // fall back to the root's title.
    editProject([](KLProject& project) { project.title = QStringLiteral("   "); });
    EXPECT_EQ(document.opmlDocumentTitle(), QStringLiteral("   ")); // blanks are a title

    document.exportOPML(path(QStringLiteral("map.opml")));
    EXPECT_TRUE(readAll(path(QStringLiteral("map.opml"))).contains("<title>   </title>"));
}

TEST_F(DocumentExport, FileExportsWriteTheMapWithTheirOptions)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    add(QStringLiteral("Child"), root.uid, QPointF(100, 0));

    PlainTextExporter::Options options;
    // One tab per level: Root at depth 0 gets none, Child at depth 1 gets one.
    options.indentMode = PlainTextExporter::Options::IndentMode::tab;
    document.exportPlainText(path(QStringLiteral("map.txt")), options);
    EXPECT_EQ(readAll(path(QStringLiteral("map.txt"))), QByteArray("Root\n\tChild\n"));

    document.exportMarkdown(path(QStringLiteral("map.md")), MarkdownExporter::Options {});
    EXPECT_TRUE(readAll(path(QStringLiteral("map.md"))).startsWith("# Root"));

    // Errors of the exporters reach the caller; nothing in the document changes.
    const KLProject before = document.project();
    // The subfolder "missing" was never created, so the file can't be opened for writing, and the
    // exporter is expected to throw rather than create the folder.
    EXPECT_THROW(document.exportPlainText(folder.filePath(QStringLiteral("missing/map.txt")), options), MessageError);
    EXPECT_EQ(document.project().graph.allNodes().size(), before.graph.allNodes().size());
}

TEST_F(DocumentExport, RenderingWithoutARendererGivesNothing)
{
    // The renderer is set on the class, not on one document, so it outlives this test. It is kept
    // here and put back at the end; otherwise later tests in the same process would run without
    // it.
    const std::shared_ptr<MapRenderer> previous = KLDocument::mapRenderer();
    KLDocument::setMapRenderer(nullptr);
    add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    captured([&] {
        EXPECT_TRUE(document.renderImage({}).isNull());
        EXPECT_TRUE(document.renderPDF({}).isEmpty());
    });
    KLDocument::setMapRenderer(previous);
}

namespace {

// A board of the process that can refuse writes from the given one on, as the clipboard does
// once another application took it.
class RefusingPasteboard final : public NamedPasteboard
{
public:
    // refuseFrom counts writes from 1: with 1 each write fails, with 2 the first gets through.
    explicit RefusingPasteboard(int refuseFrom)
        : NamedPasteboard(QStringLiteral("test"))
        , m_refuseFrom(refuseFrom)
    {
    }
    bool setData(const QByteArray& data, const QString& type) override
    {
        // The count goes up before the comparison, so refused writes count too. With refuseFrom 2,
        // write 1 gives 1 >= 2, false, and is stored; write 2 gives 2 >= 2 and is refused with
        // nothing stored.
        if (++m_writes >= m_refuseFrom)
            return false;
        return NamedPasteboard::setData(data, type);
    }

private:
    int m_refuseFrom;
    // Nothing in this class resets the count, so each scenario needs a board of its own.
    int m_writes = 0;
};

// Turns the outcome into a string: the text of a MessageError, or an empty string if the action
// returns normally. Exceptions of other types pass through and fail the test.
QString thrown(const std::function<void()>& action)
{
    try {
        action();
    } catch (const MessageError& error) {
        return error.text();
    }
    return QString();
}

}

TEST_F(DocumentExport, PasteboardExportsHoldExactlyTheirTypes)
{
    const Node root = add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    add(QStringLiteral("Child"), root.uid, QPointF(100, 0));
    NamedPasteboard board(QStringLiteral("export"));
    // Leaves a foreign type on the board before each export. If an export added its data without
    // clearing first, text/x-old would still be listed and the exact comparison of types would
    // fail.
    const auto refill = [&] {
        board.clearContents();
        board.setData("old", QStringLiteral("text/x-old"));
    };

    refill();
    // Default options indent by two spaces a level, unlike the tab mode chosen in the file export
    // test.
    document.exportPlainTextToPasteboard({}, board);
    EXPECT_EQ(board.types(), QStringList { QStringLiteral("text/plain") });
    EXPECT_EQ(board.stringForType(QStringLiteral("text/plain")), QStringLiteral("Root\n  Child\n"));

    refill();
    document.exportRichTextToPasteboard({}, board);
    EXPECT_EQ(board.types(), QStringList { QStringLiteral("text/rtf") }); // no plain-string form
    EXPECT_TRUE(board.dataForType(QStringLiteral("text/rtf"))->startsWith("{\\rtf1"));

    refill();
    document.exportOPMLToPasteboard(board);
    // The list comparison also fixes the order: the OPML type comes before the plain text.
    EXPECT_EQ(board.types(), (QStringList { QStringLiteral("org.opml.opml"), QStringLiteral("text/plain") }));
    EXPECT_EQ(board.dataForType(QStringLiteral("org.opml.opml")), board.dataForType(QStringLiteral("text/plain")));
    // No project title is set here, so the title falls back to that of the root.
    EXPECT_TRUE(board.stringForType(QStringLiteral("text/plain"))->contains(QStringLiteral("<title>Root</title>")));

    // Each lambda has a type of its own, so both are wrapped in std::function to give the list a
    // single element type.
    for (const auto& exportText : { std::function<void()>([&] { document.exportYamlToPasteboard(board); }),
             std::function<void()>([&] { document.exportMarkdownToPasteboard({}, board); }) }) {
        refill();
        exportText();
        EXPECT_EQ(board.types(), QStringList { QStringLiteral("text/plain") });
        EXPECT_TRUE(board.stringForType(QStringLiteral("text/plain"))->contains(QStringLiteral("Child")));
    }
}

TEST_F(DocumentExport, PasteboardFailuresNameTheOperation)
{
    add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    RefusingPasteboard refusing(1);
    const QString text = thrown([&] { document.exportMarkdownToPasteboard({}, refusing); });
    // The message goes on with a line number after the colon; stopping the check there keeps it
    // valid when code in that source moves.
    EXPECT_TRUE(text.contains(QStringLiteral("KLDocument+Export.cpp:"))) << qPrintable(text);
    EXPECT_TRUE(text.endsWith(QStringLiteral(" exportMarkdownToPasteboard(options:) - Error writing to pasteboard")));

    // The OPML operation heeds only its first write.
    RefusingPasteboard second(2);
    // An empty string means nothing was thrown: the first write stored the OPML, and the refused
    // plain-text write was passed over.
    EXPECT_EQ(thrown([&] { document.exportOPMLToPasteboard(second); }), QString());
    EXPECT_EQ(second.types(), QStringList { QStringLiteral("org.opml.opml") });

    // Without a renderer the picture gives no PNG: its type was declared, nothing else written.
    const std::shared_ptr<MapRenderer> previous = KLDocument::mapRenderer();
    KLDocument::setMapRenderer(nullptr);
    NamedPasteboard board(QStringLiteral("image"));
    // Earlier contents, so that the final check can tell a cleared board from one that was never
    // touched.
    board.setData("old", QStringLiteral("text/plain"));
    captured([&] {
        EXPECT_TRUE(thrown([&] {
            document.exportImageToPasteboard({}, board);
        }).endsWith(QStringLiteral(" exportImageToPasteboard(options:) - can't get data")));
        EXPECT_TRUE(thrown([&] {
            document.exportPDFToPasteboard({}, board);
        }).endsWith(QStringLiteral(" exportPDFToPasteboard(options:) - can't get data")));
    });
    // The old text is gone although both exports failed: the board is cleared before the lack of
    // data is reported.
    EXPECT_TRUE(board.types().isEmpty());
    KLDocument::setMapRenderer(previous);
}
