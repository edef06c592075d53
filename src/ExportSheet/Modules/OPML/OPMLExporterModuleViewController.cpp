/*
 * Passes OPML export on to the document, without options, for both file and pasteboard. Errors
 * from either path are not caught here and reach the caller.
 */
#include "ExportSheet/Modules/OPML/OPMLExporterModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "KLDocument/KLDocument.h"

namespace kiteline {

OPMLExporterModuleViewController::OPMLExporterModuleViewController(QObject* parent)
    : ExportWindowModuleViewController(QStringLiteral("OPMLExporterModule"), parent)
{
}

QWidget* OPMLExporterModuleViewController::loadView()
{
    return ExportModuleLayout(QStringLiteral("An OPML outline that outliners and other mind-map editors read.")).view();
}

bool OPMLExporterModuleViewController::exportToFile()
{
    KLDocument& document = KL_MODULE_DOCUMENT("export()");
    const std::optional<QString> url = showSavePanel({ QStringLiteral("opml") });
    // Cancelling is a normal result, told apart from a written file by true, not by an exception.
    if (!url)
        return true;
    document.exportOPML(*url);
    return false;
}

void OPMLExporterModuleViewController::exportToPaseboard()
{
    KLDocument& document = KL_MODULE_DOCUMENT("exportToPaseboard()");
    document.exportOPMLToPasteboard();
}

}
