/*
 * Renders the map to a picture with the options of the inherited switches and either writes it as
 * PNG or hands the work to the document for the pasteboard. The file path checks the document,
 * asks for a target, encodes, then writes.
 */
#include "ExportSheet/Modules/Image/ImageExporterModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "Graphics/Image+PNG.h"
#include "Graphics/NSImageExtensionError.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Storage/AtomicFileWriting.h"

#include <QCheckBox>

namespace kiteline {

ImageExporterModuleViewController::ImageExporterModuleViewController(QObject* parent)
    : ImageExportModuleViewController(
        QStringLiteral("ImageExporterModule"), QStringLiteral("ImageExporterModuleViewController"), parent)
{
}

QWidget* ImageExporterModuleViewController::loadView()
{
    ExportModuleLayout layout(QStringLiteral("The whole map as a picture, one pixel per point."));
    addSwitches(layout);
    return layout.view();
}

bool ImageExporterModuleViewController::exportToFile()
{
    // Fetched before the panel opens, so a missing document fails before the user has to choose a
    // file.
    KLDocument& document = KL_MODULE_DOCUMENT("export()");
    const std::optional<QString> url = showSavePanel({ QStringLiteral("png") });
    if (!url)
        return true;
    // Encoding finishes before the target is touched; when it yields nothing, the throw leaves an
    // existing file as it was.
    const std::optional<QByteArray> png = pngData(document.renderImage(options()));
    if (!png)
        throw NSImageExtensionError::unwrappingPNGRepresentationFailed;
    writeFileAtomically(*url, *png);
    return false;
}

void ImageExporterModuleViewController::exportToPaseboard()
{
    KLDocument& document = KL_MODULE_DOCUMENT("exportToPaseboard()");
    document.exportImageToPasteboard(options());
}

}
