#include "KLDocument/KLDocument.h"

#include "Model/ExportImport/OPMLExporter.h"
#include "Model/ExportImport/OutlineOrder.h"
#include "Platform/Runtime/Log.h"

namespace kiteline {

namespace {

std::shared_ptr<MapRenderer>& installedMapRenderer()
{
    static std::shared_ptr<MapRenderer> renderer;
    return renderer;
}

}

void KLDocument::exportPlainText(const QString& path, const PlainTextExporter::Options& options) const
{
    PlainTextExporter(m_project.graph, options).exportTo(path);
}

void KLDocument::exportOPML(const QString& path) const
{
    OPMLExporter(opmlDocumentTitle(), m_project.graph).exportTo(path);
}

void KLDocument::exportMarkdown(const QString& path, const MarkdownExporter::Options& options) const
{
    MarkdownExporter(m_project.graph, options).exportTo(path);
}

QString KLDocument::opmlDocumentTitle() const
{
    if (!m_project.title.isEmpty())
        return m_project.title;
    const QList<Node> roots = outlineRoots(m_project.graph);
    return roots.isEmpty() ? QString() : roots.first().title;
}

QImage KLDocument::renderImage(const ImageExportOptions& options) const
{
    if (const std::shared_ptr<MapRenderer> renderer = installedMapRenderer())
        return renderer->renderImage(m_project, options);
    KL_LOG("renderImage(options:)", QStringLiteral("no map renderer"));
    return QImage();
}

QByteArray KLDocument::renderPDF(const ImageExportOptions& options) const
{
    if (const std::shared_ptr<MapRenderer> renderer = installedMapRenderer())
        return renderer->renderPDF(m_project, options);
    KL_LOG("renderPDF(options:)", QStringLiteral("no map renderer"));
    return QByteArray();
}

void KLDocument::setMapRenderer(std::shared_ptr<MapRenderer> renderer) { installedMapRenderer() = std::move(renderer); }

std::shared_ptr<MapRenderer> KLDocument::mapRenderer() { return installedMapRenderer(); }

}
