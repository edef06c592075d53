/*
 * Exercises KLDocument from editing sessions and undo through setters and listeners to window
 * focus and saving. Most tests share a fixture with one document and one recording listener. A
 * change made on the document queues messages on the run loop, and listener.drained() runs the
 * loop and returns what was heard since the last drain. Tests therefore drain after their setup,
 * so that a later comparison holds just the messages of the step under test. Undo counts, by
 * contrast, include the steps made during setup.
 */
#include "KLDocument/KLDocument.h"

#include "KLDocument/DocumentTestSupport.h"
#include "Platform/Document/UndoStack.h"
#include "Platform/Storage/FileLock.h"
#include "Themes/BuiltInThemes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

using namespace kiteline;
using kiteline::testing::captured;
using kiteline::testing::RecordingListener;

namespace {

// Follows the setter's signature in the log, so a call to setGrid ends with "grid func called
// while not being in an editing session!".
const QString sessionWarningTail = QStringLiteral(" func called while not being in an editing session!");

class DocumentWithListener : public kiteline::testing::DocumentFixture
{
protected:
    // Deliveries still queued run here, while the fixture's members exist, so none is left over
    // for the next test in the process.
    void TearDown() override { RunLoop::drain(); }

    // Leaves one step on the undo stack and no pending messages, so tests that call it count from
    // one step. The returned Node is a value: later changes in the document do not show in it, but
    // its uid still finds the node there.
    Node createRoot(const QString& title)
    {
        document.beginEditingSession(QStringLiteral("New Root Node"));
        const Node node = document.createRootNode(title, QPointF(0, 0), false);
        document.commitEditingSession();
        listener.drained();
        return node;
    }
};

// Stands in for the real window controller and counts focus requests. Clearing windowExists makes
// it report that it has no window, which should keep the document from asking for focus.
class FocusRecordingWindowController : public KLEditorWindowController
{
public:
    bool windowExists = true;
    int focusRequests = 0;

    bool hasWindow() const override { return windowExists; }
    bool focusGraphView() override
    {
        ++focusRequests;
        return true;
    }
};

}

// ---- The document object

TEST(KLDocumentObject, ANewDocumentStartsClosedAndEmpty)
{
    // No settings are prepared here, so these are the values of plain construction, the omaha
    // theme among them.
    KLDocument document;
    EXPECT_EQ(document.editingLabel(), QString());
    EXPECT_EQ(document.editorWindowController(), nullptr);
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_FALSE(document.uniqueHandle().isNull());
    EXPECT_TRUE(document.eventListeners().isEmpty());
    EXPECT_EQ(document.mouseLocation(), QPointF(0, 0));
    EXPECT_TRUE(document.project().graph.nodeBin().isEmpty());
    EXPECT_EQ(document.project().projectStyle, omahaTheme());
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(document.writableTypes(), QStringList { QStringLiteral("io.orvane.kiteline.mindmap") });
    EXPECT_TRUE(document.autosavesInPlace());

    KLDocument other;
    EXPECT_NE(document.uniqueHandle(), other.uniqueHandle());
}

// ---- Editing sessions and undo

TEST_F(DocumentWithListener, ACommittedSessionIsOneUndoStepHeardOnALaterTurn)
{
    document.beginEditingSession(QStringLiteral("Edit Node Title"));
    document.setProjectTitle(QStringLiteral("Plans"));
    document.commitEditingSession();
    // Sending only queues a message. The listener must have heard nothing until the run loop
    // turns, even though the session is already committed.
    EXPECT_TRUE(listener.messages.isEmpty());

    EXPECT_EQ(listener.drained(), (QStringList { "beginEditingSession", "changeProjectInfo", "commitEditingSession" }));
    ASSERT_NE(document.undoManager(), nullptr);
    EXPECT_EQ(document.undoManager()->count(), 1);
    EXPECT_EQ(document.undoManager()->undoText(), QStringLiteral("Edit Node Title"));
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_TRUE(document.isDocumentEdited());
}

