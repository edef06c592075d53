/*
 * Unpacks zip archives into a folder or memory and packs a folder into a new archive, through
 * minizip except where stored entries are copied directly in large blocks. An archive on disk is
 * read in one walk that checks each directory entry and passes the bytes of plain files to a sink,
 * which writes or holds them. An archive in memory is indexed first, with the same entry checks,
 * and its entries are extracted later by name. Both ways keep to the caller's limits on entries
 * and total size. Packing lists the files, then chooses between the block writer and the library.
 */
#include "Platform/Storage/Zip.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <variant>

namespace kiteline {

namespace {

// Bit 11 of an entry's flags says that its name is UTF-8. Both writers below set it, and
// inspectCurrentEntry uses it to choose the decoding.
constexpr uLong utf8NameFlag = 0x0800;
constexpr uLong encryptedFlag = 0x0001;
// The high byte of an entry's "made by" version. Only with this value are the upper 16 bits of the
// external attributes read as a Unix file mode.
constexpr int unixHost = 3;
constexpr qint64 chunkSize = 256 * 1024;

UnzipResult failure(const QString& reason)
{
    return UnzipResult { UnzipResult::Status::failed, reason };
}

// Kept apart from failure() so that a caller can tell a full disk or a file that cannot be created
// from a bad archive.
UnzipResult cannotWrite(const QString& reason) { return UnzipResult { UnzipResult::Status::cannotWrite, reason }; }

// Why a file could not be read or written. A write cut short by the system (a full disk) leaves the
// file without an error of its own; the system's last one then says why.
QString fileFailure(const QFile& file)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (errno != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QStringLiteral("the write was cut short");
}

// Writes everything or fails; errno is cleared first, so fileFailure never names an older error.
bool writeAll(QFile& out, const char* data, qint64 size)
{
    errno = 0;
    return out.write(data, size) == size;
}

bool writeAll(QFile& out, const QByteArray& bytes) { return writeAll(out, bytes.constData(), bytes.size()); }

// How copying one entry out ended: a damaged entry is the archive's fault, a failed write the disk's.
enum class EntryCopy { copied, damaged, cannotWrite };

// Asked only after the library has refused a file, to tell a damaged archive from a file of
// another kind. The first signature begins a local entry header, the second the end record, with
// which an empty archive starts.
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
    // A backslash is a folder separator on some systems, so it is refused along with a leading
    // slash; NUL would cut the name short in C calls.
    if (rawName.isEmpty() || rawName.contains('\0') || rawName.contains('\\') || rawName.startsWith('/'))
        return std::nullopt;
    // Without the UTF-8 flag the bytes are taken as Latin-1, which maps each byte to one character
    // and so cannot fail.
    const QString name = isUtf8 ? QString::fromUtf8(rawName) : QString::fromLatin1(rawName);
    QStringList segments = name.split(QLatin1Char('/'));
    // "docs/a/" splits into "docs", "a" and an empty last segment, which is dropped here.
    // "docs//a" keeps its empty middle segment and is refused below, as is "docs/../a".
    if (name.endsWith(QLatin1Char('/')))
        segments.removeLast();
    for (const QString& segment : std::as_const(segments))
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return std::nullopt;
    return segments;
}

// A stored entry is its bytes as they are: copied straight from the archive in large reads and checked
// against its CRC (the library would copy them a byte at a time). `write(data, size)` takes them.
template <typename Write>
EntryCopy copyStoredEntry(const QString& archivePath, ZPOS64_T offset, const unz_file_info64& info, Write&& write)
{
    // Stored data has the same size in the archive as outside it, so differing sizes contradict
    // the method the entry states.
    if (info.compressed_size != info.uncompressed_size)
        return EntryCopy::damaged;
    // A second handle on the archive leaves the library's own file position alone, so the walk can
    // go on to the next entry afterwards.
    QFile in(archivePath);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(qint64(offset)))
        return EntryCopy::damaged;
    uLong crc = crc32_z(0L, Z_NULL, 0);
    qint64 left = qint64(info.uncompressed_size);
    QByteArray chunk;
    while (left > 0) {
        // Reads at most 1 MiB and never past the entry: 2.5 MiB of data takes reads of 1, 1 and
        // 0.5 MiB. An empty read while bytes are still due means the archive ends too early.
        chunk = in.read(std::min<qint64>(left, 4 * chunkSize));
        if (chunk.isEmpty())
            return EntryCopy::damaged;
        crc = crc32_z(crc, reinterpret_cast<const Bytef*>(chunk.constData()), size_t(chunk.size()));
        if (!write(chunk.constData(), chunk.size()))
            return EntryCopy::cannotWrite;
        left -= chunk.size();
    }
    // The sink has all the bytes by now, so a wrong CRC is found only after they were handed over;
    // the caller must drop them on any result but copied.
    return crc == info.crc ? EntryCopy::copied : EntryCopy::damaged;
}

