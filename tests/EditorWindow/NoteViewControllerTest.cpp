// test-widgets
#include "EditorWindow/NoteViewController.h"
#include "KLDocument/DocumentTestSupport.h"
#include "Platform/Document/UndoStack.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// The pane in a window of its own beside a widget that takes the focus as the canvas would.
class NotePaneFixture : public DocumentFixture
{
protected:
    // Only the first node gets a note, and the document gets its own text, so the pane's sources
    // can be told apart by what it shows. The pane receives its document before viewDidLoad().
    void SetUp() override
    {
        DocumentFixture::SetUp();
        first = add(QStringLiteral("First"), std::nullopt, QPointF(0, 0));
        second = add(QStringLiteral("Second"), std::nullopt, QPointF(200, 0));
        editGraph([&](Graph& graph) {
            Node record = graph.node(first.uid).value();
            record.note = QStringLiteral("first note");
            // The record is a changed copy with the same uid, so inserting it puts the note on the
            // existing node instead of adding another.
            graph.insertNode(record);
        });
        editProject([](KLProject& project) { project.notes = QStringLiteral("map notes"); });
        auto* layout = new QVBoxLayout(&window);
        pane = new NoteViewController;
        pane->setDocument(&document);
        pane->viewDidLoad();
        elsewhere = new QLineEdit;
        // Adding a widget to the layout makes it a child of the window. The window then deletes
        // both, which is why the fixture keeps plain pointers to them.
        layout->addWidget(pane);
        layout->addWidget(elsewhere);
        window.resize(500, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        RunLoop::drain();
    }

    // The pane is told to sync directly after the selection changes, so a test can read its text
    // without first draining the run loop.
    void select(const QList<NodeID>& uids)
    {
        editProject([&](KLProject& project) { project.selectedNodeUIDs = uids; });
        pane->syncNoteView();
    }

    // Typing in the pane as the user does: the focus first, then the keys.
    void type(const QString& text)
    {
        pane->noteView()->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(pane->noteView(), text);
    }

    // The focus moves to the neighbouring field for a mouse reason, which ends a burst of typing.
    // The drain then lets any refresh that follows run.
    void leavePane()
    {
        elsewhere->setFocus(Qt::MouseFocusReason);
        RunLoop::drain();
    }

    QString text() const { return pane->noteView()->toPlainText(); }
    int undoSteps() { return document.undoManager()->count(); }

    QWidget window;
    NoteViewController* pane = nullptr;
    QLineEdit* elsewhere = nullptr;
    Node first;
    Node second;
};

TEST_F(NotePaneFixture, ShowsWhatTheSelectionNames)
{
    // An id that no node is expected to have stands for a node deleted while still selected.
    const NodeID missing = 987654;
    struct Case
    {
        const char* name;
        QList<NodeID> selection;
        QString text;
        bool editable;
        NoteViewController::SelectionMode::Kind kind;
    };
    const Case cases[] = {
        { "nothing selected", {}, QStringLiteral("map notes"), true, NoteViewController::SelectionMode::Kind::document },
        { "one node", { first.uid }, QStringLiteral("first note"), true, NoteViewController::SelectionMode::Kind::node },
        { "one node, empty note", { second.uid }, QString(), true, NoteViewController::SelectionMode::Kind::node },
        { "two nodes", { first.uid, second.uid }, QString(), false,
            NoteViewController::SelectionMode::Kind::multinodes },
        { "one of two ids still a node", { missing, first.uid }, QStringLiteral("first note"), true,
            NoteViewController::SelectionMode::Kind::node },
        { "only missing ids", { missing }, QStringLiteral("map notes"), true,
            NoteViewController::SelectionMode::Kind::document },
    };
    // The pane's own base colour is the reference, so the check for greying does not depend on the
    // palette of the platform.
    const QColor base = pane->palette().color(QPalette::Base);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.selection);
        // The mode follows from the ids that still name a node, not from the length of the
        // selection: one missing id and one real one count as a single node, and a missing id
        // alone counts as nothing selected.
        EXPECT_EQ(pane->selectionMode().kind, c.kind);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(!pane->noteView()->isReadOnly(), c.editable);
        const QColor background = pane->noteView()->palette().color(QPalette::Base);
        EXPECT_EQ(background == base, c.editable) << "greyed exactly while several nodes are selected";
        EXPECT_EQ(pane->noteView()->font().pixelSize(), 16);
    }
    // Filling the text view changes its text just as typing does, so the pane has to tell the two
    // apart, or merely selecting a node would start a session.
    EXPECT_FALSE(document.isInEditingSession()) << "fills open no session";
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(NotePaneFixture, ABurstOfTypingIsOneUndoStepOfTheNode)
{
    // The timestamp is kept from before the typing, to be compared once the burst has been
    // committed.
    const double modified = stored(second).modifiedTimestamp;
    select({ second.uid });
    // The first letter is typed alone, to show that the session opens with the first change and
    // not at the end of the burst.
    type(QStringLiteral("a"));
    EXPECT_TRUE(pane->isEditing());
    ASSERT_TRUE(document.isInEditingSession());
    EXPECT_EQ(document.editingLabel(), QStringLiteral("Change Node Note"));
    EXPECT_EQ(stored(second).note, QStringLiteral("a"));

    QTest::keyClicks(pane->noteView(), QStringLiteral("bcdefghij"));
    EXPECT_EQ(stored(second).note, QStringLiteral("abcdefghij")) << "the model follows every keystroke";
    RunLoop::drain();
    EXPECT_EQ(text(), QStringLiteral("abcdefghij")) << "the pane's own refresh leaves the typed text";
    // One letter and then nine make ten characters, so the caret belongs at position 10. A refresh
    // that refilled the view would move it.
    EXPECT_EQ(pane->noteView()->textCursor().position(), 10) << "and the caret";

    // Undo in the text view during the burst is still a change of the same session.
    pane->noteView()->undo();
    EXPECT_EQ(stored(second).note, text());
    EXPECT_TRUE(document.isInEditingSession());
    // The redo puts back what the undo took away, so the burst ends with its text complete.
    pane->noteView()->redo();

    leavePane();
    EXPECT_FALSE(pane->isEditing());
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(document.undoManager()->undoText(), QStringLiteral("Change Node Note"));
    // Once the burst is a step of the document, the text view's private history has to be empty;
    // otherwise undo in the view could take back typing that the document counts as finished.
    EXPECT_FALSE(pane->noteView()->document()->isUndoAvailable()) << "the typing steps are gone";
    EXPECT_EQ(stored(second).modifiedTimestamp, modified) << "a note edit stamps nothing";

    document.undoManager()->undo();
    RunLoop::drain();
    EXPECT_EQ(stored(second).note, QString());
    EXPECT_EQ(text(), QString()) << "the pane shows the restored note";
}

