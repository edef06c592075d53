// test-label: app
// test-widgets
#include "Inspector/CustomViews/OVMicroTitleBar.h"
#include "Platform/Values/ColorAssets.h"
#include "Platform/Widgets/SystemColors.h"
#include "Views/ViewDrawing.h"

#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Rows of the widget (top-down) holding a pixel of `color`.
QList<int> rowsWith(const QImage& image, const QColor& color)
{
    QList<int> rows;
    // Row 0 is the top of the image, so a line along the bottom edge of a widget 24 pixels high is
    // reported as row 23.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color) {
                rows.append(y);
                // One match settles the row. Going on would list the same row several times and
                // break the comparison with an exact list.
                break;
            }
    return rows;
}

}

TEST(OVMicroTitleBar, ANewBarSaysTestAboveItsDivider)
{
    OVMicroTitleBar bar;
    bar.resize(200, 24);
    EXPECT_EQ(bar.title(), QStringLiteral("Test"));
    EXPECT_EQ(bar.property("title").toString(), QStringLiteral("Test"));

    const QRectF rect = bar.titleRect();
    // The y is counted upwards from the bottom edge: 24 / 2 - 5 = 7.
    EXPECT_EQ(rect.topLeft(), QPointF(0, 7));
    EXPECT_EQ(rect.width(), 200);
    // Measured with the same font and width instead of a fixed number, because text heights differ
    // between platforms.
    EXPECT_EQ(rect.height(), textHeight(QStringLiteral("Test"), systemFontOfSize(12), 200));
}

TEST(OVMicroTitleBar, ALongTitleWrapsAndGrowsUpwards)
{
    OVMicroTitleBar bar;
    bar.resize(60, 24);
    bar.setTitle(QStringLiteral("Node"));
    // The one-line height is the yardstick for the wrapped title, which keeps the check
    // independent of font metrics.
    const qreal oneLine = bar.titleRect().height();
    bar.setTitle(QStringLiteral("Node Node Node Node Node Node"));
    EXPECT_GE(bar.titleRect().height(), 2 * oneLine);
    EXPECT_EQ(bar.titleRect().y(), 7) << "the bottom edge stays at half the height less 5";
}

TEST(OVMicroTitleBar, AnEmptyTitleDrawsOnlyTheDividerInGreyWithoutTheNamedColour)
{
    // The empty assets are in place before the bar exists, so neither its construction nor its
    // drawing can find a named divider colour.
    ScopedColorAssets assets(ColorAssets::make({}));
    OVMicroTitleBar bar;
    bar.resize(100, 24);
    bar.setTitle(QString());
    EXPECT_EQ(bar.style().borderColor, SystemColors::grayColor());
    EXPECT_EQ(bar.titleRect().height(), 0);

    const QImage image = bar.grab().toImage();
    EXPECT_EQ(rowsWith(image, SystemColors::grayColor()), QList<int> { 23 });
    // The background is sampled from the grab itself, so the test does not depend on the palette.
    const QColor background = image.pixelColor(50, 5);
    for (int y = 0; y < 23; ++y)
        EXPECT_EQ(image.pixelColor(50, y), background) << y;
}

TEST(OVMicroTitleBar, TheDividerTakesTheNamedColour)
{
    // The two appearances differ, so a bar that picked the dark variant would fail.
    const QColor light(10, 200, 30), dark(200, 10, 30);
    ScopedColorAssets assets(ColorAssets::make({ { QStringLiteral("dividerColor"), { light, dark } } }));
    OVMicroTitleBar bar;
    bar.resize(100, 24);
    EXPECT_EQ(bar.style().borderColor, light);
    EXPECT_EQ(bar.style().textColor, SystemColors::labelColor(&bar));
    EXPECT_EQ(bar.grab().toImage().pixelColor(3, 23), light);
}