// A compressed entry through the library, never past the size it claims.
template <typename Write>
EntryCopy inflateEntry(unzFile archive, const unz_file_info64& info, std::array<char, chunkSize>& buffer, Write&& write)
{
    ZPOS64_T entrySize = 0;
    for (;;) {
        const int count = unzReadCurrentFile(archive, buffer.data(), unsigned(buffer.size()));
        if (count < 0)
            return EntryCopy::damaged;
        if (count == 0)
            break;
        entrySize += ZPOS64_T(count);
        // Checked before the write, so the sink never gets more than the claimed size. The walk
        // tests its total limit against that claim, and this is what makes the claim binding for
        // compressed data.
        if (entrySize > info.uncompressed_size)
            return EntryCopy::damaged;
        if (!write(buffer.data(), qint64(count)))
            return EntryCopy::cannotWrite;
    }
    // Data that ends early is refused as well: a claim of 300,000 bytes with only 299,999
    // delivered is damaged.
    return entrySize == info.uncompressed_size ? EntryCopy::copied : EntryCopy::damaged;
}

// Closes the archive on each way out of the walk, including the early returns while an entry is
// still open.
struct UnzipCloser {
    unzFile file;
    ~UnzipCloser() { unzClose(file); }
};

// One entry of an archive's directory that passed the checks every reader makes.
struct CheckedEntry {
    unz_file_info64 info;
    QString relative; // the name's safe segments joined by "/"
    bool isFolder;
};

