// test-label: canvas
// test-widgets
#include "Platform/Widgets/DocumentViewFixture.h"
#include "Platform/Widgets/ScrollView.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kiteline {
namespace {

using Document = testing::PlainDocumentView;

// Checks how the scroll view keeps its origin and magnification, converts between viewport, clip
// and document coordinates, and animates both values. The fixture shows one plain document, 2000
// by 1000, in a 400 by 300 viewport, and most expected numbers follow from those sizes. Tests that
// change the document's rectangles must call `documentFrameDidChange` before relying on them.
// Origins are in clip coordinates, the space of the document's frame, which differ from document
// coordinates when frame and bounds differ.
class ScrollViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without scroll bars the viewport has the full 400 by 300 that the expected values are
        // worked out from.
        m_scrollView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView.resize(400, 300);
        m_scrollView.setDocumentView(m_documentView);
        m_scrollView.show();
    }

    // For results that went through divisions and conversions, where exact comparison could fail
    // on rounding alone.
    void expectNear(QPointF actual, QPointF expected)
    {
        EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
        EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    }

    ScrollView m_scrollView;
    // Owned by the scroll view once it shows it.
    Document* m_documentView = new Document;
    // Must be declared after the pointer, since members are initialized in that order and this one
    // dereferences it.
    Document& m_document = *m_documentView;
};

TEST_F(ScrollViewTest, MagnificationStaysWithinItsLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double asked;
        double magnification;
    };
    // The range is 0.25 to 4, and requests outside it end at the nearer limit. NaN compares false
    // with everything, so an ordinary clamp could let it through; it has to end at the lower
    // limit.
    for (const Case& c : { Case { 10, 4 }, Case { 0.1, 0.25 }, Case { 1.5, 1.5 }, Case { nan, 0.25 }, Case { -2, 0.25 } }) {
        m_scrollView.setMagnification(c.asked);
        EXPECT_EQ(m_scrollView.magnification(), c.magnification) << c.asked;
    }
    EXPECT_EQ(m_scrollView.viewport()->size(), QSize(400, 300));
    EXPECT_EQ(m_document.size(), QSize(400, 300)); // the document widget fills the viewport
}

TEST_F(ScrollViewTest, MagnifyingAboutAPointKeepsItInPlace)
{
    m_scrollView.setBoundsOrigin(QPointF(500, 300));
    const QPointF point(600, 350); // clip coordinates
    // At magnification 1 and origin (500, 300), the point (600, 350) shows at (100, 50) in the
    // viewport.
    const QPointF before = m_scrollView.viewportPointFromDocument(point);
    m_scrollView.setMagnification(2.0, point);
    expectNear(m_scrollView.viewportPointFromDocument(point), before);
    // At magnification 2 the viewport covers half as much each way: 400 / 2 by 300 / 2.
    EXPECT_EQ(m_scrollView.documentVisibleRect().size(), QSizeF(200, 150));
    // The viewport's middle is (100, 100) away from the fixed point, which is 50 units each way at
    // magnification 2, so it shows (650, 400).
    expectNear(m_scrollView.documentPointFromViewport(QPointF(200, 150)), QPointF(600, 350) + (QPointF(200, 150) - before) / 2.0);
}

TEST_F(ScrollViewTest, TheClipViewStaysOnTheDocument)
{
    struct Case {
        QRectF frame;
        QPointF asked;
        QPointF origin;
    };
    // The largest origin is the document's far edge less the viewport: 2000 - 400 = 1600 and 1000
    // - 300 = 700. In the fourth case x stops at the left edge, -1000, while y = 0 lies inside the
    // range and stays.
    const Case cases[] = {
        { { 0, 0, 2000, 1000 }, { 5000, 5000 }, { 1600, 700 } },
        { { 0, 0, 2000, 1000 }, { -50, -50 }, { 0, 0 } },
        { { 0, 0, 2000, 1000 }, { 100, 200 }, { 100, 200 } },
        // Content rectangles may start left of and above the origin.
        { { -1000, -500, 3000, 2000 }, { -5000, 0 }, { -1000, 0 } },
        // A document smaller than the viewport sits at its top-left corner.
        { { 0, 0, 100, 100 }, { 30, 30 }, { 0, 0 } },
    };
    for (const Case& c : cases) {
        m_document.frame = m_document.bounds = c.frame;
        // The rectangles are plain fields, so the scroll view learns of the change through this
        // call.
        m_scrollView.documentFrameDidChange();
        m_scrollView.scrollPoint(c.asked);
        EXPECT_EQ(m_scrollView.boundsOrigin(), c.origin) << c.asked.x();
    }
}

