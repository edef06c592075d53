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
    EXPECT_EQ(Color::knownColorSpaceNames().size(), qsizetype(std::size(cases)));

    for (const char* unknown : { "", "kCGColorSpaceSrgb", "sRGB", "kCGColorSpaceACESCGLinear" })
        EXPECT_FALSE(Color::isKnownColorSpace(QLatin1String(unknown))) << unknown;
}

TEST(ColorTest, NamedColoursUseTheirSpaces)
{
    for (const Color& c : { Color::black(), Color::white(), Color::clear(), Color::orange(), Color::systemPink() })
        EXPECT_EQ(c.components.size(), *Color::channelCount(c.colorSpaceName) + 1) << c.colorSpaceName.toStdString();
    // The same grey in two spaces is two colours.
    EXPECT_NE(Color::calibratedWhite(0.5), (Color { Color::deviceGraySpace, { 0.5, 1.0 } }));
}
