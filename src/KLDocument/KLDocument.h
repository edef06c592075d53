#pragma once

#include "KLDocument/KLDocument+GraphOps.h"
#include "KLDocument/KLDocumentEventListener.h"
#include "KLDocument/KLEditorWindowController.h"
#include "Model/Graph/Grid.h"
#include "Model/Project/KLProject.h"
#include "Model/Project/ProjectStyles/ProjectStyle.h"
#include "Platform/Values/Color.h"
#include "Platform/Document/Document.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>

namespace kiteline {

// The document of one mind map. It owns the project by value and runs every change of it inside an
// editing session: opening one keeps a copy of the whole project, a commit makes the session one undo
// step that swaps that copy back in, a cancel puts it back at once. Listeners hear of every change
// on a later turn of the main loop.
class KLDocument : public Document, public KLDocumentGraphOps
{
    Q_OBJECT
public:
    static constexpr const char* nativeType = "io.orvane.kiteline.mindmap";
    // Guards the listener table; the label is kept letter for letter, missing "e" included.
    static constexpr const char* eventListenerManagementQueueLabel = "project.eventqueu";

    // The plain initialiser: the initial project, before a read fills it.
    explicit KLDocument(QObject* parent = nullptr);
    ~KLDocument() override;

    // A new untitled document: the plain initialiser, then the new-document defaults. The type is not used.
    static KLDocument* initWithType(const QString& typeName, QObject* parent = nullptr);
    // The theme, grid type and grid size of the user's settings, laid over the project. No session,
    // no undo step, no message.
    void applyDefaultsToNewProject();

    // ---- Fields.
    const KLProject& project() const { return m_project; }
    // The live project, for the document's own operations; changes belong inside a session.
    KLProject& project() { return m_project; }
    void setProject(const KLProject& project) { m_project = project; }

    KLEditorWindowController* editorWindowController() const { return m_editorWindowController; }
    const KLProject& editingOriginalProject() const { return m_editingOriginalProject; }
    const QString& editingLabel() const { return m_editingLabel; }
    bool isInEditingSession() const { return m_isInEditingSession; }
    // Raised and lowered without a session by imports that build a project in one go.
    void setIsInEditingSession(bool open) { m_isInEditingSession = open; }
    const QUuid& uniqueHandle() const { return m_uniqueHandle; }
    QPointF mouseLocation() const { return m_mouseLocation; }
    void setMouseLocation(QPointF location) { m_mouseLocation = location; }

    // ---- Editing sessions.
    // Opens a session labelled `label`, or joins the open one (its label and snapshot stay).
    void beginEditingSession(const QString& label);
    // Ends the open session and puts its snapshot back.
    void cancelEditingSession();
    // Ends the open session as one undo step.
    void commitEditingSession();
    // The undo and redo handler: puts `snapshot` in place of the project and returns the project it
    // replaced (which the step keeps for the other direction).
    KLProject revertToProject(const KLProject& snapshot, const QString& actionName);

    // ---- Project-level setters (each expects a session).
    const QString& projectTitle() const { return m_project.title; }
    void setProjectTitle(const QString& title);
    const QString& projectAuthor() const { return m_project.author; }
    void setProjectAuthor(const QString& author);
    void updateProjectNotes(const QString& newNotes);
    void applyStyleToDocument(const ProjectStyle& style, bool applyShapes, bool applyBorders, bool autosizeNodes);
    const Grid& grid() const { return m_project.grid; }
    void setGrid(const Grid& grid);
    const Color& backgroundColor() const { return m_project.projectStyle.current.backgroundColor; }
    void setBackgroundColor(const Color& color);

    // Asks, one turn of the main loop later, that the window's canvas become its first responder.
    void focusGraphView();

    // ---- Listeners.
    // Main thread only; elsewhere logs a warning and does nothing. `listener` must adopt
    // KLDocumentEventListener to hear anything; it is held weakly.
    void registerEventListener(QObject* listener);
    void unregisterEventListener(QObject* listener);
    // The living registered listeners in delivery order (ascending priority).
    QList<KLDocumentEventListener*> eventListeners() const;
    // Delivers `action` to each listener registered now, on a later turn of the main loop, in the
    // order messages were sent; listeners destroyed in between are passed over.
    void notifyListeners(std::function<void(KLDocumentEventListener&)> action);

    // ---- The document framework.
    static QStringList nativeWritableTypes() { return { QString::fromLatin1(nativeType) }; }
    QStringList writableTypes() const override { return nativeWritableTypes(); }
    bool autosavesInPlace() const override { return true; }
    // A session can stay open across turns (a title being typed); autosave waits for its end.
    bool isAutosaveDeferred() const override { return m_isInEditingSession; }
    // Closing ends the open session the way ending a title edit does: as its undo step.
    void finishEditing() override
    {
        if (m_isInEditingSession)
            commitEditingSession();
    }
    void makeWindowControllers() override;
    // The editor window's controller is made on the widget side; the application sets the maker.
    using EditorWindowControllerFactory = std::function<KLEditorWindowController*()>;
    static void setEditorWindowControllerFactory(EditorWindowControllerFactory factory);

    // The read and write entries, turning thrown errors into the framework's error.
    bool readFromUrl(const QString& path, const QString& typeName, DocumentError* error) override;
    bool writeToUrl(const QString& path, const QString& typeName, DocumentError* error) override;
    // Listeners hear of a save only when the file is complete and in place.
    void didSaveToUrl(const QString& path) override;
    // Reading a file of a type into the document, and writing the native archive; both throw on
    // failure. Defined with the storage code (KLDocument+Loading.cpp).
    void readFromURL(const QString& path, const QString& typeName);
    void writeDocumentArchive(const QString& path);

private:
    void warnOutsideEditingSession(int line, const QString& signature) const;

    KLProject m_project;
    QPointer<KLEditorWindowController> m_editorWindowController;
    KLProject m_editingOriginalProject;
    QString m_editingLabel;
    bool m_isInEditingSession = false;
    QUuid m_uniqueHandle;
    QPointF m_mouseLocation;
    QList<QPointer<QObject>> m_eventListeners;
    mutable QMutex m_eventListenerManagementQueue;
};

}
