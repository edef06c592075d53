/*
 * Passes Markdown export on to the document, which does the writing for both file and pasteboard;
 * this module adds the target choice and has no settings to load.
 */
#include "ExportSheet/Modules/Markdown/MarkdownExporterModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "KLDocument/KLDocument.h"

namespace kiteline {

MarkdownExporterModuleViewController::MarkdownExporterModuleViewController(QObject* parent)
    : ExportWindowModuleViewController(QStringLiteral("MarkdownExporterModule"), parent)
{
}

QWidget* MarkdownExporterModuleViewController::loadView()
{
    // The layout is a temporary that ends with this statement; the view it returns lives on and
    // goes to the base class.
    return ExportModuleLayout(QStringLiteral("One heading per node, its level the node’s depth.")).view();
}

bool MarkdownExporterModuleViewController::exportToFile()
{
    KLDocument& document = KL_MODULE_DOCUMENT("export()");
    const std::optional<QString> url = showSavePanel({ QStringLiteral("md"), QStringLiteral("markdown") });
    if (!url)
        return true;
    document.exportMarkdown(*url, MarkdownExporter::Options { false });
    return false;
}

void MarkdownExporterModuleViewController::exportToPaseboard()
{
    KLDocument& document = KL_MODULE_DOCUMENT("exportToPaseboard()");
    // Uses the same options as the file export, so change both together.
    document.exportMarkdownToPasteboard(MarkdownExporter::Options { false });
}

}