TEST_F(ScrollViewTest, BoundsDifferentFromTheFrameScaleTheVisibleRect)
{
    m_document.frame = QRectF(0, 0, 2000, 1000);
    // The bounds span twice the frame's size and start at -100, so a clip coordinate c shows
    // document coordinate 2c - 100.
    m_document.bounds = QRectF(-100, -100, 4000, 2000);
    m_scrollView.documentFrameDidChange();
    m_scrollView.setBoundsOrigin(QPointF(50, 50));
    // Origin 50 maps to 2 * 50 - 100 = 0, and the 400 by 300 viewport covers 800 by 600 document
    // units.
    EXPECT_EQ(m_scrollView.documentVisibleRect(), QRectF(0, 0, 800, 600));
    // `scrollPoint` takes document coordinates, so the mapping runs backwards: (300 + 100) / 2 =
    // 200 and (100 + 100) / 2 = 100.
    m_scrollView.scrollPoint(QPointF(300, 100));
    EXPECT_EQ(m_scrollView.boundsOrigin(), QPointF(200, 100));
}

TEST_F(ScrollViewTest, AutoscrollMovesByTheOvershootAndSaysWhetherItMoved)
{
    m_scrollView.setMagnification(2.0);
    m_scrollView.setBoundsOrigin(QPointF(100, 100));
    // The point is in viewport coordinates, 50 beyond the right edge at 400. At magnification 2
    // that is 25 clip units, so x goes from 100 to 125.
    EXPECT_TRUE(m_scrollView.autoscroll(QPointF(450, 150)));
    EXPECT_EQ(m_scrollView.boundsOrigin(), QPointF(125, 100));
    // Here both axes overshoot: -20 / 2 = -10 and -40 / 2 = -20, which gives (115, 80).
    EXPECT_TRUE(m_scrollView.autoscroll(QPointF(-20, -40)));
    EXPECT_EQ(m_scrollView.boundsOrigin(), QPointF(115, 80));
    // A point inside the viewport has no overshoot, so nothing moves.
    EXPECT_FALSE(m_scrollView.autoscroll(QPointF(200, 150)));
    m_scrollView.setBoundsOrigin(QPointF(0, 0));
    EXPECT_FALSE(m_scrollView.autoscroll(QPointF(-30, 150))); // already at the edge
}

TEST_F(ScrollViewTest, ScrollingAndMagnifyingTellTheDocumentAndTheObservers)
{
    QSignalSpy bounds(&m_scrollView, &ScrollView::boundsChanged);
    m_scrollView.setBoundsOrigin(QPointF(10, 10));
    EXPECT_EQ(bounds.count(), 1);
    // Setting the same origin again must stay silent, or an observer that sets it in reply could
    // loop.
    m_scrollView.setBoundsOrigin(QPointF(10, 10));
    EXPECT_EQ(bounds.count(), 1);
    // Showing the document may already have caused notices, so the test counts from here.
    const int notices = m_document.backingNotices;
    m_scrollView.setMagnification(0.5);
    EXPECT_EQ(bounds.count(), 2);
    EXPECT_EQ(m_document.backingNotices, notices + 1);
    // The scroll bars follow the clip view and move it.
    m_scrollView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollView.setMagnification(1.0);
    // At magnification 1 a scroll bar value of 300 is a clip origin of 300.
    m_scrollView.horizontalScrollBar()->setValue(300);
    EXPECT_EQ(m_scrollView.boundsOrigin().x(), 300.0);
}

