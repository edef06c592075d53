#include "ExportSheet/Modules/PDF/PDFExporterModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Storage/AtomicFileWriting.h"

#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

PDFExporterModuleViewController::PDFExporterModuleViewController(QObject* parent)
    : ExportWindowModuleViewController(QStringLiteral("PDFExporterModule"), parent)
    , m_switches(QStringLiteral("PDFExporterModuleViewController"))
{
}

QWidget* PDFExporterModuleViewController::loadView()
{
    ExportModuleLayout layout(QStringLiteral("The whole map on one page."));
    m_switches.addTo(layout);
    m_exportFormatPopup = layout.addPopUp(QStringLiteral("Page"), { QStringLiteral("Fitted to the Map") });
    for (QCheckBox* box : { transparentBackgroundSwitch(), renderGridSwitch() })
        connect(box, &QCheckBox::clicked, this, [this, box] { updateSwitchState(box); });
    connect(m_exportFormatPopup, &QComboBox::activated, this, &PDFExporterModuleViewController::generalAction);
    return layout.view();
}

void PDFExporterModuleViewController::viewDidLoad()
{
    ExportWindowModuleViewController::viewDidLoad();
    m_switches.load();
}

bool PDFExporterModuleViewController::exportToFile()
{
    KLDocument& document = KL_MODULE_DOCUMENT("export()");
    const std::optional<QString> url = showSavePanel({ QStringLiteral("pdf") });
    if (!url)
        return true;
    // Written through a file beside the target like every export, so a failure leaves no torn PDF.
    writeFileAtomically(*url, document.renderPDF(m_switches.options()));
    return false;
}

void PDFExporterModuleViewController::exportToPaseboard()
{
    KLDocument& document = KL_MODULE_DOCUMENT("exportToPaseboard()");
    document.exportPDFToPasteboard(m_switches.options());
}

}