TEST_F(DocumentWithListener, ActionsInAnOpenSessionJoinItUnderTheFirstLabel)
{
    document.beginEditingSession(QStringLiteral("New Child Node"));
    document.setProjectTitle(QStringLiteral("One"));
    // A second begin neither nests nor renames the session: it sends no message, and the single
    // commit below closes everything. Both setters thus end up in one undo step labelled "New
    // Child Node".
    document.beginEditingSession(QStringLiteral("Edit Node Title"));
    document.setProjectAuthor(QStringLiteral("Two"));
    document.commitEditingSession();

    EXPECT_EQ(listener.drained(),
        (QStringList { "beginEditingSession", "changeProjectInfo", "changeProjectInfo", "commitEditingSession" }));
    EXPECT_EQ(document.undoManager()->count(), 1);
    EXPECT_EQ(document.undoManager()->undoText(), QStringLiteral("New Child Node"));
    // The label outlives the session, so a label that is not empty does not mean that a session is
    // open; isInEditingSession() tells that.
    EXPECT_EQ(document.editingLabel(), QStringLiteral("New Child Node"));

    // One undo takes back the title and the author together, because both were set in the joined
    // session.
    document.undoManager()->undo();
    EXPECT_EQ(document.projectTitle(), QString());
    EXPECT_EQ(document.projectAuthor(), QString());
}

// Commit does not compare the project with the one at the start, so callers that want no undo step
// for an idle session have to cancel it instead.
TEST_F(DocumentWithListener, ASessionThatChangedNothingStillBecomesAStep)
{
    document.beginEditingSession(QStringLiteral("Move Nodes"));
    document.commitEditingSession();
    EXPECT_EQ(document.undoManager()->count(), 1);
    EXPECT_EQ(document.undoManager()->undoText(), QStringLiteral("Move Nodes"));
}

TEST_F(DocumentWithListener, CancelPutsBackSelectionGridAndNodes)
{
    const Node root = createRoot(QStringLiteral("Root"));
    // The selection is committed in a session of its own so that the cancel further down has a
    // selection other than the empty one to bring back.
    document.beginEditingSession(QStringLiteral("Select"));
    editProject([&](KLProject& project) { project.selectNodes({ root }); });
    document.commitEditingSession();
    listener.drained();

    document.beginEditingSession(QStringLiteral("Change Grid Style"));
    // The session touches four kinds of state: the grid, the selection, a node's title and the set
    // of nodes. Cancel has to restore them together, including those changed without a message.
    document.setGrid(Grid { GridType::quad, QSizeF(30, 30) });
    editProject([&](KLProject& project) { project.selectNodes({}); });
    Node renamed = *document.project().graph.node(root.uid);
    renamed.title = QStringLiteral("Renamed");
    document.updateNodes({ renamed }, ProjectUpdateOperation::nodeUpdateTitle, true);
    document.createRootNode(QStringLiteral("Extra"), QPointF(400, 0), false);
    document.cancelEditingSession();

    // The selection change and the extra root are absent because neither sends a message as called
    // here. The messages already sent for the grid and the title are not withdrawn by the cancel;
    // listeners get them first and then cancelEditingSession.
    EXPECT_EQ(listener.drained(),
        (QStringList {
            "beginEditingSession", "changeStyle", "updateNodes nodeUpdateTitle [Renamed]", "cancelEditingSession" }));
    EXPECT_EQ(document.project().grid, Grid());
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { root.uid });
    EXPECT_EQ(document.project().graph.nodeBin().size(), 1);
    EXPECT_EQ(document.project().graph.node(root.uid)->title, QStringLiteral("Root"));
    // The two steps are the root's creation and the selection; the cancelled session adds none.
    EXPECT_EQ(document.undoManager()->count(), 2);
    EXPECT_EQ(document.editingLabel(), QStringLiteral("Change Grid Style"));
}

TEST_F(DocumentWithListener, CommitOrCancelWithoutASessionChangeNothing)
{
    const QString log = captured([&] {
        document.commitEditingSession();
        document.cancelEditingSession();
    });
    // The pattern is anchored at both ends and names commitEditingSession, so together with the
    // newline count it proves that the cancel logged nothing. Hours may have any number of digits,
    // while the fraction of a second has exactly four.
    static const QRegularExpression line(QStringLiteral(
        R"(^\d+:\d\d:\d\d\.\d{4}: KLDocument\.cpp:\d+ commitEditingSession\(\) - Can't commit without being in an editing session!\n$)"));
    EXPECT_TRUE(line.match(log).hasMatch()) << log.toStdString();
    EXPECT_EQ(log.count(QLatin1Char('\n')), 1);
    EXPECT_EQ(document.undoManager()->count(), 0);
    EXPECT_TRUE(listener.drained().isEmpty());
}

