// test-label: canvas
// test-widgets
#include "Platform/Widgets/DocumentViewFixture.h"
#include "Platform/Widgets/ScrollView.h"
#include "Views/ViewHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>

namespace kiteline {
namespace {

// Exercises the scroll and scale helpers against a real, shown scroll view of 400 by 300 over a
// 4000 by 3000 document. Each test starts from the fixture's origin of (1000, 1000), calls a
// helper, then reads the resulting origin, visible rectangle or scale. Plain widgets, an empty
// scroll view and a null pointer cover the calls that have nothing to scroll.
class ViewHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without scroll bars the full 400 by 300 stays visible, which the expected origins below
        // rely on.
        m_scrollView.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scrollView.resize(400, 300);
        m_scrollView.setDocumentView(m_document);
        m_scrollView.show();
        m_scrollView.setBoundsOrigin(QPointF(1000, 1000));
    }

    ScrollView m_scrollView;
    testing::PlainDocumentView* m_document = new testing::PlainDocumentView(QRectF(0, 0, 4000, 3000));
};

TEST_F(ViewHelpersTest, TheEffectiveScaleIsTheScreensDensityTimesTheMagnification)
{
    const double screen = QGuiApplication::primaryScreen()->devicePixelRatio();
    QWidget loose;
    EXPECT_EQ(effectiveScale(&loose), screen);
    m_scrollView.setMagnification(0.5);
    // The window handle exists here because the fixture has already shown the scroll view; the
    // unshown widget above is compared with the primary screen instead.
    EXPECT_EQ(effectiveScale(m_document), 0.5 * m_document->window()->windowHandle()->devicePixelRatio());
}

TEST_F(ViewHelpersTest, ScrollingToARectangleMovesByTheLeastThatShowsIt)
{
    struct Case {
        QRectF rect;
        QPointF origin;
    };
    // A far edge gives origin = edge - visible size: 1500 + 100 - 400 = 1200. For the oversized
    // rectangle, 1000 - 400 = 600 and 1000 - 300 = 700.
    const Case cases[] = {
        { { 1100, 1100, 50, 50 }, { 1000, 1000 } },  // visible already
        { { 1500, 1000, 100, 100 }, { 1200, 1000 } }, // right edge to the visible right edge
        { { 900, 950, 10, 10 }, { 900, 950 } },
        // Larger than the visible area: its right and bottom edges meet the visible ones.
        { { 0, 0, 1000, 1000 }, { 600, 700 } },
    };
    for (const Case& c : cases) {
        // The least move depends on the starting point, so each case begins from the same origin.
        m_scrollView.setBoundsOrigin(QPointF(1000, 1000));
        scrollToCenter(m_document, c.rect, 0.0);
        EXPECT_EQ(m_scrollView.boundsOrigin(), c.origin) << c.rect.x();
    }
    m_scrollView.setBoundsOrigin(QPointF(1000, 1000));
    // A negative last argument still gives the least move: 3010 - 400 = 2610 and 2010 - 300 =
    // 1710.
    scrollToCenter(m_document, QRectF(3000, 2000, 10, 10), -1.0);
    EXPECT_EQ(m_scrollView.boundsOrigin(), QPointF(2610, 1710));
    QWidget loose;
    scrollToCenter(&loose, QRectF(0, 0, 10, 10), 0.0); // no scroll view: nothing happens
}

TEST_F(ViewHelpersTest, CentringANodePutsItsCentreInTheMiddle)
{
    Node node;
    node.center = QPointF(2000, 1500);
    m_scrollView.setMagnification(2.0);
    centerInScrollView(&m_scrollView, node, 0.0);
    EXPECT_EQ(m_scrollView.documentVisibleRect().center(), QPointF(2000, 1500));
    // These two calls have no expectation; they only need to return normally.
    ScrollView empty;
    centerInScrollView(&empty, node, 0.0);
    centerInScrollView(nullptr, node, 0.0);
}

}
}
