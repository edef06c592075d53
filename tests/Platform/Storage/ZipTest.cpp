// test-label: storage
#include "Platform/Storage/Zip.h"

#include "Platform/Storage/FileSizeLimit.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>

using namespace kiteline;

namespace {

// One entry for writeArchive. By default it is a regular file that is stored without compression,
// so a test spells out just what makes its entry special.
struct Entry {
    QByteArray name;
    QByteArray data;
    // Unix type and permission bits; the type part is what makes an entry a link, a fifo or a
    // folder.
    unsigned mode = S_IFREG | 0644;
    // 0 stores the bytes as they are, Z_DEFLATED compresses them.
    int method = 0;
};

// A zip made with the library directly, so entry names and types can be anything.
void writeArchive(const QString& path, const QList<Entry>& entries)
{
    zipFile zf = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const Entry& entry : entries) {
        zip_fileinfo info {};
        // Zips made on Unix keep the file mode in the upper 16 bits of the external attributes.
        info.external_fa = uLong(entry.mode) << 16;
        // The 3 in the upper byte of 3 << 8 marks the archive as made on Unix, so that readers
        // take the mode above as a Unix mode. The negative window size asks for raw deflate data
        // without a zlib header, as the zip format needs.
        ASSERT_EQ(zipOpenNewFileInZip4_64(zf, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                      entry.method, entry.method ? 9 : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                      3 << 8, 0, 0),
            ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, entry.data.constData(), unsigned(entry.data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    // Closing writes the central directory, without which the file is not a complete archive.
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Zip headers store the low byte first: 34 12 reads as 0x1234. The casts to quint8 keep bytes from
// 0x80 up from turning negative, and both bytes must lie inside the array.
quint16 le16(const QByteArray& bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | (quint8(bytes[at + 1]) << 8));
}

// The low half comes first: 00 04 00 00 reads as 0x0400, or 1024. The upper half is widened before
// the shift so that its top bit does not land in the sign of an int.
quint32 le32(const QByteArray& bytes, qsizetype at)
{
    return quint32(le16(bytes, at)) | (quint32(le16(bytes, at + 2)) << 16);
}

// Every file below `root`, relative to it.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    // Hidden and System are asked for as well, so an unexpected dot file or a special file is not
    // overlooked.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root).relativeFilePath(it.next()));
    // The iterator promises no order, so the list is sorted to make comparisons stable.
    files.sort();
    return files;
}

// The output folder lies two levels down, so an entry that climbs out of it still lands inside the
// temporary folder, where a test can find it: from box/out, ../../evil would end up beside box.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("box/out"));
    }
    QString archive() const { return m_dir.filePath("box/a.zip"); }
    QString out() const { return m_dir.filePath("box/out"); }

    QTemporaryDir m_dir;
};

