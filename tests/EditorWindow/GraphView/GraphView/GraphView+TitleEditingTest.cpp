// test-label: canvas
// test-widgets
#include "CanvasWindowFixture.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "EditorWindow/GraphView/GraphView/NonAnimatingTextLayer.h"
#include "KLDocument/KLDocument.h"
#include "Model/Foundation/TextMeasuring.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextCharFormat>
#include <QTextCursor>

namespace kiteline {
namespace {

// The tests drive the real editor widget with key events and read the outcome from the requests
// that the delegate recorded.
class CanvasTitleEditing : public testing::CanvasMapFixture
{
protected:
    // Dereferences the canvas's editor unchecked, so it is only for a canvas that has one; see
    // `inCode` below for one that hasn't.
    NodeTitleEditor& editor() const { return *canvas->nodeEditor(); }
    void open(NodeID uid, bool commitEvenIfUnchanged = false, std::function<void()> completion = nullptr)
    {
        canvas->editTitle(layerOf(uid), commitEvenIfUnchanged, std::nullopt, true, std::move(completion));
    }
    // Searches from the newest request backwards, so it finds the latest edit even when an
    // `endTitle` follows it, and gives null when there is none. The pointer leads into
    // `delegate.requests`; ask again after each key instead of keeping it.
    const testing::RecordingGraphViewDelegate::Request* lastEdit() const
    {
        for (auto it = delegate.requests.rbegin(); it != delegate.requests.rend(); ++it)
            if (it->name == "editTitle")
                return &*it;
        return nullptr;
    }
};

TEST_F(CanvasTitleEditing, TheEditorStaysHiddenUntilItsFirstOpening)
{
    ASSERT_NE(canvas->nodeEditor(), nullptr);
    EXPECT_FALSE(editor().isVisible());
    // A uid of -1 stands for no node: nothing has been edited yet.
    EXPECT_EQ(canvas->editingContext().node.uid, -1);
    // A canvas that was merely constructed has no editor object, so `nodeEditor()` can be null.
    GraphView inCode(QRectF(0, 0, 100, 100));
    EXPECT_EQ(inCode.nodeEditor(), nullptr);
}

TEST_F(CanvasTitleEditing, TypingOnOneSelectedNodeOpensTheEditorAndReturnCommits)
{
    select({ 3 });
    // The key goes to the canvas, not to the editor. It has to open the editor and also arrive
    // there as the first letter, replacing the old title.
    QTest::keyClick(canvas, Qt::Key_X);
    ASSERT_TRUE(canvas->isNodeEditorActive());
    EXPECT_TRUE(editor().isVisible());
    EXPECT_TRUE(layerOf(3)->isBeingEdited());
    EXPECT_EQ(editor().toPlainText(), "x");
    EXPECT_TRUE(editor().textCursor().selectedText().isEmpty()); // insertion point after the letter
    ASSERT_EQ(delegate.names(), (QStringList { "beginTitle", "editTitle" }));
    // Copied because the following keys add requests, which may move the stored ones in memory.
    const Node working = *delegate.requests[1].node;
    EXPECT_EQ(working.title, "x");
    // The flag is false for an edit still in progress and true for the commit that Return sends
    // below.
    EXPECT_FALSE(delegate.requests[1].flag);
    // Right of its parent: the left edge stays while the node is fitted to its text.
    const Node before = *canvas->graph().node(3);
    // The left edge is the centre minus half the width, so a node whose width changes by 20 must
    // have its centre moved by 10 to keep that edge in place.
    EXPECT_DOUBLE_EQ(working.center.x() - working.size.width() / 2, before.center.x() - before.size.width() / 2);
    EXPECT_EQ(working.center.y(), before.center.y());

    // From here on the keys go to the editor itself, and each one sends the whole title so far,
    // not just the new letter.
    QTest::keyClick(&editor(), Qt::Key_Y);
    EXPECT_EQ(lastEdit()->node->title, "xy");
    QTest::keyClick(&editor(), Qt::Key_Return);
    EXPECT_FALSE(canvas->isNodeEditorActive());
    EXPECT_FALSE(editor().isVisible());
    EXPECT_FALSE(layerOf(3)->isBeingEdited());
    const QStringList names = delegate.names();
    // Only the last two requests are compared: the committing edit must come before the end of the
    // session.
    EXPECT_EQ(names.mid(names.size() - 2), (QStringList { "editTitle", "endTitle" }));
    EXPECT_TRUE(lastEdit()->flag);
    EXPECT_EQ(lastEdit()->node->title, "xy");
    // Fitting the committed node once more yields the size it already has, so the commit carried
    // the fitted size.
    EXPECT_EQ(lastEdit()->node->size, autosize(lastEdit()->node.value(), HorizontalAffinity::right).size);
    // Closing hands the keyboard back to the canvas, so the next key reaches it again.
    EXPECT_EQ(window.focusWidget(), canvas);
}

TEST_F(CanvasTitleEditing, KeysThatAreNoTitleTextDoNotOpenTheEditor)
{
    select({ 3 });
    for (Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Delete })
        QTest::keyClick(canvas, key);
    QTest::keyClick(canvas, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(canvas->isNodeEditorActive());
    // With two nodes selected there is no single title to type into, so a plain letter does
    // nothing.
    select({ 2, 3 });
    QTest::keyClick(canvas, Qt::Key_X);
    EXPECT_FALSE(canvas->isNodeEditorActive());
    select({ 3 });
    // The key code is unknown and only the event's text says what was typed. The editor opens all
    // the same, so a character without a key code of its own counts as title text.
    QKeyEvent euro(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("€"));
    QApplication::sendEvent(canvas, &euro);
    EXPECT_TRUE(canvas->isNodeEditorActive());
}

TEST_F(CanvasTitleEditing, EndingsFollowTheTitleAndTheFlag)
{
    struct Case {
        const char* name;
        bool commitEvenIfUnchanged;
        QString typed; // replaces the whole title; empty types nothing
        bool escape;
        bool committed;
        bool sessionCancelled;
    } cases[] = {
        { "changed, Return", false, "new", false, true, false },
        { "unchanged, Return", false, "", false, false, true },
        { "retyped the same title", false, "n3", false, false, true },
        { "unchanged, flag set", true, "", false, true, false },
        { "Escape after typing", false, "new", true, false, true },
        { "Escape, flag set", true, "", true, false, true },
    };
    // The document shows whether the session was cancelled: each case starts inside an editing
    // session, and a cancelled one is no longer in it afterwards.
    KLDocument document;
    delegate.setDocument(&document);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        document.setIsInEditingSession(true);
        // Cleared for each case so that `lastEdit()` and the last name can't come from the case
        // before.
        delegate.requests.clear();
        int completions = 0;
        bool activeInCompletion = false;
        open(3, c.commitEvenIfUnchanged, [&] {
            ++completions;
            activeInCompletion = canvas->isNodeEditorActive();
        });
        if (!c.typed.isEmpty())
            QTest::keyClicks(&editor(), c.typed);
        QTest::keyClick(&editor(), c.escape ? Qt::Key_Escape : Qt::Key_Return);
        EXPECT_EQ(completions, 1);
        // The completion runs once, while the editor still counts as active; the canvas turns
        // inactive only after it returns.
        EXPECT_TRUE(activeInCompletion);
        EXPECT_FALSE(canvas->isNodeEditorActive());
        // A cancelled ending also leaves an `editTitle` request behind, with the flag false, even
        // if nothing was typed. That is why `lastEdit()` can be dereferenced in each case.
        EXPECT_EQ(lastEdit()->flag, c.committed);
        // In this table a session is cancelled exactly when the title isn't committed. Retyping
        // the same title counts as unchanged, and Escape wins over `commitEvenIfUnchanged`.
        EXPECT_EQ(!document.isInEditingSession(), c.sessionCancelled);
        EXPECT_EQ(delegate.names().last(), "endTitle");
        EXPECT_EQ(deselectAll.count, 0); // Escape stayed in the editor
    }
}

// A node edited while another is selected shows its marks again when the editor closes; the next
// change of selection, which marks only the nodes it concerns, must find them following the list.
TEST_F(CanvasTitleEditing, AnEditedNodeTakesTheMarksOfTheSelectionWhenTheEditorCloses)
{
    std::vector<testing::MapNode> nodes { { 1, {}, { 0, 0 }, { 80, 30 } } };
    for (NodeID uid = 2; uid <= 24; ++uid)
        nodes.push_back({ uid, 1, { 200, double(uid) * 40 }, { 80, 30 } });
    canvas->setGraph(testing::mapOf(nodes));
    // Both the handles and the focus ring must agree. `marked` and `unmarked` are therefore not
    // opposites: a node showing just one of the two fails either check.
    const auto marked = [this](NodeID uid) {
        const NodeLayer& layer = *layerOf(uid);
        return !layer.handleLayer()->isHidden() && !layer.focusRingLayer()->isHidden();
    };
    const auto unmarked = [this](NodeID uid) {
        const NodeLayer& layer = *layerOf(uid);
        return layer.handleLayer()->isHidden() && layer.focusRingLayer()->isHidden();
    };
    for (const bool escape : { false, true }) {
        SCOPED_TRACE(escape ? "Escape" : "Return");
        // Node 2 is in the selection while node 3 is edited, so closing the editor must take the
        // marks off node 3, whichever key closes it.
        select({ 2 });
        open(3);
        QTest::keyClicks(&editor(), QStringLiteral("new"));
        QTest::keyClick(&editor(), escape ? Qt::Key_Escape : Qt::Key_Return);
        ASSERT_FALSE(canvas->isNodeEditorActive());
        // The selection goes from node 2 to node 5 and never held node 3. Marks left on node 3 by
        // the editor would survive this step.
        canvas->updateSelectionIndicatorsForUIDs({ 5 });
        EXPECT_TRUE(unmarked(2));
        EXPECT_TRUE(unmarked(3));
        EXPECT_TRUE(marked(5));
        canvas->updateSelectionIndicatorsForUIDs({ 3 });
        EXPECT_TRUE(marked(3));
        EXPECT_TRUE(unmarked(5));
    }
}

TEST_F(CanvasTitleEditing, AWindowSwitchKeepsTheEditOpenAndAnotherOpeningEndsIt)
{
    open(3);
    QTest::keyClicks(&editor(), "half");
    // The focus events are sent by hand, so no real window or popup is needed; what counts is the
    // reason each one carries.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(&editor(), &away);
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&editor(), &popup);
    EXPECT_TRUE(canvas->isNodeEditorActive());

