/*
 * Ties a flock lock to the life of one open descriptor, with -1 meaning that nothing is held. Both
 * ways of making a lock and the sweep go through lockedDescriptor, which returns a descriptor only
 * once it is locked. Moving hands the descriptor over, so one object closes it, and closing it
 * drops the lock.
 */
#include "Platform/Storage/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

namespace kiteline {

namespace {

// An open descriptor holding an exclusive lock on it, or -1. `wait` false gives up when someone else
// holds one.
int lockedDescriptor(const QString& path, int flags, bool wait)
{
    // O_CLOEXEC keeps a program started later from inheriting the descriptor, which would hold the
    // lock on after this process let go. The mode counts only when the file is created.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}

FileLock::FileLock(const QString& path)
    : m_fd(lockedDescriptor(path, O_RDONLY, true))
{
}

FileLock FileLock::createFile(const QString& path)
{
    // O_EXCL makes the check and the creation one step, so two processes can't both create the
    // file.
    return FileLock(lockedDescriptor(path, O_WRONLY | O_CREAT | O_EXCL, true));
}

FileLock::~FileLock() { release(); }

FileLock::FileLock(FileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

FileLock& FileLock::operator=(FileLock&& other) noexcept
{
    // Without this test, assigning a lock to itself would drop it.
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void FileLock::release() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

int FileLock::removeUnheldEntries(const QString& folder, const QRegularExpression& pattern)
{
    const QDir dir(folder);
    int removed = 0;
    const QStringList names = dir.entryList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!pattern.match(name).hasMatch())
            continue;
        const QString path = dir.filePath(name);
        const QFileInfo info(path);
        // isDir() follows links, so a link to a folder would have that folder's contents removed.
        if (info.isSymLink())
            continue;
        // Held while it goes, so no other sweep takes it at the same time.
        const FileLock lock(lockedDescriptor(path, O_RDONLY, false));
        if (!lock.isLocked())
            continue;
        const bool gone = info.isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
        if (gone)
            ++removed;
    }
    return removed;
}

}
