/*
 * Holds what the format modules have in common: a view built on demand, the save panel, the
 * document check and the wording of errors. A module's export fetches the document first, then
 * asks for a file, and reports trouble by throwing; localizedDescription later turns what was
 * thrown into text for an alert.
 */
#include "ExportSheet/ExportWindowModuleViewController.h"

#include "Graphics/NSImageExtensionError.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Widgets/SavePanel.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QWidget>

namespace kiteline {

ExportWindowModuleViewController::ExportWindowModuleViewController(const QString& nibName, QObject* parent)
    : QObject(parent)
    , m_nibName(nibName)
{
}

// The view may already have been destroyed by a parent widget; the QPointer is then null and the
// delete does nothing.
ExportWindowModuleViewController::~ExportWindowModuleViewController() { delete m_view.data(); }

QWidget* ExportWindowModuleViewController::view()
{
    if (!m_view) {
        // m_view is set before viewDidLoad runs, so a call to view() from there returns this view
        // instead of building a second one.
        m_view = loadView();
        m_view->setObjectName(m_nibName);
        viewDidLoad();
    }
    return m_view;
}

std::optional<QString> ExportWindowModuleViewController::showSavePanel(const QStringList& allowedFileTypes)
{
    std::unique_ptr<SavePanel> panel = SavePanel::savePanel();
    panel->setAllowsOtherFileTypes(false);
    panel->setAllowedFileTypes(allowedFileTypes);
    if (m_document) {
        // A document without a file gets no suggested name; "Plan.v2.kl" suggests "Plan.v2".
        if (const std::optional<QString> file = m_document->fileUrl())
            panel->setNameFieldStringValue(QFileInfo(*file).completeBaseName());
    }
    if (panel->runModal() != SavePanel::okResponse)
        return std::nullopt;
    return panel->url();
}

void ExportWindowModuleViewController::exportToPaseboard()
{
    // Reached with true only when a subclass announces pasteboard support but does not override
    // this method.
    if (canExportToPasteboard())
        KL_THROW("exportToPaseboard()", QStringLiteral("Implement in subclass!"));
    throw MessageError(QStringLiteral("Export to Pasteboard is not supported for this content type"));
}

KLDocument& ExportWindowModuleViewController::loadDocument(const QString& file, int line, const QString& function) const
{
    if (!m_document)
        throw MessageError(errorMessage(file, function, line, QStringLiteral("no document found")));
    return *m_document;
}

bool ExportWindowModuleViewController::isOn(const QAbstractButton* button) { return button && button->isChecked(); }

QString ExportWindowModuleViewController::localizedDescription(std::exception_ptr error)
{
    // Rethrowing is the way to get at the type behind the pointer, which must not be null. Types
    // that no handler names fall through to the general sentence at the end.
    try {
        std::rethrow_exception(error);
    } catch (const MessageError& message) {
        return message.errorDescription();
    } catch (NSImageExtensionError code) {
        return QStringLiteral("The operation couldn’t be completed. (Kiteline.NSImageExtensionError error %1.)")
            .arg(int(code));
    } catch (const std::exception& exception) {
        return QString::fromUtf8(exception.what());
    } catch (...) {
    }
    return QStringLiteral("The operation couldn’t be completed.");
}

}
