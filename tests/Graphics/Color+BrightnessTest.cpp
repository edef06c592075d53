// test-label: canvas
#include "Graphics/Color+Brightness.h"

#include <gtest/gtest.h>

using namespace kiteline;

// Checks the colour arithmetic: scaling brightness, converting between hue and RGB components,
// judging lightness and sorting. Colours are built from a hue and taken apart again, with a
// tolerance of 1e-12 for rounding. Brightness may leave the usual range, as 0.8 times 2 gives 1.6,
// while alpha stays as it was.
TEST(ColorBrightness, ScalesBrightnessKeepingHueSaturationAndAlphaUnclamped)
{
    const Color colour = colorWithDeviceHue(0.3, 0.5, 0.8, 0.7);
    const struct {
        double factor;
        double brightness;
    } cases[] = { { 0.75, 0.6 }, { 2.0, 1.6 }, { 0.0, 0.0 } };
    for (const auto& c : cases) {
        const auto hsb = deviceHSBComponents(withBrightness(colour, c.factor));
        ASSERT_TRUE(hsb);
        EXPECT_NEAR(hsb->brightness, c.brightness, 1e-12) << c.factor;
        EXPECT_NEAR(hsb->alpha, 0.7, 1e-12);
        // At factor 0 the colour is black, from which neither hue nor saturation can be recovered.
        if (c.factor > 0.0) {
            EXPECT_NEAR(hsb->hue, 0.3, 1e-12);
            EXPECT_NEAR(hsb->saturation, 0.5, 1e-12);
        }
    }
    // A grey converts through its white level; an unknown space stays as it was.
    const auto grey = deviceRGBComponents(withBrightness(Color::calibratedWhite(0.8), 0.5));
    EXPECT_NEAR(grey->red, 0.4, 1e-12);
    EXPECT_NEAR(grey->blue, 0.4, 1e-12);
    const Color unknown { QStringLiteral("kCGColorSpaceNoSuchSpace"), { 0.2, 0.3 } };
    EXPECT_EQ(withBrightness(unknown, 2.0), unknown);
}

TEST(ColorBrightness, HueRoundTripsThroughEverySector)
{
    // Each sector covers a sixth of the circle, and the values fall into all six: 0.25 times 6 is
    // 1.5, in the second. 0.999 lies just below the wrap back to 0.
    for (double hue : { 0.0, 0.1, 0.25, 0.4, 0.55, 0.7, 0.9, 0.999 }) {
        const auto hsb = deviceHSBComponents(colorWithDeviceHue(hue, 0.69, 0.8));
        ASSERT_TRUE(hsb);
        EXPECT_NEAR(hsb->hue, hue, 1e-12);
        EXPECT_NEAR(hsb->saturation, 0.69, 1e-12);
        EXPECT_NEAR(hsb->brightness, 0.8, 1e-12);
    }
}

TEST(ColorBrightness, LightnessUsesTheColoursOwnComponents)
{
    // The limit is exclusive, so a luma of exactly 0.5 is not light. A colour without components
    // is not light either.
    const struct {
        Color colour;
        bool light;
    } cases[] = {
        { Color::sRGB(1, 1, 1, 1), true },
        { Color::calibratedWhite(1.0), false }, // two components: never light
        { Color::sRGB(0.5, 0.5, 0.5), false },  // luma exactly 0.5
        { Color::sRGB(0, 1, 0), true },         // luma 0.587
        { Color::sRGB(0, 0, 1), false },
        { Color {}, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isLight(c.colour), c.light) << testing::PrintToString(c.colour.components);
}

TEST(ColorBrightness, SortsDarkestFirstAndKeepsTiesInOrder)
{
    // Both ties have a brightness of 0.5, their largest component, so only their order in the
    // input can put tieA first.
    const Color tieA = Color::sRGB(0.5, 0.1, 0.1);
    const Color tieB = Color::calibratedWhite(0.5);
    QList<Color> colours { Color::white(), tieA, Color::black(), tieB, Color::sRGB(0.8, 0.8, 0.8) };
    sortColorsByBrightness(colours);
    const QList<Color> expected { Color::black(), tieA, tieB, Color::sRGB(0.8, 0.8, 0.8), Color::white() };
    EXPECT_EQ(colours, expected);
}
