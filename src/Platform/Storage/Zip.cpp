#include "Platform/Storage/Zip.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace kiteline {

namespace {

constexpr uLong utf8NameFlag = 0x0800;
constexpr uLong encryptedFlag = 0x0001;
constexpr int unixHost = 3;
constexpr qint64 chunkSize = 256 * 1024;

UnzipResult failure(const QString& reason)
{
    return UnzipResult { UnzipResult::Status::failed, reason };
}

bool startsLikeZip(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
}

// The relative segments of a safe entry name, or nothing when the name could leave the folder.
std::optional<QStringList> safeSegments(const QByteArray& rawName, bool isUtf8)
{
    if (rawName.isEmpty() || rawName.contains('\0') || rawName.contains('\\') || rawName.startsWith('/'))
        return std::nullopt;
    const QString name = isUtf8 ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
    QStringList segments = name.split(QLatin1Char('/'));
    if (name.endsWith(QLatin1Char('/')))
        segments.removeLast();
    for (const QString& segment : std::as_const(segments))
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return std::nullopt;
    return segments;
}

// A stored entry is its bytes as they are: copied straight from the archive in large reads and checked
// against its CRC (the library would copy them a byte at a time).
bool copyStoredEntry(const QString& archivePath, ZPOS64_T offset, const unz_file_info64& info, QFile& out)
{
    if (info.compressed_size != info.uncompressed_size)
        return false;
    QFile in(archivePath);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(qint64(offset)))
        return false;
    uLong crc = crc32_z(0L, Z_NULL, 0);
    qint64 left = qint64(info.uncompressed_size);
    QByteArray chunk;
    while (left > 0) {
        chunk = in.read(std::min<qint64>(left, 4 * chunkSize));
        if (chunk.isEmpty())
            return false;
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(chunk.constData()), size_t(chunk.size()));
        if (out.write(chunk) != chunk.size())
            return false;
        left -= chunk.size();
    }
    return crc == info.crc;
}

// A compressed entry through the library, never past the size it claims.
bool inflateEntry(unzFile archive, const unz_file_info64& info, QFile& out, std::array<char, chunkSize>& buffer)
{
    ZPOS64_T entrySize = 0;
    for (;;) {
        const int count = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()));
        if (count < 0)
            return false;
        if (count == 0)
            break;
        entrySize += ZPOS64_T(count);
        if (entrySize > info.uncompressed_size || out.write(buffer.data(), count) != count)
            return false;
    }
    return entrySize == info.uncompressed_size;
}

struct UnzipCloser {
    unzFile file;
    ~UnzipCloser() { unzClose(file); }
};

}

