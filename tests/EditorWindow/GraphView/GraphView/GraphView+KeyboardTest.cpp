// test-label: canvas
// test-widgets
#include "CanvasWindowFixture.h"

#include <QTest>

namespace kiteline {
namespace {

using testing::MapNode;
using testing::RecordingGraphViewDelegate;

// Sends real key events to the canvas and checks what comes out: a request to the delegate, a
// beep, or an action in the responder chain. Tests set the canvas's selection directly before the
// keys that depend on it, and compare beeps with a count taken beforehand, since the counter is
// not reset here.
class CanvasKeyboard : public testing::CanvasWindowFixture
{
protected:
    void SetUp() override
    {
        CanvasWindowFixture::SetUp();
        // Root 1 with children 2 and 3, 3 with child 4; 3 was changed last; 9 another root.
        canvas->setGraph(testing::mapOf({ { 1, {}, { 0, 0 }, { 60, 20 }, 5 }, { 2, 1, { 200, -50 }, { 60, 20 }, 6 },
            { 3, 1, { 200, 50 }, { 60, 20 }, 9 }, { 4, 3, { 400, 50 }, { 60, 20 }, 9 },
            { 9, {}, { 0, 400 }, { 60, 20 }, 99 } }));
    }

    QList<NodeID> selectedByLastRequest() const
    {
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. The
        // next line therefore has to handle an empty list itself, as back() needs an element.
        EXPECT_FALSE(delegate.requests.empty());
        return delegate.requests.empty() ? QList<NodeID>() : RecordingGraphViewDelegate::uids(delegate.requests.back().nodes);
    }
};

TEST_F(CanvasKeyboard, EscapeClearsASelectionThroughTheResponderChain)
{
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_EQ(deselectAll.count, 0); // nothing selected: the key goes on
    // 77 is not in the map; 2 makes this a selection that Escape can clear. The delegate must hear
    // nothing of it.
    canvas->setSelectedNodeUIDs({ 77, 2 });
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_EQ(deselectAll.count, 1);
    EXPECT_TRUE(delegate.requests.empty());
}

TEST_F(CanvasKeyboard, HomeAndEndSelectTheRootAndTheNewestNodeOfTheTree)
{
    canvas->setSelectedNodeUIDs({ 4 });
    QTest::keyClick(canvas, Qt::Key_Home);
    EXPECT_EQ(selectedByLastRequest(), QList<NodeID> { 1 });
    EXPECT_TRUE(delegate.requests.back().flag);

    // 3 and 4 share the newest time; 3 comes first in the tree. 9 is newer but in another tree.
    QTest::keyClick(canvas, Qt::Key_End);
    EXPECT_EQ(selectedByLastRequest(), QList<NodeID> { 3 });
    EXPECT_EQ(canvas->selectedNodeUIDs(), QList<NodeID> { 3 }); // shown before the delegate hears of it

    canvas->setSelectedNodeUIDs({});
    QTest::keyClick(canvas, Qt::Key_Home);
    EXPECT_EQ(selectedByLastRequest(), QList<NodeID> { 1 }); // the first root

    // The two keys below must add two beeps and no request. The second one runs on an empty graph,
    // which has no root to go to.
    const int beeps = Sound::beepCount();
    delegate.requests.clear();
    QTest::keyClick(canvas, Qt::Key_End);
    canvas->setGraph(Graph());
    QTest::keyClick(canvas, Qt::Key_Home);
    EXPECT_EQ(Sound::beepCount(), beeps + 2);
    EXPECT_TRUE(delegate.requests.empty());
}

TEST_F(CanvasKeyboard, TabAndShiftTabAddAChildToTheFirstSelectedNode)
{
    const int beeps = Sound::beepCount();
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(Sound::beepCount(), beeps + 1);

    // 3 is named first and gets both children, although 2 comes before it in the map: the order of
    // the selection decides.
    canvas->setSelectedNodeUIDs({ 3, 2 });
    QTest::keyClick(canvas, Qt::Key_Tab);
    QTest::keyClick(canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(delegate.names(), (QStringList { "addChild", "addChild" }));
    for (const auto& request : delegate.requests) {
        EXPECT_EQ(request.node->uid, 3);
        EXPECT_FALSE(request.point.has_value());
    }
    // Tab usually moves the focus to another widget in Qt; here the canvas has to keep it.
    EXPECT_EQ(window.focusWidget(), canvas);
}

TEST_F(CanvasKeyboard, ArrowsMoveTheSelectionAndBeepWhenNothingLiesThatWay)
{
    // 2 and 3 lie equally far to the right, 50 above and 50 below; 2 is taken.
    canvas->setSelectedNodeUIDs({ 1 });
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_EQ(selectedByLastRequest(), QList<NodeID> { 2 });
    canvas->setSelectedNodeUIDs({ 2 });
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(selectedByLastRequest(), QList<NodeID> { 3 });

    delegate.requests.clear();
    const int beeps = Sound::beepCount();
    canvas->setSelectedNodeUIDs({ 4 });
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_EQ(Sound::beepCount(), beeps + 1);
    EXPECT_TRUE(delegate.requests.empty());
}

}
}
