#pragma once

#include "KLDocument/DocumentTestSupport.h"
#include "Model/Foundation/Settings.h"
#include "Platform/Document/UndoStack.h"

#include <QApplication>
#include <QFocusEvent>
#include <QUndoStack>
#include <QWidget>

namespace kiteline::testing {

// A document holding a root "Alpha" with the children "Beta" and "Gamma", for inspectors to show.
class InspectorFixture : public DocumentFixture
{
protected:
    void SetUp() override
    {
        Settings::standard().registerDefaults(defaultSettings());
        Settings::standard().setBool(settingsKey::isCollisionDetectionEnabled, false);
        DocumentFixture::SetUp();
        alpha = add(QStringLiteral("Alpha"), std::nullopt, QPointF(0, 0));
        beta = add(QStringLiteral("Beta"), alpha.uid, QPointF(200, -40));
        gamma = add(QStringLiteral("Gamma"), alpha.uid, QPointF(200, 40));
        listener.drained();
    }

    // Sets the selection and tells the listeners, as the canvas does.
    void select(const QList<NodeID>& uids)
    {
        editProject([&](KLProject& project) { project.selectedNodeUIDs = uids; });
        document.notifyListeners([](KLDocumentEventListener& heard) { heard.documentDidChangeSelection(); });
        RunLoop::drain();
    }

    // A change made elsewhere, as its own undo step.
    void commitNode(const Node& node, ProjectUpdateOperation operation)
    {
        document.beginEditingSession(QStringLiteral("Elsewhere"));
        document.updateNodes({ node }, operation, true);
        document.commitEditingSession();
        RunLoop::drain();
    }

    QStringList undoLabels()
    {
        QStringList labels;
        UndoStack* stack = document.undoManager();
        for (int index = 0; index < stack->count(); ++index)
            labels << stack->qUndoStack()->text(index);
        return labels;
    }

    ScopedSettings scoped;
    Node alpha;
    Node beta;
    Node gamma;
};

// The focus leaving the editor for another control of the window.
inline void loseFocus(QWidget* editor, Qt::FocusReason reason = Qt::MouseFocusReason)
{
    QFocusEvent event(QEvent::FocusOut, reason);
    QApplication::sendEvent(editor, &event);
}

}