TEST_F(ZipTest, storedArchiveHoldsOneUtf8EntryWithoutFolders)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("source"));
    const QByteArray content = QByteArray("SQLite format 3").repeated(1000);
    QFile file(m_dir.filePath("source/database.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffer, so zipFolder finds all 15000 bytes on disk.
    file.close();

    ASSERT_TRUE(zipFolder(m_dir.filePath("source"), archive(), 0));
    const QByteArray bytes = readAll(archive());
    // Local header: signature, flags with the UTF-8 bit, method 0 (stored), then the bare name.
    ASSERT_TRUE(bytes.startsWith(QByteArray("PK\x03\x04", 4)));
    EXPECT_TRUE(le16(bytes, 6) & 0x0800);
    EXPECT_EQ(le16(bytes, 8), 0);
    // The name starts after the 30 bytes of fixed header, and its length stands at offset 26.
    // Exact equality shows that no folder is put in front.
    EXPECT_EQ(bytes.mid(30, le16(bytes, 26)), "database.sqlite");
    EXPECT_TRUE(bytes.contains(content)); // stored, not deflated
    // Readers that stream the local headers and readers of the central directory see the same CRC and
    // sizes, and the CRC is the content's.
    const quint32 crc
        = quint32(crc32_z(0L, reinterpret_cast<const Bytef*>(content.constData()), size_t(content.size())));
    // Finds the first central directory record. It has to come after the local header and the
    // data, so an offset of 0 would be wrong as well as a missing one.
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    EXPECT_EQ(le32(bytes, 14), crc);
    EXPECT_EQ(le32(bytes, central + 16), crc);
    // Offset 18 holds the packed size and 22 the unpacked size, which are equal for a stored
    // entry. In the central record the same two stand at 20 and 24.
    for (qsizetype at : { 18, 22 })
        EXPECT_EQ(le32(bytes, at), quint32(content.size()));
    for (qsizetype at : { central + 20, central + 24 })
        EXPECT_EQ(le32(bytes, at), quint32(content.size()));
    EXPECT_EQ(le32(bytes, central + 42), 0u); // the entry's local header offset
    EXPECT_EQ(le16(bytes, central + 8) & 0x0800, 0x0800);
    // End of central directory: exactly one entry.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    ASSERT_GE(end, 0);
    EXPECT_EQ(le16(bytes, end + 10), 1);

    const UnzipResult result = unzipFile(archive(), out());
    ASSERT_TRUE(result.succeeded()) << result.reason.toStdString();
    EXPECT_EQ(filesBelow(out()), QStringList { "database.sqlite" });
    EXPECT_EQ(readAll(QDir(out()).filePath("database.sqlite")), content);
}

TEST_F(ZipTest, deflatedNestedFilesRoundTrip)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("source/sub"));
    for (const char* name : { "source/a.txt", "source/sub/b.txt" }) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(name).repeated(100));
    }
    ASSERT_TRUE(zipFolder(m_dir.filePath("source"), archive(), 6));
    ASSERT_TRUE(unzipFile(archive(), out()).succeeded());
    EXPECT_EQ(filesBelow(out()), (QStringList { "a.txt", "sub/b.txt" }));
    // Each file holds its own path repeated, so contents swapped between the two files would show.
    EXPECT_EQ(readAll(QDir(out()).filePath("sub/b.txt")), QByteArray("source/sub/b.txt").repeated(100));
}

// However the source folder is written, with or without a leading ./ and a slash at the end, entry
// names start inside it: source/sub/b.txt becomes sub/b.txt.
TEST_F(ZipTest, entriesAreNamedInsideARelativeFolder)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("source/sub"));
    for (const char* name : { "source/a.txt", "source/sub/b.txt" }) {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    // The current folder belongs to the whole process, so it is put back before the results are
    // asserted; a failing ASSERT returns at once and would leave it changed for later tests.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    const bool stored = zipFolder(QStringLiteral("source"), archive(), 0);
    const bool deflated = zipFolder(QStringLiteral("./source/"), m_dir.filePath("deflated.zip"), 6);
    QDir::setCurrent(previous);
    ASSERT_TRUE(stored && deflated);
    for (const QString& zip : { archive(), m_dir.filePath("deflated.zip") }) {
        // Emptied and made anew for each archive, so the files found come from this round and not
        // from the one before.
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        ASSERT_TRUE(unzipFile(zip, out()).succeeded()) << zip.toStdString();
        EXPECT_EQ(filesBelow(out()), (QStringList { "a.txt", "sub/b.txt" })) << zip.toStdString();
    }
}

