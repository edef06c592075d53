/*
 * Carries out quit, new and open through the shared document controller. The actions capture
 * nothing, because the methods behind them are static and keep no state.
 */
#include "App/ApplicationCommands.h"

#include "Platform/Document/DocumentController.h"

#include <QApplication>
#include <QFileDialog>

namespace kiteline {

ApplicationCommands::ApplicationCommands()
{
    addAction(QStringLiteral("terminate:"), [](const Sender&) { terminate(); });
    addAction(QStringLiteral("newDocument:"), [](const Sender&) { newDocument(); });
    addAction(QStringLiteral("openDocument:"), [](const Sender&) { openDocument(); });
}

void ApplicationCommands::terminate()
{
    QApplication::closeAllWindows();
    // A window may refuse to close, for instance after a cancelled save question; a document still
    // listed then keeps the application running.
    if (DocumentController::shared().documents().isEmpty())
        QCoreApplication::quit();
}

void ApplicationCommands::newDocument()
{
    DocumentError error;
    DocumentController::shared().openUntitledDocumentAndDisplay(true, &error);
}

void ApplicationCommands::openDocument()
{
    const QStringList paths = QFileDialog::getOpenFileNames(QApplication::activeWindow(), QStringLiteral("Open"),
        QString(), QStringLiteral("Kiteline mind maps (*.kiteline *.revizera);;All files (*)"));
    // A cancelled dialog gives an empty list and opens nothing. Each path has its own error, so
    // one failure does not stop the rest.
    for (const QString& path : paths) {
        DocumentError error;
        DocumentController::shared().openDocumentWithContentsOfUrl(path, true, &error);
    }
}

}
