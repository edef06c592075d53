#pragma once

#include "Platform/Commands/Responder.h"

#include <QPointer>

class QWidget;

namespace kiteline {

class Document;
class WindowController;

// The document of a window in its chain: undo and redo (titled with the step they undo or redo),
// save and save as.
class DocumentResponder : public Responder
{
public:
    DocumentResponder(WindowController* controller, QWidget* window);

    bool validateMenuItem(UserInterfaceItem& item) override;

    // Saves into the document's file, or asks for one first when it has none. False when the user
    // cancelled or the save failed (the failure is shown).
    static bool saveDocument(Document& document, QWidget* window);
    static bool saveDocumentAs(Document& document, QWidget* window);

private:
    Document* document() const;
    bool hasOpenEditingSession() const;

    QPointer<WindowController> m_controller;
    QPointer<QWidget> m_window;
};

}