TEST_F(DocumentWithListener, UndoAndRedoSwapWholeProjectsUnderOneLabel)
{
    const Node root = createRoot(QStringLiteral("Root"));
    document.beginEditingSession(QStringLiteral("Edit Node Title"));
    Node renamed = *document.project().graph.node(root.uid);
    renamed.title = QStringLiteral("Renamed");
    document.updateNodes({ renamed }, ProjectUpdateOperation::nodeUpdateTitle, false);
    // The selection is changed in the same session as the title, to show that undo exchanges the
    // whole project and not just its nodes.
    editProject([&](KLProject& project) { project.selectNodes({ renamed }); });
    document.commitEditingSession();
    listener.drained();

    UndoStack* undo = document.undoManager();
    undo->undo();
    // Undo changes the project at once, but its message is queued like the others.
    EXPECT_TRUE(listener.messages.isEmpty());
    // Whatever the step contained, listeners hear a single reloadProject, not the separate node or
    // style messages, so they have to refresh from the whole project.
    EXPECT_EQ(listener.drained(), QStringList { "reloadProject" });
    EXPECT_EQ(document.project().graph.node(root.uid)->title, QStringLiteral("Root"));
    EXPECT_TRUE(document.project().selectedNodeUIDs.isEmpty());
    EXPECT_EQ(undo->redoText(), QStringLiteral("Edit Node Title"));

    undo->redo();
    EXPECT_EQ(listener.drained(), QStringList { "reloadProject" });
    EXPECT_EQ(document.project().graph.node(root.uid)->title, QStringLiteral("Renamed"));
    EXPECT_EQ(document.project().selectedNodeUIDs, QList<NodeID> { root.uid });
    EXPECT_EQ(undo->undoText(), QStringLiteral("Edit Node Title"));

    // The first undo takes back the renaming, the second the root's creation. That returns the
    // document to where it began, so it no longer counts as edited. The two reloads are not merged
    // into one.
    undo->undo();
    undo->undo();
    EXPECT_TRUE(document.project().graph.nodeBin().isEmpty());
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(listener.drained(), (QStringList { "reloadProject", "reloadProject" }));
}

TEST_F(DocumentWithListener, UndoInsideAnOpenSessionSwapsAndKeepsTheSession)
{
    createRoot(QStringLiteral("Root"));
    document.beginEditingSession(QStringLiteral("Open"));
    // This takes back the committed root, not the session that is still open.
    document.undoManager()->undo();
    EXPECT_TRUE(document.isInEditingSession());
    EXPECT_TRUE(document.project().graph.nodeBin().isEmpty());
    EXPECT_EQ(document.editingLabel(), QStringLiteral("Open"));
    // The original project is the one found when the session began and is not replaced by the
    // undo: it still holds the root, while the current project has no nodes.
    EXPECT_EQ(document.editingOriginalProject().graph.nodeBin().size(), 1);
}

TEST(KLDocumentSessions, WithoutAnUndoManagerSessionsStillWork)
{
    KLDocument document;
    RecordingListener listener;
    document.registerEventListener(&listener);
    // Without an undo manager the commit has nowhere to put a step, yet the session must still
    // open, keep its changes and tell its listeners. Code that uses undoManager() has to allow for
    // null.
    document.setHasUndoManager(false);
    EXPECT_EQ(document.undoManager(), nullptr);
    document.beginEditingSession(QStringLiteral("Edit"));
    document.setProjectTitle(QStringLiteral("T"));
    document.commitEditingSession();
    EXPECT_EQ(document.projectTitle(), QStringLiteral("T"));
    EXPECT_EQ(listener.drained(), (QStringList { "beginEditingSession", "changeProjectInfo", "commitEditingSession" }));
}

// ---- Project-level setters

