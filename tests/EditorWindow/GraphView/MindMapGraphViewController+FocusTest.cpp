// test-label: controller
// test-widgets
#include "CommandTestSupport.h"

namespace kiteline::testing {
namespace {

using FocusCommandTest = CommandFixture;

void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.5);
    EXPECT_NEAR(actual.y(), expected.y(), 0.5);
}

// Lets a running scroll animation end.
void settle(ScrollView& scrollView)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return !scrollView.isAnimating(); }, 2000));
    RunLoop::drain();
}

TEST_F(FocusCommandTest, CentringPutsTheFirstSelectedNodeInTheMiddleAtEachMagnification)
{
    for (const char* selector : { "centerSelectedNode:", "centerSelectedNodeNoAnim:" }) {
        for (double magnification : { 1.0, 2.0 }) {
            SCOPED_TRACE(std::string(selector) + " at " + std::to_string(magnification));
            scrollView()->setMagnification(magnification);
            scrollView()->scrollPoint(canvas()->bounds().topLeft());
            // A removed id first: the first selected node that exists counts.
            editProjectSelection({ 999'999, other.uid, root.uid });
            send(QString::fromLatin1(selector));
            // Both run the same half-second animation.
            EXPECT_TRUE(scrollView()->isAnimating());
            settle(*scrollView());
            expectNear(scrollView()->documentVisibleRect().center(), other.center);
            EXPECT_EQ(scrollView()->magnification(), magnification);
        }
    }
    EXPECT_EQ(undo().count(), 0);
}

TEST_F(FocusCommandTest, CentringWithNothingSelectedSelectsTheFirstRoot)
{
    select({});
    scrollView()->scrollPoint(canvas()->bounds().topLeft());
    listener.messages.clear();
    send(QStringLiteral("centerSelectedNode:"));
    settle(*scrollView());
    // Roots by ascending id: Root was made before Other.
    EXPECT_EQ(selectionTitles(), QStringList { "Root" });
    EXPECT_EQ(listener.drained(), QStringList { "changeSelection" });
    EXPECT_EQ(canvasIDs(), QList<NodeID> { root.uid });
    expectNear(scrollView()->documentVisibleRect().center(), root.center);
    EXPECT_EQ(undo().count(), 0);
    EXPECT_FALSE(document.isInEditingSession());
}

class EmptyMapFocusTest : public CommandFixture
{
protected:
    void buildMap() override { }
};

TEST_F(EmptyMapFocusTest, CentringAnEmptyMapCentresTheCanvasOrigin)
{
    // The empty map's area is the screen's size around the origin; the view must fit inside it.
    window->resize(400, 300);
    RunLoop::drain();
    for (double magnification : { 1.0, 2.0 }) {
        scrollView()->setMagnification(magnification);
        scrollView()->scrollPoint(canvas()->bounds().topLeft());
        send(QStringLiteral("centerSelectedNode:"));
        settle(*scrollView());
        expectNear(scrollView()->documentVisibleRect().center(), QPointF(0, 0));
    }
    EXPECT_TRUE(document.project().selectedNodeUIDs.isEmpty());
}

TEST_F(FocusCommandTest, FocusTogglesOnTheFirstSelectedNodeAndBack)
{
    select({ a, b });
    send(QStringLiteral("toggleNodeFocus:"));
    ASSERT_TRUE(canvas()->focusContext());
    EXPECT_EQ(canvas()->focusContext()->focussedRootNode.uid, a.uid);
    EXPECT_FALSE(canvas()->nodeLayerUIDCache().value(a1.uid)->isFaded());
    EXPECT_TRUE(canvas()->nodeLayerUIDCache().value(b.uid)->isFaded());
    // Leaving focus mode needs no selection.
    select({});
    send(QStringLiteral("toggleNodeFocus:"));
    EXPECT_FALSE(canvas()->focusContext());
    for (const auto& layer : canvas()->nodeLayers())
        EXPECT_FALSE(layer->isFaded()) << layer->node().title.toStdString();
    // With nothing selected and focus mode off there is nothing to focus on.
    send(QStringLiteral("toggleNodeFocus:"));
    EXPECT_FALSE(canvas()->focusContext());
    EXPECT_EQ(undo().count(), 0);
}

}
}