UnzipResult unzipFile(const QString& archivePath, const QString& folder, const UnzipLimits& limits)
{
    const QByteArray nativePath = QFile::encodeName(archivePath);
    unzFile archive = unzOpen64(nativePath.constData());
    if (!archive) {
        if (startsLikeZip(archivePath))
            return failure(QStringLiteral("the archive is cut short or damaged"));
        return UnzipResult { UnzipResult::Status::notAnArchive, QStringLiteral("the file is not a zip archive") };
    }
    UnzipCloser closer { archive };

    unz_global_info64 global {};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return failure(QStringLiteral("the archive's directory cannot be read"));
    if (global.number_entry > ZPOS64_T(limits.maximumEntries))
        return failure(QStringLiteral("the archive holds more than %1 entries").arg(limits.maximumEntries));

    const QDir target(folder);
    QSet<QString> written;
    qint64 total = 0;
    int entries = 0;
    std::array<char, chunkSize> buffer {};

    for (int rc = unzGoToFirstFile(archive); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(archive)) {
        if (rc != UNZ_OK)
            return failure(QStringLiteral("the archive's directory is damaged"));
        if (++entries > limits.maximumEntries)
            return failure(QStringLiteral("the archive holds more than %1 entries").arg(limits.maximumEntries));

        unz_file_info64 info {};
        std::array<char, 1024> nameBuffer {};
        if (unzGetCurrentFileInfo64(archive, &info, nameBuffer.data(), uLong(nameBuffer.size()), nullptr, 0, nullptr, 0)
            != UNZ_OK)
            return failure(QStringLiteral("an entry of the archive cannot be read"));
        if (info.size_filename >= nameBuffer.size())
            return failure(QStringLiteral("an entry name is too long"));
        const QByteArray rawName(nameBuffer.data(), qsizetype(info.size_filename));
        const auto segments = safeSegments(rawName, info.flag & utf8NameFlag);
        if (!segments)
            return failure(QStringLiteral("the entry “%1” would be written outside the folder")
                               .arg(QString::fromUtf8(QByteArray(rawName).replace('\0', "\\0"))));
        const QString relative = segments->join(QLatin1Char('/'));

        const bool fromUnix = (info.version >> 8) == unixHost;
        const unsigned mode = unsigned(info.external_fa >> 16) & S_IFMT;
        const bool isFolder = rawName.endsWith('/') || (fromUnix && mode == S_IFDIR);
        if (fromUnix && mode != 0 && mode != S_IFREG && mode != S_IFDIR)
            return failure(QStringLiteral("the entry “%1” is a link, device or pipe").arg(relative));
        if (isFolder)
            continue;
        if (info.flag & encryptedFlag)
            return failure(QStringLiteral("the entry “%1” is encrypted").arg(relative));
        if (written.contains(relative))
            return failure(QStringLiteral("the entry “%1” appears twice").arg(relative));
        if (info.uncompressed_size > ZPOS64_T(limits.maximumTotalSize - total))
            return failure(QStringLiteral("the archive holds more than %1 bytes").arg(limits.maximumTotalSize));

        if (segments->size() > 1 && !target.mkpath(QStringList(segments->mid(0, segments->size() - 1)).join('/')))
            return failure(QStringLiteral("the folder for “%1” cannot be made").arg(relative));
        QFile out(target.filePath(relative));
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failure(QStringLiteral("“%1” cannot be created: %2").arg(relative, out.errorString()));
        written.insert(relative);

        if (unzOpenCurrentFile(archive) != UNZ_OK)
            return failure(QStringLiteral("the entry “%1” cannot be opened").arg(relative));
        const bool copied = info.compression_method == 0
            ? copyStoredEntry(archivePath, unzGetCurrentFileZStreamPos64(archive), info, out)
            : inflateEntry(archive, info, out, buffer);
        const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
        if (!copied || !closed)
            return failure(QStringLiteral("the entry “%1” is damaged, cut short or larger than it claims").arg(relative));
        total += qint64(info.uncompressed_size);
        if (!out.flush()) {
            return failure(QStringLiteral("“%1” cannot be written: %2").arg(relative, out.errorString()));
        }
        out.close();
        if (out.error() != QFileDevice::NoError)
            return failure(QStringLiteral("“%1” cannot be written: %2").arg(relative, out.errorString()));
    }
    return UnzipResult { UnzipResult::Status::extracted, {} };
}

namespace {

tm_zip zipDate(const QDateTime& time)
{
    const QDateTime local = time.isValid() ? time.toLocalTime() : QDateTime::currentDateTime();
    tm_zip date {};
    date.tm_sec = uInt(local.time().second());
    date.tm_min = uInt(local.time().minute());
    date.tm_hour = uInt(local.time().hour());
    date.tm_mday = uInt(local.date().day());
    date.tm_mon = uInt(local.date().month() - 1);
    date.tm_year = uInt(std::max(1980, local.date().year()));
    return date;
}

bool addFile(zipFile archive, const QString& path, const QString& entryName, int compressionLevel)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo fileInfo(path);
    zip_fileinfo info {};
    info.tmz_date = zipDate(fileInfo.lastModified());
    info.external_fa = uLong(S_IFREG | 0644) << 16;

    const QByteArray name = entryName.toUtf8();
    const int method = compressionLevel == 0 ? 0 : Z_DEFLATED;
    const int zip64 = fileInfo.size() >= qint64(0xffffffffLL) ? 1 : 0;
    if (zipOpenNewFileInZip4_64(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method,
            compressionLevel, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (unixHost << 8) | 20,
            utf8NameFlag, zip64)
        != ZIP_OK)
        return false;

    bool ok = true;
    QByteArray chunk;
    while (ok && !in.atEnd()) {
        chunk = in.read(chunkSize);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            ok = false;
        else if (!chunk.isEmpty() && zipWriteInFileInZip(archive, chunk.constData(), unsigned(chunk.size())) != ZIP_OK)
            ok = false;
    }
    if (in.error() != QFileDevice::NoError)
        ok = false;
    if (zipCloseFileInZip(archive) != ZIP_OK)
        ok = false;
    return ok;
}

}

