// test-label: themes
#include "Model/Project/ProjectStyles/ColorConstructors.h"
#include "Themes/ThemeBuilder.h"
#include "Themes/ThemeTestSupport.h"

#include <gtest/gtest.h>

namespace kiteline {
namespace {

// The fallback is in the calibrated space while parsed text gives sRGB, and equality counts the
// space, so a fallback can't be confused with a magenta that was really parsed.
Color calibratedMagenta() { return Color::calibratedRGB(1.0, 0.0, 1.0, 1.0); }

TEST(ColorFromRGBAString, DecodesOrFallsBackToMagenta)
{
    struct Case {
        const char* text;
        Color expected;
    };
    // Braces and brackets are both accepted around the list. At least four real numbers are
    // needed: a quoted number or a boolean is not converted, and a list without its closing brace
    // is refused whole.
    const Case cases[] = {
        { "{0.349020, 0.349020, 0.349020, 1.000000}", Color::sRGB(0.349020, 0.349020, 0.349020, 1.0) },
        { "[0.349020, 0.349020, 0.349020, 1.000000]", Color::sRGB(0.349020, 0.349020, 0.349020, 1.0) },
        { "{0.1,0.2,0.3,0.5}", Color::sRGB(0.1, 0.2, 0.3, 0.5) },
        { "{1, 0, 0, 1}", Color::sRGB(1.0, 0.0, 0.0, 1.0) },
        // Numbers after the fourth are ignored.
        { "{0.1, 0.2, 0.3, 0.4, 0.5}", Color::sRGB(0.1, 0.2, 0.3, 0.4) },
        { "", calibratedMagenta() },
        { "orange", calibratedMagenta() },
        { "{0.1, 0.2, 0.3}", calibratedMagenta() },
        { "{}", calibratedMagenta() },
        { "{0.1, \"0.2\", 0.3, 1}", calibratedMagenta() },
        { "{0.1, true, 0.3, 1}", calibratedMagenta() },
        { "{0.1, 0.2, 0.3, 1", calibratedMagenta() },
        { "{\"r\": 1}", calibratedMagenta() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorFromRGBAString(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(PaletteEntryFromRGB, TakesTheLowestThreeBytesAsCalibratedRGB)
{
    // Each byte is divided by 255: 0xFFCCC1 splits into 255, 204 and 193, and 0xFF2600 into 255,
    // 38 and 0.
    const PaletteEntry entry = paletteEntry(0xFFCCC1, 0xFF2600);
    EXPECT_EQ(entry.fillColor, Color::calibratedRGB(1.0, 204.0 / 255.0, 193.0 / 255.0, 1.0));
    EXPECT_EQ(entry.strokeColor, Color::calibratedRGB(1.0, 38.0 / 255.0, 0.0, 1.0));

    // Higher bytes are dropped without an error: the leading 7F has no effect, and 0x12345600FF00,
    // which needs more than 32 bits, leaves 00FF00, pure green.
    const PaletteEntry high = paletteEntry(0x7F3E9CBF, Q_INT64_C(0x12345600FF00));
    EXPECT_EQ(high.fillColor, calibratedColorFromRGB(0x3E9CBF));
    EXPECT_EQ(high.strokeColor, Color::calibratedRGB(0.0, 1.0, 0.0, 1.0));
}

TEST(PaletteEntriesFromColors, UsesEachColourAsFillAndStroke)
{
    EXPECT_TRUE(paletteEntries({}).isEmpty());

    // The list mixes colour spaces, so the comparison below also shows that no colour is converted
    // on the way.
    const QList<Color> colors = { Color::black(), Color::sRGB(0.1, 0.2, 0.3), testcolors::hex(0x4A6D88) };
    const QList<PaletteEntry> entries = paletteEntries(colors);
    ASSERT_EQ(entries.size(), 3);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].fillColor, colors[i]);
        EXPECT_EQ(entries[i].strokeColor, colors[i]);
    }
}

TEST(CalibratedHSB, ConvertsToCalibratedRGBInEverySector)
{
    // In the first row h * 6 = 3.18 gives sector 3 with fraction 0.18, so red is 0.16 * (1 - 0.95)
    // = 0.008, green is 0.16 * (1 - 0.95 * 0.18) = 0.13264, and blue is the brightness 0.16. A hue
    // of 1.0 wraps round to the red of hue 0.
    struct Case {
        double h, s, b;
        double r, g, bl;
    };
    // Reference values of the sextant formula; the sectors 0..5 and grey are each met once.
    const Case cases[] = {
        { 0.53, 0.95, 0.16, 0.008, 0.13264, 0.16 },
        { 0.11, 0.8, 0.65, 0.65, 0.4732, 0.13 },
        { 0.0, 0.0, 0.4, 0.4, 0.4, 0.4 },
        { 0.0, 1.0, 1.0, 1.0, 0.0, 0.0 },
        { 1.0 / 3.0, 1.0, 1.0, 0.0, 1.0, 0.0 },
        { 0.25, 1.0, 1.0, 0.5, 1.0, 0.0 },
        { 0.5, 1.0, 0.6, 0.0, 0.6, 0.6 },
        { 0.75, 1.0, 1.0, 0.5, 0.0, 1.0 },
        { 0.93, 0.51, 0.72, 0.72, 0.3528, 0.507024 },
        { 1.0, 1.0, 1.0, 1.0, 0.0, 0.0 },
    };
    for (const Case& c : cases) {
        const Color color = themes::calibratedHSB(c.h, c.s, c.b);
        ASSERT_EQ(color.colorSpaceName, Color::genericRGBSpace);
        // Fatal, because the components are indexed below.
        ASSERT_EQ(color.components.size(), 4);
        // The tolerance absorbs rounding, as a hue such as 1/3 has no exact double; alpha isn't
        // computed from the hue and must be exactly 1.
        EXPECT_NEAR(color.components[0], c.r, 1e-12) << c.h << ' ' << c.s << ' ' << c.b;
        EXPECT_NEAR(color.components[1], c.g, 1e-12) << c.h << ' ' << c.s << ' ' << c.b;
        EXPECT_NEAR(color.components[2], c.bl, 1e-12) << c.h << ' ' << c.s << ' ' << c.b;
        EXPECT_EQ(color.components[3], 1.0);
    }
}

// Capitals in the input are not kept: "LCD" and "lcd" both become "Lcd", and "XL" becomes "Xl".
TEST(Capitalized, UpperCasesEachWordStartAndLowerCasesTheRest)
{
    const std::pair<const char*, const char*> cases[] = {
        { "seaweed", "Seaweed" },
        { "outrun", "Outrun" },
        { "caligraphy mono", "Caligraphy Mono" },
        { "lcd", "Lcd" },
        { "LCD", "Lcd" },
        { "omaha XL", "Omaha Xl" },
        { "", "" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(themes::capitalized(QString::fromLatin1(input)), QString::fromLatin1(expected)) << input;
}

}
}
