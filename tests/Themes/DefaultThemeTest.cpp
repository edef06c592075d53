/*
 * Checks how currentDefaultProjectStyle() turns the stored defaultProjectStyle string into a
 * built-in theme. The tests first create ScopedSettings, write or register a value through
 * settings(), and then call the lookup, which takes no argument and so depends on the settings in
 * force at that moment. A name that differs from a built-in one in case alone gives that theme; an
 * unknown, empty or missing name gives Omaha.
 */
#include "Model/Foundation/Settings.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/DefaultTheme.h"

#include <gtest/gtest.h>

namespace kiteline {
namespace {

TEST(DefaultTheme, FindsTheStoredNameIgnoringCaseOnly)
{
    struct Case {
        QString stored;
        const char* expected;
    };
    // An expected "Omaha" can come from a match or from the fallback: "Omaha" matches itself,
    // while " Omaha" matches nothing because of its leading blank.
    const Case cases[] = {
        { QStringLiteral("Patagonia Light"), "Patagonia Light" },
        { QStringLiteral("PATAGONIA LIGHT"), "Patagonia Light" },
        { QStringLiteral("patagonia light"), "Patagonia Light" },
        { QStringLiteral("omaha xl"), "Omaha XL" },
        { QStringLiteral("Omaha"), "Omaha" },
        { QStringLiteral("Caligraphy"), "Caligraphy" },
        { QStringLiteral("caligraphy mono"), "Caligraphy Mono" },
        { QStringLiteral("lcd"), "LCD" },
        { QStringLiteral("CYBER"), "Cyber" },
        // No trimming, no matches on a fragment or prefix.
        { QStringLiteral("Patagonia Light "), "Omaha" },
        { QStringLiteral(" Omaha"), "Omaha" },
        { QStringLiteral("PatagoniaLight"), "Omaha" },
        { QStringLiteral("Patagon"), "Omaha" },
        { QStringLiteral("Aurora"), "Omaha" },
        { QStringLiteral(""), "Omaha" },
    };
    for (const Case& c : cases) {
        // Made anew in each pass, so a name stored for one case cannot reach the next.
        ScopedSettings settings;
        settings.settings().setString(settingsKey::defaultProjectStyle, c.stored);
        EXPECT_EQ(currentDefaultProjectStyle().name, QString::fromLatin1(c.expected)) << c.stored.toStdString();
    }
}

TEST(DefaultTheme, MissingSettingGivesOmaha)
{
    ScopedSettings settings;
    // Proves that nothing is stored, so the theme below can come from the fallback alone.
    EXPECT_FALSE(settings.settings().string(settingsKey::defaultProjectStyle).has_value());
    EXPECT_EQ(currentDefaultProjectStyle(), omahaTheme());
}

TEST(DefaultTheme, RegisteredDefaultNamesOmaha)
{
    ScopedSettings settings;
    settings.settings().registerDefaults(defaultSettings());
    EXPECT_EQ(defaultSettings().value(settingsKey::defaultProjectStyle).toString(), omahaTheme().name);
    EXPECT_EQ(currentDefaultProjectStyle(), omahaTheme());
}

TEST(DefaultTheme, GivesTheWholeBuiltInTheme)
{
    ScopedSettings settings;
    settings.settings().setString(settingsKey::defaultProjectStyle, QStringLiteral("sunset"));
    EXPECT_EQ(currentDefaultProjectStyle(), sunsetTheme());
    // The lookup changes nothing.
    EXPECT_EQ(settings.settings().string(settingsKey::defaultProjectStyle), QStringLiteral("sunset"));
}

}
}
