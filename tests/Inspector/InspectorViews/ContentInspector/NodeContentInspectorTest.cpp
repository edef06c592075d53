// test-widgets
#include "Inspector/InspectorViews/ContentInspector/NodeContentInspector/NodeContentInspector.h"
#include "Inspector/InspectorTestSupport.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Platform/Widgets/ImageWell.h"
#include "Platform/Widgets/OpenPanel.h"
#include "Platform/Widgets/Workspace.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Starts each test with a shown inspector and nothing selected. The helpers compare all editing
// controls as one map, so a failure names the control that differs.
class NodeContentInspectorTest : public InspectorFixture
{
protected:
    void SetUp() override
    {
        InspectorFixture::SetUp();
        inspector.setDocument(&document);
        inspector.inspectorDidShow();
    }

    // Moves the caret first, because a refresh may have placed it elsewhere and the tests expect
    // text to be appended.
    void typeAtEnd(QPlainTextEdit* view, const QString& text)
    {
        view->moveCursor(QTextCursor::End);
        QTest::keyClicks(view, text);
    }

    // Every control that edits, with whether it is enabled now.
    QMap<QString, bool> controlStates()
    {
        // The two text views are judged by their read-only flag, while the other controls are
        // judged by being enabled.
        return {
            { QStringLiteral("titleView"), !inspector.titleView()->isReadOnly() },
            { QStringLiteral("noteView"), !inspector.noteView()->isReadOnly() },
            { QStringLiteral("linkView"), inspector.linkView()->isEnabled() },
            { QStringLiteral("linkButton"), inspector.linkButton()->isEnabled() },
            { QStringLiteral("clearLinkButton"), inspector.clearLinkButton()->isEnabled() },
            { QStringLiteral("imageWell"), inspector.imageWell()->isEnabled() },
            { QStringLiteral("imageBrowseButton"), inspector.imageBrowseButton()->isEnabled() },
            { QStringLiteral("imageClearButton"), inspector.imageClearButton()->isEnabled() },
        };
    }
    // The visit button has its own argument because it needs a link besides a selected node, so it
    // can be off while the rest is on.
    static QMap<QString, bool> allControls(bool enabled, bool linkButton)
    {
        return {
            { QStringLiteral("titleView"), enabled },
            { QStringLiteral("noteView"), enabled },
            { QStringLiteral("linkView"), enabled },
            { QStringLiteral("linkButton"), linkButton },
            { QStringLiteral("clearLinkButton"), enabled },
            { QStringLiteral("imageWell"), enabled },
            { QStringLiteral("imageBrowseButton"), enabled },
            { QStringLiteral("imageClearButton"), enabled },
        };
    }

    void setPicture(const Node& node, QSize size)
    {
        QImage picture(size, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // Starts from the node as the document has it now. The caller's copy may be old, and
        // writing it back would undo changes made since.
        Node record = stored(node);
        record.setImage(picture);
        editGraph([&](Graph& graph) { graph.insertNode(record); });
    }

    NodeContentInspector inspector;
};

TEST_F(NodeContentInspectorTest, ControlsFollowTheSelection)
{
    // Gives one node a link and texts that look like markup, so that an editor interpreting them
    // as rich text would show something else.
    Node linked = stored(beta);
    linked.url = QStringLiteral("https://example.org");
    linked.note = QStringLiteral("<b>not bold</b>");
    linked.title = QStringLiteral("<img src=x>");
    // Stored before anything is selected, so the inspector first meets this node through the
    // selection.
    insertRecord(linked);

    EXPECT_EQ(controlStates(), allControls(false, false)) << "nothing selected";

    select({ alpha.uid });
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Alpha"));
    EXPECT_EQ(controlStates(), allControls(true, false)) << "an empty link cannot be visited";

    select({ beta.uid });
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("<img src=x>")) << "shown as plain text";
    EXPECT_EQ(inspector.noteView()->toPlainText(), QStringLiteral("<b>not bold</b>"));
    EXPECT_EQ(inspector.linkView()->text(), QStringLiteral("https://example.org"));
    EXPECT_EQ(controlStates(), allControls(true, true)) << "visit follows the link in the same refresh";

