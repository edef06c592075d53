/*
 * Checks that colour spaces are known by exact name and channel count, that a colour keeps one
 * component per channel plus alpha, and how colours convert to device RGB. Conversion yields an
 * optional, because an unknown space or too few components has no answer.
 */
#include "Platform/Values/Color.h"

#include <gtest/gtest.h>

using namespace kiteline;

TEST(ColorTest, RegistryKnowsTheStoredSpacesAndTheirChannels)
{
    struct Case {
        const char* name;
        int channels;
    };
    const Case cases[] = {
        { "kCGColorSpaceSRGB", 3 },
        { "kCGColorSpaceGenericRGB", 3 },
        { "kCGColorSpaceGenericGrayGamma2_2", 1 },
        { "kCGColorSpaceDeviceRGB", 3 },
        { "kCGColorSpaceDeviceGray", 1 },
        { "kCGColorSpaceDisplayP3", 3 },
        { "kCGColorSpaceExtendedSRGB", 3 },
        { "kCGColorSpaceGenericCMYK", 4 },
        { "kCGColorSpaceLinearSRGB", 3 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Color::channelCount(QLatin1String(c.name)), c.channels) << c.name;
    // Comparing sizes makes a newly registered space fail here until it gets a row in the table.
    EXPECT_EQ(Color::knownColorSpaceNames().size(), qsizetype(std::size(cases)));

    // Names must match fully: a change of case ("Srgb"), a short form or an empty string is
    // unknown.
    for (const char* unknown : { "", "kCGColorSpaceSrgb", "sRGB", "kCGColorSpaceACESCGLinear" })
        EXPECT_FALSE(Color::isKnownColorSpace(QLatin1String(unknown))) << unknown;
}

TEST(ColorTest, NamedColoursUseTheirSpaces)
{
    // The extra one is alpha, so a grey colour has 2 components and an RGB colour 4.
    for (const Color& c : { Color::black(), Color::white(), Color::clear(), Color::orange(), Color::systemPink() })
        EXPECT_EQ(c.components.size(), *Color::channelCount(c.colorSpaceName) + 1) << c.colorSpaceName.toStdString();
    // The same grey in two spaces is two colours.
    EXPECT_NE(Color::calibratedWhite(0.5), (Color { Color::deviceGraySpace, { 0.5, 1.0 } }));
}

TEST(ColorTest, DeviceRGBRepeatsGreysAndKeepsRGBComponents)
{
    struct Case {
        Color color;
        std::optional<Color> expected;
    };
    const auto device = [](double r, double g, double b, double a) { return Color { Color::deviceRGBSpace, { r, g, b, a } }; };
    // Grey 0.25 is repeated in all three channels, and the negative blue passes through unclamped.
    // In the CMYK row, full magenta and yellow leave green and blue at 0, while half black leaves
    // red at 0.5.
    const Case cases[] = {
        { Color::calibratedWhite(0.25, 0.5), device(0.25, 0.25, 0.25, 0.5) },
        { Color::sRGB(1.0, 1.0, -0.1), device(1.0, 1.0, -0.1, 1.0) },
        { Color { Color::genericCMYKSpace, { 0.0, 1.0, 1.0, 0.5, 1.0 } }, device(0.5, 0.0, 0.0, 1.0) },
        // Alpha missing means opaque; too few components or an unknown space give nothing.
        { Color { Color::genericRGBSpace, { 0.1, 0.2, 0.3 } }, device(0.1, 0.2, 0.3, 1.0) },
        { Color { Color::genericRGBSpace, { 0.1, 0.2 } }, std::nullopt },
        { Color { QStringLiteral("kCGColorSpaceACESCGLinear"), { 0.1, 0.2, 0.3, 1.0 } }, std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.color.toDeviceRGB(), c.expected) << c.color.colorSpaceName.toStdString();
}
