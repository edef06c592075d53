#include "App/Launch.h"

#include "KLDocument/KLDocument.h"
#include "KLDocument/KLEditorWindowController.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Document/DocumentController.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QStyleFactory>

#include <memory>

namespace kiteline {

namespace {

// Until the editor window exists, a document shows an empty main window named after it.
class PlaceholderEditorWindowController final : public KLEditorWindowController
{
public:
    PlaceholderEditorWindowController()
        : m_window(std::make_unique<QMainWindow>())
    {
        m_window->resize(1024, 700);
        m_window->installEventFilter(this);
    }

    bool hasWindow() const override { return true; }
    void showWindow() override
    {
        synchronizeWindowTitleWithDocumentName();
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    }
    void closeWindow() override
    {
        m_closing = true;
        m_window->close();
        m_closing = false;
    }
    void synchronizeWindowTitleWithDocumentName() override
    {
        if (Document* document = this->document())
            m_window->setWindowTitle(document->displayName() + QStringLiteral("[*]"));
    }
    void setDocumentEdited(bool edited) override { m_window->setWindowModified(edited); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Closing the window closes its document, which saves it in place first when it has a file.
        if (watched == m_window.get() && event->type() == QEvent::Close && !m_closing) {
            if (Document* document = this->document()) {
                static_cast<QCloseEvent*>(event)->ignore();
                if (mayClose(*document))
                    document->close();
                return true;
            }
        }
        return KLEditorWindowController::eventFilter(watched, event);
    }

private:
    // An edited untitled document has no file to save into: ask before its changes are lost.
    bool mayClose(Document& document)
    {
        if (document.fileUrl() || !document.isDocumentEdited())
            return true;
        const auto answer = QMessageBox::question(m_window.get(), QApplication::applicationName(),
            QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(document.displayName()),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Discard)
            return true;
        if (answer != QMessageBox::Save)
            return false;
        QString path = QFileDialog::getSaveFileName(m_window.get(), QStringLiteral("Save"),
            document.displayName() + QStringLiteral(".kiteline"), QStringLiteral("Kiteline mind map (*.kiteline)"));
        if (path.isEmpty())
            return false;
        if (!path.endsWith(QStringLiteral(".kiteline")))
            path += QStringLiteral(".kiteline");
        DocumentError error;
        const QStringList types = document.writableTypes();
        if (document.saveToUrl(path, types.value(0), Document::SaveOperation::saveAs, &error))
            return true;
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
            QStringLiteral("The document “%1” could not be saved.").arg(document.displayName()), QMessageBox::Ok,
            m_window.get());
        box.setInformativeText(error.description);
        box.exec();
        return false;
    }

    std::unique_ptr<QMainWindow> m_window;
    bool m_closing = false;
};

void setUpDocumentController()
{
    DocumentController& controller = DocumentController::shared();
    const QString native = QString::fromLatin1(KLDocument::nativeType);
    controller.setDefaultType(native);
    controller.registerType(native, { QStringLiteral("kiteline") });
    controller.registerType(QStringLiteral("public.text"), { QStringLiteral("txt") });
    controller.registerType(
        QStringLiteral("net.daringfireball.markdown"), { QStringLiteral("md"), QStringLiteral("markdown") });
    controller.registerType(QStringLiteral("public.rtf"), { QStringLiteral("rtf") });
    controller.registerType(QStringLiteral("org.openxmlformats.wordprocessingml.document"), { QStringLiteral("docx") });
    controller.registerType(QStringLiteral("public.data.xml.opml"), { QStringLiteral("opml") });
    controller.setDocumentFactories(
        [] { return new KLDocument; }, [](const QString& typeName) { return KLDocument::initWithType(typeName); });
    controller.setErrorPresenter([](const QString& message, const DocumentError& error) {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), message);
        box.setInformativeText(error.description);
        box.exec();
    });
    KLDocument::setEditorWindowControllerFactory([] { return new PlaceholderEditorWindowController; });
}

}

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kiteline"));
    QApplication::setOrganizationName(QStringLiteral("Kiteline"));
    QApplication::setApplicationVersion(QStringLiteral(KITELINE_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    registerDefaultSettings();
    setUpDocumentController();

    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { DocumentController::shared().closeAllDocuments(); });

    // Qt has taken its own options out of the arguments; what is left names files to open.
    const QStringList files = QApplication::arguments().mid(1);
    const bool showOpenPanel
        = Settings::standard().boolValue(settingsKey::showAppCentricOpenPanelInsteadOfUntitledFile);
    DocumentController& controller = DocumentController::shared();
    controller.openDocumentsAtLaunch(files, showOpenPanel);
    if (controller.documents().isEmpty() && showOpenPanel)
        controller.openDocumentsAtLaunch(
            QFileDialog::getOpenFileNames(nullptr, QStringLiteral("Open"), QString(),
                QStringLiteral("Kiteline mind maps (*.kiteline *.revizera);;All files (*)")),
            true);
    // With no document there is no window to close, so nothing would ever end the application.
    if (controller.documents().isEmpty())
        return 0;
    return app.exec();
}

}
