/*
 * Brings the application up in a fixed order, runs the event loop and returns its status. Document
 * types, factories and the error presenter are registered first, then stale folders are removed,
 * and only then is a document opened. Files named on the command line come first; an open dialog
 * follows if none of them opened and the setting asks for it. The shared document controller's
 * list decides how long the program lives: with no document at launch it ends at once, and later
 * it quits when the last one is removed.
 */
#include "App/Launch.h"

#include "App/AppDelegate.h"
#include "App/DocumentErrorPresenter.h"
#include "App/ApplicationCommands.h"
#include "App/ApplicationResources.h"
#include "EditorWindow/MindMapEditorWindowController.h"
#include "ExportSheet/OffscreenMapRenderer.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/Settings.h"
#include "Model/Storage/Database.h"
#include "Platform/Commands/CommandRouter.h"
#include "Platform/Document/DocumentController.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Runtime/MemoryReuse.h"
#include "Platform/Storage/TemporaryFolder.h"

#include <QApplication>
#include <QFileDialog>
#include <QIcon>
#include <QStyleFactory>

namespace kiteline {

namespace {

// Pairs each type name with the file extensions that stand for it; the native type is also the
// default. The factories and the renderer must be in place before openDocumentsAtLaunch(), so this
// runs ahead of it.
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
    controller.setErrorPresenter(presentDocumentError);
    KLDocument::setEditorWindowControllerFactory([] { return new MindMapEditorWindowController; });
    KLDocument::setMapRenderer(std::make_shared<OffscreenMapRenderer>());
}

}

int runApplication(int argc, char** argv)
{
    keepFreedMemoryForReuse();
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

    // Declared after app, so both objects are destroyed before it; lambdas below hold references
    // to them.
    AppDelegate delegate;
    ApplicationCommands applicationCommands;
    CommandRouter::setApplicationTail([&] { return QList<Responder*> { &applicationCommands, &delegate }; });

    delegate.applicationWillFinishLaunching();
    setUpDocumentController();
    // What saves and opens of an instance that was killed left behind (copies of users' documents
    // among them) goes before anything new is made; what a running instance holds stays.
    TemporaryFolder::removeStaleFolders();
    Database::removeStaleWorkingFolders();

    DocumentController& controller = DocumentController::shared();
    QObject::connect(&controller, &DocumentController::documentRemoved, &app, [&controller] {
        if (controller.documents().isEmpty())
            QCoreApplication::quit();
    });
    // Documents are closed first, and only then is the delegate told that the application
    // terminates.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&delegate] {
        DocumentController::shared().closeAllDocuments();
        delegate.applicationWillTerminate();
    });

    // Qt has taken its own options out of the arguments; what is left names files to open.
    const QStringList files = QApplication::arguments().mid(1);
    const bool showOpenPanel
        = Settings::standard().boolValue(settingsKey::showAppCentricOpenPanelInsteadOfUntitledFile);
    controller.openDocumentsAtLaunch(files, showOpenPanel);
    // Cancelling the dialog gives an empty list; if there is still no document, the next check
    // ends the program.
    if (controller.documents().isEmpty() && showOpenPanel)
        controller.openDocumentsAtLaunch(
            QFileDialog::getOpenFileNames(nullptr, QStringLiteral("Open"), QString(),
                QStringLiteral("Kiteline mind maps (*.kiteline *.revizera);;All files (*)")),
            true);
    // quit() does nothing until exec() is running, so a launch that ends up without a document
    // returns here instead of relying on the connection above.
    if (controller.documents().isEmpty())
        return 0;
    RunLoop::post(&app, [&delegate] { delegate.applicationDidFinishLaunching(); });
    const int status = app.exec();
    // The tail's lambda refers to two locals of this function, so it is replaced before they are
    // destroyed on return.
    CommandRouter::setApplicationTail({});
    return status;
}

}
