#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace kiteline {

// The zip front end of the document archive, over minizip 1.1.

// Archives come from outside: these caps stop an archive from filling the disk or the folder.
struct UnzipLimits {
    int maximumEntries = 1024;
    qint64 maximumTotalSize = qint64(8) * 1024 * 1024 * 1024;
};

struct UnzipResult {
    enum class Status {
        extracted,
        // The file has no zip central directory at all (another kind of file, or cut short).
        notAnArchive,
        // A zip whose entries could not all be extracted safely; `reason` says why.
        failed,
        // The archive reads, but its entries could not be written into the folder (a full disk, an
        // unwritable folder): nothing is wrong with the file. `reason` names the entry and the
        // system's reason ("No space left on device").
        cannotWrite,
    };

    Status status = Status::failed;
    QString reason;

    bool succeeded() const { return status == Status::extracted; }
};

// Extracts every file entry of the archive into `folder` (which must exist). Only plain files are
// accepted, each under a relative name that stays inside the folder: an absolute name, a ".." or
// empty segment, a backslash or NUL, a link, device or pipe entry, an encrypted entry, a name given
// twice, more entries or more bytes than the limits allow, an entry larger than it claims, or a
// damaged entry (bad CRC, cut short) fails the whole extraction. Folder entries are passed over;
// missing folders of nested names are made.
UnzipResult unzipFile(const QString& archivePath, const QString& folder, const UnzipLimits& limits = {});

// One file of an archive, read into memory.
struct ArchiveEntry {
    QString name;
    QByteArray bytes;
};

// Reads the archive as unzipFile extracts it, with the same checks and results, but writes nothing:
// every plain file is read and checked, and the bytes of one are kept in `held`. takesOver(name,
// size) is asked for each plain file, in archive order, with its name as unzipFile would write it
// and the size it claims, and says whether that file takes the place of the one held so far.
UnzipResult readArchive(const QString& archivePath, const std::function<bool(const QString& name, qint64 size)>& takesOver,
    ArchiveEntry& held, const UnzipLimits& limits = {});

// An archive held in memory whose entries are read into memory one by one and never written to
// disk: for files that are read rather than extracted (a Word document's parts). Opening checks
// the whole directory as unzipFile does (entry count, names that could leave a folder, links,
// encrypted entries, names given twice) and refuses the archive on any of them. Reading an entry
// checks its CRC and never inflates past the size it claims, and the entries read together stay
// within `maximumTotalSize`, so no archive can make a reader hold more than that.
class ZipArchiveReader {
public:
    // None, with `reason` set, when the bytes are no zip archive or its directory is refused.
    static std::unique_ptr<ZipArchiveReader> open(QByteArray archive, const UnzipLimits& limits, QString* reason);
    ~ZipArchiveReader();

    // The file entries' names ("word/document.xml"), in directory order.
    const QStringList& entryNames() const;
    bool contains(const QString& name) const;
    // The entry's bytes; none, with `reason` set, when it is missing, damaged, cut short, larger
    // than it claims or beyond the limit.
    std::optional<QByteArray> read(const QString& name, QString* reason);

private:
    struct Entries;
    explicit ZipArchiveReader(std::unique_ptr<Entries> entries);
    std::unique_ptr<Entries> m_entries;
};

// Writes a new archive at `archivePath` from every plain file below `folder`, named relative to it with
// "/" (no entry for the folder itself or any subfolder), UTF-8 names marked as such, no password.
// Compression level 0 stores the entries uncompressed (written directly in large blocks while the
// archive fits the classic zip limits, through the library otherwise); 1 to 9 deflate them. Every
// write and the final close are checked; on failure the partial archive is removed and false returned,
// with the system's reason for it ("No space left on device") in `reason` when one is given.
bool zipFolder(const QString& folder, const QString& archivePath, int compressionLevel, QString* reason = nullptr);
}