TEST_F(DocumentWithListener, SettersOutsideASessionWarnAndCarryOn)
{
    // The cases run in order on one document, so a repeated entry tests setting the value that is
    // already there. A repeated title or author is silent, while repeated notes or an equal grid
    // send their message again.
    struct Case
    {
        const char* signature;
        std::function<void()> action;
        QStringList heard;
    };
    const Case cases[] = {
        { "projectTitle", [&] { document.setProjectTitle(QStringLiteral("Title")); }, { "changeProjectInfo" } },
        { "projectTitle", [&] { document.setProjectTitle(QStringLiteral("Title")); }, {} },
        { "projectAuthor", [&] { document.setProjectAuthor(QStringLiteral("Ann")); }, { "changeProjectInfo" } },
        { "projectAuthor", [&] { document.setProjectAuthor(QStringLiteral("Ann")); }, {} },
        { "updateProjectNotes(newNotes:)", [&] { document.updateProjectNotes(QStringLiteral("n")); },
            { "changeProjectInfo" } },
        { "updateProjectNotes(newNotes:)", [&] { document.updateProjectNotes(QStringLiteral("n")); },
            { "changeProjectInfo" } },
        { "applyStyleToDocument(style:applyShapes:applyBorders:autosizeNodes:)",
            [&] { document.applyStyleToDocument(darkTheme(), true, true, true); }, { "changeStyle" } },
        { "grid",
            [&] {
                document.setGrid(Grid { GridType::dots, QSizeF(16, 16) });
            },
            { "changeStyle" } },
        { "grid",
            [&] {
                document.setGrid(Grid { GridType::dots, QSizeF(16, 16) });
            },
            { "changeStyle" } },
        { "backgroundColor", [&] { document.setBackgroundColor(Color::orange()); }, { "changeBackgroundColor" } },
    };
    for (const Case& c : cases) {
        // The action is run inside captured(), and draining at the end of each round keeps one
        // case's messages out of the next.
        const QString log = captured(c.action);
        const QString signature = QString::fromLatin1(c.signature);
        EXPECT_TRUE(log.contains(QStringLiteral("KLDocument.cpp:")));
        // The signature must appear twice, once as the logging function and once in the text, as
        // in "grid - warning. grid func called while...".
        EXPECT_TRUE(log.trimmed().endsWith(
            QStringLiteral(" ") + signature + QStringLiteral(" - warning. ") + signature + sessionWarningTail))
            << log.toStdString();
        EXPECT_EQ(listener.drained(), c.heard) << c.signature;
    }
    EXPECT_EQ(document.projectTitle(), QStringLiteral("Title"));
    EXPECT_EQ(document.projectAuthor(), QStringLiteral("Ann"));
    EXPECT_EQ(document.project().notes, QStringLiteral("n"));
    // The last case has written orange into the document's own copy of the theme, so the name is
    // what is compared with darkTheme().
    EXPECT_EQ(document.project().projectStyle.name, darkTheme().name);
    EXPECT_EQ(document.grid(), (Grid { GridType::dots, QSizeF(16, 16) }));
    EXPECT_EQ(document.backgroundColor(), Color::orange());
    EXPECT_EQ(document.project().projectStyle.current.backgroundColor, Color::orange());
    // The values are changed although no session is open, but they cannot be undone: steps come
    // from committed sessions.
    EXPECT_EQ(document.undoManager()->count(), 0);
}

TEST_F(DocumentWithListener, SettersInsideASessionLogNothing)
{
    document.beginEditingSession(QStringLiteral("Change Theme"));
    // These are setters that warn in the test above; in a session the log has to stay completely
    // empty while the messages still go out in call order.
    const QString log = captured([&] {
        document.setProjectTitle(QStringLiteral("T"));
        document.applyStyleToDocument(midnightTheme(), false, false, false);
        document.setBackgroundColor(Color::red());
    });
    document.commitEditingSession();
    EXPECT_EQ(log, QString());
    EXPECT_EQ(listener.drained(),
        (QStringList { "beginEditingSession", "changeProjectInfo", "changeStyle", "changeBackgroundColor",
            "commitEditingSession" }));
}

// ---- Listeners

TEST_F(DocumentWithListener, ARegisteredListenerHearsEachMessageOnce)
{
    // The fixture's listener is registered already, so this is a second registration of the same
    // object. It must neither add an entry nor double the deliveries.
    document.registerEventListener(&listener);
    EXPECT_EQ(document.eventListeners().size(), 1);
    document.updateProjectNotes(QStringLiteral("x"));
    EXPECT_EQ(listener.drained(), QStringList { "changeProjectInfo" });
}

