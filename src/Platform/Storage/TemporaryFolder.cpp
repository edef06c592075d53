/*
 * Makes, names, locks and removes working folders inside the caches location. A new object creates
 * its folder through makeTemporaryFolder and then locks it; its destructor removes the folder and
 * then lets the lock go. Folders left behind are swept by removeStaleFolders, which knows them by
 * the same upper-case UUID form that makeTemporaryFolder gives them.
 */
#include "Platform/Storage/TemporaryFolder.h"

#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kiteline {

QString TemporaryFolder::cachesFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

bool TemporaryFolder::makePath(const QString& path, QString* reason)
{
    // QDir::mkpath gives no reason; the last folder is made here to learn the system's.
    const QString clean = QDir::cleanPath(path);
    const QString parent = QFileInfo(clean).absolutePath();
    // The recursion ends at the nearest ancestor that is already a folder, or at the root, whose
    // parent is itself.
    if (parent != clean && !QFileInfo(parent).isDir() && !makePath(parent, reason))
        return false;
    // A folder that is already there counts as success, so two callers may make the same path; a
    // plain file of that name fails.
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || (errno == EEXIST && QFileInfo(clean).isDir()))
        return true;
    if (reason)
        *reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

QString TemporaryFolder::makeTemporaryFolder()
{
    const QString path
        = cachesFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QString reason;
    if (!makePath(path, &reason))
        KL_THROW("makeTemporaryFolder()", QStringLiteral("Can not create folder at: %1: %2").arg(path, reason));
    return path;
}

const QRegularExpression& TemporaryFolder::folderNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return pattern;
}

int TemporaryFolder::removeStaleFolders() { return FileLock::removeUnheldEntries(cachesFolder(), folderNamePattern()); }

TemporaryFolder::TemporaryFolder()
    : m_path(makeTemporaryFolder())
    , m_lock(m_path)
{
}

TemporaryFolder::~TemporaryFolder()
{
    // The lock is held until the contents are gone, so a sweep by another instance cannot take the
    // half-removed folder for a stale one.
    QDir(m_path).removeRecursively();
    m_lock.release();
}

QString TemporaryFolder::filePath(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

}