TEST_F(NotePaneFixture, TypingWithNothingSelectedEditsTheDocumentNotes)
{
    select({});
    // The caret goes to the end first, since a filled view need not have it there and the
    // exclamation mark could land before the text.
    pane->noteView()->moveCursor(QTextCursor::End);
    type(QStringLiteral("!"));
    EXPECT_EQ(document.project().notes, QStringLiteral("map notes!"));
    EXPECT_EQ(document.editingLabel(), QStringLiteral("Change Document Notes"));
    leavePane();
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(document.undoManager()->undoText(), QStringLiteral("Change Document Notes"));
}

TEST_F(NotePaneFixture, EscapeThrowsTheBurstAway)
{
    select({ first.uid });
    pane->noteView()->moveCursor(QTextCursor::End);
    type(QStringLiteral(" and more"));
    // The model already holds the typed text at this point, so Escape has to take it back out of
    // the document and not just out of the view.
    ASSERT_EQ(stored(first).note, QStringLiteral("first note and more"));
    QTest::keyClick(pane->noteView(), Qt::Key_Escape);
    EXPECT_FALSE(pane->isEditing());
    EXPECT_FALSE(document.isInEditingSession());
    RunLoop::drain();
    EXPECT_EQ(stored(first).note, QStringLiteral("first note"));
    EXPECT_EQ(text(), QStringLiteral("first note")) << "refilled from the restored project";
    EXPECT_EQ(undoSteps(), 0);

    // Escape with nothing typed leaves a session opened elsewhere alone.
    document.beginEditingSession(QStringLiteral("Other"));
    pane->noteView()->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(pane->noteView(), Qt::Key_Escape);
    // The pane has typed nothing since the last burst, so this session is not its own and Escape
    // must not cancel it.
    EXPECT_TRUE(document.isInEditingSession());
    document.cancelEditingSession();
}