TEST_F(DocumentWithListener, OnlyListenersRegisteredWhenAMessageIsSentHearIt)
{
    // The receivers are settled when a message is sent, not when it is delivered. The three
    // messages are sent before late joins, while both are registered, and after the first listener
    // has left.
    RecordingListener late;
    document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
    document.registerEventListener(&late);
    document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidSave(); });
    document.unregisterEventListener(&listener);
    document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidRead(); });

    RunLoop::drain();
    // Unregistered after the first two were sent, the first listener still hears them.
    EXPECT_EQ(listener.messages, (QStringList { "changeSelection", "save" }));
    EXPECT_EQ(late.messages, (QStringList { "save", "read" }));
    document.unregisterEventListener(&listener); // not registered: nothing happens
    EXPECT_EQ(document.eventListeners().size(), 1);
}

TEST_F(DocumentWithListener, AListenerDestroyedBeforeDeliveryIsPassedOver)
{
    auto doomed = std::make_unique<RecordingListener>();
    document.registerEventListener(doomed.get());
    document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidSave(); });
    // The message is already queued for this listener when it is destroyed, so delivery has to
    // notice that its receiver is gone. Destruction also removes it from the document's list, with
    // no call to unregisterEventListener.
    doomed.reset();
    EXPECT_EQ(listener.drained(), QStringList { "save" });
    EXPECT_EQ(document.eventListeners().size(), 1);
}

TEST_F(DocumentWithListener, ObjectsThatAreNoListenersHearNothing)
{
    // Registration accepts a plain QObject, but one that does not implement the listener interface
    // is ignored and takes no place in the list.
    QObject stranger;
    document.registerEventListener(&stranger);
    EXPECT_EQ(document.eventListeners().size(), 1);
    document.notifyListeners([](KLDocumentEventListener& l) { l.documentDidSave(); });
    EXPECT_EQ(listener.drained(), QStringList { "save" });
}

TEST_F(DocumentWithListener, ArgumentsAreThoseOfTheMomentOfSending)
{
    const Node root = createRoot(QStringLiteral("First"));
    document.beginEditingSession(QStringLiteral("Edit Node Title"));
    Node node = *document.project().graph.node(root.uid);
    node.title = QStringLiteral("Second");
    document.updateNodes({ node }, ProjectUpdateOperation::nodeUpdateTitle, true);
    // By the time of delivery both the local node and the document's node say "Third". The first
    // message still has to report "Second", so it must carry the nodes as they were when it was
    // sent.
    node.title = QStringLiteral("Third");
    document.updateNodes({ node }, ProjectUpdateOperation::nodeUpdateTitle, true);
    document.commitEditingSession();
    EXPECT_EQ(listener.drained(),
        (QStringList { "beginEditingSession", "updateNodes nodeUpdateTitle [Second]",
            "updateNodes nodeUpdateTitle [Third]", "commitEditingSession" }));
}

// Both documents and RunLoop::post feed the same queue. A queue for each document could deliver
// first's two messages ahead of second's "read", or put the posted step out of place.
TEST(KLDocumentListeners, MessagesOfAllDocumentsShareOneOrder)
{
    KLDocument first;
    KLDocument second;
    RecordingListener listener;
    first.registerEventListener(&listener);
    second.registerEventListener(&listener);
    first.notifyListeners([](KLDocumentEventListener& l) { l.documentDidSave(); });
    second.notifyListeners([](KLDocumentEventListener& l) { l.documentDidRead(); });
    first.notifyListeners([](KLDocumentEventListener& l) { l.documentDidChangeSelection(); });
    RunLoop::post([&] { listener.messages << QStringLiteral("other deferred step"); });
    second.notifyListeners([](KLDocumentEventListener& l) { l.documentDidReloadProject(); });
    EXPECT_EQ(listener.drained(),
        (QStringList { "save", "read", "changeSelection", "other deferred step", "reloadProject" }));
}

