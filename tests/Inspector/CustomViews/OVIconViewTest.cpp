// test-label: app
// test-widgets
#include "Inspector/CustomViews/OVIconView.h"

#include "Views/ViewTestSupport.h"

#include <gtest/gtest.h>

using namespace kiteline;

TEST(OVIconView, DrawsTheIconAtItsOwnSizeFromTheLowerLeftCorner)
{
    OVIconView view;
    view.resize(40, 30);
    EXPECT_TRUE(view.icon().isNull());
    const QImage empty = drawingOf(view);
    for (QPoint p : { QPoint(0, 0), QPoint(20, 15), QPoint(39, 29) })
        EXPECT_EQ(empty.pixelColor(p).alpha(), 0) << "an icon view without an image stays transparent";

    // Larger than the view: drawn unscaled and clipped at the top and right.
    QImage icon(50, 50, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int x = 0; x < 50; ++x)
        icon.setPixelColor(x, 49, Qt::red); // the image's bottom row
    icon.setPixelColor(0, 29, Qt::blue);    // 20 points above its bottom
    view.setProperty("icon", icon);
    const QImage drawn = drawingOf(view);
    EXPECT_EQ(drawn.pixelColor(0, 29), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(39, 29), QColor(Qt::red));
    EXPECT_EQ(drawn.pixelColor(0, 9), QColor(Qt::blue));
}
