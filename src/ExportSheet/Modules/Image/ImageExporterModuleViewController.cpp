#include "ExportSheet/Modules/Image/ImageExporterModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "Graphics/Image+PNG.h"
#include "Graphics/NSImageExtensionError.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Storage/AtomicFileWriting.h"

#include <QCheckBox>

namespace kiteline {

ImageExporterModuleViewController::ImageExporterModuleViewController(QObject* parent)
    : ExportWindowModuleViewController(QStringLiteral("ImageExporterModule"), parent)
    , m_switches(QStringLiteral("ImageExporterModuleViewController"))
{
}

QWidget* ImageExporterModuleViewController::loadView()
{
    ExportModuleLayout layout(QStringLiteral("The whole map as a picture, one pixel per point."));
    m_switches.addTo(layout);
    for (QCheckBox* box : { transparentBackgroundSwitch(), renderGridSwitch() })
        connect(box, &QCheckBox::clicked, this, [this, box] { updateSwitchState(box); });
    return layout.view();
}

void ImageExporterModuleViewController::viewDidLoad()
{
    ExportWindowModuleViewController::viewDidLoad();
    m_switches.load();
}

bool ImageExporterModuleViewController::exportToFile()
{
    KLDocument& document = KL_MODULE_DOCUMENT("export()");
    const std::optional<QString> url = showSavePanel({ QStringLiteral("png") });
    if (!url)
        return true;
    const std::optional<QByteArray> png = pngData(document.renderImage(m_switches.options()));
    if (!png)
        throw NSImageExtensionError::unwrappingPNGRepresentationFailed;
    writeFileAtomically(*url, *png);
    return false;
}

void ImageExporterModuleViewController::exportToPaseboard()
{
    KLDocument& document = KL_MODULE_DOCUMENT("exportToPaseboard()");
    document.exportImageToPasteboard(m_switches.options());
}

}
