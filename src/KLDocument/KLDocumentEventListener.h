#pragma once

#include "KLDocument/ProjectUpdateOperation.h"
#include "Model/Graph/Node.h"

#include <QList>

namespace kiteline {

// What the objects that show a document hear about its changes, always on a later turn of the main
// loop than the change. Every message does nothing by default. A listener is a QObject that also
// adopts this interface; the document holds it weakly.
class KLDocumentEventListener
{
public:
    virtual ~KLDocumentEventListener() = default;

    // The whole project was replaced (undo, redo, a read).
    virtual void documentDidReloadProject() { }
    virtual void documentDidBeginEditingSession() { }
    virtual void documentDidCancelEditingSession() { }
    virtual void documentDidCommitEditingSession() { }
    // Title, author or notes.
    virtual void documentDidChangeProjectInfo() { }
    virtual void documentDidChangeBackgroundColor() { }
    // A theme was applied or the grid changed.
    virtual void documentDidChangeStyle() { }
    virtual void documentDidAddNodes(const QList<Node>& nodes) { Q_UNUSED(nodes); }
    virtual void documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation)
    {
        Q_UNUSED(nodes);
        Q_UNUSED(operation);
    }
    virtual void documentDidDeleteNodes(const QList<Node>& nodes) { Q_UNUSED(nodes); }
    virtual void documentDidChangeSelection() { }
    // A read ended (also a failed one), just before documentDidReloadProject.
    virtual void documentDidRead() { }
    virtual void documentDidSave() { }
    virtual void documentDidBeginNodeTitleEditing() { }
    virtual void documentDidEndNodeTitleEditing() { }

    // Lower first; every listener of the system keeps 10, so none may rely on its place.
    virtual int listenerPriority() const { return 10; }
};

}
