#pragma once

#include "Platform/Storage/FileLock.h"

#include <QString>

namespace kiteline {

// The working folder of one save or open: a fresh folder named by a new UUID (upper-case canonical
// text) directly inside the caches location. It is removed with everything in it when the object
// goes, so no copy of a user's document is left behind, and locked while it lives, so that a folder
// left by a process that was killed can be told from one in use.
class TemporaryFolder {
public:
    // Throws MessageError when the folder cannot be made.
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const QString& path() const { return m_path; }
    QString filePath(const QString& name) const;

    // makeTemporaryFolder(): the path of a new, empty folder that the caller must remove.
    static QString makeTemporaryFolder();
    // The folder the temporary folders are made in.
    static QString cachesFolder();
    // Removes the folders named like temporary folders from the caches folder that no running
    // instance holds (left by a save or open that was interrupted). Returns how many went.
    static int removeStaleFolders();
    // The name of a temporary folder: an upper-case UUID.
    static const QRegularExpression& folderNamePattern();
    // Makes the folder and every missing one above it (new ones readable by the user alone); on
    // failure, the system's reason ("No space left on device") in `reason` when one is given.
    static bool makePath(const QString& path, QString* reason = nullptr);

private:
    QString m_path;
    FileLock m_lock;
};

}
