/*
 * Turns the values fixed at build time into a dictionary and reads them back as text for the
 * banner and the support mail. The named getters all go through infoPlistString, so a missing
 * value reads the same everywhere.
 */
#include "App/ApplicationInfo.h"

#include <QMetaType>

#ifndef KITELINE_BUILD_NUMBER
// The fallbacks must be string literals, because QStringLiteral needs one. KITELINE_VERSION has no
// fallback here, so the build has to define it.
#define KITELINE_BUILD_NUMBER "UNKNOWN"
#endif
#ifndef KITELINE_BUILD_DATE
#define KITELINE_BUILD_DATE "UNKNOWN"
#endif

namespace kiteline {

QVariantMap mainBundleInfo()
{
    return {
        { QStringLiteral("CFBundleName"), QStringLiteral("Kiteline") },
        { QStringLiteral("CFBundleShortVersionString"), QStringLiteral(KITELINE_VERSION) },
        { QStringLiteral("CFBundleVersion"), QStringLiteral(KITELINE_BUILD_NUMBER) },
        { QStringLiteral("BuildDate"), QStringLiteral(KITELINE_BUILD_DATE) },
    };
}

ApplicationInfo::ApplicationInfo(QVariantMap info)
    : m_info(std::move(info))
{
}

QString ApplicationInfo::infoPlistString(const QString& key) const
{
    const QVariant value = m_info.value(key);
    // The type is tested because toString() would turn a number such as 42 into "42". An absent
    // key gives an invalid variant, which fails the same test; an empty text passes and is
    // returned empty.
    if (value.typeId() != QMetaType::QString)
        return QStringLiteral("UNKNOWN");
    return value.toString();
}

QString ApplicationInfo::applicationName() const { return infoPlistString(QStringLiteral("CFBundleName")); }

QString ApplicationInfo::applicationVersion() const
{
    return infoPlistString(QStringLiteral("CFBundleShortVersionString"));
}

QString ApplicationInfo::applicationBuild() const { return infoPlistString(QStringLiteral("CFBundleVersion")); }

QString ApplicationInfo::applicationBuildDate() const { return infoPlistString(QStringLiteral("BuildDate")); }

QStringList launchBanner(const ApplicationInfo& info, const QString& operatingSystemVersion)
{
    const QString rule(88, QLatin1Char('-'));
    return {
        rule,
        QStringLiteral("Welcome to ") + info.applicationName() + QStringLiteral(" v") + info.applicationVersion()
            + QStringLiteral(" (") + info.applicationBuild() + QStringLiteral(") - built on ")
            + info.applicationBuildDate() + QStringLiteral("!"),
        QStringLiteral("Running on: Linux ") + operatingSystemVersion,
        QStringLiteral("Build Mode: DIRECT BUILD"),
        rule,
    };
}

}
