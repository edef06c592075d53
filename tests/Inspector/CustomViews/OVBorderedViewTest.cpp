// test-label: app
// test-widgets
#include "Inspector/CustomViews/OVBorderedView.h"

#include "Views/ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace kiteline;

// Checks the bordered view's stroke geometry through strokeRects(), then its pixels through
// drawingOf(). The first test runs a table of shape names and stroke widths, each row on a fresh
// 60 by 20 view; the second reads the defaults and draws, then sets the same properties by name
// and draws the same view again.
TEST(OVBorderedView, ShapesByNameWhateverTheirCase)
{
    struct Case {
        const char* shape;
        int strokeWidth;
        QList<QRectF> expected;
    };
    // The sides of a frame run between its two horizontal strokes, so no corner is covered twice:
    // at width 3 they are 20 - 2 × 3 = 14 high. A line of width 2 starts at (20 - 2) / 2 = 9; at
    // width 0 it stays as a rectangle without height at 10, where the frame gives no rectangles.
    const Case cases[] = {
        { "rect", 1, { QRectF(0, 0, 60, 1), QRectF(0, 19, 60, 1), QRectF(0, 1, 1, 18), QRectF(59, 1, 1, 18) } },
        { "RECT", 3, { QRectF(0, 0, 60, 3), QRectF(0, 17, 60, 3), QRectF(0, 3, 3, 14), QRectF(57, 3, 3, 14) } },
        { "rect", 0, {} },
        { "Line", 2, { QRectF(0, 9, 60, 2) } },
        { "line", 0, { QRectF(0, 10, 60, 0) } },
        { "oval", 1, {} },
        { "", 1, {} },
    };
    for (const Case& c : cases) {
        OVBorderedView view;
        view.resize(60, 20);
        view.setShape(QString::fromLatin1(c.shape));
        view.setStrokeWidth(c.strokeWidth);
        EXPECT_EQ(view.strokeRects(), c.expected) << c.shape << " " << c.strokeWidth;
    }
}

TEST(OVBorderedView, AFreshViewDrawsAOnePointBlackFrameInside)
{
    OVBorderedView view;
    view.resize(30, 20);
    EXPECT_EQ(view.shape(), QStringLiteral("rect"));
    EXPECT_EQ(view.color(), QColor(Qt::black));
    EXPECT_EQ(view.strokeWidth(), 1);

    const QImage image = drawingOf(view);
    for (QPoint p : { QPoint(0, 0), QPoint(15, 0), QPoint(29, 10), QPoint(15, 19), QPoint(0, 10) })
        EXPECT_EQ(image.pixelColor(p), QColor(Qt::black)) << p.x() << "," << p.y();
    EXPECT_EQ(image.pixelColor(15, 10).alpha(), 0);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);

    // Layout files set the properties by name.
    view.setProperty("shape", QStringLiteral("line"));
    view.setProperty("color", QColor(Qt::red));
    view.setProperty("strokeWidth", 4);
    const QImage line = drawingOf(view);
    // Width 4 in a height of 20 covers rows 8 to 11.
    EXPECT_EQ(line.pixelColor(15, 8), QColor(Qt::red));
    EXPECT_EQ(line.pixelColor(15, 11), QColor(Qt::red));
    EXPECT_EQ(line.pixelColor(15, 7).alpha(), 0);
    EXPECT_EQ(line.pixelColor(15, 12).alpha(), 0);
}