    open(2);
    EXPECT_TRUE(canvas->isNodeEditorActive());
    EXPECT_FALSE(layerOf(3)->isBeingEdited());
    EXPECT_TRUE(layerOf(2)->isBeingEdited());
    EXPECT_EQ(canvas->editingContext().node.uid, 2);
    const QStringList names = delegate.names();
    // Opening the editor on node 2 first finishes the edit of node 3: two sessions have begun and
    // one has ended.
    EXPECT_EQ(names.count("endTitle"), 1);
    EXPECT_EQ(names.count("beginTitle"), 2);
}

TEST_F(CanvasTitleEditing, TheEditorFollowsZoomAndScroll)
{
    open(3);
    const QRect before = editor().geometry();
    scrollView->setMagnification(2.0, QPointF(0, 0));
    const QRect zoomed = editor().geometry();
    // The geometry is in whole pixels, and a rounding error in `before` is doubled along with it,
    // hence the tolerance of 2.
    EXPECT_NEAR(zoomed.width(), 2 * before.width(), 2);
    // The label's frame is relative to its node's layer, so the two corners are added to get a
    // document point before it is converted to the viewport.
    const QPointF labelCorner = scrollView->viewportPointFromDocument(
        layerOf(3)->frame().topLeft() + layerOf(3)->labelLayer()->frame().topLeft());
    EXPECT_NEAR(zoomed.left(), labelCorner.x(), 2);
    EXPECT_NEAR(zoomed.top(), labelCorner.y(), 2);
}

