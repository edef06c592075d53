// test-label: canvas
#include "Graphics/PaletteSwatchImage.h"

#include <gtest/gtest.h>

using namespace kiteline;

namespace {

// Checks the strip that previews a palette: the root fill, up to six palette strokes and the
// background become stripes of equal width, darkest first. styleWith() builds a style from just
// these inputs and gives each palette entry the same red as its first colour, so red in a result
// would mean the wrong colour was taken.
ProjectStyle styleWith(const Color& background, const Color& rootFill, const QList<Color>& strokes)
{
    ProjectStyle style;
    style.current.backgroundColor = background;
    style.current.rootNodeStyle.fillColor = rootFill;
    for (const Color& stroke : strokes)
        style.current.palette.append(PaletteEntry { Color::sRGB(1, 0, 0), stroke });
    return style;
}

}

TEST(PaletteSwatchImage, BackgroundRootFillAndAtMostSixPaletteStrokes)
{
    QList<Color> strokes;
    for (int i = 0; i < 10; ++i)
        strokes.append(Color::calibratedWhite(0.05 * (i + 1)));
    const QList<Color> colours = paletteSwatchColors(styleWith(Color::white(), Color::black(), strokes));
    // Of the ten strokes six are taken, which makes eight colours with the root fill and the
    // background.
    ASSERT_EQ(colours.size(), 8);
    EXPECT_EQ(colours.first(), Color::black());
    EXPECT_EQ(colours.at(6), strokes.at(5)) << "the sixth stroke is the last one taken";
    EXPECT_EQ(colours.last(), Color::white());

    EXPECT_EQ(paletteSwatchColors(styleWith(Color::white(), Color::black(), {})).size(), 2);
}

TEST(PaletteSwatchImage, StripesRunFromTheDarkestToTheBrightest)
{
    const ProjectStyle style
        = styleWith(Color::white(), Color::black(), { Color::calibratedWhite(0.8), Color::calibratedWhite(0.5) });
    const QImage image = paletteSwatchImage(style, QSizeF(100, 12), 1.0);
    ASSERT_EQ(image.size(), QSize(100, 12));
    // Squares of 25 points stand on the bottom edge; the strip shows their lower 12 points.
    const int expected[] = { 0, 128, 204, 255 };
    // The greys 0.5 and 0.8 become 128 and 204 of 255. Sampling at x = 12, 37, 62 and 87 hits the
    // middle of each stripe, in the top and bottom rows.
    for (int i = 0; i < 4; ++i)
        for (int y : { 0, 11 }) {
            const QColor pixel = image.pixelColor(i * 25 + 12, y);
            EXPECT_NEAR(pixel.red(), expected[i], 1) << i << "," << y;
            EXPECT_EQ(pixel.alpha(), 255);
        }

    // Two colours in a strip taller than their squares leave the top transparent.
    const QImage tall = paletteSwatchImage(styleWith(Color::white(), Color::black(), {}), QSizeF(20, 30), 1.0);
    // Two colours across 20 points give squares of 10, which fill rows 20 to 29 of 30; row 19 is
    // the first one above them.
    EXPECT_EQ(tall.pixelColor(5, 29), QColor(Qt::black));
    EXPECT_EQ(tall.pixelColor(15, 20), QColor(Qt::white));
    EXPECT_EQ(tall.pixelColor(5, 19).alpha(), 0);

    // A strip without width has no room for stripes and gives a null image.
    EXPECT_TRUE(paletteSwatchImage(style, QSizeF(0, 12)).isNull());
}
