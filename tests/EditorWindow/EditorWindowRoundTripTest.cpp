// test-widgets
// test-lock: focus
#include "EditorWindowTestSupport.h"

#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "ExportSheet/ExportSheetTestSupport.h"
#include "Platform/Widgets/ScrollView.h"
#include "Platform/Widgets/SystemLog.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// What a user does in one sitting, through keys and clicks on the real window: a map, a note,
// zooming, undo and redo, a save, quitting and opening the file again.
class RoundTripTest : public EditorWindowFixture
{
protected:
    // The map starts empty so that the first root comes from a key press; the fixture's root, a, b
    // and other stay default nodes here.
    void buildMap() override { }

    // The menu items take their enabled states as the idle validation gives them.
    void key(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        validate();
        QTest::keyClick(target, key, modifiers);
        RunLoop::drain();
    }
    // Keys go where the window's focus is, as they do for a person.
    QWidget* focus() const { return QApplication::focusWidget(); }
    NodeTitleEditor* titleEditor() const { return canvas()->nodeEditor(); }
};

TEST_F(RoundTripTest, TheMapIsAsLeftAfterSavingAndReopening)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Trip.kiteline"));
    // Stands in for the save panel and answers with the path, while asked records how often it was
    // needed.
    exportsheettest::ScriptedSavePanels panels;
    panels.answer = path;
    canvas()->setFocus(Qt::MouseFocusReason);

    key(focus(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(canvas()->isNodeEditorActive()) << "a new root opens its title editor";
    QTest::keyClicks(titleEditor(), QStringLiteral("Trip"));
    key(titleEditor(), Qt::Key_Return);
    ASSERT_EQ(graph().nodeBin().size(), 1);

    key(focus(), Qt::Key_Tab);
    ASSERT_TRUE(canvas()->isNodeEditorActive());
    QTest::keyClicks(titleEditor(), QStringLiteral("Leg"));
    key(titleEditor(), Qt::Key_Return);
    ASSERT_EQ(graph().nodeBin().size(), 2);
    // The new child is expected to be the selected node. Its id is kept for the whole test and
    // looks the node up again after reopening, so ids must survive the file.
    const NodeID leg = document->project().selectedNodeUIDs.value(0);
    ASSERT_EQ(graph().node(leg)->title, QStringLiteral("Leg"));

    QTest::mouseClick(button(ToolbarController::toggleNotesItem), Qt::LeftButton);
    RunLoop::drain();
    QPlainTextEdit* note = notePane()->noteView();
    ASSERT_TRUE(note->isVisible());
    // A QPlainTextEdit takes its mouse events on the viewport, so a click sent to the widget
    // itself would not act like a user's.
    QTest::mouseClick(note->viewport(), Qt::LeftButton);
    EXPECT_EQ(focus(), note);
    QTest::keyClicks(focus(), QStringLiteral("packed bags"));
    // Focus leaves the note before the graph and the undo text are checked, so the edit is
    // finished by then. The whole text is one undo step, as the single undo further down empties
    // it.
    canvas()->setFocus(Qt::MouseFocusReason);
    RunLoop::drain();
    EXPECT_EQ(graph().node(leg)->note, QStringLiteral("packed bags"));
    EXPECT_EQ(undo().undoText(), QStringLiteral("Change Node Note"));

    key(focus(), Qt::Key_Plus, Qt::ControlModifier);
    // The zoom runs through the animator.
    EXPECT_TRUE(QTest::qWaitFor([&] { return graphViewController()->scrollView()->magnification() == 1.25; }, 5000));

    QStringList logged;
    // The sink writes into a local list, so the previous one is put back as soon as the zoom has
    // been logged.
    const SystemLogSink previous = setSystemLogSink([&](const QString& message) { logged << message; });
    QComboBox* zoom = controller->zoomLevelSelectorButton();
    zoom->setCurrentIndex(5);
    // Setting the index in code does not emit activated, which Qt sends for a user's choice, so it
    // is emitted by hand.
    emit zoom->activated(5);
    setSystemLogSink(previous);
    EXPECT_EQ(logged, QStringList { QStringLiteral("new zoom factor is: 1.5") });

    // Undo reverts the note although two zooms came after it, so zooming adds no undo step. The
    // count must be the same after the redo, which shows that the pair neither adds nor drops a
    // step.
    const int steps = undo().count();
    key(focus(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(graph().node(leg)->note, QString());
    EXPECT_EQ(notePane()->noteView()->toPlainText(), QString());
    key(focus(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(graph().node(leg)->note, QStringLiteral("packed bags"));
    EXPECT_EQ(undo().count(), steps);

    key(focus(), Qt::Key_S, Qt::ControlModifier);
    // The count is the total for the test, so this save is the first to have asked for a path.
    ASSERT_EQ(panels.asked.size(), 1) << "an untitled map asks where to go";
    EXPECT_EQ(document->fileUrl(), path);
    EXPECT_FALSE(document->isDocumentEdited());

    // Quitting closes the window and the document.
    window()->close();
    RunLoop::drain();
    // The first document is gone before the file is read, so what follows can come from nothing
    // but the saved file. The fixture's accessors must not be used from here on.
    document.reset();
    RunLoop::drain();

    KLDocument reopened;
    DocumentError error;
    ASSERT_TRUE(reopened.readFromUrl(path, QString::fromLatin1(KLDocument::nativeType), &error)) << error.description.toStdString();
    const Graph& map = reopened.project().graph;
    ASSERT_EQ(map.nodeBin().size(), 2);
    // The lookup uses the id from before the save; value() throws if the file did not keep it.
    const Node child = map.node(leg).value();
    EXPECT_EQ(child.title, QStringLiteral("Leg"));
    EXPECT_EQ(child.note, QStringLiteral("packed bags"));
    ASSERT_TRUE(child.parentUID);
    EXPECT_EQ(map.node(*child.parentUID)->title, QStringLiteral("Trip"));
}

}