TEST(KLDocumentListeners, RegistrationOffTheMainThreadIsRefused)
{
    KLDocument document;
    RecordingListener listener;
    document.registerEventListener(&listener);
    RecordingListener other;
    QString log;
    ::testing::internal::CaptureStdout();
    // Both calls are made on the worker thread: one tries to add a listener, the other to remove
    // the registered one. Either would show in the list checked at the end.
    QThread* thread = QThread::create([&] {
        document.registerEventListener(&other);
        document.unregisterEventListener(&listener);
    });
    thread->start();
    // The wait must come before the captured output is read, as the worker writes to it. It also
    // has to precede the delete, since a QThread must not be destroyed while it runs.
    thread->wait();
    delete thread;
    log = QString::fromStdString(::testing::internal::GetCapturedStdout());

    EXPECT_TRUE(log.contains(QStringLiteral(
        " registerEventListener(_:) - warn: calling registerEventListener on other thread than main thread!")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(
        " unregisterEventListener(_:) - warn: calling registerEventListener on other thread than main thread!")))
        << log.toStdString();
    const QList<KLDocumentEventListener*> listeners = document.eventListeners();
    // The refusals leave the list as it was: listener is still there and other was not added.
    ASSERT_EQ(listeners.size(), 1);
    EXPECT_EQ(listeners.first(), static_cast<KLDocumentEventListener*>(&listener));
}

TEST(KLDocumentListeners, ListenersAreOrderedByPriority)
{
    struct Ranked : RecordingListener
    {
        int priority = 10;
        int listenerPriority() const override { return priority; }
    };
    KLDocument document;
    Ranked late;
    Ranked early;
    early.priority = 1;
    // Registered in the reverse of the expected order, so mere insertion order would fail. The
    // lower number comes first: 1 goes before 10.
    document.registerEventListener(&late);
    document.registerEventListener(&early);
    const QList<KLDocumentEventListener*> listeners = document.eventListeners();
    ASSERT_EQ(listeners.size(), 2);
    EXPECT_EQ(listeners[0], static_cast<KLDocumentEventListener*>(&early));
}

// ---- Windows and focus

TEST(KLDocumentWindow, FocusGoesToTheCanvasOneTurnLater)
{
    // The factory is static and so applies to every document in the process. It is set before
    // makeWindowControllers(), which gets the controller from it.
    KLDocument::setEditorWindowControllerFactory([] { return new FocusRecordingWindowController; });
    KLDocument document;
    document.focusGraphView(); // no window controller yet: nothing happens
    RunLoop::drain();

    document.makeWindowControllers();
    // The downcast is valid because the factory above creates this very type.
    auto* controller = static_cast<FocusRecordingWindowController*>(document.editorWindowController());
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->document(), &document);
    EXPECT_EQ(document.windowControllers().size(), 1);

    document.focusGraphView();
    // The request waits for the next turn of the run loop and is not made during the call.
    EXPECT_EQ(controller->focusRequests, 0);
    RunLoop::drain();
    EXPECT_EQ(controller->focusRequests, 1);

    // With no window the queued request must be dropped, so the count stays at 1.
    controller->windowExists = false;
    document.focusGraphView();
    RunLoop::drain();
    EXPECT_EQ(controller->focusRequests, 1);

    // A second call replaces the window controller.
    document.makeWindowControllers();
    // From here on the old controller is used for its address alone; after the replacement it
    // should no longer be dereferenced.
    EXPECT_NE(document.editorWindowController(), controller);
    EXPECT_EQ(document.windowControllers().size(), 1);
    // Taken back so that documents in later tests do not get the recording controller.
    KLDocument::setEditorWindowControllerFactory(nullptr);
    RunLoop::drain();
}

TEST(KLDocumentWindow, AFocusRequestOfAClosedDocumentIsDropped)
{
    auto document = std::make_unique<KLDocument>();
    document->focusGraphView();
    // The document is destroyed before the run loop turns. There is no value left to check, so the
    // test passes if the drain gets through without touching the dead document.
    document.reset();
    RunLoop::drain();
    SUCCEED();
}

TEST_F(DocumentWithListener, ClosingEndsAnOpenSessionAsItsUndoStep)
{
    document.beginEditingSession(QStringLiteral("New Root Node"));
    document.createRootNode(QStringLiteral("Typed"), QPointF(0, 0), false);
    // An open session holds autosave back, so a half-finished edit is not written; closing has to
    // lift that again.
    EXPECT_TRUE(document.isAutosaveDeferred());
    // Close commits the session and does not cancel it: the typed root stays, becomes an undo
    // step, and listeners hear commitEditingSession.
    document.close();
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_FALSE(document.isAutosaveDeferred());
    EXPECT_EQ(document.undoManager()->count(), 1);
    EXPECT_EQ(document.project().graph.nodeBin().size(), 1);
    EXPECT_EQ(listener.drained(), (QStringList { "beginEditingSession", "commitEditingSession" }));
}

