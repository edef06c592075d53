// test-widgets
#include "Inspector/InspectorViews/ContentInspector/DocumentContentInspector/DocumentContentInspector.h"
#include "Inspector/InspectorTestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Adds a filled-in project to the shared fixture and an inspector that is already shown, and
// therefore listening, when each test starts.
class DocumentContentInspectorTest : public InspectorFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, because it prepares the document that is edited and handed
        // over below.
        InspectorFixture::SetUp();
        // Done before the inspector is attached, so the values can reach its fields only when it
        // fills itself on showing. The edit leaves no undo step, so tests can count from zero.
        editProject([](KLProject& project) {
            project.title = QStringLiteral("Plans");
            project.author = QStringLiteral("Ann");
            project.notes = QStringLiteral("first line");
        });
        inspector.setDocument(&document);
        inspector.inspectorDidShow();
    }

    DocumentContentInspector inspector;
};

TEST_F(DocumentContentInspectorTest, ShowsTheProjectWithoutOpeningASession)
{
    EXPECT_EQ(inspector.titleField()->text(), QStringLiteral("Plans"));
    EXPECT_EQ(inspector.authorField()->text(), QStringLiteral("Ann"));
    EXPECT_EQ(inspector.noteView()->toPlainText(), QStringLiteral("first line"));
    // An extra refresh that sets the same text again. Setting text in code emits change signals
    // too, and the inspector must not take those for typing.
    inspector.sync();
    EXPECT_FALSE(document.isInEditingSession()) << "a fill is not typing";
    EXPECT_TRUE(undoLabels().isEmpty());
}

TEST_F(DocumentContentInspectorTest, TitleAndAuthorAreOneStepEachAndNoneWhenUnchanged)
{
    // Runs the same steps for both line fields. Pointers to members pick the editor on the
    // inspector and the value on the project.
    struct Case
    {
        QLineEdit* (DocumentContentInspector::*field)() const;
        QString label;
        QString KLProject::*value;
    };
    const QList<Case> cases {
        { &DocumentContentInspector::titleField, QStringLiteral("Change Document Title"), &KLProject::title },
        { &DocumentContentInspector::authorField, QStringLiteral("Change Document Author"), &KLProject::author },
    };
    for (const Case& test : cases) {
        QLineEdit* field = (inspector.*test.field)();
        const QString before = document.project().*test.value;
        // Counted per case, since the first case leaves its own step on the stack.
        const int steps = int(undoLabels().size());

        field->setFocus();
        // Return ends the editing with the text as it was, which must not leave an empty step for
        // the user to undo.
        QTest::keyClick(field, Qt::Key_Return);
        RunLoop::drain();
        EXPECT_EQ(undoLabels().size(), steps) << "unchanged: no step";

        QTest::keyClicks(field, QStringLiteral(" 2"));
        QTest::keyClick(field, Qt::Key_Return);
        RunLoop::drain();
        // The suffix has to follow the old text, so this also checks that the caret is at the end
        // after the fill: Plans becomes Plans 2.
        EXPECT_EQ(document.project().*test.value, before + QStringLiteral(" 2"));
        EXPECT_EQ(undoLabels().size(), steps + 1);
        EXPECT_EQ(undoLabels().last(), test.label);
        EXPECT_FALSE(document.isInEditingSession());

        document.undoManager()->undo();
        RunLoop::drain();
        EXPECT_EQ(document.project().*test.value, before);
        EXPECT_EQ(field->text(), before) << "refilled after the reload";
        // Puts the step back before the next case. An undone step still counts in undoLabels() but
        // is discarded when a new one is pushed, so the next case would count one too few.
        document.undoManager()->redo();
        RunLoop::drain();
    }
}

TEST_F(DocumentContentInspectorTest, AnEmptyTitleShowsTheFileNameAsPlaceholder)
{
    // The name contains a second dot on purpose: the placeholder drops just the last suffix,
    // giving Weekly.review and not Weekly.
    document.setFileUrl(QStringLiteral("/tmp/Weekly.review.kiteline"));
    editProject([](KLProject& project) { project.title.clear(); });
    // Neither edit above is relied on to refresh the inspector, so the fill is asked for directly.
    inspector.sync();
    EXPECT_TRUE(inspector.titleField()->text().isEmpty());
    EXPECT_EQ(inspector.titleField()->placeholderText(), QStringLiteral("Weekly.review"));

    // The field has to be empty for its placeholder to show, so the typed text becomes the whole
    // title.
    QTest::keyClicks(inspector.titleField(), QStringLiteral("Typed"));
    QTest::keyClick(inspector.titleField(), Qt::Key_Return);
    RunLoop::drain();
    EXPECT_EQ(inspector.titleField()->placeholderText(), QStringLiteral("Weekly.review")) << "left as it was";
}

