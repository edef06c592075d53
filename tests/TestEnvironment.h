#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Each test program gets its own settings, caches and data folders: tests never touch the
// user's files and never see each other's when they run in parallel. Call before the application.
inline void isolateTestEnvironment(const QTemporaryDir& home)
{
    if (home.isValid()) {
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR" }) {
            const QString folder = home.path() + QLatin1Char('/') + QLatin1String(name);
            QDir().mkpath(folder);
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            qputenv(name, folder.toUtf8());
        }
    }
    // A pass on another platform (scripts/test runs the window-side tests on X as well) overrides
    // the offscreen platform that every test's environment names.
    if (qEnvironmentVariableIsSet("KITELINE_TEST_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qgetenv("KITELINE_TEST_PLATFORM"));
    else if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
