// test-label: app
// test-widgets
#include "Views/OVView.h"
#include "Platform/Widgets/Appearance.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace kiteline;

// Checks the geometry and dark-mode rules of OVView. Rectangles snap edge by edge to device
// pixels, and view coordinates with a bottom-left origin convert to and from Qt's top-left ones.
// Dark mode is read from the window that holds the view, so the last two tests change a window's
// appearance or the application palette and ask the view again.
TEST(OVView, CenterScanRectMovesEveryEdgeToTheNearestDevicePixel)
{
    struct Case {
        QRectF rect;
        qreal scale;
        QRectF expected;
    };
    // Edges are rounded, not the size: at scale 2, left 10.3 becomes 20.6, then 21, then 10.5. A
    // rectangle whose edges round together ends up empty, and scale 0 returns the input unchanged.
    const Case cases[] = {
        { QRectF(10.3, 4.6, 20.0, 1.0), 1.0, QRectF(10, 5, 20, 1) },
        { QRectF(10.3, 4.6, 20.0, 1.0), 2.0, QRectF(10.5, 4.5, 20.0, 1.0) },
        { QRectF(0.2, 0.2, 0.2, 0.2), 1.0, QRectF(0, 0, 0, 0) },
        { QRectF(1.0, 2.0, 3.0, 4.0), 0.0, QRectF(1, 2, 3, 4) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(centerScanRect(c.rect, c.scale), c.expected) << testing::PrintToString(c.rect) << " at " << c.scale;
}

TEST(OVView, UnflippedCoordinatesStartAtTheBottomLeft)
{
    OVView view;
    view.resize(100, 40);
    // The flip uses the rectangle's far edge: 40 - (0 + 1) = 39.
    EXPECT_EQ(view.toWidget(QRectF(0, 0, 100, 1)), QRectF(0, 39, 100, 1));
    EXPECT_EQ(view.toWidget(QPointF(10, 30)), QPointF(10, 10));
    EXPECT_EQ(view.fromWidget(QPointF(10, 10)), QPointF(10, 30));
}

TEST(OVView, FollowsItsWindowsAppearance)
{
    QWidget window;
    auto* view = new OVView(&window);
    EXPECT_FALSE(view->isDarkMode());
    setWindowAppearance(&window, Appearance::dark);
    EXPECT_TRUE(view->isDarkMode());
    setWindowAppearance(&window, Appearance::light);
    EXPECT_FALSE(view->isDarkMode());
}

TEST(OVView, AViewInNoWindowIsNeverDark)
{
    // The palette is shared by the whole application, so it is put back at the end to keep later
    // tests unaffected.
    const QPalette system = QApplication::palette();
    QApplication::setPalette(darkPalette());
    OVView loose;
    EXPECT_FALSE(loose.isDarkMode()) << "whatever the desktop's palette";
    setWindowAppearance(&loose, Appearance::dark);
    EXPECT_FALSE(loose.isDarkMode()) << "a view is not a window of its own";
    QWidget window;
    auto* inside = new OVView(&window);
    EXPECT_TRUE(inside->isDarkMode());
    QApplication::setPalette(system);
}