// The directory's current entry, or why it is refused: a name that could leave the folder, a link,
// device or pipe, an encrypted file.
std::variant<CheckedEntry, QString> inspectCurrentEntry(unzFile archive)
{
    unz_file_info64 info {};
    std::array<char, 1024> nameBuffer {};
    if (unzGetCurrentFileInfo64(archive, &info, nameBuffer.data(), uLong(nameBuffer.size()), nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return QStringLiteral("an entry of the archive cannot be read");
    // The library reports the full name length even when the buffer was too small for it. A name
    // of 1,023 bytes passes; one of 1,024 or more is refused instead of being used cut short.
    if (info.size_filename >= nameBuffer.size())
        return QStringLiteral("an entry name is too long");
    const QByteArray rawName(nameBuffer.data(), qsizetype(info.size_filename));
    const auto segments = safeSegments(rawName, info.flag & utf8NameFlag);
    if (!segments)
        return QStringLiteral("the entry “%1” would be written outside the folder")
            .arg(QString::fromUtf8(QByteArray(rawName).replace('\0', "\\0")));
    const QString relative = segments->join(QLatin1Char('/'));

    const bool fromUnix = (info.version >> 8) == unixHost;
    // The file type sits in the top bits of the Unix mode. Attributes of 0x81A40000 give mode
    // 0x81A4 and the type of a regular file; 0xA1FF0000 gives that of a symbolic link and is
    // refused below.
    const unsigned mode = unsigned(info.external_fa >> 16) & S_IFMT;
    const bool isFolder = rawName.endsWith('/') || (fromUnix && mode == S_IFDIR);
    // A type of 0 means that the archiver recorded none, so the entry passes as a plain file, or
    // as a folder if its name ends in a slash.
    if (fromUnix && mode != 0 && mode != S_IFREG && mode != S_IFDIR)
        return QStringLiteral("the entry “%1” is a link, device or pipe").arg(relative);
    // A folder entry has no content to decrypt, so its encryption flag does not matter.
    if (!isFolder && (info.flag & encryptedFlag))
        return QStringLiteral("the entry “%1” is encrypted").arg(relative);
    return CheckedEntry { info, relative, isFolder };
}

}

namespace {

// Walks every entry of the archive with the checks of unzipFile and hands each plain file to `sink`:
// sink.open(segments, relative, info) readies it (or gives the result that ends the walk),
// sink.write(data, size) takes its bytes, sink.failure() says why a write failed, and
// sink.close(relative) finishes it (or gives the result that ends the walk).
template <typename Sink>
UnzipResult walkArchive(const QString& archivePath, const UnzipLimits& limits, Sink& sink)
{
    const QByteArray nativePath = QFile::encodeName(archivePath);
    unzFile archive = unzOpen64(nativePath.constData());
    if (!archive) {
        // The library gives no reason for refusing a file, so its first bytes decide which of the
        // two answers the caller gets.
        if (startsLikeZip(archivePath))
            return failure(QStringLiteral("the archive is cut short or damaged"));
        return UnzipResult { UnzipResult::Status::notAnArchive, QStringLiteral("the file is not a zip archive") };
    }
    UnzipCloser closer { archive };

    unz_global_info64 global {};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return failure(QStringLiteral("the archive's directory cannot be read"));
    // An early refusal by the number the archive states about itself. That number is only a claim,
    // so the loop below counts the entries again as it meets them.
    if (global.number_entry > ZPOS64_T(limits.maximumEntries))
        return failure(QStringLiteral("the archive holds more than %1 entries").arg(limits.maximumEntries));

    QSet<QString> written;
    qint64 total = 0;
    int entries = 0;
    // One buffer serves all compressed entries. It takes 262,144 bytes of stack, so the walk needs
    // a thread with that much room to spare.
    std::array<char, chunkSize> buffer {};

    for (int rc = unzGoToFirstFile(archive); rc != UNZ_END_OF_LIST_OF_FILE; rc = unzGoToNextFile(archive)) {
        if (rc != UNZ_OK)
            return failure(QStringLiteral("the archive's directory is damaged"));
        if (++entries > limits.maximumEntries)
            return failure(QStringLiteral("the archive holds more than %1 entries").arg(limits.maximumEntries));

        const auto inspected = inspectCurrentEntry(archive);
        if (const QString* refusal = std::get_if<QString>(&inspected))
            return failure(*refusal);
        const auto& [info, relative, isFolder] = std::get<CheckedEntry>(inspected);
        // Folder entries count towards the entry limit but are not handed to the sink, so an empty
        // folder in the archive leaves no trace in the result.
        if (isFolder)
            continue;
        const QStringList segments = relative.split(QLatin1Char('/'));
        // Names are compared after decoding and joining, so two entries whose raw bytes differ but
        // which mean the same path are still caught.
        if (written.contains(relative))
            return failure(QStringLiteral("the entry “%1” appears twice").arg(relative));
        // Compares with what is left instead of adding to the total, so a huge claimed size cannot
        // overflow the sum. With a limit of 100 and 70 used, an entry of 30 passes and one of 31
        // is refused. It must come before sink.open, which may reserve the claimed size.
        if (info.uncompressed_size > ZPOS64_T(limits.maximumTotalSize - total))
            return failure(QStringLiteral("the archive holds more than %1 bytes").arg(limits.maximumTotalSize));

        if (const std::optional<UnzipResult> stop = sink.open(segments, relative, info))
            return *stop;
        written.insert(relative);

        if (unzOpenCurrentFile(archive) != UNZ_OK)
            return failure(QStringLiteral("the entry “%1” cannot be opened").arg(relative));
        auto write = [&sink](const char* data, qint64 size) { return sink.write(data, size); };
        // The data offset is known to the library only while the entry is open, so
        // unzOpenCurrentFile must come first even for a stored entry that is then read through
        // another handle.
        const EntryCopy copied = info.compression_method == 0
            ? copyStoredEntry(archivePath, unzGetCurrentFileZStreamPos64(archive), info, write)
            : inflateEntry(archive, info, buffer, write);
        // For a compressed entry this is where the library compares the CRC, so the result counts
        // as much as the copy's own. For a stored entry copyStoredEntry has already done it.
        const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
        // Tested before the damage check: a failed write also stops an entry halfway, and it must
        // not be blamed on the archive.
        if (copied == EntryCopy::cannotWrite)
            return cannotWrite(QStringLiteral("“%1” cannot be written: %2").arg(relative, sink.failure()));
        if (copied != EntryCopy::copied || !closed)
            return failure(QStringLiteral("the entry “%1” is damaged, cut short or larger than it claims").arg(relative));
        // The copy has proved that the claimed size is the real one, so the total stays exact and
        // never passes the limit.
        total += qint64(info.uncompressed_size);
        if (const std::optional<UnzipResult> stop = sink.close(relative))
            return *stop;
    }
    return UnzipResult { UnzipResult::Status::extracted, {} };
}

// Every file into a folder.
class FolderSink
{
public:
    explicit FolderSink(const QString& folder)
        : m_target(folder)
    {
    }

    std::optional<UnzipResult> open(const QStringList& segments, const QString& relative, const unz_file_info64&)
    {
        // Makes the folders above the file: for "a/b/c.txt" that is "a/b". Folders that already
        // exist are no error.
        if (segments.size() > 1 && !m_target.mkpath(QStringList(segments.mid(0, segments.size() - 1)).join('/')))
            return cannotWrite(QStringLiteral("the folder for “%1” cannot be made").arg(relative));
        // Unbuffered, so a failed write carries the system's reason ("No space left on device").
        m_out.setFileName(m_target.filePath(relative));
        // NewOnly refuses a file that is already there, so nothing in the target is overwritten.
        // It also stops names that differ only in case on a file system that treats them as one,
        // which the walk's duplicate check lets through.
        if (!m_out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return cannotWrite(QStringLiteral("“%1” cannot be created: %2").arg(relative, fileFailure(m_out)));
        return std::nullopt;
    }

    bool write(const char* data, qint64 size) { return writeAll(m_out, data, size); }
    QString failure() const { return fileFailure(m_out); }

    std::optional<UnzipResult> close(const QString& relative)
    {
        if (!m_out.flush())
            return cannotWrite(QStringLiteral("“%1” cannot be written: %2").arg(relative, fileFailure(m_out)));
        m_out.close();
        // Some systems report a failed write only when the file is closed, so the error is looked
        // at once more afterwards. Closing also frees m_out for the next entry's name.
        if (m_out.error() != QFileDevice::NoError)
            return cannotWrite(QStringLiteral("“%1” cannot be written: %2").arg(relative, fileFailure(m_out)));
        return std::nullopt;
    }

private:
    QDir m_target;
    QFile m_out;
};

// The file that the caller's choice ends on, in memory; the others are only read and checked.
class HeldSink
{
public:
    HeldSink(const std::function<bool(const QString&, qint64)>& takesOver, ArchiveEntry& held)
        : m_takesOver(takesOver)
        , m_held(held)
    {
    }

    std::optional<UnzipResult> open(const QStringList&, const QString& relative, const unz_file_info64& info)
    {
        // The choice is made anew for each plain file, in directory order and before its bytes are
        // read. If several are accepted, each replaces the one before and the last stays.
        m_holding = m_takesOver(relative, qint64(info.uncompressed_size));
        m_bytes.clear();
        // The claimed size has already been held against the total limit by the walk, which bounds
        // this reservation.
        if (m_holding)
            m_bytes.reserve(qsizetype(info.uncompressed_size));
        return std::nullopt;
    }

    bool write(const char* data, qint64 size)
    {
        if (m_holding)
            m_bytes.append(data, qsizetype(size));
        // Appending to memory reports no failure here, so the walk never has to ask this sink for
        // a reason.
        return true;
    }
    QString failure() const { return QString(); }

    std::optional<UnzipResult> close(const QString& relative)
    {
        // Reached only when the entry's size and CRC were right, so a damaged entry never gets
        // into m_held.
        if (m_holding) {
            m_held.name = relative;
            m_held.bytes = std::move(m_bytes);
            m_bytes = QByteArray();
        }
        return std::nullopt;
    }

private:
    // Both references belong to the caller of readArchive; the sink lives only within that call.
    const std::function<bool(const QString&, qint64)>& m_takesOver;
    ArchiveEntry& m_held;
    bool m_holding = false;
    QByteArray m_bytes;
};

}

UnzipResult unzipFile(const QString& archivePath, const QString& folder, const UnzipLimits& limits)
{
    FolderSink sink(folder);
    return walkArchive(archivePath, limits, sink);
}

UnzipResult readArchive(const QString& archivePath, const std::function<bool(const QString& name, qint64 size)>& takesOver,
    ArchiveEntry& held, const UnzipLimits& limits)
{
    // Clears an earlier result. An accepted entry may already be in `held` when a later one ends
    // the walk with a failure, so the caller must check the status before using it. An empty name
    // after success means that nothing was accepted.
    held = ArchiveEntry();
    HeldSink sink(takesOver, held);
    return walkArchive(archivePath, limits, sink);
}


namespace {

// The library's file functions over bytes in memory: the archive is read where it lies.
struct MemoryStream {
    const QByteArray* bytes;
    qint64 position = 0;
};

// The MemoryStream arrives as `opaque` and is returned as the open stream, which the other
// functions then receive. Any mode other than plain reading is refused.
voidpf ZCALLBACK openMemory(voidpf opaque, const void*, int mode)
{
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    return opaque;
}

uLong ZCALLBACK readMemory(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto* memory = static_cast<MemoryStream*>(stream);
    // Reading at the end gives a short count or 0, which is how the library learns that data is
    // missing. With 100 bytes, position 90 and a request for 30, it copies 10.
    const qint64 left = std::max<qint64>(0, memory->bytes->size() - memory->position);
    const qint64 count = std::min<qint64>(left, qint64(size));
    if (count > 0)
        std::memcpy(buffer, memory->bytes->constData() + memory->position, size_t(count));
    memory->position += count;
    return uLong(count);
}

uLong ZCALLBACK writeMemory(voidpf, voidpf, const void*, uLong)
{
    return 0;
}

ZPOS64_T ZCALLBACK tellMemory(voidpf, voidpf stream)
{
    return ZPOS64_T(static_cast<MemoryStream*>(stream)->position);
}

long ZCALLBACK seekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto* memory = static_cast<MemoryStream*>(stream);
    qint64 base = 0;
    switch (origin) {
    case ZLIB_FILEFUNC_SEEK_SET:
        break;
    case ZLIB_FILEFUNC_SEEK_CUR:
        base = memory->position;
        break;
    case ZLIB_FILEFUNC_SEEK_END:
        base = memory->bytes->size();
        break;
    default:
        return -1;
    }
    // The offset is checked alone first, so the conversion to a signed number and the sum below
    // cannot overflow. With 100 bytes and position 60, moving on by 40 reaches the end and is
    // allowed; 41 is refused. From the end, only an offset of 0 passes.
    if (offset > ZPOS64_T(memory->bytes->size()) || base + qint64(offset) > memory->bytes->size())
        return -1;
    memory->position = base + qint64(offset);
    return 0;
}

// There is nothing to free: the stream and its bytes belong to Entries, which outlives the
// library's handle.
int ZCALLBACK closeMemory(voidpf, voidpf)
{
    return 0;
}

int ZCALLBACK errorMemory(voidpf, voidpf)
{
    return 0;
}

}

// The state behind a reader: the archive's bytes, the library's handle on them and the index. The
// stream points at the `bytes` member of the same object and the library keeps a pointer to the
// stream, so an Entries must stay at one address; it is passed on only through its unique_ptr.
struct ZipArchiveReader::Entries {
    QByteArray bytes;
    MemoryStream stream { &bytes };
    unzFile archive = nullptr;
    // Where each plain file stands in the directory, for a jump without a search. `names` holds
    // the same keys in directory order, which the hash does not keep.
    QHash<QString, unz64_file_pos> positions;
    QStringList names;
    // The uncompressed bytes of all successful reads; an entry read twice counts twice.
    qint64 readSoFar = 0;
    UnzipLimits limits;

    // Runs before the members are destroyed, so the library closes while its stream and bytes
    // still exist.
    ~Entries()
    {
        if (archive)
            unzClose(archive);
    }
};

ZipArchiveReader::ZipArchiveReader(std::unique_ptr<Entries> entries)
    : m_entries(std::move(entries))
{
}

// Defined here because destroying the unique_ptr needs the complete Entries type.
ZipArchiveReader::~ZipArchiveReader() = default;

std::unique_ptr<ZipArchiveReader> ZipArchiveReader::open(QByteArray archive, const UnzipLimits& limits, QString* reason)
{
    auto refuse = [&](const QString& why) -> std::unique_ptr<ZipArchiveReader> {
        if (reason)
            *reason = why;
        return nullptr;
    };

    // From here on each refusal destroys this object, which also closes the archive if it was
    // opened.
    auto entries = std::make_unique<Entries>();
    entries->bytes = std::move(archive);
    entries->limits = limits;
    zlib_filefunc64_def functions {};
    functions.zopen64_file = openMemory;
    functions.zread_file = readMemory;
    functions.zwrite_file = writeMemory;
    functions.ztell64_file = tellMemory;
    functions.zseek64_file = seekMemory;
    functions.zclose_file = closeMemory;
    functions.zerror_file = errorMemory;
    // The library hands this pointer to each function above. It must outlive the handle, while the
    // function table itself is copied and may be a local.
    functions.opaque = &entries->stream;
    // The name is a mere label: openMemory ignores it.
    entries->archive = unzOpen2_64("memory", &functions);
    if (!entries->archive)
        return refuse(QStringLiteral("the file is not a zip archive or is cut short"));

    unz_global_info64 global {};
    if (unzGetGlobalInfo64(entries->archive, &global) != UNZ_OK)
        return refuse(QStringLiteral("the archive's directory cannot be read"));
    if (global.number_entry > ZPOS64_T(limits.maximumEntries))
        return refuse(QStringLiteral("the archive holds more than %1 entries").arg(limits.maximumEntries));

    int count = 0;
    for (int rc = unzGoToFirstFile(entries->archive); rc != UNZ_END_OF_LIST_OF_FILE;
         rc = unzGoToNextFile(entries->archive)) {
        if (rc != UNZ_OK)
            return refuse(QStringLiteral("the archive's directory is damaged"));
        if (++count > limits.maximumEntries)
            return refuse(QStringLiteral("the archive holds more than %1 entries").arg(limits.maximumEntries));
        const auto inspected = inspectCurrentEntry(entries->archive);
        if (const QString* refusal = std::get_if<QString>(&inspected))
            return refuse(*refusal);
        const CheckedEntry& entry = std::get<CheckedEntry>(inspected);
        // Folders are checked like other entries but left out of the index, so contains() and
        // read() know plain files only.
        if (entry.isFolder)
            continue;
        if (entries->positions.contains(entry.relative))
            return refuse(QStringLiteral("the entry “%1” appears twice").arg(entry.relative));
        unz64_file_pos position {};
        if (unzGetFilePos64(entries->archive, &position) != UNZ_OK)
            return refuse(QStringLiteral("the archive's directory is damaged"));
        entries->positions.insert(entry.relative, position);
        entries->names.append(entry.relative);
    }
    return std::unique_ptr<ZipArchiveReader>(new ZipArchiveReader(std::move(entries)));
}

const QStringList& ZipArchiveReader::entryNames() const
{
    return m_entries->names;
}

bool ZipArchiveReader::contains(const QString& name) const
{
    return m_entries->positions.contains(name);
}

// Jumps to the indexed entry, checks its claimed size against what is left of the limit, then
// fills one array of exactly that size. The library has a single current entry, which this moves,
// so calls on one reader must not overlap.
std::optional<QByteArray> ZipArchiveReader::read(const QString& name, QString* reason)
{
    auto refuse = [&](const QString& why) -> std::optional<QByteArray> {
        if (reason)
            *reason = why;
        return std::nullopt;
    };
    const auto found = m_entries->positions.constFind(name);
    if (found == m_entries->positions.cend())
        return refuse(QStringLiteral("the archive has no entry “%1”").arg(name));
    unzFile archive = m_entries->archive;
    unz64_file_pos position = found.value();
    unz_file_info64 info {};
    if (unzGoToFilePos64(archive, &position) != UNZ_OK
        || unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return refuse(QStringLiteral("the entry “%1” cannot be read").arg(name));
    const qint64 budget = m_entries->limits.maximumTotalSize - m_entries->readSoFar;
    // The limit covers all reads together: with 100 allowed and 80 read, an entry of 20 passes and
    // one of 30 does not. The maximum with 0 keeps a negative remainder from turning into a huge
    // unsigned number.
    if (info.uncompressed_size > ZPOS64_T(std::max<qint64>(0, budget)))
        return refuse(QStringLiteral("the archive holds more than %1 bytes").arg(m_entries->limits.maximumTotalSize));

    if (unzOpenCurrentFile(archive) != UNZ_OK)
        return refuse(QStringLiteral("the entry “%1” cannot be opened").arg(name));
    // Left uninitialized, since the array is returned only once `filled` shows that every byte was
    // written.
    QByteArray bytes(qsizetype(info.uncompressed_size), Qt::Uninitialized);
    qint64 filled = 0;
    bool ok = true;
    for (;;) {
        // One byte of room beyond the claim catches an entry larger than it says.
        char spare = 0;
        char* into = filled < bytes.size() ? bytes.data() + filled : &spare;
        // A claim of 300,000 bytes leads to requests of 262,144 and 37,856 bytes, then of 1 byte
        // into `spare`, which must return 0. An empty entry goes straight to that last request.
        const unsigned room = filled < bytes.size() ? unsigned(std::min<qint64>(bytes.size() - filled, chunkSize)) : 1;
        const int count = unzReadCurrentFile(archive, into, room);
        if (count < 0 || (count > 0 && into == &spare)) {
            ok = false;
            break;
        }
        if (count == 0)
            break;
        filled += count;
    }
    // The CRC is checked on closing an entry read to its end.
    const bool closed = unzCloseCurrentFile(archive) == UNZ_OK;
    if (!ok || !closed || filled != bytes.size())
        return refuse(QStringLiteral("the entry “%1” is damaged, cut short or larger than it claims").arg(name));
    // Only a successful read uses up the limit.
    m_entries->readSoFar += filled;
    return bytes;
}

namespace {

// Local time, as zip dates carry no zone; an invalid time becomes the present. The format starts
// in 1980, so an earlier year is raised while month and day stay: 3 June 1975 becomes 3 June 1980.
// writeStoredArchive subtracts 1980 and relies on this.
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
    // A regular file, readable by all and writable by its owner, whatever the source file's own
    // permissions are. inspectCurrentEntry reads the same bits back.
    info.external_fa = uLong(S_IFREG | 0644) << 16;

    const QByteArray name = entryName.toUtf8();
    const int method = compressionLevel == 0 ? 0 : Z_DEFLATED;
    // The header is written before the data, so the library must be told now whether the sizes
    // need 64-bit fields: 5 GiB does, 100 MiB does not.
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
    // The entry is closed even after a failed read, so the library ends it before the whole
    // archive is closed. This also writes the last compressed data and the CRC.
    if (zipCloseFileInZip(archive) != ZIP_OK)
        ok = false;
    return ok;
}

}

namespace {

// Zip numbers are little-endian, lowest byte first. Bits above the sixteenth are dropped.
void putLE16(QByteArray& out, quint32 value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// The low half goes first: 0x04034b50 becomes the bytes 50 4B 03 04, the signature that
// startsLikeZip looks for.
void putLE32(QByteArray& out, quint32 value)
{
    putLE16(out, value & 0xffff);
    putLE16(out, value >> 16);
}

// The library stores entries a byte at a time; an archive of stored entries that all fit the
// classic zip limits (under 4 GiB each and in all, fewer than 65,535 entries) is written here in
// large blocks instead, with the same headers the library writes. Every write is checked.
bool writeStoredArchive(const QStringList& files, const QDir& base, const QString& archivePath, QString& reason)
{
    // What the central directory repeats about an entry, kept until all data is written.
    struct Written {
        QByteArray name;
        quint32 crc;
        quint32 size;
        quint32 offset;
        quint32 dosTime;
    };
    QFile out(archivePath);
    // The first failing file names the reason; a failed write of the archive is the usual one.
    auto failed = [&reason](const QFile& file) {
        reason = fileFailure(file);
        return false;
    };
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return failed(out);
    QList<Written> written;
    QByteArray chunk;
    for (const QString& file : files) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return failed(in);
        const tm_zip date = zipDate(QFileInfo(file).lastModified());
        // Packs date and time into 32 bits: years since 1980, month, day, hour, minute and seconds
        // halved. 5 March 2024, 14:30:10 gives 44, 3, 5, 14, 30 and 5, which is 0x586573C5. An odd
        // second is rounded down.
        const quint32 dosTime = ((date.tm_year - 1980) << 25) | ((date.tm_mon + 1) << 21) | (date.tm_mday << 16)
            | (date.tm_hour << 11) | (date.tm_min << 5) | (date.tm_sec / 2);
        // The offset is taken before the header is written, since the directory must point at the
        // header's first byte. The size is what the file has now; the copy below is held to it.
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
        if (!writeAll(out, header))
            return failed(out);

        uLong crc = crc32_z(0L, Z_NULL, 0);
        qint64 copied = 0;
        while (!in.atEnd()) {
            chunk = in.read(4 * chunkSize);
            if (chunk.isEmpty())
                return failed(in);
            crc = crc32_z(crc, reinterpret_cast<const Bytef*>(chunk.constData()), size_t(chunk.size()));
            if (!writeAll(out, chunk))
                return failed(out);
            copied += chunk.size();
        }
        // A file that grew or shrank while it was copied no longer matches the size in its header,
        // so the archive is given up.
        if (in.error() != QFileDevice::NoError || copied != qint64(entry.size))
            return failed(in);
        entry.crc = quint32(crc);
        QByteArray crcBytes;
        putLE32(crcBytes, entry.crc);
        const qint64 end = out.pos();
        // The CRC is known only after the data, so it is written back over the zeros. It lies 14
        // bytes into the header, after the signature (4), version, flags and method (2 each) and
        // time (4). An entry at offset 0 with a 5-byte name and 100 bytes of data ends at 135, and
        // the last seek returns there for the next header.
        if (!out.seek(entry.offset + 14) || !writeAll(out, crcBytes) || !out.seek(end))
            return failed(out);
        written.append(entry);
    }

    const qint64 directoryOffset = out.pos();
    QByteArray directory;
    // The directory is collected in memory and goes out in a single write with the end record, in
    // the order of the entries.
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
    // Taken before the end record is appended to the same array, as the record states the size of
    // the directory alone.
    const qint64 directorySize = directory.size();
    if (directoryOffset + directorySize >= qint64(0xffffffffLL))
        return false;
    putLE32(directory, 0x06054b50);
    putLE16(directory, 0); // this disk
    putLE16(directory, 0); // disk of the directory
    // The entries on this disk and the entries in all, equal because the archive is in one part.
    // 16 bits suffice, as fitsClassicZip let fewer than 65,535 files through.
    putLE16(directory, quint32(written.size()));
    putLE16(directory, quint32(written.size()));
    putLE32(directory, quint32(directorySize));
    putLE32(directory, quint32(directoryOffset));
    putLE16(directory, 0); // comment
    if (!writeAll(out, directory) || !out.flush())
        return failed(out);
    out.close();
    return out.error() == QFileDevice::NoError || failed(out);
}

// Empty when errno is 0, so the caller gets no reason instead of a misleading one. zipFolder
// clears errno before it starts on the library.
QString systemReason() { return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString(); }

bool fitsClassicZip(const QStringList& files)
{
    if (files.size() >= 0xffff)
        return false;
    qint64 total = 0;
    for (const QString& file : files)
        total += QFileInfo(file).size() + 30 + 46 + 2 * file.toUtf8().size();
    // Stops 256 MiB short of 4 GiB, which leaves room for the end record and for files that grow
    // after this check.
    return total < qint64(0xf0000000LL);
}

}

bool zipFolder(const QString& folder, const QString& archivePath, int compressionLevel, QString* reason)
{
    QString why;
    // Hands on whatever `why` holds at the moment of the call, so it must be set before. For bad
    // arguments it is still empty.
    auto failed = [&] {
        if (reason)
            *reason = why;
        return false;
    };
    if (compressionLevel < 0 || compressionLevel > 9 || !QFileInfo(folder).isDir())
        return failed();

    // Entries are named from absolute paths: below a relative folder the iterator yields relative
    // paths, which QDir::relativeFilePath hands back whole, so the folder's own path would end up
    // in every entry name.
    const QDir base(QFileInfo(folder).absoluteFilePath());
    QStringList files;
    // Hidden files are packed and symbolic links left out; inspectCurrentEntry would refuse link
    // entries. Only files are listed, so empty folders are not kept.
    QDirIterator it(base.path(), QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // Sorting makes the order of entries independent of the file system. The list is complete
    // before the archive is created, so a new archive inside the folder does not pack itself.
    files.sort();

    // A failure of the block writer is final: the partial archive is removed and the library is
    // not tried instead.
    if (compressionLevel == 0 && fitsClassicZip(files)) {
        if (writeStoredArchive(files, base, archivePath, why))
            return true;
        QFile::remove(archivePath);
        return failed();
    }

    // The library reports no reason of its own; the system's last one is what it met.
    errno = 0;
    const QByteArray nativePath = QFile::encodeName(archivePath);
    zipFile archive = zipOpen64(nativePath.constData(), APPEND_STATUS_CREATE);
    if (!archive) {
        why = systemReason();
        return failed();
    }

    bool ok = true;
    for (const QString& file : std::as_const(files)) {
        // Stops at the first file that fails, but the archive is still closed below to free the
        // library's handle.
        if (!addFile(archive, file, base.relativeFilePath(file), compressionLevel)) {
            ok = false;
            break;
        }
    }
    // The central directory is written here: an unchecked close would leave an unreadable archive.
    if (zipClose(archive, nullptr) != ZIP_OK)
        ok = false;
    if (!ok) {
        // The reason is read before the partial archive is removed, because that call may change
        // errno.
        why = systemReason();
        QFile::remove(archivePath);
        return failed();
    }
    return true;
}

}
