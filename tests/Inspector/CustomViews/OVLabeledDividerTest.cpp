// test-label: app
// test-widgets
#include "Inspector/CustomViews/OVLabeledDivider.h"
#include "Platform/Values/ColorAssets.h"
#include "Platform/Widgets/SystemColors.h"
#include "Views/ViewDrawing.h"

#include <gtest/gtest.h>

using namespace kiteline;

// Tests a divider that draws a caption above a line along its bottom edge, in coordinates whose y
// axis points up. The tests set a title and compare captionRect() with heights measured by
// textHeight() at the same font and width, so they hold for any system font; the last one checks
// the drawn pixels.
TEST(OVLabeledDivider, DefaultsAndTheCaptionAboveTheLine)
{
    OVLabeledDivider divider;
    divider.resize(200, 40);
    EXPECT_EQ(divider.title(), QStringLiteral("Title"));
    const OVLabeledDivider::Style& style = divider.style();
    EXPECT_EQ(style.bottomBorderHeight, 1.0);
    EXPECT_EQ(style.labelAreaHeight, 16.0);
    EXPECT_EQ(style.labelBaseline, 1.0);
    EXPECT_EQ(style.labelMarginLeft, 10.0);
    EXPECT_EQ(style.textColor, SystemColors::labelColor(&divider));

    EXPECT_EQ(divider.lineRect(), QRectF(0, 0, 200, 1));
    const qreal oneLine = textHeight(QStringLiteral("Title"), systemFontOfSize(smallSystemFontSize), 190);
    EXPECT_EQ(divider.captionRect(), QRectF(10, 1, 190, oneLine)) << "wrapped at the width less 10";
}

TEST(OVLabeledDivider, ATwoLineCaptionIsTwiceAsHighAndGrowsUpwards)
{
    OVLabeledDivider divider;
    divider.resize(200, 40);
    divider.setTitle(QStringLiteral("Branch"));
    const qreal oneLine = divider.captionRect().height();
    // Wider than 190 points at the small system font, narrower than 380.
    QString twoLines = QStringLiteral("Branch");
    // Adds a word at a time and stops as soon as the height changes, so the caption has just
    // wrapped and has two lines, not three. Its bottom edge stays at 1 while the height doubles.
    while (textHeight(twoLines, systemFontOfSize(smallSystemFontSize), 190) == oneLine)
        twoLines += QStringLiteral(" Branch");
    divider.setTitle(twoLines);
    EXPECT_EQ(divider.captionRect(), QRectF(10, 1, 190, 2 * oneLine));
}

TEST(OVLabeledDivider, AnEmptyTitleDrawsOnlyAGreyLineWithoutTheNamedColour)
{
    // The set of named colours is empty and in place before the divider is made, so the line's
    // colour falls back to the system grey.
    ScopedColorAssets assets(ColorAssets::make({}));
    OVLabeledDivider divider;
    divider.resize(120, 30);
    divider.setTitle(QString());
    EXPECT_EQ(divider.style().bottomBorderColor, SystemColors::grayColor());
    EXPECT_EQ(divider.captionRect().height(), 0);

    const QImage image = divider.grab().toImage();
    // The top row lies clear of the line, which is row 29 of the image because lineRect() starts
    // at y 0 from the bottom.
    const QColor background = image.pixelColor(60, 0);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; x += 7)
            EXPECT_EQ(image.pixelColor(x, y), y == 29 ? SystemColors::grayColor() : background) << x << "," << y;
}