TEST_F(NotePaneFixture, FocusLostToAnotherWindowOrAPopupKeepsTheBurst)
{
    select({ second.uid });
    type(QStringLiteral("x"));
    for (Qt::FocusReason reason : { Qt::ActiveWindowFocusReason, Qt::PopupFocusReason }) {
        // The event is sent to the view by hand with the reason set, so the pane sees the loss of
        // focus without another window or popup having to open.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(pane->noteView(), &out);
        EXPECT_TRUE(document.isInEditingSession());
        EXPECT_TRUE(pane->isEditing());
    }
    QTest::keyClicks(pane->noteView(), QStringLiteral("y"));
    leavePane();
    EXPECT_EQ(undoSteps(), 1);
    // Both letters end up in the same step, which shows that neither event split the burst.
    EXPECT_EQ(stored(second).note, QStringLiteral("xy"));
}

TEST_F(NotePaneFixture, TypingAgainAfterEscapeIsANewBurst)
{
    select({ second.uid });
    type(QStringLiteral("thrown away"));
    // No window here takes the focus: it stays in the pane.
    QTest::keyClick(pane->noteView(), Qt::Key_Escape);
    RunLoop::drain();
    ASSERT_EQ(stored(second).note, QString());
    // The keys are sent without setting the focus again. The new burst must therefore start from
    // the typing itself, even though no focus event came between it and Escape.
    QTest::keyClicks(pane->noteView(), QStringLiteral("kept"));
    EXPECT_TRUE(document.isInEditingSession());
    leavePane();
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(stored(second).note, QStringLiteral("kept"));
}

TEST_F(NotePaneFixture, RefreshesForNoteUpdatesOnly)
{
    select({ first.uid });
    // One record carries a new note and a new title and is sent twice. The first time it is
    // announced as a title update, so the pane keeps its old text although the update already
    // carries the new note; the second announcement, as a note update, refreshes it.
    Node record = stored(first);
    record.note = QStringLiteral("from the inspector");
    record.title = QStringLiteral("Renamed");
    document.beginEditingSession(QStringLiteral("Edit"));
    document.updateNodes({ record }, ProjectUpdateOperation::nodeUpdateTitle, true);
    RunLoop::drain();
    EXPECT_EQ(text(), QStringLiteral("first note")) << "a title update does not refresh the pane";
    document.updateNodes({ record }, ProjectUpdateOperation::nodeUpdateNote, true);
    RunLoop::drain();
    EXPECT_EQ(text(), QStringLiteral("from the inspector"));
    document.cancelEditingSession();
}

TEST_F(NotePaneFixture, NotesShowAsPlainText)
{
    editGraph([&](Graph& graph) {
        Node record = graph.node(second.uid).value();
        record.note = QStringLiteral("<img src=x><b>bold</b>");
        graph.insertNode(record);
    });
    select({ second.uid });
    // The tags must come back character for character. If the note were read as rich text, they
    // would be interpreted and only the word "bold" would be left as text.
    EXPECT_EQ(text(), QStringLiteral("<img src=x><b>bold</b>"));
}

}
