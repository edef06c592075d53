/*
 * Looks up colours by name and appearance, where true asks for the dark value, and gets nullopt
 * for a name the catalogue lacks. A scoped guard swaps the catalogue behind namedColor() until it
 * is destroyed.
 */
#include "Platform/Values/ColorAssets.h"

#include <gtest/gtest.h>

using namespace kiteline;

TEST(ColorAssets, TheApplicationsNamedColoursHaveALightAndADarkValue)
{
    for (const char* name : { "dividerColor", "tabBarDividerColor" }) {
        const auto light = namedColor(QString::fromLatin1(name), false);
        const auto dark = namedColor(QString::fromLatin1(name), true);
        ASSERT_TRUE(light && dark) << name;
        EXPECT_GT(light->lightnessF(), 0.5) << name;
        EXPECT_LT(dark->lightnessF(), 0.5) << name;
    }
    EXPECT_EQ(namedColor(QStringLiteral("noSuchColor"), false), std::nullopt);
}

TEST(ColorAssets, AReplacedCatalogueAnswersUntilItsGuardEnds)
{
    {
        // The replacement is not merged with the usual catalogue, so dividerColor is missing while
        // the guard lives.
        ScopedColorAssets assets(ColorAssets::make({ { QStringLiteral("accent"), { Qt::red, Qt::blue } } }));
        EXPECT_EQ(namedColor(QStringLiteral("accent"), true), QColor(Qt::blue));
        EXPECT_EQ(namedColor(QStringLiteral("dividerColor"), false), std::nullopt);
    }
    EXPECT_NE(namedColor(QStringLiteral("dividerColor"), false), std::nullopt);
}