TEST_F(DocumentWithListener, ASavedDocumentOpensAgainWithItsContent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("map.kiteline"));
    const Node root = createRoot(QStringLiteral("Saved root"));
    document.beginEditingSession(QStringLiteral("Edit"));
    document.setProjectTitle(QStringLiteral("Saved"));
    document.commitEditingSession();
    listener.drained();

    DocumentError error;
    ASSERT_TRUE(
        document.saveToUrl(path, QString::fromLatin1(KLDocument::nativeType), Document::SaveOperation::saveAs, &error))
        << error.description.toStdString();
    // Save As makes the document adopt the new path, and the content just written becomes its
    // unedited state.
    EXPECT_EQ(*document.fileUrl(), path);
    EXPECT_FALSE(document.isDocumentEdited());
    // Hidden files are listed too, so a temporary file left beside the map would fail this check.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { QStringLiteral("map.kiteline") });
    EXPECT_EQ(listener.drained(), QStringList { "save" });

    KLDocument reopened;
    RecordingListener reader;
    reopened.registerEventListener(&reader);
    ASSERT_TRUE(reopened.readFromUrl(path, QString::fromLatin1(KLDocument::nativeType), &error))
        << error.description.toStdString();
    EXPECT_EQ(reopened.projectTitle(), QStringLiteral("Saved"));
    // Node identifiers survive the file, which is why the uid from the first document finds the
    // node in the second. The assertion guards the dereference that follows.
    ASSERT_TRUE(reopened.project().graph.node(root.uid).has_value());
    EXPECT_EQ(reopened.project().graph.node(root.uid)->title, QStringLiteral("Saved root"));
    EXPECT_EQ(reader.drained(), (QStringList { "read", "reloadProject" }));
}

TEST_F(DocumentWithListener, SavingRemovesWhatInterruptedSavesToTheSameNameLeft)
{
    // A Save As to a new name killed mid-write: its file stays beside the target, and that
    // document is never opened to sweep it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto inFolder = [&folder](const char* name) { return folder.filePath(QString::fromLatin1(name)); };
    // A temporary file is named with a dot, the target's name, a UUID and ".tmp". The first two
    // names fit map.kiteline and differ only in whether the file is locked. The third belongs to
    // another target, and the fourth has no UUID, so neither may be swept.
    const QString stale = inFolder(".map.kiteline.0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.tmp");
    const QString held = inFolder(".map.kiteline.11111111-2222-3333-4444-555555555555.tmp");
    const QString otherName = inFolder(".plan.kiteline.0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.tmp");
    const QString notOurs = inFolder(".map.kiteline.notes.tmp");
    for (const QString& file : { stale, otherName, notOurs }) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the middle of a save");
    }
    // The lock must last to the end of the test, as it alone keeps this file from being swept.
    // Being declared after folder, it is released before the folder is removed.
    const FileLock saving = FileLock::createFile(held); // a save under way in another instance
    ASSERT_TRUE(saving.isLocked());
    createRoot(QStringLiteral("Saved root"));

    DocumentError error;
    const QString type = QString::fromLatin1(KLDocument::nativeType);
    ASSERT_TRUE(document.saveToUrl(inFolder("map.kiteline"), type, Document::SaveOperation::saveAs, &error))
        << error.description.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(otherName));
    EXPECT_TRUE(QFileInfo::exists(notOurs));

    // Every later save sweeps too, a plain save and a save to a copy alike.
    for (const Document::SaveOperation operation : { Document::SaveOperation::save, Document::SaveOperation::saveTo }) {
        QFile f(stale);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("again");
        // f lives until the end of the round, so it is closed here to have the file written and
        // free before the save looks at it.
        f.close();
        ASSERT_TRUE(document.saveToUrl(inFolder("map.kiteline"), type, operation, &error))
            << error.description.toStdString();
        EXPECT_FALSE(QFileInfo::exists(stale));
        EXPECT_TRUE(QFileInfo::exists(held));
    }
    // What remains is the map itself and the three files to be spared: held, otherName and
    // notOurs.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 4);
}