TEST_F(ScrollViewTest, AnimatedMagnificationEndsAtItsTargetAboutTheMiddle)
{
    m_scrollView.setBoundsOrigin(QPointF(400, 200));
    const QPointF middle = m_scrollView.documentVisibleRect().center();
    m_scrollView.animateMagnification(2.0, 0.1);
    EXPECT_TRUE(m_scrollView.isAnimating());
    // The target is known as soon as the animation starts, before the magnification itself arrives
    // there.
    EXPECT_EQ(m_scrollView.targetMagnification(), 2.0);
    // Waits 300 ms for a 0.1 second animation, with the event loop running so that it can advance.
    QTest::qWait(300);
    EXPECT_FALSE(m_scrollView.isAnimating());
    EXPECT_EQ(m_scrollView.magnification(), 2.0);
    EXPECT_EQ(m_scrollView.targetMagnification(), 2.0);
    expectNear(m_scrollView.documentVisibleRect().center(), middle);
}

TEST_F(ScrollViewTest, AnimatedScrollingStepsByWholeDevicePixelsAndEndsOnItsTarget)
{
    // A view that keeps what it drew in device pixels finds it again at every step.
    m_document.frame = m_document.bounds = QRectF(-5000, -5000, 20000, 20000);
    // The large frame keeps both start and target well away from the edges, so no step is altered
    // by clamping.
    m_scrollView.documentFrameDidChange();
    const double ratio = m_scrollView.viewport()->devicePixelRatioF();
    for (const double magnification : { 1.0, 0.6 }) {
        SCOPED_TRACE(magnification);
        m_scrollView.setMagnification(magnification);
        const QPointF start(10.3, -20.7);
        const QPointF target(1234.56, 987.65);
        m_scrollView.setBoundsOrigin(start);
        std::vector<QPointF> steps;
        // Declared after `steps` so that it is destroyed first. Its end cuts the connection, and
        // the next pass of the loop cannot write into a dead vector.
        QObject context;
        QObject::connect(&m_scrollView, &ScrollView::boundsChanged, &context,
            [&] { steps.push_back(m_scrollView.boundsOrigin()); });
        m_scrollView.animateBoundsOrigin(target, 0.15);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_scrollView.isAnimating(); }, 2000));
        // With two steps or more, the loop below has at least one to check before the final one.
        ASSERT_GE(steps.size(), 2u);
        expectNear(m_scrollView.boundsOrigin(), target);
        EXPECT_EQ(m_scrollView.boundsOrigin(), target);
        // Device pixels per clip unit, which turns a distance moved into pixels on the screen.
        const double unit = magnification * ratio;
        // The last step is left out because it lands exactly on the target, which need not be a
        // whole number of pixels from the start: at unit 1, x moves by 1234.56 - 10.3 = 1224.26.
        for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
            const QPointF moved = (steps[i] - start) * unit;
            EXPECT_NEAR(moved.x(), std::round(moved.x()), 1e-6) << i;
            EXPECT_NEAR(moved.y(), std::round(moved.y()), 1e-6) << i;
        }
    }
}

TEST_F(ScrollViewTest, TheWheelScrollsByLinesAndShiftTurnsItSideways)
{
    m_scrollView.setBoundsOrigin(QPointF(500, 500));
    // Each line is 20 pixels, so with a setting of 3 lines one notch moves the origin by 60.
    const double step = QApplication::wheelScrollLines() * 20.0;
    auto wheel = [&](QPoint angle, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(QPointF(100, 100), m_scrollView.viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), angle,
            Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_scrollView.viewport(), &event);
    };
    wheel(QPoint(0, -120), Qt::NoModifier);
    EXPECT_EQ(m_scrollView.boundsOrigin(), QPointF(500, 500 + step));
    // A positive angle moves back towards the start; with Shift it lowers x and leaves y where the
    // first turn put it.
    wheel(QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_EQ(m_scrollView.boundsOrigin(), QPointF(500 - step, 500 + step));
}

TEST_F(ScrollViewTest, TheEnclosingScrollViewIsFoundFromTheDocument)
{
    EXPECT_EQ(ScrollView::enclosingScrollView(m_documentView), &m_scrollView);
    // A widget with no scroll view above it gives null and not some other scroll view.
    QWidget loose;
    EXPECT_EQ(ScrollView::enclosingScrollView(&loose), nullptr);
}

}
}
