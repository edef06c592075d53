#include "App/Launch.h"

#include "App/AppDelegate.h"
#include "App/ApplicationCommands.h"
#include "App/ApplicationResources.h"
#include "App/DocumentExportResponder.h"
#include "App/DocumentResponder.h"
#include "App/MainMenu.h"
#include "App/WindowAppearance.h"
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/MindMapGraphViewController.h"
#include "ExportSheet/OffscreenMapRenderer.h"
#include "KLDocument/KLDocument.h"
#include "KLDocument/KLEditorWindowController.h"
#include "Model/Foundation/Settings.h"
#include "Model/Storage/Database.h"
#include "Platform/Document/DocumentController.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Storage/TemporaryFolder.h"
#include "Platform/Widgets/WindowCommandRouter.h"
#include "Platform/Widgets/WindowResponder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QIcon>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>

#include <memory>

namespace kiteline {

namespace {

// Until the editor window exists, a document shows a main window named after it holding the canvas
// and its controller, with the menu bar every document window carries.
class PlaceholderEditorWindowController final : public KLEditorWindowController
{
public:
    PlaceholderEditorWindowController()
        : m_window(std::make_unique<QMainWindow>())
        , m_windowResponder(m_window.get())
        , m_documentResponder(this, m_window.get())
        , m_exportResponder(this, m_window.get())
    {
        m_window->resize(1024, 700);
        m_window->installEventFilter(this);
        auto* router = new WindowCommandRouter(m_window.get());
        router->setTail([this] {
            return QList<Responder*> { m_graphViewController.get(), &m_windowResponder, &m_documentResponder,
                &m_exportResponder };
        });
        buildMainMenu(m_window->menuBar(), router);
        m_appearanceObserver = registerForAppearanceChanges(m_window.get());
    }
    ~PlaceholderEditorWindowController() override
    {
        NotificationCenter::defaultCenter().removeObserver(m_appearanceObserver);
        // The menus go with the window, before the responders they route to.
        m_window.reset();
    }

    bool hasWindow() const override { return true; }
    void showWindow() override
    {
        if (!m_graphViewController) {
            m_graphViewController = std::make_unique<MindMapGraphViewController>();
            m_graphViewController->setDocument(qobject_cast<KLDocument*>(document()));
            m_window->setCentralWidget(m_graphViewController->view());
        }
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
    bool focusGraphView() override
    {
        GraphView* canvas = m_graphViewController ? m_graphViewController->graphView() : nullptr;
        if (!canvas)
            return false;
        canvas->setFocus(Qt::OtherFocusReason);
        return true;
    }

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
    // Closing saves an edited document into its file. When there is no file, or saving into it fails
    // (a read-only file, a full disk), the user is asked before the changes are lost.
    bool mayClose(Document& document)
    {
        document.finishEditing();
        if (!document.isDocumentEdited())
            return true;
        if (document.fileUrl()) {
            DocumentError error;
            if (document.autosaveIfNeeded(&error))
                return true;
            QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                QStringLiteral("The document “%1” could not be saved.").arg(document.displayName()),
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, m_window.get());
            box.setInformativeText(error.description);
            box.button(QMessageBox::Save)->setText(QStringLiteral("Save As…"));
            box.setDefaultButton(QMessageBox::Save);
            const int answer = box.exec();
            if (answer == QMessageBox::Discard)
                return discardChanges(document);
            return answer == QMessageBox::Save && DocumentResponder::saveDocumentAs(document, m_window.get());
        }
        const auto answer = QMessageBox::question(m_window.get(), QApplication::applicationName(),
            QStringLiteral("Do you want to save the changes made to the document “%1”?").arg(document.displayName()),
            QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
        if (answer == QMessageBox::Discard)
            return discardChanges(document);
        return answer == QMessageBox::Save && DocumentResponder::saveDocumentAs(document, m_window.get());
    }

    // The document then closes without saving.
    static bool discardChanges(Document& document)
    {
        if (UndoStack* undo = document.undoManager())
            undo->setClean();
        return true;
    }

    std::unique_ptr<MindMapGraphViewController> m_graphViewController;
    std::unique_ptr<QMainWindow> m_window;
    WindowResponder m_windowResponder;
    DocumentResponder m_documentResponder;
    DocumentExportResponder m_exportResponder;
    NotificationCenter::ObserverID m_appearanceObserver = 0;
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
    KLDocument::setMapRenderer(std::make_shared<OffscreenMapRenderer>());
}

}

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kiteline"));
    QApplication::setOrganizationName(QStringLiteral("Kiteline"));
    QApplication::setApplicationVersion(QStringLiteral(KITELINE_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    initApplicationResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/kiteline.svg")));
    // The application lives as long as a document window is open: with none there would be no menu
    // to reach it by. Panels such as the preferences keep it running no longer.
    QApplication::setQuitOnLastWindowClosed(false);

    AppDelegate delegate;
    ApplicationCommands applicationCommands;
    CommandRouter::setApplicationTail([&] { return QList<Responder*> { &applicationCommands, &delegate }; });

    delegate.applicationWillFinishLaunching();
    setUpDocumentController();
    // What saves and opens of an instance that was killed left behind (copies of users' documents
    // among them) goes before anything new is made; pieces that a running instance holds stay.
    TemporaryFolder::removeStaleFolders();
    Database::removeStaleWorkingFolders();

    DocumentController& controller = DocumentController::shared();
    QObject::connect(&controller, &DocumentController::documentRemoved, &app, [&controller] {
        if (controller.documents().isEmpty())
            QCoreApplication::quit();
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&delegate] {
        DocumentController::shared().closeAllDocuments();
        delegate.applicationWillTerminate();
    });

    // Qt has taken its own options out of the arguments; what is left names files to open.
    const QStringList files = QApplication::arguments().mid(1);
    const bool showOpenPanel
        = Settings::standard().boolValue(settingsKey::showAppCentricOpenPanelInsteadOfUntitledFile);
    controller.openDocumentsAtLaunch(files, showOpenPanel);
    if (controller.documents().isEmpty() && showOpenPanel)
        controller.openDocumentsAtLaunch(
            QFileDialog::getOpenFileNames(nullptr, QStringLiteral("Open"), QString(),
                QStringLiteral("Kiteline mind maps (*.kiteline *.revizera);;All files (*)")),
            true);
    if (controller.documents().isEmpty())
        return 0;
    RunLoop::post(&app, [&delegate] { delegate.applicationDidFinishLaunching(); });
    const int status = app.exec();
    CommandRouter::setApplicationTail({});
    return status;
}

}