    // Two nodes have no common value to show, so the inspector empties itself and disables its
    // controls just as it does for none.
    select({ alpha.uid, beta.uid });
    EXPECT_TRUE(inspector.titleView()->toPlainText().isEmpty());
    EXPECT_TRUE(inspector.noteView()->toPlainText().isEmpty());
    EXPECT_TRUE(inspector.linkView()->text().isEmpty());
    EXPECT_FALSE(inspector.imageWell()->image());
    EXPECT_EQ(controlStates(), allControls(false, false));

    select({ beta.uid + 1000 });
    EXPECT_EQ(controlStates(), allControls(false, false)) << "ids without a node select nothing";
    EXPECT_FALSE(document.isInEditingSession()) << "refreshes never open a session";
}

TEST_F(NodeContentInspectorTest, ControlsStayDisabledWhileATitleIsEditedOnTheCanvas)
{
    select({ alpha.uid });
    // Stands for the canvas: it opens the session first and then announces the title editing, with
    // no burst in this inspector.
    document.beginEditingSession(QStringLiteral("Edit Node Title"));
    document.notifyListeners([](KLDocumentEventListener& heard) { heard.documentDidBeginNodeTitleEditing(); });
    RunLoop::drain();
    EXPECT_EQ(controlStates(), allControls(false, false));

    Node renamed = stored(alpha);
    renamed.title = QStringLiteral("Alphabet");
    // Sent in the middle of the session. The refresh it triggers must fill the texts without also
    // switching the controls back on.
    document.updateNodes({ renamed }, ProjectUpdateOperation::nodeUpdateTitle, true);
    RunLoop::drain();
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Alphabet")) << "filled";
    EXPECT_EQ(controlStates(), allControls(false, false)) << "but not enabled while the session is open";

    document.commitEditingSession();
    // The end is announced after the commit, so the inspector finds no open session when it
    // decides about its controls.
    document.notifyListeners([](KLDocumentEventListener& heard) { heard.documentDidEndNodeTitleEditing(); });
    RunLoop::drain();
    EXPECT_EQ(controlStates(), allControls(true, false));
}

// Follows one title burst from the first key to the undo: three writes, one step, and a node that
// is sized anew at each write.
TEST_F(NodeContentInspectorTest, ATitleBurstIsOneStepFittedAroundItsCentre)
{
    select({ beta.uid });
    const Node before = stored(beta);
    // Kept for every node and not just the edited one, because a growing node could push its
    // neighbours and undo has to bring them back.
    const QMap<NodeID, QPointF> positionsBefore = centers();
    // Forgets the calls caused by the selection, so the next drain contains just those made by
    // typing.
    listener.drained();

    typeAtEnd(inspector.titleView(), QStringLiteral("xyz"));
    EXPECT_TRUE(inspector.isEditing());
    const QStringList heard = listener.drained();
    // Each key writes the whole title so far, so the canvas can follow the typing.
    EXPECT_EQ(heard.filter(QStringLiteral("updateNodes nodeUpdateTitle")),
        QStringList({ QStringLiteral("updateNodes nodeUpdateTitle [Betax]"),
            QStringLiteral("updateNodes nodeUpdateTitle [Betaxy]"),
            QStringLiteral("updateNodes nodeUpdateTitle [Betaxyz]") }));
    const Node typed = stored(beta);
    EXPECT_EQ(typed.title, QStringLiteral("Betaxyz"));
    EXPECT_EQ(typed.center, before.center) << "grown symmetrically around its centre";
    // The stored size has to be what autosize() gives for the new title; running it on the result
    // again must change nothing.
    EXPECT_EQ(typed.size, autosize(typed).size);
    EXPECT_GT(typed.size.width(), before.size.width());
    // A title change counts as a modification of the node and renews its stamp.
    EXPECT_GT(typed.modifiedTimestamp, before.modifiedTimestamp);
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Betaxyz")) << "refreshes leave the typing alone";
    // Beta has 4 characters and 3 were typed, so the caret is at 7. A refresh that set the text
    // again would have moved it.
    EXPECT_EQ(inspector.titleView()->textCursor().position(), 7) << "the caret stays where the user types";
    EXPECT_TRUE(document.isInEditingSession());
    EXPECT_TRUE(undoLabels().isEmpty());

    // Sends the focus event directly, since the test window is not active and real focus changes
    // cannot be relied on.
    loseFocus(inspector.titleView());
    RunLoop::drain();
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(undoLabels(), QStringList { QStringLiteral("Change Label") });
    EXPECT_FALSE(inspector.titleView()->document()->isUndoAvailable()) << "typing steps are dropped";

    document.undoManager()->undo();
    RunLoop::drain();
    // Undo restores the whole record, so the size and the stamp go back together with the title.
    const Node undone = stored(beta);
    EXPECT_EQ(undone.title, QStringLiteral("Beta"));
    EXPECT_EQ(undone.size, before.size);
    EXPECT_EQ(undone.modifiedTimestamp, before.modifiedTimestamp);
    EXPECT_EQ(centers(), positionsBefore);
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Beta"));
}

