/*
 * Routes undo, redo and the save commands from a window to the document its controller holds at
 * that moment. Menu validation also sets the undo and redo titles from the document's stack. The
 * two save methods are static and take the document explicitly, so they can be used without a
 * responder; a document without a file passes from the first to the second.
 */
#include "App/DocumentResponder.h"

#include "KLDocument/KLDocument.h"
#include "Platform/Document/Document.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Widgets/PlainTextMessageBox.h"
#include "Platform/Widgets/SavePanel.h"

#include <QApplication>
#include <QWidget>

#include <memory>

namespace kiteline {

namespace {

void showSaveFailure(Document& document, QWidget* window, const DocumentError& error)
{
    PlainTextMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
        QStringLiteral("The document “%1” could not be saved.").arg(document.displayName()), QMessageBox::Ok, window);
    box.setInformativeText(error.description);
    box.exec();
}

}

DocumentResponder::DocumentResponder(WindowController* controller, QWidget* window)
    : m_controller(controller)
    , m_window(window)
{
    addAction(QStringLiteral("undo:"), [this](const Sender&) {
        // A document may have no undo stack, in which case the command does nothing.
        if (Document* target = document(); target && target->undoManager())
            target->undoManager()->undo();
    });
    addAction(QStringLiteral("redo:"), [this](const Sender&) {
        if (Document* target = document(); target && target->undoManager())
            target->undoManager()->redo();
    });
    addAction(QStringLiteral("saveDocument:"), [this](const Sender&) {
        if (Document* target = document())
            saveDocument(*target, m_window);
    });
    addAction(QStringLiteral("saveDocumentAs:"), [this](const Sender&) {
        if (Document* target = document())
            saveDocumentAs(*target, m_window);
    });
}

// The controller pointer clears itself when the controller is destroyed, so callers must expect
// null at any time.
Document* DocumentResponder::document() const { return m_controller ? m_controller->document() : nullptr; }

bool DocumentResponder::hasOpenEditingSession() const
{
    // The cast gives null both for no document and for another kind of document, and either counts
    // as having no session.
    const auto* map = qobject_cast<const KLDocument*>(document());
    return map && map->isInEditingSession();
}

bool DocumentResponder::validateMenuItem(UserInterfaceItem& item)
{
    Document* target = document();
    if (!target)
        return false;
    const QString selector = item.selector();
    const bool undo = selector == QLatin1String("undo:");
    if (undo || selector == QLatin1String("redo:")) {
        UndoStack* stack = target->undoManager();
        const QString label = stack ? (undo ? stack->undoText() : stack->redoText()) : QString();
        const QString verb = undo ? QStringLiteral("Undo") : QStringLiteral("Redo");
        // The title is set before the checks below, so a disabled item is also named correctly. A
        // step called "Move Node" gives "Undo Move Node"; an empty label or a missing stack leaves
        // the bare verb.
        item.setTitle(label.isEmpty() ? verb : verb + QLatin1Char(' ') + label);
        // A step undone under an open session would be overwritten when the session ends.
        if (!stack || hasOpenEditingSession())
            return false;
        return undo ? stack->canUndo() : stack->canRedo();
    }
    return true;
}

bool DocumentResponder::saveDocument(Document& document, QWidget* window)
{
    // Without a file there is nothing to save into, so the outcome of the panel becomes the
    // result.
    if (!document.fileUrl())
        return saveDocumentAs(document, window);
    DocumentError error;
    if (document.save(&error))
        return true;
    showSaveFailure(document, window, error);
    return false;
}

bool DocumentResponder::saveDocumentAs(Document& document, QWidget* window)
{
    std::unique_ptr<SavePanel> panel = SavePanel::savePanel();
    panel->setAllowedFileTypes({ QStringLiteral("kiteline") });
    panel->setAllowsOtherFileTypes(false);
    // A document with a file proposes that file; one without, displayed as "Untitled", proposes
    // "Untitled.kiteline".
    panel->setNameFieldStringValue(
        document.fileUrl().value_or(document.displayName() + QStringLiteral(".kiteline")));
    // Cancelling returns false without a message, so callers cannot tell it from a failed save by
    // the result alone.
    if (panel->runModal() != SavePanel::okResponse || !panel->url())
        return false;
    const QString path = *panel->url();
    DocumentError error;
    const QStringList types = document.writableTypes();
    // The first writable type is used. value(0) gives an empty text for an empty list, where
    // direct indexing would be out of range.
    if (document.saveToUrl(path, types.value(0), Document::SaveOperation::saveAs, &error))
        return true;
    showSaveFailure(document, window, error);
    return false;
}

}