TEST_F(DocumentContentInspectorTest, ANotesBurstIsOneStepAndEscapeRestoresTheNotes)
{
    QPlainTextEdit* notes = inspector.noteView();
    // The fill leaves the caret wherever setting the text put it, and the expected text needs the
    // typing at the end.
    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral(" and more"));
    EXPECT_EQ(document.project().notes, QStringLiteral("first line and more")) << "every keystroke is stored";
    // Every keystroke went into one open session. Losing the focus commits it, which is why nine
    // characters make a single step.
    loseFocus(notes);
    RunLoop::drain();
    EXPECT_EQ(undoLabels(), QStringList { QStringLiteral("Change Document Notes") });
    // The editor's own undo history is emptied at the commit; otherwise undo in the editor could
    // step back through typing that the document already holds as one step.
    EXPECT_FALSE(notes->document()->isUndoAvailable());

    notes->moveCursor(QTextCursor::End);
    QTest::keyClicks(notes, QStringLiteral("!!"));
    // Discards the open session, so the notes go back to the text of the last commit and not to
    // what the test started with.
    QTest::keyClick(notes, Qt::Key_Escape);
    RunLoop::drain();
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(document.project().notes, QStringLiteral("first line and more"));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("first line and more"));
    EXPECT_EQ(undoLabels().size(), 1);

    // Empties the record of calls, so whatever is left after the next key press was caused by that
    // key.
    listener.drained();
    QTest::keyClick(notes, Qt::Key_Escape);
    EXPECT_TRUE(listener.drained().isEmpty()) << "Escape without typing does nothing";

    // Escape ended the session while the editor stayed in use, so the next key has to open a fresh
    // one.
    QTest::keyClicks(notes, QStringLiteral("?"));
    loseFocus(notes);
    RunLoop::drain();
    EXPECT_EQ(undoLabels().size(), 2) << "typing on after Escape is a burst of its own";
}

TEST_F(DocumentContentInspectorTest, NotesChangedElsewhereShowWhileNotTyping)
{
    document.beginEditingSession(QStringLiteral("Change Node Note"));
    // Goes straight to the document. The inspector has no burst of its own open, so it may replace
    // its text when told.
    document.updateProjectNotes(QStringLiteral("from the note pane"));
    document.commitEditingSession();
    RunLoop::drain();
    EXPECT_EQ(inspector.noteView()->toPlainText(), QStringLiteral("from the note pane"));
}

TEST_F(DocumentContentInspectorTest, HiddenItHearsNothingAndShownItCatchesUp)
{
    inspector.inspectorDidShow();
    EXPECT_EQ(document.eventListeners().count(&inspector), 1) << "shown twice, listed once";
    inspector.inspectorDidHide();
    EXPECT_FALSE(document.eventListeners().contains(&inspector));

    // The session stands for an edit made in another part of the window while this inspector is
    // hidden.
    document.beginEditingSession(QStringLiteral("Elsewhere"));
    document.setProjectTitle(QStringLiteral("New"));
    document.setProjectAuthor(QStringLiteral("Bob"));
    document.updateProjectNotes(QStringLiteral("changed"));
    document.commitEditingSession();
    RunLoop::drain();
    // The old texts remain because the inspector is not registered, even though the queue has been
    // run.
    EXPECT_EQ(inspector.titleField()->text(), QStringLiteral("Plans"));
    EXPECT_EQ(inspector.noteView()->toPlainText(), QStringLiteral("first line"));

    // Showing registers the inspector again and refills it from the document, which makes up for
    // the messages it missed.
    inspector.inspectorDidShow();
    EXPECT_EQ(inspector.titleField()->text(), QStringLiteral("New"));
    EXPECT_EQ(inspector.authorField()->text(), QStringLiteral("Bob"));
    EXPECT_EQ(inspector.noteView()->toPlainText(), QStringLiteral("changed"));
}

}