TEST_F(ZipTest, unwritableTargetFailsAndLeavesNothing)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath("source"));
    QFile file(m_dir.filePath("source/x"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray noise(4096, '\0');
    quint32 seed = 1;
    for (char& byte : noise) {
        // The product wraps at 32 bits, and the top byte is taken because the low bits of such a
        // generator repeat after a few steps. The first step gives 1103527590, whose top byte is
        // 65.
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 24); // noise, which deflating leaves as large
    }
    file.write(noise);
    file.close();
    QString reason;
    // The target's folder is not created on the way; the call fails with the system's reason,
    // which is passed out through the last argument.
    EXPECT_FALSE(zipFolder(m_dir.filePath("source"), m_dir.filePath("missing/folder/a.zip"), 0, &reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(zipFolder(m_dir.filePath("absent"), archive(), 0));
    EXPECT_FALSE(QFile::exists(archive()));

    // A file that cannot grow (as on a full disk) gives the system's reason, stored or deflated.
    for (int level : { 0, 6 }) {
        SCOPED_TRACE(level);
        // Cleared so that the reason of an earlier failure cannot pass for this one.
        reason.clear();
        // The limit covers the whole process and ends with this round of the loop. The checks
        // below write no files, so they can run under it.
        const storagetest::FileSizeLimit limit(1024);
        EXPECT_FALSE(zipFolder(m_dir.filePath("source"), archive(), level, &reason));
        EXPECT_EQ(reason, "File too large");
        // The part written before the failure has to be removed, or it could be taken for a
        // finished archive.
        EXPECT_FALSE(QFile::exists(archive()));
    }
}

TEST_F(ZipTest, aFailedWriteWhileExtractingIsNoDamagedArchive)
{
    // Written before the limit starts, because the archive holds 256 KiB and would itself run into
    // the 64 KiB limit.
    writeArchive(archive(), { { "database.sqlite", QByteArray(256 * 1024, 'd') } });
    UnzipResult result;
    {
        const storagetest::FileSizeLimit limit(64 * 1024);
        result = unzipFile(archive(), out());
    }
    // A failed write has a status of its own, so a caller can tell a full disk from a damaged
    // archive.
    EXPECT_EQ(result.status, UnzipResult::Status::cannotWrite);
    EXPECT_EQ(result.reason, "“database.sqlite” cannot be written: File too large");
}

TEST_F(ZipTest, refusesEntriesThatWouldLeaveTheFolder)
{
    // Beside names that climb out or are absolute, the list has a//evil and ./evil, which would
    // stay inside the folder: an entry name has to be plain, not merely end up in the right place.
    const QList<QByteArray> names { "../evil", "../../evil", "/tmp/evil", "a/../../evil", "a\\..\\evil", "a//evil",
        "./evil" };
    for (const QByteArray& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile::remove(archive());
        // The good entry comes first, so one bad name has to fail the call even when nothing is
        // wrong with the entry before it.
        writeArchive(archive(), { { "fine.sqlite", "ok" }, { name, "evil" } });
        const UnzipResult result = unzipFile(archive(), out());
        EXPECT_EQ(result.status, UnzipResult::Status::failed);
        EXPECT_FALSE(result.reason.isEmpty());
        // Looks through the whole temporary folder, not just the output, since an escaped file
        // would lie above it.
        for (const QString& file : filesBelow(m_dir.path()))
            EXPECT_FALSE(file.contains("evil") && !file.startsWith("box/out/")) << file.toStdString();
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
    }
    // The absolute name points outside the temporary folder, so it needs a check of its own.
    EXPECT_FALSE(QFile::exists("/tmp/evil"));
}

TEST_F(ZipTest, refusesLinksDuplicatesAndOverLimits)
{
    struct Case {
        const char* what;
        QList<Entry> entries;
        UnzipLimits limits;
    };
    // The limits are a number of entries and then a number of bytes: three entries break a limit
    // of 2, and 5000 bytes one of 1000. The bomb is 4 MiB of zeros that pack into very little, so
    // it breaks its limit of 1 MiB by its unpacked size.
    const QList<Case> cases {
        { "symbolic link", { { "link.sqlite", "/etc/passwd", S_IFLNK | 0777 } }, {} },
        { "fifo", { { "pipe", "", S_IFIFO | 0644 } }, {} },
        { "name given twice", { { "a.sqlite", "1" }, { "a.sqlite", "2" } }, {} },
        { "too many entries", { { "a", "1" }, { "b", "2" }, { "c", "3" } }, { 2, 1000 } },
        { "more bytes than allowed", { { "big.sqlite", QByteArray(5000, 'x') } }, { 10, 1000 } },
        { "deflate bomb", { { "bomb.sqlite", QByteArray(4 << 20, '\0'), S_IFREG | 0644, Z_DEFLATED } },
            { 10, 1 << 20 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(archive());
        writeArchive(archive(), c.entries);
        EXPECT_EQ(unzipFile(archive(), out(), c.limits).status, UnzipResult::Status::failed);
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
    }
}

// An entry for a folder causes no failure although it is not a regular file, and the file below it
// still gets its parent folder.
TEST_F(ZipTest, folderEntriesArePassedOver)
{
    writeArchive(archive(), { { "folder/", "", S_IFDIR | 0755 }, { "folder/x.sqlite", "x" } });
    ASSERT_TRUE(unzipFile(archive(), out()).succeeded());
    EXPECT_EQ(filesBelow(out()), QStringList { "folder/x.sqlite" });
}

TEST_F(ZipTest, tellsOtherFilesFromDamagedArchives)
{
    QFile other(archive());
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    // The length is given because the text has a zero byte in it, where a plain C string would
    // end.
    other.write("SQLite format 3\0 and more", 26);
    other.close();
    // A file that is no zip has its own status, while the cut and the changed archive below are
    // zips that fail.
    EXPECT_EQ(unzipFile(archive(), out()).status, UnzipResult::Status::notAnArchive);

    QFile::remove(archive());
    writeArchive(archive(), { { "database.sqlite", QByteArray("payload-").repeated(2000) } });
    const QByteArray whole = readAll(archive());

    // Cut short: the directory at the end is gone.
    QFile cut(archive());
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    EXPECT_EQ(unzipFile(archive(), out()).status, UnzipResult::Status::failed);

    // A changed byte in the stored data: the CRC check catches it.
    QByteArray damaged = whole;
    // Position 100 falls on the "o" of the 13th "payload-" (100 = 12 × 8 + 4). The length stays
    // the same, so nothing but the checksum can tell.
    damaged[damaged.indexOf("payload-") + 100] = '#';
    QFile changed(archive());
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write(damaged);
    changed.close();
    QDir(out()).removeRecursively();
    QDir().mkpath(out());
    EXPECT_EQ(unzipFile(archive(), out()).status, UnzipResult::Status::failed);
}

TEST_F(ZipTest, archiveReaderReadsEntriesInMemory)
{
    writeArchive(archive(), { { "word/", "", S_IFDIR | 0755 },
                                { "word/document.xml", QByteArray("<w/>").repeated(500), S_IFREG | 0644, Z_DEFLATED },
                                { "[Content_Types].xml", "types" } });
    QString reason;
    const auto reader = ZipArchiveReader::open(readAll(archive()), {}, &reason);
    ASSERT_TRUE(reader) << reason.toStdString();
    // Names come in the order of the archive, not sorted, and the folder entry is left out.
    EXPECT_EQ(reader->entryNames(), (QStringList { "word/document.xml", "[Content_Types].xml" }));
    EXPECT_TRUE(reader->contains("[Content_Types].xml"));
    EXPECT_FALSE(reader->contains("word/"));
    EXPECT_EQ(reader->read("word/document.xml", &reason), QByteArray("<w/>").repeated(500));
    EXPECT_EQ(reader->read("[Content_Types].xml", &reason), QByteArray("types"));
    // A missing entry gives no data and a reason, so it can be told from an entry that is empty.
    EXPECT_FALSE(reader->read("missing.xml", &reason));
    EXPECT_FALSE(reason.isEmpty());
    // Nothing was written anywhere.
    EXPECT_TRUE(filesBelow(out()).isEmpty());
}

// The reader refuses the whole archive when it is opened, before any entry is asked for: ok.xml is
// fine, but the entry next to it keeps the archive closed.
TEST_F(ZipTest, archiveReaderRefusesWhatExtractionRefuses)
{
    struct Case {
        const char* what;
        QList<Entry> entries;
        UnzipLimits limits;
    };
    const QList<Case> cases {
        { "parent segment", { { "ok.xml", "1" }, { "../evil.xml", "2" } }, {} },
        { "absolute name", { { "/etc/evil.xml", "2" } }, {} },
        { "backslash", { { "a\\..\\evil", "2" } }, {} },
        { "symbolic link", { { "word/document.xml", "/etc/passwd", S_IFLNK | 0777 } }, {} },
        { "name given twice", { { "a.xml", "1" }, { "a.xml", "2" } }, {} },
        { "too many entries", { { "a", "1" }, { "b", "2" }, { "c", "3" } }, { 2, 1000 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(archive());
        writeArchive(archive(), c.entries);
        QString reason;
        EXPECT_FALSE(ZipArchiveReader::open(readAll(archive()), c.limits, &reason));
        EXPECT_FALSE(reason.isEmpty());
    }
    QString reason;
    // Bytes that are no zip, and no bytes at all, are refused when opening too.
    EXPECT_FALSE(ZipArchiveReader::open("not a zip at all", {}, &reason));
    EXPECT_FALSE(ZipArchiveReader::open(QByteArray(), {}, &reason));
}

TEST_F(ZipTest, archiveReaderBoundsWhatItInflates)
{
    // The entries read together stay within the limit.
    writeArchive(archive(), { { "a.xml", QByteArray(600, 'a') }, { "b.xml", QByteArray(600, 'b') } });
    QString reason;
    // Opening succeeds although the two entries add up to 1200 bytes against a limit of 1000,
    // because the reader counts what has been read. The first 600 fit; the second 600 do not.
    auto reader = ZipArchiveReader::open(readAll(archive()), { 10, 1000 }, &reason);
    ASSERT_TRUE(reader);
    EXPECT_TRUE(reader->read("a.xml", &reason));
    EXPECT_FALSE(reader->read("b.xml", &reason));

    // A bomb that claims a small size is cut off at the claim and fails its CRC.
    QFile::remove(archive());
    writeArchive(archive(), { { "bomb.xml", QByteArray(4 << 20, '\0'), S_IFREG | 0644, Z_DEFLATED } });
    QByteArray bytes = readAll(archive());
    // The size is stated both in the central record and in the local header, so both are changed
    // to make the same claim.
    for (const QByteArray& signature : { QByteArray("PK\x01\x02", 4), QByteArray("PK\x03\x04", 4) }) {
        const qsizetype at = bytes.indexOf(signature);
        ASSERT_GE(at, 0);
        // The third signature byte is 1 in a central record and 3 in a local header; the unpacked
        // size stands at offset 24 in the first and 22 in the second.
        const qsizetype sizeField = at + (signature[2] == 1 ? 24 : 22);
        // Four bytes replace four, so the offsets stored elsewhere in the archive still hold. Low
        // byte first, they read as 0x400, or 1024.
        bytes.replace(sizeField, 4, QByteArray("\x00\x04\x00\x00", 4)); // 1 KiB
    }
    reader = ZipArchiveReader::open(bytes, {}, &reason);
    // The archive opens, since the claimed 1024 bytes break no limit; the false claim comes out
    // when the entry is read.
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->read("bomb.xml", &reason));

    // A changed byte of a stored entry fails its CRC.
    QFile::remove(archive());
    writeArchive(archive(), { { "doc.xml", QByteArray("payload-").repeated(100) } });
    bytes = readAll(archive());
    // Changes the "y" of the 7th "payload-" (50 = 6 × 8 + 2). The archive still opens, as the
    // checksum is compared when the entry is read.
    bytes[bytes.indexOf("payload-") + 50] = '#';
    reader = ZipArchiveReader::open(bytes, {}, &reason);
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->read("doc.xml", &reason));
}

// Reading into memory makes the checks of extracting, with the same results, and holds the file the
// caller's choice ends on: nested names come as extracting would write them.
TEST_F(ZipTest, readingIntoMemoryChecksAsExtractingDoes)
{
    struct Case {
        const char* what;
        QList<Entry> entries;
        UnzipLimits limits;
    };
    const QList<Case> refused {
        { "outside the folder", { { "fine.sqlite", "ok" }, { "../evil", "evil" } }, {} },
        { "symbolic link", { { "link.sqlite", "/etc/passwd", S_IFLNK | 0777 } }, {} },
        { "name given twice", { { "a.sqlite", "1" }, { "a.sqlite", "2" } }, {} },
        { "too many entries", { { "a", "1" }, { "b", "2" }, { "c", "3" } }, { 2, 1000 } },
        { "more bytes than allowed", { { "big.sqlite", QByteArray(5000, 'x') } }, { 10, 1000 } },
        { "deflate bomb", { { "bomb.sqlite", QByteArray(4 << 20, '\0'), S_IFREG | 0644, Z_DEFLATED } },
            { 10, 1 << 20 } },
    };
    // Accepts whatever file it is asked about, so the refusals below come from the checks and not
    // from the choice.
    const auto takeAll = [](const QString&, qint64) { return true; };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        QFile::remove(archive());
        writeArchive(archive(), c.entries);
        ArchiveEntry held;
        const UnzipResult read = readArchive(archive(), takeAll, held, c.limits);
        const UnzipResult extracted = unzipFile(archive(), out(), c.limits);
        EXPECT_EQ(read.status, UnzipResult::Status::failed);
        // The reasons have to match word for word, so a user is told the same thing whichever way
        // the archive was read.
        EXPECT_EQ(read.reason, extracted.reason);
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
    }

    QFile::remove(archive());
    const QByteArray payload = QByteArray("payload-").repeated(2000);
    writeArchive(archive(),
        { { "folder/", "", S_IFDIR | 0755 }, { "folder/x.sqlite", "nested" }, { "database.sqlite", payload },
            { "notes.txt", "other" }, { "packed.sqlite", payload, S_IFREG | 0644, Z_DEFLATED } });
    QStringList asked;
    ArchiveEntry held;
    const UnzipResult read = readArchive(
        archive(),
        [&asked](const QString& name, qint64 size) {
            // Notes each question with the size it was given. That is the unpacked size:
            // packed.sqlite is asked about with 16000 bytes although it is deflated.
            asked.append(QStringLiteral("%1 %2").arg(name).arg(size));
            return name == QStringLiteral("database.sqlite");
        },
        held);
    EXPECT_TRUE(read.succeeded());
    // The folder entry is not asked about, and the questions go on after database.sqlite has been
    // accepted.
    EXPECT_EQ(asked, (QStringList { "folder/x.sqlite 6", "database.sqlite 16000", "notes.txt 5", "packed.sqlite 16000" }));
    EXPECT_EQ(held.name, QStringLiteral("database.sqlite"));
    EXPECT_EQ(held.bytes, payload);
    // The accepted file went to memory alone; the output folder stays empty.
    EXPECT_TRUE(filesBelow(out()).isEmpty());

    // A changed byte in the held entry is caught as when extracting.
    QByteArray damaged = readAll(archive());
    // The first "payload-" belongs to the stored database.sqlite, so the change hits plain data
    // and not the deflated entry.
    damaged[damaged.indexOf("payload-") + 100] = '#';
    QFile changed(archive());
    ASSERT_TRUE(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write(damaged);
    changed.close();
    EXPECT_EQ(readArchive(archive(), takeAll, held).status, UnzipResult::Status::failed);
}

}
