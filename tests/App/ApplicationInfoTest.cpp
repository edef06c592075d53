// test-widgets
#include "App/ApplicationInfo.h"

#include <gtest/gtest.h>

using namespace kiteline;

namespace {

TEST(ApplicationInfoTest, BannerLinesFromTheBuildInformation)
{
    const QString rule(88, QLatin1Char('-'));
    struct Case
    {
        const char* name;
        QVariantMap info;
        QString welcome;
    };
    // A missing key reads as UNKNOWN, and so does a value of the wrong type: the build number 42
    // stored as an integer is not turned into text. The percent case has values that look like
    // format specifiers, which must come through unchanged.
    const Case cases[] = {
        { "complete",
            { { "CFBundleName", "Kiteline" }, { "CFBundleShortVersionString", "1.2.0" }, { "CFBundleVersion", "42" },
                { "BuildDate", "2024-05-01" } },
            "Welcome to Kiteline v1.2.0 (42) - built on 2024-05-01!" },
        { "no build date",
            { { "CFBundleName", "Kiteline" }, { "CFBundleShortVersionString", "1.2.0" }, { "CFBundleVersion", "42" } },
            "Welcome to Kiteline v1.2.0 (42) - built on UNKNOWN!" },
        { "build stored as a number",
            { { "CFBundleName", "Kiteline" }, { "CFBundleShortVersionString", "1.2.0" }, { "CFBundleVersion", 42 },
                { "BuildDate", "2024-05-01" } },
            "Welcome to Kiteline v1.2.0 (UNKNOWN) - built on 2024-05-01!" },
        { "percent signs stay literal",
            { { "CFBundleName", "Kite%@line" }, { "CFBundleShortVersionString", "%d" }, { "CFBundleVersion", "%s%n" },
                { "BuildDate", "100%" } },
            "Welcome to Kite%@line v%d (%s%n) - built on 100%!" },
        { "nothing at all", {}, "Welcome to UNKNOWN vUNKNOWN (UNKNOWN) - built on UNKNOWN!" },
    };
    for (const Case& c : cases) {
        // The system version is passed in, so the expected line does not depend on the machine
        // running the test.
        const QStringList banner = launchBanner(ApplicationInfo(c.info), QStringLiteral("12.5.0"));
        EXPECT_EQ(
            banner, (QStringList { rule, c.welcome, "Running on: Linux 12.5.0", "Build Mode: DIRECT BUILD", rule }))
            << c.name;
    }
}

TEST(ApplicationInfoTest, TheBuildFillsInEveryKey)
{
    // Without a map the values come from the build itself. UNKNOWN is what a missing key gives, so
    // any other text shows that the build supplied the key.
    const ApplicationInfo info;
    EXPECT_EQ(info.applicationName(), QStringLiteral("Kiteline"));
    // Compared with the build's own macro, so a new version number needs no change here.
    EXPECT_EQ(info.applicationVersion(), QStringLiteral(KITELINE_VERSION));
    for (const QString& value : { info.applicationBuild(), info.applicationBuildDate() })
        EXPECT_NE(value, QStringLiteral("UNKNOWN"));
}

}