namespace {

void putLE16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

void putLE32(QByteArray& out, quint32 value)
{
    putLE16(out, value & 0xffff);
    putLE16(out, value >> 16);
}

// The library stores entries a byte at a time; an archive of stored entries that all fit the
// classic zip limits (under 4 GiB each and in all, fewer than 65,535 entries) is written here in
// large blocks instead, with the same headers the library writes. Every write is checked.
bool writeStoredArchive(const QStringList& files, const QDir& base, const QString& archivePath)
{
    struct Written {
        QByteArray name;
        quint32 crc;
        quint32 size;
        quint32 offset;
        quint32 dosTime;
    };
    QFile out(archivePath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QList<Written> written;
    QByteArray chunk;
    for (const QString& file : files) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        const tm_zip date = zipDate(QFileInfo(file).lastModified());
        const quint32 dosTime = ((date.tm_year - 1980) << 25) | ((date.tm_mon + 1) << 21) | (date.tm_mday << 16)
            | (date.tm_hour << 11) | (date.tm_min << 5) | (date.tm_sec / 2);
        Written entry { base.relativeFilePath(file).toUtf8(), 0, quint32(in.size()), quint32(out.pos()), dosTime };

        QByteArray header;
        putLE32(header, 0x04034b50);
        putLE16(header, 10); // version needed: stored
        putLE16(header, utf8NameFlag);
        putLE16(header, 0); // stored
        putLE32(header, entry.dosTime);
        putLE32(header, 0); // crc, filled in below
        putLE32(header, entry.size);
        putLE32(header, entry.size);
        putLE16(header, quint32(entry.name.size()));
        putLE16(header, 0);
        header.append(entry.name);
        if (out.write(header) != header.size())
            return false;

        uLong crc = crc32_z(0L, Z_NULL, 0);
        qint64 copied = 0;
        while (!in.atEnd()) {
            chunk = in.read(4 * chunkSize);
            if (chunk.isEmpty())
                return false;
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(chunk.constData()), size_t(chunk.size()));
            if (out.write(chunk) != chunk.size())
                return false;
            copied += chunk.size();
        }
        if (in.error() != QFileDevice::NoError || copied != qint64(entry.size))
            return false;
        entry.crc = quint32(crc);
        QByteArray crcBytes;
        putLE32(crcBytes, entry.crc);
        const qint64 end = out.pos();
        if (!out.seek(entry.offset + 14) || out.write(crcBytes) != 4 || !out.seek(end))
            return false;
        written.append(entry);
    }

    const qint64 directoryOffset = out.pos();
    QByteArray directory;
    for (const Written& entry : std::as_const(written)) {
        putLE32(directory, 0x02014b50);
        putLE16(directory, (unixHost << 8) | 20);
        putLE16(directory, 10);
        putLE16(directory, utf8NameFlag);
        putLE16(directory, 0);
        putLE32(directory, entry.dosTime);
        putLE32(directory, entry.crc);
        putLE32(directory, entry.size);
        putLE32(directory, entry.size);
        putLE16(directory, quint32(entry.name.size()));
        putLE16(directory, 0); // extra
        putLE16(directory, 0); // comment
        putLE16(directory, 0); // disk
        putLE16(directory, 0); // internal attributes
        putLE32(directory, quint32(S_IFREG | 0644) << 16);
        putLE32(directory, entry.offset);
        directory.append(entry.name);
    }
    const qint64 directorySize = directory.size();
    if (directoryOffset + directorySize >= qint64(0xffffffffLL))
        return false;
    putLE32(directory, 0x06054b50);
    putLE16(directory, 0); // this disk
    putLE16(directory, 0); // disk of the directory
    putLE16(directory, quint32(written.size()));
    putLE16(directory, quint32(written.size()));
    putLE32(directory, quint32(directorySize));
    putLE32(directory, quint32(directoryOffset));
    putLE16(directory, 0); // comment
    if (out.write(directory) != directory.size() || !out.flush())
        return false;
    out.close();
    return out.error() == QFileDevice::NoError;
}

bool fitsClassicZip(const QStringList& files)
{
    if (files.size() >= 0xffff)
        return false;
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size() + 30 + 46 + 2 * file.toUtf8().size();
    return total < qint64(0xf0000000LL);
}

}

bool zipFolder(const QString& folder, const QString& archivePath, int compressionLevel)
{
    if (compressionLevel < 0 || compressionLevel > 9 || !QFileInfo(folder).isDir())
        return false;

    const QDir base(folder);
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();

    if (compressionLevel == 0 && fitsClassicZip(files)) {
        if (writeStoredArchive(files, base, archivePath))
            return true;
        QFile::remove(archivePath);
        return false;
    }

    const QByteArray nativePath = QFile::encodeName(archivePath);
    zipFile archive = zipOpen64(nativePath.constData(), APPEND_STATUS_CREATE);
    if (!archive)
        return false;

    bool ok = true;
    for (const QString& file : std::as_const(files)) {
        if (!addFile(archive, file, base.relativeFilePath(file), compressionLevel)) {
            ok = false;
            break;
        }
    }
    // The central directory is written here: an unchecked close would leave an unreadable archive.
    if (zipClose(archive, nullptr) != ZIP_OK)
        ok = false;
    if (!ok)
        QFile::remove(archivePath);
    return ok;
}

}
