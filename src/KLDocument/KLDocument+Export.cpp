/*
 * Sends a map out in several formats: to a file, to a pasteboard or, for pictures and PDF, as
 * values returned to the caller. Text formats come from an exporter built over the project's graph
 * for each call, while pictures and PDF come from one renderer shared by all documents, which must
 * be installed first. File exports leave the writing to the exporter; pasteboard exports throw a
 * MessageError when there is no data or the first write fails.
 */
#include "KLDocument/KLDocument.h"

#include "Graphics/Image+PNG.h"
#include "KLDocument/PasteboardTypes.h"
#include "Model/ExportImport/OPMLExporter.h"
#include "Model/ExportImport/OutlineOrder.h"
#include "Model/ExportImport/YAMLExporter.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"

namespace kiteline {

namespace {

// The static inside the function is created on first use and returned by reference, so the setter
// and the readers work on the same slot. It is empty until a renderer is set.
std::shared_ptr<MapRenderer>& installedMapRenderer()
{
    static std::shared_ptr<MapRenderer> renderer;
    return renderer;
}

[[noreturn]] void fail(const char* signature, int line, const char* message)
{
    // The line number comes from the caller, since __LINE__ here would name this helper for every
    // failure.
    throw MessageError(
        errorMessage(QStringLiteral(__FILE__), QString::fromLatin1(signature), line, QString::fromLatin1(message)));
}

// Empties the board for `types` (or clears it) and sets the data for each of them; only the
// first write's answer counts.
void putOnPasteboard(Pasteboard& pasteboard, const char* signature, const std::optional<QByteArray>& data,
    const QStringList& types, bool clearInstead = false)
{
    // Tested before the board is touched, so an export without data leaves the old contents there.
    if (!data)
        fail(signature, __LINE__, "can't get data");
    if (clearInstead)
        pasteboard.clearContents();
    else
        pasteboard.declareTypes(types);
    // The list of types must not be empty, as its first entry is read unconditionally.
    if (!pasteboard.setData(*data, types.first()))
        fail(signature, __LINE__, "Error writing to pasteboard");
    for (qsizetype i = 1; i < types.size(); ++i)
        pasteboard.setData(*data, types[i]);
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
    // An untitled project falls back on its first outline root, and without roots on an empty
    // title.
    const QList<Node> roots = outlineRoots(m_project.graph);
    return roots.isEmpty() ? QString() : roots.first().title;
}

QImage KLDocument::renderImage(const ImageExportOptions& options) const
{
    decodePendingPictures();
    // Holding a shared_ptr of its own keeps the renderer alive to the end of the call, even if
    // another one is installed meanwhile.
    if (const std::shared_ptr<MapRenderer> renderer = installedMapRenderer())
        return renderer->renderImage(m_project, options);
    KL_LOG("renderImage(options:)", QStringLiteral("no map renderer"));
    return QImage();
}

QByteArray KLDocument::renderPDF(const ImageExportOptions& options) const
{
    decodePendingPictures();
    if (const std::shared_ptr<MapRenderer> renderer = installedMapRenderer())
        return renderer->renderPDF(m_project, options);
    // An empty array stands for no PDF; the pasteboard export turns it into an error.
    KL_LOG("renderPDF(options:)", QStringLiteral("no map renderer"));
    return QByteArray();
}

void KLDocument::exportPlainTextToPasteboard(const PlainTextExporter::Options& options, Pasteboard& pasteboard) const
{
    putOnPasteboard(pasteboard, "exportPlainTextToPasteboard(options:)",
        PlainTextExporter(m_project.graph, options).exportData(), { pasteboardType::string });
}

void KLDocument::exportRichTextToPasteboard(const RichTextExporter::Options& options, Pasteboard& pasteboard) const
{
    RichTextExporter exporter(m_project.graph);
    // keepColors is the one setting taken from the caller's options; the exporter's others stay as
    // built.
    exporter.options().keepColors = options.keepColors;
    putOnPasteboard(
        pasteboard, "exportRichTextToPasteboard(options:)", exporter.exportData(), { pasteboardType::rtf }, true);
}

void KLDocument::exportYamlToPasteboard(Pasteboard& pasteboard) const
{
    putOnPasteboard(
        pasteboard, "exportYamlToPasteboard()", YAMLExporter(m_project.graph).exportData(), { pasteboardType::string });
}

void KLDocument::exportOPMLToPasteboard(Pasteboard& pasteboard) const
{
    // The same bytes go out under both types, so a program that reads only plain text gets the
    // OPML source.
    putOnPasteboard(pasteboard, "exportOPMLToPasteboard()",
        OPMLExporter(opmlDocumentTitle(), m_project.graph).exportData(),
        { opmlPasteboardType, pasteboardType::string });
}

void KLDocument::exportMarkdownToPasteboard(const MarkdownExporter::Options& options, Pasteboard& pasteboard) const
{
    putOnPasteboard(pasteboard, "exportMarkdownToPasteboard(options:)",
        MarkdownExporter(m_project.graph, options).exportData(), { pasteboardType::string });
}

void KLDocument::exportImageToPasteboard(const ImageExportOptions& options, Pasteboard& pasteboard) const
{
    // Drawn before the board is emptied, unlike the PNG encoding below.
    const QImage image = renderImage(options);
    // The type is declared before the PNG bytes are made, so a failure leaves the board emptied.
    pasteboard.declareTypes({ pasteboardType::png });
    const std::optional<QByteArray> png = pngData(image);
    if (!png)
        fail("exportImageToPasteboard(options:)", __LINE__, "can't get data");
    if (!pasteboard.setData(*png, pasteboardType::png))
        fail("exportImageToPasteboard(options:)", __LINE__, "Error writing to pasteboard");
}

void KLDocument::exportPDFToPasteboard(const ImageExportOptions& options, Pasteboard& pasteboard) const
{
    const QByteArray pdf = renderPDF(options);
    putOnPasteboard(pasteboard, "exportPDFToPasteboard(options:)", pdf.isEmpty() ? std::nullopt : std::optional(pdf),
        { pasteboardType::pdf });
}

void KLDocument::setMapRenderer(std::shared_ptr<MapRenderer> renderer) { installedMapRenderer() = std::move(renderer); }

std::shared_ptr<MapRenderer> KLDocument::mapRenderer() { return installedMapRenderer(); }

}
