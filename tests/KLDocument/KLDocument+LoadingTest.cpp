// test-label: storage
#include "KLDocument/KLDocument+Loading.h"
#include "KLDocument/KLDocument.h"
#include "Model/Project/KLProject+Saving.h"
#include "Model/Storage/StorageTestSupport.h"
#include "Platform/Document/DocumentController.h"
#include "Platform/Storage/FileLock.h"
#include "Platform/Storage/FileSizeLimit.h"
#include "Platform/Storage/TemporaryFolder.h"
#include "Platform/Storage/Zip.h"
#include "Platform/Coding/ImageDecoding.h"
#include "Platform/Document/UndoStack.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QDir>
#include <QFileInfo>

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace kiteline;
using namespace kiteline::storagetest;

namespace {

const QString nativeType = QString::fromLatin1(KLDocument::nativeType);

// Keeps the events under short names in the order they arrive. They are sent through the event
// loop, so a test has to call deliver() before it looks at the list.
class Recorder : public QObject, public KLDocumentEventListener {
public:
    void documentDidRead() override { heard.append("read"); }
    void documentDidReloadProject() override { heard.append("reload"); }
    void documentDidSave() override { heard.append("save"); }
    QStringList heard;
};

// Handling one event can queue another, so a single round might stop short of the last one.
// processEvents() returns at once when nothing is waiting, so the rounds cost no time.
void deliver()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A file that cannot be opened gives the same empty array as an empty file, so comparisons should
// be made against contents known not to be empty.
QByteArray fileBytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating matters where a test writes over an existing longer file, whose tail would otherwise
// remain. A failed open ends this helper but not the calling test.
void writeBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// An archive made with the zip library itself, entry names as given.
void writeArchive(const QString& file, const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    zipFile zf = zipOpen64(QFile::encodeName(file).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zf, nullptr);
    for (const auto& [name, data] : entries) {
        zip_fileinfo info {};
        // Method 0 and level 0 store the data uncompressed, so the bytes of a database can be
        // found unchanged inside the archive; the damaged entry below depends on that. Names are
        // passed on unaltered, which allows entries such as "../database.sqlite".
        ASSERT_EQ(zipOpenNewFileInZip64(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0), ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zf, data.constData(), unsigned(data.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// The single entry of a saved document, read with the zip library directly.
struct ArchiveListing {
    QStringList names;
    QList<uLong> methods;
    QList<uLong> flags;
    // The unpacked bytes of the entry listed first; empty when the archive or that entry could not
    // be opened.
    QByteArray firstEntry;
};

ArchiveListing listArchive(const QString& file)
{
    ArchiveListing listing;
    unzFile uf = unzOpen64(QFile::encodeName(file).constData());
    // An archive that cannot be opened gives an empty listing, so callers notice it by the names
    // or sizes they expect.
    if (!uf)
        return listing;
    for (int rc = unzGoToFirstFile(uf); rc == UNZ_OK; rc = unzGoToNextFile(uf)) {
        unz_file_info64 info {};
        char name[512] = {};
        unzGetCurrentFileInfo64(uf, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        listing.names.append(QString::fromUtf8(name));
        listing.methods.append(info.compression_method);
        listing.flags.append(info.flag);
        // Names, methods and flags are gathered for all entries, contents just for the first. The
        // size from the entry's header fits the buffer exactly, so one read call is enough.
        if (listing.names.size() == 1 && unzOpenCurrentFile(uf) == UNZ_OK) {
            QByteArray data(qsizetype(info.uncompressed_size), '\0');
            unzReadCurrentFile(uf, data.data(), unsigned(data.size()));
            unzCloseCurrentFile(uf);
            listing.firstEntry = data;
        }
    }
    unzClose(uf);
    return listing;
}

class DocumentArchiveTest : public StorageTest {
protected:
    // A database file written by the project writers.
    QString databaseFile(const KLProject& project, const QString& name = "database.sqlite")
    {
        const QString file = path(name);
        Database database(file);
        writeToDatabase(project, database);
        database.exportDatabaseFile(file);
        return file;
    }

    bool open(KLDocument& document, const QString& file, const QString& type, DocumentError* error)
    {
        // URL and type are set before the read because the read may change them: an outline loses
        // both, a map archive keeps them.
        document.setFileUrl(file);
        document.setFileType(type);
        return document.readFromUrl(file, type, error);
    }

    QStringList cacheFolders() const
    {
        // Subfolder names in QDir's sorted order, so a listing taken before and one taken after
        // can be compared as lists. Tests compare two listings and do not expect none, as the
        // caches folder may hold folders that are not theirs.
        return QDir(TemporaryFolder::cachesFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
};

TEST_F(DocumentArchiveTest, savedDocumentReopensEqualFieldByField)
{
    const KLProject original = fullProject();
    KLDocument saved;
    saved.setProject(original);
    DocumentError error;
    ASSERT_TRUE(saved.saveToUrl(path("map.kiteline"), nativeType, Document::SaveOperation::saveAs, &error))
        << error.description.toStdString();

    // A second document does the reading, so nothing can match merely because it was still in the
    // first one's memory.
    KLDocument opened;
    ASSERT_TRUE(open(opened, path("map.kiteline"), nativeType, &error)) << error.description.toStdString();
    expectSameProject(opened.project(), original);
    EXPECT_TRUE(opened.lastLoadingProblems().isEmpty());
    // A read without problems loses nothing, so the next save may replace the file without a copy.
    EXPECT_FALSE(opened.needsBackupBeforeSave());
    EXPECT_EQ(opened.fileUrl(), path("map.kiteline"));
    EXPECT_EQ(opened.fileType(), nativeType);
}

TEST_F(DocumentArchiveTest, archiveHoldsOneStoredDatabaseEntry)
{
    KLDocument document;
    document.setProject(fullProject());
    DocumentError error;
    // The type name is arbitrary on purpose: writing makes the same archive whatever type it is
    // given.
    ASSERT_TRUE(document.writeToUrl(path("map.kiteline"), "any.type", &error)) << error.description.toStdString();

    const ArchiveListing listing = listArchive(path("map.kiteline"));
    EXPECT_EQ(listing.names, QStringList { "database.sqlite" });
    // Method 0 means stored: the database lies in the archive uncompressed.
    EXPECT_EQ(listing.methods, QList<uLong> { 0 });
    ASSERT_EQ(listing.flags.size(), 1);
    // In the zip format, bit 11 of the flags marks the entry's name as UTF-8, and bit 0 would mark
    // the entry as encrypted.
    EXPECT_TRUE(listing.flags[0] & 0x0800);
    EXPECT_FALSE(listing.flags[0] & 0x0001);

    // The query helper takes a file path, so the entry is written out as a database file of its
    // own.
    writeBytes(path("entry.sqlite"), listing.firstEntry);
    EXPECT_EQ(rows(path("entry.sqlite"), "SELECT version FROM metainfo"), QList<QStringList> { { "int:2" } });
    // Kept in the order SQLite sorts names by bytes, where the underscore comes before the
    // letters: "node_urls" stands before "nodes". A new table has to be added at its sorted place.
    const QStringList expectedTables { "grid", "metainfo", "node_children_order", "node_folds", "node_images",
        "node_layout_options", "node_notes", "node_positions", "node_shapes", "node_sizes", "node_styles",
        "node_titles", "node_urls", "nodes", "project", "project_base_layout_options", "project_style",
        "selected_nodes" };
    QStringList tables;
    // Text cells come back without a prefix, unlike the integers, which read "int:3".
    for (const auto& row : rows(path("entry.sqlite"), "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
        tables.append(row[0]);
    EXPECT_EQ(tables, expectedTables);
    EXPECT_EQ(rows(path("entry.sqlite"), "SELECT count(*) FROM nodes"), QList<QStringList> { { "int:3" } });
}

TEST_F(DocumentArchiveTest, listenersHearOfSavesAndReads)
{
    KLDocument document;
    Recorder recorder;
    document.registerEventListener(&recorder);
    DocumentError error;
    ASSERT_TRUE(document.saveToUrl(path("map.kiteline"), nativeType, Document::SaveOperation::saveAs, &error));
    EXPECT_TRUE(recorder.heard.isEmpty()); // later, not during the save
    deliver();
    EXPECT_EQ(recorder.heard, QStringList { "save" });

    // The write entry alone puts nothing in place yet, so nobody hears of a save.
    recorder.heard.clear();
    ASSERT_TRUE(document.writeToUrl(path("copy.kiteline"), nativeType, &error));
    deliver();
    EXPECT_TRUE(recorder.heard.isEmpty());

    // The folder does not exist, so the save fails, and a failed save is not announced.
    EXPECT_FALSE(document.saveToUrl(path("missing/map.kiteline"), nativeType, Document::SaveOperation::saveTo, &error));
    deliver();
    EXPECT_TRUE(recorder.heard.isEmpty());

    ASSERT_TRUE(open(document, path("map.kiteline"), nativeType, &error));
    deliver();
    EXPECT_EQ(recorder.heard, (QStringList { "read", "reload" }));

    recorder.heard.clear();
    writeBytes(path("junk.kiteline"), "definitely not a map");
    // A failed read is announced just like a good one, so listeners must not take "read" as a sign
    // of success.
    EXPECT_FALSE(open(document, path("junk.kiteline"), nativeType, &error));
    deliver();
    EXPECT_EQ(recorder.heard, (QStringList { "read", "reload" }));
}

TEST_F(DocumentArchiveTest, temporaryFoldersAreRemoved)
{
    // Taken before any work, because the check compares with the folders that were already there.
    const QStringList before = cacheFolders();
    KLDocument document;
    document.setProject(fullProject());
    DocumentError error;
    ASSERT_TRUE(document.writeToUrl(path("map.kiteline"), nativeType, &error));
    ASSERT_TRUE(open(document, path("map.kiteline"), nativeType, &error));
    // The failing write takes its own way out, and its temporary folder has to be gone as well.
    EXPECT_FALSE(document.writeToUrl(path("missing/map.kiteline"), nativeType, &error));
    EXPECT_EQ(cacheFolders(), before);
}

TEST_F(DocumentArchiveTest, unwritableTargetReportsTheZipTextWithTheReason)
{
    KLDocument document;
    DocumentError error;
    const QString target = path("missing/map.kiteline");
    EXPECT_FALSE(document.writeToUrl(target, nativeType, &error));
    // The path comes first and the system's reason last, so the user can see both where and why it
    // failed.
    EXPECT_EQ(error.description, "Can not create zip file at: " + target + ": No such file or directory");
}

TEST_F(DocumentArchiveTest, aFullDiskIsReportedAsSuchWhenSavingAndOpening)
{
    KLDocument document;
    document.setProject(fullProject());
    DocumentError error;
    ASSERT_TRUE(document.writeToUrl(path("map.kiteline"), nativeType, &error));
    // The entry is stored, so its length is the size of the database file that each write makes
    // first.
    const qint64 databaseSize = listArchive(path("map.kiteline")).firstEntry.size();

    // Room for the database but not for the archive around it: the zip writer meets the limit.
    {
        // The zip format adds at least 30 + 15 bytes before the 15-letter entry name's data, 46 +
        // 15 for its directory record and 22 for the end record, 128 in all. With a margin of 64
        // bytes the database fits and the archive does not. The braces lift the limit before
        // anything else is written.
        const FileSizeLimit limit(rlim_t(databaseSize + 64));
        EXPECT_FALSE(document.writeToUrl(path("again.kiteline"), nativeType, &error));
    }
    EXPECT_EQ(error.description, "Can not create zip file at: " + path("again.kiteline") + ": File too large");

    // Unpacking meets it: the file is sound, and the message says what stopped it. A single database
    // is read in memory, so the archive gets a second one beside the map's, which is unpacked.
    QDir().mkpath(path("two"));
    writeBytes(path("two/database.sqlite"), listArchive(path("map.kiteline")).firstEntry);
    // An empty second database is enough to make the archive one that gets unpacked. It has no
    // bytes to write, so the limit cannot stop it, and the error names "database.sqlite".
    writeBytes(path("two/a.sqlite"), QByteArray());
    // Cleared away so that zipFolder() makes a new archive at that path.
    QFile::remove(path("map.kiteline"));
    ASSERT_TRUE(zipFolder(path("two"), path("map.kiteline"), 0));
    KLDocument reader;
    // Kept outside the block so that the result is checked, and any failure text printed, after
    // the limit is gone.
    bool opened = true;
    {
        // 16384 bytes is less than the map's database needs, so writing it out breaks off partway.
        const FileSizeLimit limit(16 * 1024);
        opened = open(reader, path("map.kiteline"), nativeType, &error);
    }
    EXPECT_FALSE(opened);
    EXPECT_EQ(error.description,
        "The document “map.kiteline” cannot be opened because it cannot be unpacked into “"
            + TemporaryFolder::cachesFolder() + "”: “database.sqlite” cannot be written: File too large.");
    // The same reader and the same file work once the limit is gone: the failed attempt harmed
    // neither.
    EXPECT_TRUE(open(reader, path("map.kiteline"), nativeType, &error)) << error.description.toStdString();
}

// A map whose archive holds one database is read from memory: it opens where nothing can be written,
// and leaves nothing behind.
TEST_F(DocumentArchiveTest, aSingleDatabaseOpensWithoutUnpacking)
{
    KLDocument document;
    document.setProject(fullProject());
    DocumentError error;
    ASSERT_TRUE(document.writeToUrl(path("map.kiteline"), nativeType, &error));
    // Taken after the write, so just what the read leaves behind can make a difference.
    const QStringList before = cacheFolders();
    KLDocument reader;
    bool opened = false;
    {
        // The same limit that stops unpacking in the test above. Opening under it shows that the
        // database was not written out to a file.
        const FileSizeLimit limit(16 * 1024);
        opened = open(reader, path("map.kiteline"), nativeType, &error);
    }
    ASSERT_TRUE(opened) << error.description.toStdString();
    EXPECT_EQ(reader.project().graph.nodeBin().size(), document.project().graph.nodeBin().size());
    EXPECT_EQ(reader.project().title, document.project().title);
    EXPECT_EQ(cacheFolders(), before);
}

// Makes a folder unwritable even for the superuser (immutable flag); false where that is not possible.
bool setImmutable(const QString& folder, bool immutable)
{
    // The flags are changed through an open descriptor, for which reading is enough. O_DIRECTORY
    // makes the call fail on anything that is not a folder.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    // The current flags are read first and just one bit is changed, so whatever else is set on the
    // folder survives. Both calls fail where the file system has no such flags, and setting this
    // one also needs the privilege for it.
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

TEST_F(DocumentArchiveTest, failedSaveLeavesTheOldFileByteForByte)
{
    // The folder that gets locked is a subfolder, so the test's own folder stays writable and can
    // be removed at the end.
    ASSERT_TRUE(QDir().mkpath(path("locked")));
    const QString target = path("locked/map.kiteline");
    KLDocument document;
    document.setProject(fullProject());
    DocumentError error;
    ASSERT_TRUE(document.saveToUrl(target, nativeType, Document::SaveOperation::saveAs, &error));
    const QByteArray before = fileBytes(target);

    // A writer failure: a colour without a stored form.
    KLProject damaged = document.project();
    Node node = *damaged.graph.node(102);
    // A default Color cannot be stored, so the writer fails on the contents while the disk and the
    // folder are fine.
    node.style.fillColor = Color();
    damaged.graph.insertNode(node);
    document.setProject(damaged);
    // save() goes to the URL that the saveAs above gave the document, which is the file compared
    // next.
    EXPECT_FALSE(document.save(&error));
    EXPECT_EQ(fileBytes(target), before);
    // Hidden files are listed too, because the temporary file of a save starts with a dot and
    // would not show otherwise.
    EXPECT_EQ(QDir(path("locked")).entryList(QDir::Files | QDir::Hidden), QStringList { "map.kiteline" });

    // A folder that takes no new file: the archive cannot be made beside the target.
    document.setProject(fullProject());
    // Read and execute let the folder be listed and entered, but no file can be made in it. The
    // superuser is not bound by these bits, so the immutable flag takes their place there.
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::ExeOwner);
    const bool immutable = ::geteuid() == 0 && setImmutable(path("locked"), true);
    if (::geteuid() == 0 && !immutable) {
        // The permissions are restored before skipping, or the temporary folder could not be
        // cleaned up.
        QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "no way to make a folder unwritable here";
    }
    // The result is held back until flag and permissions are undone, so the folder can be removed
    // whatever the checks find. The flag has to go first, because an immutable folder refuses a
    // change of permissions.
    const bool saved = document.save(&error);
    if (immutable)
        setImmutable(path("locked"), false);
    QFile::setPermissions(path("locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(saved);
    // The system gives different reasons: an immutable folder answers that the operation is not
    // permitted, missing write permission that it is denied.
    EXPECT_EQ(error.description,
        "Can not create zip file at: " + target + (immutable ? ": Operation not permitted" : ": Permission denied"));
    EXPECT_EQ(fileBytes(target), before);
}

TEST_F(DocumentArchiveTest, badFilesAreRefusedOrReadWithDefaults)
{
    KLProject good = fullProject();
    const QByteArray goodDatabase = fileBytes(databaseFile(good));
    KLProject newer = fullProject();
    // One above the version 2 that is written now, which makes it the nearest version to be
    // refused.
    newer.dataSchemaVersion = 3;
    newer.title = "From the future";
    const QByteArray newerDatabase = fileBytes(databaseFile(newer, "newer.sqlite"));
    // This project differs from the good one by its title, so the title tells which of two
    // databases was read.
    KLProject notes;
    notes.title = "notes";
    const QByteArray notesDatabase = fileBytes(databaseFile(notes, "notes.sqlite"));

    writeArchive(path("whole.kiteline"), { { "database.sqlite", goodDatabase } });
    const QByteArray whole = fileBytes(path("whole.kiteline"));
    QByteArray damaged = whole;
    // The search finds the database's header, which works because the entry is stored. A byte 5000
    // further on is changed; XOR with a value other than zero alters it for certain. The sizes in
    // the archive stay right, so the damage shows in the entry's checksum and not in its
    // structure.
    damaged[damaged.indexOf("SQLite format 3") + 5000] ^= 0x55;

    struct Case {
        const char* what;
        std::function<void(const QString&)> make;
        bool opens;
        QString expected; // text the error contains, or the title of the opened project
    };
    const QList<Case> cases {
        { "not a zip", [](const QString& f) { writeBytes(f, "hello, this is text"); }, false,
            "is damaged or is not a Kiteline document" },
        { "empty file", [](const QString& f) { writeBytes(f, {}); }, true, "" },
        { "bare database", [&](const QString& f) { writeBytes(f, goodDatabase); }, true, good.title },
        { "parent folder entry",
            [&](const QString& f) { writeArchive(f, { { "../database.sqlite", goodDatabase } }); }, false,
            "would be written outside the folder" },
        { "absolute entry",
            [&](const QString& f) { writeArchive(f, { { "/tmp/database.sqlite", goodDatabase } }); }, false,
            "would be written outside the folder" },
        { "several databases",
            [&](const QString& f) {
                // The name "database.sqlite" gives no precedence: with both present, the document
                // opens with the title from notes.sqlite.
                writeArchive(f, { { "notes.sqlite", notesDatabase }, { "database.sqlite", goodDatabase } });
            },
            true, "notes" },
        { "no database", [](const QString& f) { writeArchive(f, { { "readme.txt", "hi" } }); }, false,
            "Document Archive doesn't contain a sqlite database!" },
        { "entry that is no database", [](const QString& f) { writeArchive(f, { { "database.sqlite", "junk" } }); },
            false, "is damaged or is not a Kiteline document" },
        { "truncated archive", [&](const QString& f) { writeBytes(f, whole.left(whole.size() / 2)); }, false,
            "is damaged and cannot be opened" },
        { "damaged entry", [&](const QString& f) { writeBytes(f, damaged); }, false, "is damaged and cannot be opened" },
        { "version 3", [&](const QString& f) { writeArchive(f, { { "database.sqlite", newerDatabase } }); }, false,
            "The document format version is v3.0. This app only supports documents up to version v2.0. Please "
            "update Kiteline to the newest version!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("case.kiteline");
        // The cases share one path, so the previous file is removed before the next one is made.
        QFile::remove(file);
        c.make(file);
        KLDocument document;
        DocumentError error;
        const bool opened = open(document, file, nativeType, &error);
        // The error text is printed with a wrong result, since it tells why a file that should
        // open did not.
        EXPECT_EQ(opened, c.opens) << error.description.toStdString();
        if (c.opens)
            EXPECT_EQ(document.project().title, c.expected);
        else
            EXPECT_TRUE(error.description.contains(c.expected)) << error.description.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("database.sqlite.evil")));
    // The absolute entry names this very path, so a file here would mean that it was unpacked
    // outside the folder. The check relies on no such file having been there before.
    EXPECT_FALSE(QFileInfo::exists("/tmp/database.sqlite"));

    // A refused newer document still leaves the loaded project in the document.
    writeArchive(path("newer.kiteline"), { { "database.sqlite", newerDatabase } });
    KLDocument document;
    DocumentError error;
    // The read returns false although the project has been filled in, so callers must go by the
    // result and not by what the document holds.
    EXPECT_FALSE(open(document, path("newer.kiteline"), nativeType, &error));
    EXPECT_EQ(document.project().title, "From the future");
}

TEST_F(DocumentArchiveTest, readerFollowsTypeNamesThenExtensions)
{
    struct Case {
        const char* file;
        const char* type;
        DocumentReader reader;
    };
    // A known type name wins over the extension: "a.opml" with "public.rtf" is read as RTF, and
    // "a.kiteline" with "public.txt" as plain text. An unknown one such as "x" leaves the choice
    // to the extension, which is compared with its case: "a.TXT" finds no reader.
    const QList<Case> cases {
        { "a.kiteline", "io.orvane.kiteline.mindmap", DocumentReader::archive },
        { "a.revizera", "com.other", DocumentReader::archive },
        { "a.oldrevizera", "", DocumentReader::archive },
        { "a.kiteline", "public.txt", DocumentReader::plainText },
        { "a.atxt", "x", DocumentReader::plainText },
        { "a.TXT", "x", DocumentReader::none },
        { "a.md", "x", DocumentReader::markdown },
        { "a.log", "net.ia.markdown", DocumentReader::markdown },
        { "a.rtf", "x", DocumentReader::rtf },
        { "a.docx", "x", DocumentReader::docx },
        { "a.opml", "public.rtf", DocumentReader::rtf },
        { "a.opml", "x", DocumentReader::opml },
        { "a.log", "x", DocumentReader::none },
        { "noextension", "x", DocumentReader::none },
    };
    // The folder "/f/" need not exist, because the choice is made from the names without opening
    // the file.
    for (const Case& c : cases)
        EXPECT_EQ(documentReader(QStringLiteral("/f/") + c.file, c.type), c.reader) << c.file << " " << c.type;
}

TEST_F(DocumentArchiveTest, otherFilesBecomeUntitledNativeDocuments)
{
    writeBytes(path("outline.txt"), "one\n\ttwo\n");
    KLDocument text;
    DocumentError error;
    EXPECT_TRUE(open(text, path("outline.txt"), "public.plain-text", &error));
    // One node per line, the indented one included.
    EXPECT_EQ(text.project().graph.nodeBin().count(), 2);
    EXPECT_EQ(text.fileUrl(), std::nullopt);
    EXPECT_EQ(text.fileType(), nativeType);

    writeBytes(path("data.log"), "x");
    KLDocument other;
    // No reader fits this type or extension, yet the open succeeds: it gives an empty untitled
    // document, and the file's contents are not used.
    EXPECT_TRUE(open(other, path("data.log"), "public.log", &error));
    EXPECT_EQ(other.fileUrl(), std::nullopt);
    EXPECT_TRUE(other.project().graph.nodeBin().isEmpty());

    // A legacy archive keeps its file and type.
    KLDocument saved;
    saved.setProject(fullProject());
    ASSERT_TRUE(saved.writeToUrl(path("old.revizera"), nativeType, &error));
    KLDocument legacy;
    // The type is unknown, so the extension picks the archive reader. As the file is a map
    // already, URL and type stay as given and a later save goes back to it.
    EXPECT_TRUE(open(legacy, path("old.revizera"), "com.example.legacy", &error));
    EXPECT_EQ(legacy.fileUrl(), path("old.revizera"));
    EXPECT_EQ(legacy.fileType(), "com.example.legacy");
    EXPECT_EQ(legacy.project().title, fullProject().title);
}

TEST_F(DocumentArchiveTest, openingADocumentRemovesWhatInterruptedSavesLeftBesideIt)
{
    KLDocument document;
    document.setProject(fullProject());
    DocumentError error;
    ASSERT_TRUE(document.saveToUrl(path("map.kiteline"), nativeType, Document::SaveOperation::saveAs, &error));
    // A leftover is recognised by its whole name: a dot, the document's file name, a dot, a UUID
    // and ".tmp". Of the other three names, one has the right form but is locked, one belongs to
    // another document, and one has "notes" where the UUID should be.
    const QString stale = path(".map.kiteline.0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.tmp");
    const QString held = path(".map.kiteline.11111111-2222-3333-4444-555555555555.tmp");
    const QString otherDocument = path(".plan.kiteline.0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0.tmp");
    const QString notOurs = path(".map.kiteline.notes.tmp");
    for (const QString& file : { stale, otherDocument, notOurs })
        writeBytes(file, "the middle of a save");
    // The lock is held until the end of the test. If it were released before the open, this file
    // would look like an abandoned one and could be removed.
    const FileLock saving = FileLock::createFile(held); // a save under way in another instance
    ASSERT_TRUE(saving.isLocked());

    // Opens through the controller, as a user does, and not through the fixture's helper.
    DocumentController controller;
    controller.setDocumentFactories([] { return new KLDocument; }, [](const QString&) { return new KLDocument; });
    controller.registerType(nativeType, { QStringLiteral("kiteline") });
    ASSERT_TRUE(controller.openDocumentWithContentsOfUrl(path("map.kiteline"), false, &error))
        << error.description.toStdString();
    EXPECT_FALSE(QFileInfo::exists(stale));
    // A held lock means that the save is still running; removing its file would destroy a document
    // being written.
    EXPECT_TRUE(QFileInfo::exists(held));
    EXPECT_TRUE(QFileInfo::exists(otherDocument));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
}

TEST_F(DocumentArchiveTest, savingThroughALinkChangesTheFileItNames)
{
    KLDocument document;
    document.setProject(fullProject());
    DocumentError error;
    ASSERT_TRUE(QDir().mkpath(path("real")));
    ASSERT_TRUE(document.saveToUrl(path("real/map.kiteline"), nativeType, Document::SaveOperation::saveAs, &error));
    // A relative target counts from the folder the link is in. The second link is absolute and
    // points to the first, so a save has to follow two steps to reach the file.
    ASSERT_TRUE(QFile::link("real/map.kiteline", path("link.kiteline"))); // relative, as links often are
    ASSERT_TRUE(QFile::link(path("link.kiteline"), path("link to link.kiteline")));

    for (const char* name : { "link.kiteline", "link to link.kiteline" }) {
        SCOPED_TRACE(name);
        KLDocument opened;
        ASSERT_TRUE(open(opened, path(name), nativeType, &error));
        KLProject changed = opened.project();
        // Each round writes its own name as the title, so the second round cannot pass on what the
        // first one saved.
        changed.title = QString::fromLatin1(name);
        opened.setProject(changed);
        ASSERT_TRUE(opened.save(&error)) << error.description.toStdString();
        // Putting a new file in place of the given path would turn the link into a plain file and
        // leave the real document with its old contents.
        EXPECT_TRUE(QFileInfo(path("link.kiteline")).isSymLink());
        EXPECT_TRUE(QFileInfo(path("link to link.kiteline")).isSymLink());
        // The document keeps the name it was opened by, although the bytes went to the link's
        // target.
        EXPECT_EQ(opened.fileUrl(), path(name));

        KLDocument reread;
        ASSERT_TRUE(open(reread, path("real/map.kiteline"), nativeType, &error));
        EXPECT_EQ(reread.project().title, QString::fromLatin1(name));
        // The temporary file of the save must not stay behind beside the real document.
        EXPECT_EQ(QDir(path("real")).entryList(QDir::Files | QDir::Hidden), QStringList { "map.kiteline" });
    }
}

TEST_F(DocumentArchiveTest, readOnlyFilesAreRefusedNotReplaced)
{
    KLDocument document;
    document.setProject(fullProject());
    DocumentError error;
    ASSERT_TRUE(document.saveToUrl(path("map.kiteline"), nativeType, Document::SaveOperation::saveAs, &error));
    const QByteArray before = fileBytes(path("map.kiteline"));
    // The folder stays writable, so a rename over the file would still succeed. The refusal
    // therefore has to come from looking at the file's own permissions.
    ASSERT_TRUE(QFile::setPermissions(path("map.kiteline"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    KLProject changed = document.project();
    changed.title = "changed";
    document.setProject(changed);
    // All four ways of saving are tried, because each of them could otherwise replace the file.
    for (const auto operation : { Document::SaveOperation::save, Document::SaveOperation::autosaveInPlace,
             Document::SaveOperation::saveAs, Document::SaveOperation::saveTo }) {
        EXPECT_FALSE(document.saveToUrl(path("map.kiteline"), nativeType, operation, &error));
        EXPECT_EQ(error.description,
            "The file “map.kiteline” is read-only, so the document was not saved there. "
            "Save it under another name or in another folder.");
        EXPECT_EQ(fileBytes(path("map.kiteline")), before);
    }
    // The refusals leave no temporary file and no copy behind either.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "map.kiteline" });

    // Saving elsewhere works, and the copy can be written again.
    ASSERT_TRUE(document.saveToUrl(path("mine.kiteline"), nativeType, Document::SaveOperation::saveAs, &error));
    // saveAs made "mine.kiteline" the document's own file, so this save goes there. It would fail
    // if the read-only state had been carried over to the new file.
    EXPECT_TRUE(document.save(&error)) << error.description.toStdString();
    QFile::setPermissions(path("map.kiteline"), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(DocumentArchiveTest, firstSaveOverADamagedDocumentKeepsABackup)
{
    // A document whose node styles do not read: it opens with the placeholder style.
    const QString database = databaseFile(fullProject());
    // The statement has no condition, so it breaks the style of each node in the database.
    sql(database, "UPDATE node_styles SET style_json = '{broken'");
    writeArchive(path("map.kiteline"), { { "database.sqlite", fileBytes(database) } });
    const QByteArray original = fileBytes(path("map.kiteline"));

    KLDocument document;
    DocumentError error;
    ASSERT_TRUE(open(document, path("map.kiteline"), nativeType, &error));
    // The project has three nodes, and each unreadable style counts as a problem of its own.
    EXPECT_EQ(document.lastLoadingProblems().size(), 3);
    // Saving now would write the placeholder styles over data that might still be recovered from
    // the file.
    EXPECT_TRUE(document.needsBackupBeforeSave());

    // Saving elsewhere leaves the original alone and needs no copy, whatever the other file is called.
    for (const char* other : { "copy.kiteline", "map.kiteline.old.kiteline", ".map.kiteline.x.tmp" }) {
        SCOPED_TRACE(other);
        ASSERT_TRUE(document.saveToUrl(path(other), nativeType, Document::SaveOperation::saveTo, &error));
        EXPECT_FALSE(QFileInfo::exists(path("map (backup).kiteline")));
        EXPECT_TRUE(document.needsBackupBeforeSave());
    }

    ASSERT_TRUE(document.save(&error)) << error.description.toStdString();
    // The backup is compared with the bytes from before the open, so it has to be a copy of the
    // file and not a new save of what was read.
    EXPECT_EQ(fileBytes(path("map (backup).kiteline")), original);
    EXPECT_NE(fileBytes(path("map.kiteline")), original);
    EXPECT_FALSE(document.needsBackupBeforeSave());
    // The file now holds what the document wrote itself, so a second save makes no further backup.
    ASSERT_TRUE(document.save(&error));
    EXPECT_FALSE(QFileInfo::exists(path("map (backup 2).kiteline")));
    // The first backup name is taken by now, so the next free one carries a 2.
    EXPECT_EQ(backupPath(path("map.kiteline")), path("map (backup 2).kiteline"));

    // An empty file opens as an empty map with nothing to keep.
    writeBytes(path("empty.kiteline"), {});
    KLDocument empty;
    ASSERT_TRUE(open(empty, path("empty.kiteline"), nativeType, &error));
    EXPECT_FALSE(empty.needsBackupBeforeSave());
}

// A document of many large, highly compressible pictures, as a camera or a drawing program makes
// them: far more pixels than one open decodes before its window shows.
class ManyLargePicturesTest : public DocumentArchiveTest {
protected:
    // One picture has 2048 × 2048 = 4,194,304 pixels, and twice the side length of the 1024 it is
    // fitted into.
    static constexpr int side = 2048;

    static QByteArray flatPicture(QRgb colour)
    {
        QImage flat(side, side, QImage::Format_ARGB32);
        flat.fill(colour);
        QByteArray tiff;
        QBuffer buffer(&tiff);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "TIFF");
        // Compression makes the single colour shrink to very few bytes. The arithmetic in
        // manyPictures() needs that, since it takes the stored size off the cost of a picture.
        writer.setCompression(1);
        // A non-fatal check, because a fatal one cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(writer.write(flat));
        return tiff;
    }

    // Nodes 1 to count, each with its picture; `last` replaces the last one's bytes.
    QString writeDocument(const QString& name, int count, const QByteArray& last = {})
    {
        KLProject project;
        for (int id = 1; id <= count; ++id) {
            Node node(id, std::nullopt, NodeStyle {});
            // Centres 300 apart with a width of 200 leave a gap of 100, so the nodes do not
            // overlap.
            node.center = QPointF(id * 300.0, 0);
            node.size = QSizeF(200, 200);
            project.graph.insertNodes({ node });
        }
        const QString database = databaseFile(project, name + QStringLiteral(".sqlite"));
        QString statements;
        for (int id = 1; id <= count; ++id) {
            // An empty `last` means that the last node gets its flat picture like the others.
            const QByteArray bytes = id == count && !last.isEmpty() ? last : flatPicture(colourOf(id));
            // The pictures go into the table by SQL and not through the project writer, so the
            // stored bytes are exactly those given, broken ones included. The first argument fills
            // both places of %1, so node 3 gets the values 3 and 3, and the bytes follow as a hex
            // literal.
            statements += QStringLiteral("INSERT INTO node_images VALUES (%1, %1, x'%2');")
                              .arg(id)
                              .arg(QString::fromLatin1(bytes.toHex()));
        }
        sql(database, statements);
        const QString file = path(name + QStringLiteral(".kiteline"));
        writeArchive(file, { { "database.sqlite", fileBytes(database) } });
        return file;
    }

    // 9 has no factor in common with 256, so ids 1 to 256 all get different reds: id 1 gives 9, id
    // 28 gives 252, and id 29 gives 261 − 256 = 5. A picture that ends up at the wrong node is
    // noticed by its colour.
    static QRgb colourOf(int id) { return qRgba(id * 9 % 256, 40, 200, 255); }

    // More pictures than the budget of one open decodes.
    static int manyPictures()
    {
        // What a picture takes from the budget is its pixels less a credit for each stored byte.
        // This has to stay above zero for the division below, which holds as long as the flat
        // picture compresses well.
        const qint64 costEach
            = qint64(side) * side - flatPicture(colourOf(1)).size() * ImageDecodingBudget::pixelsPerStoredByte;
        // The division gives how many pictures the allowance covers in full; six more leave some
        // waiting after the open. The count follows the budget, so changing the allowance does not
        // empty these tests.
        return int(ImageDecodingBudget::defaultAllowance / costEach) + 6;
    }

    static int pending(const KLDocument& document)
    {
        int count = 0;
        for (const Node& node : document.project().graph.nodeBin())
            count += node.hasPendingImage() ? 1 : 0;
        return count;
    }

    // Every node keeps its own picture, fitted into 1024 x 1024.
    void expectEveryPicture(const KLDocument& document, int count)
    {
        ASSERT_EQ(document.project().graph.nodeBin().size(), count);
        for (const Node& node : document.project().graph.nodeBin()) {
            SCOPED_TRACE(node.uid);
            // The middle pixel stands for the whole picture, since scaling a single colour does
            // not change it.
            const std::optional<QImage> picture = node.image();
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->size(), QSize(1024, 1024));
            EXPECT_EQ(picture->pixel(512, 512), colourOf(int(node.uid)));
        }
    }
};

class PictureRecorder : public QObject, public KLDocumentEventListener {
public:
    // One entry per node, so the count is right whether the nodes are reported singly or together.
    void documentDidUpdateNodes(const QList<Node>& nodes, ProjectUpdateOperation operation) override
    {
        for (const Node& node : nodes)
            heard.append({ node.uid, operation });
    }
    QList<std::pair<NodeID, ProjectUpdateOperation>> heard;
};

TEST_F(ManyLargePicturesTest, aSaveRightAfterOpeningKeepsEveryPicture)
{
    const int count = manyPictures();
    const QString file = writeDocument(QStringLiteral("pictures"), count);
    KLDocument document;
    DocumentError error;
    ASSERT_TRUE(open(document, file, nativeType, &error)) << error.description.toStdString();
    EXPECT_TRUE(document.lastLoadingProblems().isEmpty()) << document.lastLoadingProblems().value(0).text.toStdString();
    EXPECT_FALSE(document.needsBackupBeforeSave());
    for (const Node& node : document.project().graph.nodeBin())
        EXPECT_TRUE(node.hasImage()) << node.uid; // sized and laid out with it, drawn once decoded
    // Without waiting pictures the rest of the test would show nothing about them.
    EXPECT_GT(pending(document), 0);

    // No events are processed between the open and this save, so results from the background
    // cannot have come in yet. The save itself has to see to the waiting pictures, and none may be
    // pending afterwards.
    ASSERT_TRUE(document.saveToUrl(path("saved.kiteline"), nativeType, Document::SaveOperation::saveAs, &error))
        << error.description.toStdString();
    EXPECT_EQ(pending(document), 0);
    // Writes the project out once more and counts the picture rows; a node that had lost its
    // picture would be one row short.
    EXPECT_EQ(rows(databaseFile(document.project(), "check.sqlite"), "SELECT count(*) FROM node_images"),
        QList<QStringList> { { QStringLiteral("int:%1").arg(count) } });

    KLDocument reopened;
    ASSERT_TRUE(open(reopened, path("saved.kiteline"), nativeType, &error)) << error.description.toStdString();
    EXPECT_TRUE(reopened.lastLoadingProblems().isEmpty());
    expectEveryPicture(reopened, count);
}

TEST_F(ManyLargePicturesTest, pendingPicturesAreDecodedAfterTheOpenAndShown)
{
    const int count = manyPictures();
    const QString file = writeDocument(QStringLiteral("pictures"), count);
    KLDocument document;
    PictureRecorder recorder;
    document.registerEventListener(&recorder);
    DocumentError error;
    ASSERT_TRUE(open(document, file, nativeType, &error)) << error.description.toStdString();
    const int waiting = pending(document);
    // Stops here if nothing waits, because the loop below would then end at once and the checks
    // would pass without a picture being decoded.
    ASSERT_GT(waiting, 0);

    // One at a time in the background; each node's listeners hear of it on the main thread.
    QElapsedTimer clock;
    clock.start();
    // Each round handles events for about 20 milliseconds at most. The loop ends with the last
    // expected picture or after two minutes; in the latter case the count below fails and the test
    // does not hang.
    while (recorder.heard.size() < waiting && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(pending(document), 0);
    ASSERT_EQ(recorder.heard.size(), waiting);
    for (const auto& [uid, operation] : recorder.heard) {
        EXPECT_EQ(operation, ProjectUpdateOperation::nodeUpdateImage);
        // Asks for the decoded picture itself: hasImage() is true for a waiting one as well and
        // would prove nothing.
        EXPECT_TRUE(document.project().graph.nodePointer(uid)->decodedImage());
    }
    // Decoding changes nothing the user did, so it must neither mark the document as edited nor
    // add a step to undo.
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(document.undoManager()->count(), 0);
    expectEveryPicture(document, count);
}

TEST_F(ManyLargePicturesTest, aPendingPictureThatDoesNotDecodeIsAProblemAndTheFileIsKept)
{
    // Its header reads, so it waits; its pixels do not.
    QByteArray broken = flatPicture(colourOf(1));
    // The TIFF header lies in the first bytes, which stay as they are, and so do the last 512;
    // everything between is overwritten.
    for (qsizetype i = 16; i < broken.size() - 512; ++i)
        broken[i] = char(0xff);
    const int count = manyPictures();
    // The broken picture goes to the last node, whose id equals the count, so the pictures before
    // it have used up the budget and it is left waiting.
    const QString file = writeDocument(QStringLiteral("broken"), count, broken);
    const QByteArray original = fileBytes(file);
    KLDocument document;
    DocumentError error;
    ASSERT_TRUE(open(document, file, nativeType, &error)) << error.description.toStdString();
    // If the picture was already turned down during the open, nothing is pending and there is
    // nothing to test here.
    if (!document.project().graph.nodePointer(count)->hasPendingImage())
        GTEST_SKIP() << "the reader saw through the header";

    // The save succeeds without the picture. Since that loses data the file still held, the old
    // file must first be kept as a backup, although the open itself had no reason to ask for one.
    ASSERT_TRUE(document.save(&error)) << error.description.toStdString();
    EXPECT_FALSE(document.project().graph.nodePointer(count)->hasImage());
    EXPECT_EQ(fileBytes(path("broken (backup).kiteline")), original);
    QElapsedTimer clock;
    clock.start();
    // The problem may be reported after the save has returned, so events are processed until it
    // appears, for a minute at most.
    while (document.lastLoadingProblems().isEmpty() && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Lets anything still queued arrive, so a second report of the same picture would show in the
    // count.
    deliver();
    ASSERT_EQ(document.lastLoadingProblems().size(), 1);
    // Just the end is compared, so the text before the arrow is free to change.
    EXPECT_TRUE(document.lastLoadingProblems().first().text.endsWith(" => can not unarchive image"));
}

}
