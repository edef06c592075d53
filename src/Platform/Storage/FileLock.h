#pragma once

#include <QRegularExpression>
#include <QString>

namespace kiteline {

// An advisory lock (flock) by which a process marks a file or folder of its own as in use. What a
// save or an open makes (temporary folders, working databases, the file written beside a document)
// is locked while it lives, so another instance that finds one of them unlocked knows that its
// owner ended without removing it, and may remove it. The system drops the lock when the process
// ends, however it ends.
class FileLock
{
public:
    FileLock() = default;
    // Locks the existing file or folder at `path`; isLocked() tells whether that worked.
    explicit FileLock(const QString& path);
    // Creates the file at `path` (failing when something is there already) and locks it.
    static FileLock createFile(const QString& path);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isLocked() const { return m_fd >= 0; }
    void release() noexcept;

    // Removes every entry directly inside `folder` whose whole name matches `pattern` and that no
    // process holds locked (a folder with everything in it); entries in use stay. Returns how many went.
    static int removeUnheldEntries(const QString& folder, const QRegularExpression& pattern);

private:
    explicit FileLock(int fd)
        : m_fd(fd)
    {
    }

    int m_fd = -1;
};

}