// The note being typed belongs to the user until the burst ends: a refresh updates the other
// fields but leaves this one alone.
TEST_F(NodeContentInspectorTest, ANoteBurstIsOneStepAndARefreshLeavesTheNoteAlone)
{
    select({ beta.uid });
    typeAtEnd(inspector.noteView(), QStringLiteral("ab"));
    EXPECT_EQ(stored(beta).note, QStringLiteral("ab"));
    // Taken after the note was typed, as the lower bound for the stamp at the end.
    const double stamp = stored(beta).modifiedTimestamp;

    // A change from elsewhere arrives while the note is typed.
    Node renamed = stored(beta);
    renamed.title = QStringLiteral("Renamed");
    renamed.note = QStringLiteral("from elsewhere");
    // The update carries a new title and a different note in one record, so a single refresh has
    // to take the one and pass over the other.
    document.updateNodes({ renamed }, ProjectUpdateOperation::nodeUpdateTitle, true);
    RunLoop::drain();
    EXPECT_EQ(inspector.noteView()->toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Renamed"));

    typeAtEnd(inspector.noteView(), QStringLiteral("c"));
    loseFocus(inspector.noteView());
    RunLoop::drain();
    EXPECT_EQ(undoLabels(), QStringList { QStringLiteral("Change Note") });
    // The next key writes the view's full text, so abc replaces the note that came from elsewhere
    // instead of being added to it.
    EXPECT_EQ(stored(beta).note, QStringLiteral("abc"));
    EXPECT_GE(stored(beta).modifiedTimestamp, stamp) << "the note leaves the stamp of the title write";
}

// Unlike the note, a title that differs from the view is replaced even during typing, so the old
// caret may lie past the end of the new text.
TEST_F(NodeContentInspectorTest, TheRestoredSelectionIsClampedToAShorterTitle)
{
    select({ beta.uid });
    typeAtEnd(inspector.titleView(), QStringLiteral("long"));
    // 4 characters of Beta plus 4 typed ones put the caret at 8, far beyond the title of length 1
    // that follows.
    ASSERT_EQ(inspector.titleView()->textCursor().position(), 8);
    Node shorter = stored(beta);
    shorter.title = QStringLiteral("B");
    document.updateNodes({ shorter }, ProjectUpdateOperation::nodeUpdateTitle, true);
    RunLoop::drain();
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("B"));
    EXPECT_EQ(inspector.titleView()->textCursor().position(), 1);
    // The anchor is clamped as well. If it stayed behind at its old place, the restored cursor
    // would select text or point outside it.
    EXPECT_EQ(inspector.titleView()->textCursor().anchor(), 1);
}

TEST_F(NodeContentInspectorTest, EscapeThrowsTheBurstAway)
{
    select({ beta.uid });
    const Node before = stored(beta);
    typeAtEnd(inspector.titleView(), QStringLiteral("xyz"));
    // Escape rolls the session back instead of committing it, so the title and the size that grew
    // with it both return.
    QTest::keyClick(inspector.titleView(), Qt::Key_Escape);
    RunLoop::drain();
    EXPECT_FALSE(inspector.isEditing());
    EXPECT_FALSE(document.isInEditingSession());
    EXPECT_EQ(stored(beta).title, before.title);
    EXPECT_EQ(stored(beta).size, before.size);
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Beta")) << "refilled from the restored node";
    EXPECT_TRUE(undoLabels().isEmpty());

    // After Escape the view still has the focus and will lose it at some time. That late end finds
    // no open burst and must not commit again.
    loseFocus(inspector.titleView());
    RunLoop::drain();
    EXPECT_TRUE(undoLabels().isEmpty()) << "the end that follows stores nothing";

    // Escape before any typing does nothing at all.
    listener.drained();
    // With no burst open there is nothing to roll back, and the document must not even be told.
    QTest::keyClick(inspector.noteView(), Qt::Key_Escape);
    EXPECT_TRUE(listener.drained().isEmpty());
}

