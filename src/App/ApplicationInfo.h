#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace kiteline {

// The application's information dictionary ("CFBundleName", "CFBundleShortVersionString",
// "CFBundleVersion", "BuildDate"), filled in by the build.
QVariantMap mainBundleInfo();

// The application's and the running system's facts that the launch banner and the support mail
// carry. Each value is read afresh on every call.
class ApplicationInfo
{
public:
    explicit ApplicationInfo(QVariantMap info = mainBundleInfo());

    // The text under `key`; "UNKNOWN" when it is absent or not text (a number, for example).
    QString infoPlistString(const QString& key) const;

    QString applicationName() const;
    QString applicationVersion() const;
    QString applicationBuild() const;
    QString applicationBuildDate() const;

private:
    QVariantMap m_info;
};

// The five banner lines written to the system log at launch, the rule of 88 hyphens around them.
QStringList launchBanner(const ApplicationInfo& info, const QString& operatingSystemVersion);

}
