/*
 * Links a window's export and print commands to its current document. The document is looked up
 * through the controller on each call, and nothing happens unless it is a KLDocument. The
 * controller and window are guarded pointers that turn null when their objects are destroyed, so
 * the commands test them again and do not rely on menu validation.
 */
#include "App/DocumentExportResponder.h"

#include "ExportSheet/ExportWindowController.h"
#include "ExportSheet/MapPrintOperation.h"
#include "KLDocument/KLDocument.h"

#include <QPrinter>

namespace kiteline {

DocumentExportResponder::DocumentExportResponder(WindowController* controller, QWidget* window)
    : m_controller(controller)
    , m_window(window)
{
    addAction(QStringLiteral("showExportWindow:"), [this](const Sender&) { showExportWindow(); });
    addAction(QStringLiteral("printDocument:"), [this](const Sender&) { printDocument(); });
}

DocumentExportResponder::~DocumentExportResponder() = default;

bool DocumentExportResponder::validateMenuItem(UserInterfaceItem& item)
{
    Q_UNUSED(item);
    return m_controller && qobject_cast<KLDocument*>(m_controller->document());
}

void DocumentExportResponder::showExportWindow()
{
    auto* document = m_controller ? qobject_cast<KLDocument*>(m_controller->document()) : nullptr;
    if (!document || !m_window)
        return;
    if (!m_exportWindowController)
        m_exportWindowController = std::make_unique<ExportWindowController>();
    // The sheet is reused, so it is given the current document before each opening.
    m_exportWindowController->setDoc(document);
    m_exportWindowController->beginSheet(m_window);
}

void DocumentExportResponder::printDocument()
{
    const auto* document = m_controller ? qobject_cast<const KLDocument*>(m_controller->document()) : nullptr;
    if (!document)
        return;
    if (!m_printInfo)
        m_printInfo = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Pending pictures are decoded before the project goes to the print operation, which receives
    // only the project and the printer.
    document->decodePendingPictures();
    MapPrintOperation(document->project(), *m_printInfo).runOperationModalForWindow(m_window);
}

}