// A link differs from title and note: it is written once when editing ends, by Return or by losing
// the focus, and is not checked or corrected.
TEST_F(NodeContentInspectorTest, ALinkIsStoredAsTypedWhenEditingEnds)
{
    select({ beta.uid });
    QTest::keyClicks(inspector.linkView(), QStringLiteral("two words"));
    EXPECT_TRUE(stored(beta).url.isEmpty()) << "nothing reaches the model while typing";
    EXPECT_FALSE(document.isInEditingSession());
    // Read just before the link is stored, to show below that setting a link does not renew the
    // node's stamp.
    const double stamp = stored(beta).modifiedTimestamp;

    QTest::keyClick(inspector.linkView(), Qt::Key_Return);
    RunLoop::drain();
    EXPECT_EQ(stored(beta).url, QStringLiteral("two words"));
    EXPECT_EQ(stored(beta).modifiedTimestamp, stamp);
    EXPECT_EQ(undoLabels(), QStringList { QStringLiteral("Set Link") });
    // The stored text is not a valid address, yet the button is on: it asks only whether the link
    // is empty.
    EXPECT_TRUE(inspector.linkButton()->isEnabled());

    // A character typed and taken back still stores the link as one more step.
    QTest::keyClick(inspector.linkView(), Qt::Key_A);
    // The text is the same as before, but the field was edited, and that is what decides about
    // storing, not a comparison of texts.
    QTest::keyClick(inspector.linkView(), Qt::Key_Backspace);
    loseFocus(inspector.linkView());
    RunLoop::drain();
    EXPECT_EQ(stored(beta).url, QStringLiteral("two words"));
    // Two equal labels, one from Return and one from the focus loss after the second edit.
    EXPECT_EQ(undoLabels(), QStringList({ QStringLiteral("Set Link"), QStringLiteral("Set Link") }));

    // Clearing goes straight to the document as a step of its own, with a label that tells it from
    // an edit in the field.
    inspector.clearLinkButton()->click();
    RunLoop::drain();
    EXPECT_TRUE(stored(beta).url.isEmpty());
    EXPECT_TRUE(inspector.linkView()->text().isEmpty());
    EXPECT_EQ(undoLabels().last(), QStringLiteral("Clear Link"));
    document.undoManager()->undo();
    RunLoop::drain();
    EXPECT_EQ(stored(beta).url, QStringLiteral("two words"));
}

TEST_F(NodeContentInspectorTest, FocusLostToAnotherWindowOrAPopupDoesNotEndABurst)
{
    select({ beta.uid });
    typeAtEnd(inspector.noteView(), QStringLiteral("n"));
    // In both cases the user is expected back in the same editor, for instance after a context
    // menu, so the burst stays open and typing can go on.
    for (Qt::FocusReason reason : { Qt::ActiveWindowFocusReason, Qt::PopupFocusReason }) {
        loseFocus(inspector.noteView(), reason);
        EXPECT_TRUE(inspector.isEditing()) << reason;
        EXPECT_TRUE(document.isInEditingSession()) << reason;
    }
    // Tab moves on to another control of the same window, which does end the burst. The commit
    // happens within the event, without the queue being run.
    loseFocus(inspector.noteView(), Qt::TabFocusReason);
    EXPECT_FALSE(document.isInEditingSession());
}