TEST_F(CanvasTitleEditing, TheEditorShowsTheTitlesMarksAndNoMarkup)
{
    Graph graph = canvas->graph();
    Node node = *graph.node(3);
    // Holds a tag pair and an entity, either of which would change the visible text if the title
    // were read as HTML.
    node.title = QStringLiteral("<b>bold</b> &amp; plain");
    node.style.isUnderlined = true;
    node.style.isStrikeThrough = true;
    node.style.textColor = Color::sRGB(0.2, 0.4, 0.6, 1);
    graph.updateNodes({ node });
    canvas->setGraph(graph);
    open(3);
    EXPECT_EQ(editor().toPlainText(), node.title) << "shown as it is written";
    const QColor textColor = node.style.textColor.toQColor();
    // A text cursor reports the format of the character before it, so position 1 checks the first
    // character and the position at the title's length checks the last.
    const auto marked = [this, textColor](int position, const char* what) {
        SCOPED_TRACE(what);
        QTextCursor cursor(editor().document());
        cursor.setPosition(position);
        const QTextCharFormat format = cursor.charFormat();
        EXPECT_TRUE(format.fontUnderline());
        EXPECT_EQ(format.underlineColor(), textColor);
        EXPECT_TRUE(format.fontStrikeOut());
        EXPECT_NE(format.fontWeight(), QFont::Bold);
    };
    marked(2, "inside the would-be bold");
    marked(int(node.title.size()), "at the end");

    // Typed over the whole title, the new text keeps the marks.
    QTest::keyClick(&editor(), Qt::Key_Z);
    // The single key replaces the whole title because a newly opened editor has all of it
    // selected.
    EXPECT_EQ(editor().toPlainText(), QStringLiteral("z"));
    marked(1, "typed");

    // Without marks nothing is added.
    QTest::keyClick(&editor(), Qt::Key_Escape);
    open(2);
    QTextCursor cursor(editor().document());
    // Position 1 again looks at the first character; nothing from node 3's marks may remain in the
    // shared editor.
    cursor.setPosition(1);
    EXPECT_FALSE(cursor.charFormat().fontUnderline());
    EXPECT_FALSE(cursor.charFormat().fontStrikeOut());
}

}
}
