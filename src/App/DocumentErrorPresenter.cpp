/*
 * Shows a modal warning titled with the application's name and returns only once the user has
 * dismissed it.
 */
#include "App/DocumentErrorPresenter.h"

#include "Platform/Widgets/PlainTextMessageBox.h"

#include <QApplication>

namespace kiteline {

void presentDocumentError(const QString& message, const DocumentError& error)
{
    PlainTextMessageBox box(QMessageBox::Warning, QApplication::applicationName(), message);
    box.setInformativeText(error.description);
    box.exec();
}

}