TEST_F(NodeContentInspectorTest, ABurstIsCommittedWhenTheSelectionOrTheInspectorChangesUnderIt)
{
    // Each case pulls the ground from under an open title burst in a different way; the text typed
    // so far must be kept as a step.
    struct Case
    {
        const char* name;
        std::function<void()> interrupt;
    };
    const QList<Case> cases {
        { "several nodes selected",
            [this] {
                select({ beta.uid, gamma.uid });
            } },
        { "nothing selected", [this] { select({}); } },
        { "hidden", [this] { inspector.inspectorDidHide(); } },
        { "shown anew", [this] { inspector.inspectorDidShow(); } },
    };
    for (const Case& test : cases) {
        // Undoes what the previous case left behind: the node is selected again, and the call
        // below registers the inspector again after the case that hid it.
        select({ beta.uid });
        inspector.inspectorDidShow();
        typeAtEnd(inspector.titleView(), QStringLiteral("!"));
        // Makes sure that the key really opened a burst, because otherwise the checks after the
        // interruption would pass for nothing.
        ASSERT_TRUE(document.isInEditingSession()) << test.name;
        test.interrupt();
        // The focus loss comes after the burst was already committed. It must not add a second
        // step or disturb the new selection.
        loseFocus(inspector.titleView());
        RunLoop::drain();
        EXPECT_FALSE(document.isInEditingSession()) << test.name;
        EXPECT_EQ(undoLabels().last(), QStringLiteral("Change Label")) << test.name;
    }
    // Four cases give four steps, so neither the interruption nor the late focus loss stored
    // anything twice.
    EXPECT_EQ(undoLabels().size(), cases.size());
    // One exclamation mark per case, all on the same node, which shows that no burst was lost or
    // written to another node.
    EXPECT_EQ(stored(beta).title, QStringLiteral("Beta!!!!"));
}

TEST_F(NodeContentInspectorTest, TypingOnAfterAnInterruptedBurstBeginsANewOne)
{
    select({ beta.uid });
    typeAtEnd(inspector.titleView(), QStringLiteral("1"));
    // Showing the inspector again commits the open burst while the view still has the focus and
    // receives keys.
    inspector.inspectorDidShow();
    ASSERT_FALSE(document.isInEditingSession());
    typeAtEnd(inspector.titleView(), QStringLiteral("2"));
    // A view that still believed itself in the old burst would not open a session for this key.
    // Both keys have to reach the node, each in its own step.
    EXPECT_EQ(stored(beta).title, QStringLiteral("Beta12")) << "not ignored";
    loseFocus(inspector.titleView());
    RunLoop::drain();
    EXPECT_EQ(undoLabels(), QStringList({ QStringLiteral("Change Label"), QStringLiteral("Change Label") }));

    // The same after Escape while the view keeps the focus.
    typeAtEnd(inspector.noteView(), QStringLiteral("x"));
    QTest::keyClick(inspector.noteView(), Qt::Key_Escape);
    RunLoop::drain();
    typeAtEnd(inspector.noteView(), QStringLiteral("y"));
    loseFocus(inspector.noteView());
    RunLoop::drain();
    // The x was rolled back by Escape, so the new burst starts from an empty note and stores just
    // the y.
    EXPECT_EQ(stored(beta).note, QStringLiteral("y"));
    EXPECT_EQ(undoLabels().last(), QStringLiteral("Change Note"));
}

TEST_F(NodeContentInspectorTest, AJoinedSessionKeepsItsLabel)
{
    select({ beta.uid });
    // A session is open before the first key, so the burst joins it instead of opening its own.
    // The label of whoever began the session is the one that is stored.
    document.beginEditingSession(QStringLiteral("Something Else"));
    typeAtEnd(inspector.noteView(), QStringLiteral("x"));
    loseFocus(inspector.noteView());
    RunLoop::drain();
    EXPECT_EQ(undoLabels(), QStringList { QStringLiteral("Something Else") });
}

