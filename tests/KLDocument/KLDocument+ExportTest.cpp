// test-label: exchange
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Platform/Runtime/MessageError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentExport : public DocumentFixture
{
protected:
    QTemporaryDir folder;
    QString path(const QString& name) const { return folder.filePath(name); }
};

}

TEST_F(DocumentExport, OPMLTitleIsTheProjectTitleElseTheFirstRootsElseEmpty)
{
    EXPECT_EQ(document.opmlDocumentTitle(), QString());
    // Two roots: the node table's first (the lower id) names the document.
    const Node one = add(QStringLiteral("One"), std::nullopt, QPointF(0, 0));
    const Node two = add(QStringLiteral("Two"), std::nullopt, QPointF(200, 0));
    add(QStringLiteral("Child"), one.uid, QPointF(100, 0));
    EXPECT_EQ(document.opmlDocumentTitle(), graph().node(std::min(one.uid, two.uid))->title);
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
    options.indentMode = PlainTextExporter::Options::IndentMode::tab;
    document.exportPlainText(path(QStringLiteral("map.txt")), options);
    EXPECT_EQ(readAll(path(QStringLiteral("map.txt"))), QByteArray("Root\n\tChild\n"));

    document.exportMarkdown(path(QStringLiteral("map.md")), MarkdownExporter::Options {});
    EXPECT_TRUE(readAll(path(QStringLiteral("map.md"))).startsWith("# Root"));

    // Errors of the exporters reach the caller; nothing in the document changes.
    const KLProject before = document.project();
    EXPECT_THROW(document.exportPlainText(folder.filePath(QStringLiteral("missing/map.txt")), options), MessageError);
    EXPECT_EQ(document.project().graph.allNodes().size(), before.graph.allNodes().size());
}

TEST_F(DocumentExport, RenderingWithoutARendererGivesNothing)
{
    const std::shared_ptr<MapRenderer> previous = KLDocument::mapRenderer();
    KLDocument::setMapRenderer(nullptr);
    add(QStringLiteral("Root"), std::nullopt, QPointF(0, 0));
    captured([&] {
        EXPECT_TRUE(document.renderImage({}).isNull());
        EXPECT_TRUE(document.renderPDF({}).isEmpty());
    });
    KLDocument::setMapRenderer(previous);
}
