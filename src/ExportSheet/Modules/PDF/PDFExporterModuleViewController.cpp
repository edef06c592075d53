/*
 * Renders the map as PDF data with the options of the inherited switches, for a chosen file or
 * through the document for the pasteboard. Its view adds a page pop-up below those switches, which
 * has a single entry and does not affect the output.
 */
#include "ExportSheet/Modules/PDF/PDFExporterModuleViewController.h"

#include "ExportSheet/ExportModuleLayout.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Storage/AtomicFileWriting.h"

#include <QCheckBox>
#include <QComboBox>

namespace kiteline {

PDFExporterModuleViewController::PDFExporterModuleViewController(QObject* parent)
    : ImageExportModuleViewController(
        QStringLiteral("PDFExporterModule"), QStringLiteral("PDFExporterModuleViewController"), parent)
{
}

QWidget* PDFExporterModuleViewController::loadView()
{
    ExportModuleLayout layout(QStringLiteral("The whole map on one page."));
    addSwitches(layout);
    m_exportFormatPopup = layout.addPopUp(QStringLiteral("Page"), { QStringLiteral("Fitted to the Map") });
    // Qt drops the index that activated carries, as generalAction takes no argument. The slot
    // stores the two switches again; the pop-up's choice is not saved.
    connect(m_exportFormatPopup, &QComboBox::activated, this, &PDFExporterModuleViewController::generalAction);
    return layout.view();
}

bool PDFExporterModuleViewController::exportToFile()
{
    KLDocument& document = KL_MODULE_DOCUMENT("export()");
    const std::optional<QString> url = showSavePanel({ QStringLiteral("pdf") });
    if (!url)
        return true;
    // Written through a file beside the target like every export, so a failure leaves no torn PDF.
    writeFileAtomically(*url, document.renderPDF(options()));
    return false;
}

void PDFExporterModuleViewController::exportToPaseboard()
{
    KLDocument& document = KL_MODULE_DOCUMENT("exportToPaseboard()");
    // Reads the switches at the moment of the call, as the file export does, so both follow what
    // the sheet shows.
    document.exportPDFToPasteboard(options());
}

}