// Both ways remove the picture, but the well counts as setting an image and sizes the node anew,
// while the button leaves the size alone.
TEST_F(NodeContentInspectorTest, RemovingThePictureInTheWellDiffersFromTheClearButton)
{
    struct Case
    {
        const char* name;
        std::function<void(NodeContentInspector&)> remove;
        QString label;
        // Whether the node takes its automatic size after the removal; if not, it must keep the
        // size it was given.
        bool autosized;
    };
    const QList<Case> cases {
        { "delete in the well",
            [](NodeContentInspector& inspector) { QTest::keyClick(inspector.imageWell(), Qt::Key_Delete); },
            QStringLiteral("Set Image"), true },
        { "clear button", [](NodeContentInspector& inspector) { inspector.imageClearButton()->click(); },
            QStringLiteral("Clear Image"), false },
    };
    for (const Case& test : cases) {
        setPicture(beta, QSize(300, 200));
        Node sized = stored(beta);
        // Far larger than a short title needs, so a node that was sized automatically is easy to
        // tell from one left alone.
        sized.size = QSizeF(500, 400);
        insertRecord(sized);
        // Selecting anew makes the inspector load the picture just stored, which the delete key
        // needs to have something to remove.
        select({ beta.uid });
        ASSERT_TRUE(inspector.imageWell()->image()) << test.name;
        test.remove(inspector);
        RunLoop::drain();
        EXPECT_FALSE(stored(beta).image()) << test.name;
        EXPECT_FALSE(inspector.imageWell()->image()) << test.name;
        EXPECT_EQ(undoLabels().last(), test.label) << test.name;
        // The record is read again after the removal, since autosize() depends on whether the node
        // still has a picture.
        const Node removed = stored(beta);
        if (test.autosized)
            EXPECT_EQ(removed.size, autosize(removed).size) << test.name;
        else
            EXPECT_EQ(removed.size, QSizeF(500, 400)) << test.name;
    }
}

