/*
 * Exports the project's graph as YAML, to a file through YAMLExporter or to the pasteboard through
 * the document. There are no controls, so unlike a module with options it stores no settings.
 */
#include "ExportSheet/Modules/YAML/YAMLExporterModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "KLDocument/KLDocument.h"
#include "Model/ExportImport/YAMLExporter.h"

namespace kiteline {

YAMLExporterModuleViewController::YAMLExporterModuleViewController(QObject* parent)
    : ExportWindowModuleViewController(QStringLiteral("YAMLExporterModule"), parent)
{
}

QWidget* YAMLExporterModuleViewController::loadView()
{
    return ExportModuleLayout(QStringLiteral("A tab-indented outline of list items.")).view();
}

bool YAMLExporterModuleViewController::exportToFile()
{
    KLDocument& document = KL_MODULE_DOCUMENT("export()");
    const std::optional<QString> url = showSavePanel({ QStringLiteral("yml"), QStringLiteral("yaml") });
    // True means that no path was chosen and nothing was written; false follows an export.
    if (!url)
        return true;
    YAMLExporter(document.project().graph).exportTo(*url);
    return false;
}

void YAMLExporterModuleViewController::exportToPaseboard()
{
    KLDocument& document = KL_MODULE_DOCUMENT("exportToPaseboard()");
    document.exportYamlToPasteboard();
}

}
