/*
 * Runs the life of a document: its defaults, editing sessions, project-level setters, listeners
 * and editor window. A change normally goes through beginEditingSession, which copies the project,
 * then setters that write the live project, then a commit that gives the copy to the undo stack or
 * a cancel that restores it. Messages about these steps go through notifyListeners, which fixes
 * the recipients at once but calls them on a later turn, so they see the project as it is by then.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/PendingPictureDecoder.h"

#include "Model/Foundation/Settings.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Runtime/Log.h"
#include "Themes/DefaultTheme.h"

#include <QMutexLocker>
#include <algorithm>

namespace kiteline {

namespace {

// One factory shared by all documents, built on first use and empty until the application sets it.
KLDocument::EditorWindowControllerFactory& editorWindowControllerFactory()
{
    static KLDocument::EditorWindowControllerFactory factory;
    return factory;
}

}

KLDocument::KLDocument(QObject* parent)
    : Document(parent)
    , m_uniqueHandle(QUuid::createUuid())
{
    setFileType(QString::fromLatin1(nativeType));
}

// The windows go while the document is still whole: their panes and inspectors unregister from it
// as they are destroyed.
KLDocument::~KLDocument()
{
    // Members are destroyed in reverse order of declaration and the decoder is declared before the
    // project, so without this explicit reset it would outlive the data it works for.
    m_pictureDecoder.reset();
    for (WindowController* controller : windowControllers())
        delete controller;
}

KLDocument* KLDocument::initWithType(const QString& typeName, QObject* parent)
{
    Q_UNUSED(typeName);
    auto* document = new KLDocument(parent);
    document->applyDefaultsToNewProject();
    return document;
}

void KLDocument::applyDefaultsToNewProject()
{
    m_project.grid.type = currentDefaultGridStyle();
    const qint64 size = Settings::standard().integer(settingsKey::defaultGridSize);
    // Sizes from 8 to 32 are accepted, both ends included; others fall back to 24. A setting of 40
    // therefore gives a 24 by 24 grid.
    const double side = size >= 8 && size <= 32 ? double(size) : 24.0;
    m_project.grid.size = QSizeF(side, side);
    m_project.projectStyle = currentDefaultProjectStyle();
    // The flags stand for shapes, borders and autosizing, in the order applyStyleToDocument passes
    // them.
    m_project.apply(m_project.projectStyle, true, true, true);
}

void KLDocument::warnIfOutsideEditingSession(const char* file, int line, const QString& signature) const
{
    if (m_isInEditingSession)
        return;
    log(QString::fromUtf8(file), signature, line,
        QStringLiteral("warning. ") + signature
            + QStringLiteral(" func called while not being in an editing session!"));
}

// ---- Editing sessions

void KLDocument::beginEditingSession(const QString& label)
{
    // Sessions are not counted: after two begins, the first commit or cancel closes the session
    // for both callers, and a second commit only logs.
    if (m_isInEditingSession)
        return;
    m_editingLabel = label;
    m_isInEditingSession = true;
    // The copy covers the whole project, selection included, so a cancel or an undo also brings
    // back the nodes selected at this point.
    m_editingOriginalProject = m_project;
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidBeginEditingSession(); });
}

void KLDocument::cancelEditingSession()
{
    if (!m_isInEditingSession)
        return;
    m_isInEditingSession = false;
    m_project = m_editingOriginalProject;
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidCancelEditingSession(); });
}

void KLDocument::commitEditingSession()
{
    if (!m_isInEditingSession) {
        KL_LOG("commitEditingSession()", QStringLiteral("Can't commit without being in an editing session!"));
        return;
    }
    m_isInEditingSession = false;
    // Without an undo stack the changes still stand, but no step is recorded. No comparison with
    // the snapshot is made here, so a session that changed nothing is pushed too.
    if (UndoStack* undoStack = undoManager()) {
        // The step keeps the snapshot; undoing swaps it with the live project, redoing swaps back.
        undoStack->pushSwap<KLProject>(m_editingLabel, m_editingOriginalProject,
            [this](KLProject&& held, const QString& label) { return revertToProject(held, label); });
    }
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidCommitEditingSession(); });
}

KLProject KLDocument::revertToProject(const KLProject& snapshot, const QString& actionName)
{
    Q_UNUSED(actionName);
    // Copied before the assignment below overwrites it; the undo step needs this state to go back
    // the other way.
    KLProject replaced = m_project;
    m_project = snapshot;
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidReloadProject(); });
    return replaced;
}

// ---- Project-level setters

void KLDocument::setProjectTitle(const QString& title)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("projectTitle"));
    // An unchanged title sends no message, though the session warning above has already been
    // logged by then.
    if (m_project.title == title)
        return;
    m_project.title = title;
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeProjectInfo(); });
}

void KLDocument::setProjectAuthor(const QString& author)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("projectAuthor"));
    if (m_project.author == author)
        return;
    m_project.author = author;
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeProjectInfo(); });
}

void KLDocument::updateProjectNotes(const QString& newNotes)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("updateProjectNotes(newNotes:)"));
    // Unlike title and author, notes are not compared first, so each call sends a message.
    m_project.notes = newNotes;
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeProjectInfo(); });
}

void KLDocument::applyStyleToDocument(
    const ProjectStyle& style, bool applyShapes, bool applyBorders, bool autosizeNodes)
{
    warnIfOutsideEditingSession(
        __FILE__, __LINE__, QStringLiteral("applyStyleToDocument(style:applyShapes:applyBorders:autosizeNodes:)"));
    m_project.apply(style, applyShapes, applyBorders, autosizeNodes);
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeStyle(); });
}

void KLDocument::setGrid(const Grid& grid)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("grid"));
    m_project.grid = grid;
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeStyle(); });
}

void KLDocument::setBackgroundColor(const Color& color)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("backgroundColor"));
    m_project.projectStyle.current.backgroundColor = color;
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidChangeBackgroundColor(); });
}

void KLDocument::setBaseLayoutOptions(const LayoutOptions& options)
{
    warnIfOutsideEditingSession(__FILE__, __LINE__, QStringLiteral("baseLayoutOptions"));
    m_project.baseLayoutOptions = options;
}

void KLDocument::focusGraphView()
{
    RunLoop::post(this, [this] {
        // The controller is read when the posted call runs, not when it is queued, so a window
        // replaced in the meantime is the one focused and a destroyed one reads as null.
        KLEditorWindowController* controller = m_editorWindowController;
        if (controller && controller->hasWindow())
            controller->focusGraphView();
    });
}

// ---- Listeners

void KLDocument::registerEventListener(QObject* listener)
{
    if (!RunLoop::isMainThread()) {
        KL_LOG("registerEventListener(_:)",
            QStringLiteral("warn: calling registerEventListener on other thread than main thread!"));
        return;
    }
    if (!listener)
        return;
    QMutexLocker locker(&m_eventListenerManagementQueue);
    // Entries of destroyed listeners are cleared on each registration, so the table does not keep
    // growing. The loop below then keeps a listener from being added twice, which would deliver
    // each message to it twice.
    m_eventListeners.removeIf([](const QPointer<QObject>& entry) { return entry.isNull(); });
    for (const auto& entry : std::as_const(m_eventListeners))
        if (entry == listener)
            return;
    m_eventListeners.append(listener);
}

void KLDocument::unregisterEventListener(QObject* listener)
{
    if (!RunLoop::isMainThread()) {
        // The same text as registration: the windows and inspectors that unregister expect it.
        KL_LOG("unregisterEventListener(_:)",
            QStringLiteral("warn: calling registerEventListener on other thread than main thread!"));
        return;
    }
    QMutexLocker locker(&m_eventListenerManagementQueue);
    m_eventListeners.removeIf(
        [listener](const QPointer<QObject>& entry) { return entry.isNull() || entry == listener; });
}

QList<KLDocumentEventListener*> KLDocument::eventListeners() const
{
    QList<KLDocumentEventListener*> listeners;
    {
        // The lock covers only the reading of the table. It is released before the sort calls
        // listenerPriority(), so listener code does not run while the mutex is held.
        QMutexLocker locker(&m_eventListenerManagementQueue);
        for (const auto& entry : m_eventListeners)
            if (auto* listener = dynamic_cast<KLDocumentEventListener*>(entry.data()))
                listeners.append(listener);
    }
    // The stable sort keeps listeners of equal priority in the order they registered.
    std::stable_sort(listeners.begin(), listeners.end(), [](KLDocumentEventListener* a, KLDocumentEventListener* b) {
        return a->listenerPriority() < b->listenerPriority();
    });
    return listeners;
}

void KLDocument::notifyListeners(std::function<void(KLDocumentEventListener&)> action)
{
    // Weak references in delivery order: a listener destroyed before its turn is passed over, never called.
    QList<QPointer<QObject>> recipients;
    for (KLDocumentEventListener* listener : eventListeners())
        recipients.append(dynamic_cast<QObject*>(listener));
    // The recipients are settled by now: a listener registered before delivery misses this
    // message, and one unregistered but still alive receives it. The closure holds no pointer to
    // the document itself, only the weak references and the action.
    RunLoop::post([recipients = std::move(recipients), action = std::move(action)] {
        for (const auto& recipient : recipients)
            if (auto* listener = dynamic_cast<KLDocumentEventListener*>(recipient.data()))
                action(*listener);
    });
}

// ---- The document framework

void KLDocument::setEditorWindowControllerFactory(EditorWindowControllerFactory factory)
{
    editorWindowControllerFactory() = std::move(factory);
}

void KLDocument::makeWindowControllers()
{
    // With no factory set, the method returns before touching an existing window.
    const auto& factory = editorWindowControllerFactory();
    if (!factory)
        return;
    if (KLEditorWindowController* previous = m_editorWindowController) {
        // The old controller leaves the document's list first, so the destructor's loop no longer
        // reaches it. Its deletion is left to the event loop, since code of that window may still
        // be running further up the call stack.
        removeWindowController(previous);
        previous->closeWindow();
        previous->deleteLater();
    }
    KLEditorWindowController* controller = factory();
    if (!controller)
        return;
    // The weak pointer serves quick access to the editor window, while the list filled on the next
    // line is what the destructor deletes from.
    m_editorWindowController = controller;
    addWindowController(controller);
}

}