TEST_F(NodeContentInspectorTest, PicturesFromTheOpenPanelAreStoredAtMost1024)
{
    QTemporaryDir folder;
    struct Case
    {
        QSize file;
        QSize stored;
    };
    // The longer side is limited to 1024 with the proportions kept: 3000 x 4000 is scaled by 1024
    // / 4000 = 0.256 to 768 x 1024. Exactly 1024 stays as it is, and small pictures are not
    // enlarged.
    const QList<Case> cases { { QSize(3000, 4000), QSize(768, 1024) }, { QSize(1024, 1024), QSize(1024, 1024) },
        { QSize(200, 100), QSize(200, 100) } };

    // Answers as the user would without opening a dialog: an empty path means cancel, while any
    // other path is accepted as the chosen file.
    class ChosenFile : public OpenPanel
    {
    public:
        explicit ChosenFile(QString path)
            : m_path(std::move(path))
        {
        }
        int runModal() override
        {
            if (m_path.isEmpty())
                return cancelResponse;
            // The path has to be set before the response is returned, because the inspector reads
            // it once the panel reports success.
            setChosenPath(m_path);
            return okResponse;
        }

    private:
        QString m_path;
    };
    QString chosen;
    // The factory holds a reference to the path, so changing the variable is enough to make the
    // next panel choose another file.
    OpenPanel::Factory previous = OpenPanel::setFactory([&] { return std::make_unique<ChosenFile>(chosen); });

    select({ beta.uid });
    for (const Case& test : cases) {
        QImage picture(test.file, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // The widths in the list differ, so each case gets a file of its own.
        chosen = folder.filePath(QStringLiteral("picture-%1.png").arg(test.file.width()));
        ASSERT_TRUE(picture.save(chosen));
        inspector.imageBrowseButton()->click();
        RunLoop::drain();
        ASSERT_TRUE(stored(beta).image()) << test.file.width();
        EXPECT_EQ(stored(beta).image()->size(), test.stored);
        EXPECT_EQ(undoLabels().last(), QStringLiteral("Set Image"));
    }

    const int steps = int(undoLabels().size());
    // The empty path makes the panel cancel. The other is a real file with a picture's suffix but
    // plain text inside, so reading it as an image fails.
    for (const QString& path : { QString(), folder.filePath(QStringLiteral("not-a-picture.png")) }) {
        if (!path.isEmpty()) {
            // Leaving this block closes the file and flushes the text, so it is complete when the
            // inspector opens it.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("not a picture");
        }
        chosen = path;
        inspector.imageBrowseButton()->click();
        RunLoop::drain();
        EXPECT_EQ(undoLabels().size(), steps) << "cancelled or unreadable: nothing changes";
    }
    // The factory is shared by the whole program and holds references to locals of this test, so
    // the previous one is put back before they go out of scope.
    OpenPanel::setFactory(previous);
}

TEST_F(NodeContentInspectorTest, OnlyWebAndMailLinksAreOpened)
{
    QList<QUrl> opened;
    // Collects the addresses instead of handing them to the desktop, so no browser or mail program
    // starts during the test.
    Workspace::URLOpener previous = Workspace::setURLOpener([&](const QUrl& url) { opened << url; });
    select({ beta.uid });
    struct Case
    {
        QString link;
        bool opens;
    };
    // A link opens when it is a valid address with the scheme http, https or mailto. A space
    // inside or in front, a missing scheme, another scheme or an empty link keeps it closed.
    const QList<Case> cases {
        { QStringLiteral("https://example.org/a b"), false },
        { QStringLiteral("https://example.org/page"), true },
        { QStringLiteral("http://example.org"), true },
        { QStringLiteral("mailto:someone@example.org"), true },
        { QStringLiteral("file:///etc/passwd"), false },
        { QStringLiteral("myapp://run?x=1"), false },
        { QStringLiteral("example.org"), false },
        { QStringLiteral(" https://example.org"), false },
        { QString(), false },
    };
    for (const Case& test : cases) {
        // The list is emptied for each case, so its size tells whether this link was opened
        // exactly once or not at all.
        opened.clear();
        Node linked = stored(beta);
        linked.url = test.link;
        commitNode(linked, ProjectUpdateOperation::nodeUpdateLink);
        inspector.visitLink();
        EXPECT_EQ(opened.size(), test.opens ? 1 : 0) << test.link.toStdString();
        // Refusing to open a link must not alter it; the user can still see and correct what was
        // typed.
        EXPECT_EQ(stored(beta).url, test.link) << "kept as typed";
    }
    // The opener is shared as well and refers to the local list, so it has to be replaced before
    // the test returns.
    Workspace::setURLOpener(previous);
}

TEST_F(NodeContentInspectorTest, OnlyTitleNoteAndLinkUpdatesRefreshIt)
{
    select({ beta.uid });
    Node changed = stored(beta);
    changed.title = QStringLiteral("Silent");
    // The record carries a new title under operations that are not about texts. The inspector goes
    // by the operation and does not look at the record.
    document.updateNodes({ changed }, ProjectUpdateOperation::nodeSetStyle, true);
    document.updateNodes({ changed }, ProjectUpdateOperation::nodeUpdateImage, true);
    RunLoop::drain();
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Beta"));
    document.updateNodes({ changed }, ProjectUpdateOperation::nodeUpdateLink, true);
    RunLoop::drain();
    // A link update fills the whole inspector and not just the link field, so the title stored
    // earlier appears now.
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Silent"));
}

TEST_F(NodeContentInspectorTest, HiddenItHearsNothingAndShownItCatchesUp)
{
    select({ beta.uid });
    inspector.inspectorDidShow();
    EXPECT_EQ(document.eventListeners().count(&inspector), 1) << "shown twice, listed once";
    inspector.inspectorDidHide();
    EXPECT_FALSE(document.eventListeners().contains(&inspector));

    Node renamed = stored(beta);
    renamed.title = QStringLiteral("Renamed");
    commitNode(renamed, ProjectUpdateOperation::nodeUpdateTitle);
    // Changes the selection while the inspector is hidden, so it misses both the new title and the
    // new node.
    select({ gamma.uid });
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Beta"));

    inspector.inspectorDidShow();
    // On showing it reads the current selection, so it goes directly to Gamma without passing
    // through the renamed Beta.
    EXPECT_EQ(inspector.titleView()->toPlainText(), QStringLiteral("Gamma"));
}

TEST_F(NodeContentInspectorTest, WithoutADocumentItLogsAndChangesNothing)
{
    // Never given a document, so each call below has to notice the null pointer, log it and
    // return.
    NodeContentInspector orphan;
    const QString output = captured([&] {
        orphan.inspectorDidShow();
        orphan.sync();
        orphan.clearLink();
        orphan.clearImage();
        orphan.imageWellAction();
    });
    // The logged names carry argument labels such as (_:) and differ from the C++ names, so they
    // are listed here as the log spells them.
    for (const char* function :
        { "inspectorDidShow()", "sync()", "clearLink(_:)", "clearImage(_:)", "imageWellAction(_:)" })
        EXPECT_TRUE(output.contains(QStringLiteral("%1 - !!! document is nill").arg(QLatin1String(function))))
            << function << output.toStdString();
}

}
