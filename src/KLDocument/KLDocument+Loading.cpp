/*
 * Reads a document from disk and writes it back as a zipped SQLite archive. readFromUrl and
 * writeToUrl turn exceptions into a bool and an error; between them, readDocument picks a reader
 * by type or extension. The archive reader replaces the project with what the database holds,
 * while the text, Markdown, RTF, DOCX and OPML readers build a forest of nodes and insert it at
 * the origin under a temporary session flag. Reading an archive also records its problems and the
 * file it came from, and writeDocumentArchive later uses that record to decide whether the old
 * file must be copied before it is replaced.
 */
#include "KLDocument/KLDocument+Loading.h"

#include "KLDocument/KLDocument.h"
#include "Model/ExportImport/Importer/MarkdownOutline.h"
#include "Model/ExportImport/Importer/OPMLImporter.h"
#include "Model/ExportImport/Importer/PlainTextImporter.h"
#include "Model/Project/KLProject+Loading.h"
#include "Model/Project/KLProject+Saving.h"
#include "Model/Storage/Database.h"
#include "Platform/Coding/DocxReader.h"
#include "Platform/Coding/RtfReader.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Storage/Sql.h"
#include "Platform/Storage/TemporaryFolder.h"
#include "Platform/Storage/Zip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kiteline {

namespace {

// The explicit length of 16 keeps the closing NUL in the array; measured as a C string, the header
// would end after 15 bytes and a comparison would miss the last one.
const QByteArray sqliteHeader("SQLite format 3\0", 16);

// readDocumentArchive loads the first two kinds and refuses the other two with an error.
enum class FileKind { empty, database, other, unreadable };

// Looks at no more than the first 16 bytes. A file shorter than that gives fewer bytes, so the
// comparison fails and it counts as `other`.
FileKind fileKind(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::unreadable;
    // Asked before the header: an empty file would otherwise fail the comparison and be refused
    // instead of opening as a new map.
    if (file.size() == 0)
        return FileKind::empty;
    return file.read(sqliteHeader.size()) == sqliteHeader ? FileKind::database : FileKind::other;
}

QString fileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// A top-level file whose lower-cased name contains ".sqlite".
bool isDatabaseName(const QString& name)
{
    // The slash test matters for names inside an archive: "map.sqlite" counts, "data/map.sqlite"
    // does not. Names listed from a folder hold no slash.
    return !name.contains(QLatin1Char('/')) && name.toLower().contains(QStringLiteral(".sqlite"));
}

// What a document's database may take in memory while it is read.
constexpr qint64 largestHeldDatabase = qint64(1) << 30;

// The file format's read and write versions of 2 mark a database in write-ahead mode.
bool isInWriteAheadMode(const QByteArray& bytes)
{
    // Offsets 18 and 19 are read, so at least 20 bytes are needed; anything shorter, an empty
    // database included, counts as not in write-ahead mode.
    return bytes.size() >= 20 && (bytes.at(18) == 2 || bytes.at(19) == 2);
}

// The database inside an extracted archive: the last top-level file, by name, whose lower-cased
// name contains ".sqlite".
QString chooseDatabase(const QString& folder)
{
    const QStringList entries
        = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QString chosen;
    // Each match overwrites the one before, so with "a.sqlite" and "b.sqlite" the name sort makes
    // "b.sqlite" the choice.
    for (const QString& entry : entries)
        if (isDatabaseName(entry))
            chosen = entry;
    if (chosen.isEmpty())
        throw MessageError(QStringLiteral("Document Archive doesn't contain a sqlite database!"));
    return QDir(folder).filePath(chosen);
}

// Whether two paths name one file, links followed.
bool isSameFile(const QString& a, const QString& b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath() is empty for a file that does not exist, so without the first test two
    // different missing files would compare as the same one.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

// Builds the error and leaves the throwing to the caller, while `file` is still alive to supply
// its error string.
MessageError readFailure(const QString& path, const QFile& file)
{
    return MessageError(QStringLiteral("The file “%1” cannot be read: %2.").arg(fileName(path), file.errorString()));
}

MessageError notUtf8Failure(const QString& path)
{
    return MessageError(QStringLiteral("The file “%1” cannot be opened: it is not UTF-8 text.").arg(fileName(path)));
}

QByteArray readFileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readFailure(path, file);
    QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own: it returns whatever it got. Without this check a
    // file cut short by a read error would pass for the whole content.
    if (file.error() != QFileDevice::NoError)
        throw readFailure(path, file);
    return bytes;
}

QString readUtf8Text(const QString& path)
{
    const QByteArray bytes = readFileBytes(path);
    // Stateless makes an incomplete sequence at the end of the bytes an error; a decoder that
    // keeps state would hold it back for a next call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Turning the result into a QString is what runs the decoder, so hasError() may only be asked
    // after this line.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw notUtf8Failure(path);
    return text;
}

// The import raises the session flag, without a snapshot, so the operations it calls run as in a
// session; it is lowered again whatever happens.
class ImportSession {
public:
    // Remembers the flag as it was found, so that an import started inside an open session leaves
    // that session open when it ends.
    explicit ImportSession(KLDocument& document)
        : m_document(document)
        , m_wasOpen(document.isInEditingSession())
    {
        m_document.setIsInEditingSession(true);
    }
    ~ImportSession() { m_document.setIsInEditingSession(m_wasOpen); }

private:
    KLDocument& m_document;
    bool m_wasOpen;
};

// Caps the log at 20 problems and sums up the rest: 25 problems give 20 lines and then "5 more
// loading problems".
void logDroppedProblems(const QString& path, const QList<ProjectLoadingProblem>& problems)
{
    constexpr int shown = 20;
    for (qsizetype i = 0; i < problems.size() && i < shown; ++i)
        KL_LOG("readDocumentArchive(at:)", QStringLiteral("%1: %2").arg(fileName(path), problems.at(i).text));
    if (problems.size() > shown)
        KL_LOG("readDocumentArchive(at:)",
            QStringLiteral("%1: %2 more loading problems").arg(fileName(path)).arg(problems.size() - shown));
}

}

// Types must match in full and extensions are compared with their case. Only the part after the
// last dot is looked at, so "plan.v2.md" is tested as "md".
DocumentReader documentReader(const QString& path, const QString& typeName)
{
    const QString extension = QFileInfo(path).suffix();
    struct Row {
        DocumentReader reader;
        QStringList types;
        QStringList extensions;
    };
    static const QList<Row> rows {
        { DocumentReader::archive, { QString::fromLatin1(KLDocument::nativeType) }, { QStringLiteral("revizera") } },
        { DocumentReader::plainText, { QStringLiteral("public.text"), QStringLiteral("public.txt") },
            { QStringLiteral("txt") } },
        { DocumentReader::markdown,
            { QStringLiteral("public.markdown"), QStringLiteral("net.daringfireball.markdown"),
                QStringLiteral("net.ia.markdown") },
            { QStringLiteral("md"), QStringLiteral("markdown") } },
        { DocumentReader::rtf, { QStringLiteral("public.rtf") }, { QStringLiteral("rtf") } },
        { DocumentReader::docx, { QStringLiteral("org.openxmlformats.wordprocessingml.document") },
            { QStringLiteral("docx") } },
        { DocumentReader::opml, { QStringLiteral("public.data.xml.opml") }, { QStringLiteral("opml") } },
    };
    // Row order decides: each row tries its types and then its extensions before the next row is
    // reached, so an extension matched in an earlier row wins over a type listed in a later one.
    for (const Row& row : rows) {
        if (row.types.contains(typeName))
            return row.reader;
        for (const QString& candidate : row.extensions)
            if (extension.endsWith(candidate))
                return row.reader;
    }
    return DocumentReader::none;
}

// Tries the database in memory first and falls back to unpacking into a temporary folder. Both
// ways check the header before loadDatabase runs, and a file that is no archive is tried as a bare
// database.
void KLDocument::readDocumentArchive(const QString& path)
{
    // Cleared before anything can throw, so a failed read does not leave the problems or the
    // backup source of an earlier one behind.
    m_lastLoadingProblems.clear();
    m_backupSource.clear();

    // Every road to the database ends here; `kind` says whether it held anything.
    const auto loadDatabase = [this, &path](const Database& database, FileKind kind) {
        KLProject project;
        const QList<ProjectLoadingProblem> problems = loadProject(project, database);
        m_project = project;

        // Collected locally and stored only after the loop, so a catastrophic problem throws
        // before the member list or the backup source is set.
        QList<ProjectLoadingProblem> kept;
        for (const ProjectLoadingProblem& problem : problems) {
            if (problem.isCatastrophic())
                throw MessageError(problem.text);
            kept.append(problem);
        }
        if (!kept.isEmpty()) {
            logDroppedProblems(path, kept);
            m_lastLoadingProblems = kept;
            // An empty file holds nothing a save could lose.
            if (kind != FileKind::empty)
                m_backupSource = QFileInfo(path).absoluteFilePath();
        }
        // Kept as an absolute path, so that the comparison with the save target in
        // writeDocumentArchive does not depend on the working directory.
        m_pictureSource = QFileInfo(path).absoluteFilePath();
        decodePendingPicturesLater();
    };

    // The database is read from the archive straight into memory: unpacking it into a folder first
    // writes the whole map to disk only to read it back. An archive holding several databases, one
    // too large to hold, or one in write-ahead mode (which SQLite does not read from memory) is
    // unpacked as before.
    ArchiveEntry held;
    int databases = 0;
    const UnzipResult read = readArchive(
        path,
        [&databases](const QString& name, qint64 size) {
            if (!isDatabaseName(name))
                return false;
            // The increment stands first so that it happens whatever the size. A second database
            // is turned down but still counted, and a count of 2 rules out the in-memory way
            // below.
            return ++databases == 1 && size <= largestHeldDatabase;
        },
        held);
    // Only damage ends the read here. A file that is no archive goes on to unzipFile, whose status
    // is handled in the switch below.
    if (read.status == UnzipResult::Status::failed)
        throw MessageError(QStringLiteral("The document “%1” is damaged and cannot be opened: %2.")
                               .arg(fileName(path), read.reason));
    // The name, not the bytes, tells whether an entry was held: an empty database has no bytes and
    // is still a valid new map, while one over the size limit was never taken.
    if (read.status == UnzipResult::Status::extracted && databases == 1 && !held.name.isEmpty()
        && !isInWriteAheadMode(held.bytes)) {
        const FileKind kind = held.bytes.isEmpty() ? FileKind::empty
            : held.bytes.startsWith(sqliteHeader)  ? FileKind::database
                                                   : FileKind::other;
        if (kind == FileKind::other)
            throw MessageError(QStringLiteral("The document “%1” is damaged or is not a Kiteline document.")
                                   .arg(fileName(path)));
        loadDatabase(Database(SqlConnection::openBytes(held.bytes)), kind);
        return;
    }

    // Declared at function level because loadDatabase, at the very end, still reads the database
    // out of this folder.
    const TemporaryFolder folder;
    QString databasePath;
    const UnzipResult unzipped = unzipFile(path, folder.path());
    switch (unzipped.status) {
    case UnzipResult::Status::extracted:
        databasePath = chooseDatabase(folder.path());
        break;
    // The file may be a bare SQLite database; the header check below decides whether it is.
    case UnzipResult::Status::notAnArchive:
        databasePath = path;
        break;
    case UnzipResult::Status::failed:
        throw MessageError(QStringLiteral("The document “%1” is damaged and cannot be opened: %2.")
                               .arg(fileName(path), unzipped.reason));
    case UnzipResult::Status::cannotWrite:
        // Nothing is wrong with the file: say what stopped its unpacking, so the user can mend it.
        throw MessageError(QStringLiteral("The document “%1” cannot be opened because it cannot be unpacked into "
                                          "“%2”: %3.")
                               .arg(fileName(path), TemporaryFolder::cachesFolder(), unzipped.reason));
    }

    // A file that is neither an archive nor a database (a cut-off download, say) would read as an
    // empty map, and the next autosave would replace it: refuse it instead. An empty file is a new map.
    const FileKind kind = fileKind(databasePath);
    switch (kind) {
    case FileKind::empty:
    case FileKind::database:
        break;
    case FileKind::unreadable:
        throw MessageError(QStringLiteral("The document “%1” cannot be read.").arg(fileName(path)));
    case FileKind::other:
        throw MessageError(QStringLiteral("The document “%1” is damaged or is not a Kiteline document.")
                               .arg(fileName(path)));
    }

    // Read-only, because for a file that is not an archive this path is the user's own document
    // and not an unpacked copy.
    loadDatabase(Database(SqlConnection::open(databasePath, SqlConnection::Mode::readOnly)), kind);
}

// Finds a free name beside the document: "Map.revizera" gives "Map (backup).revizera", then "Map
// (backup 2).revizera" if that is taken.
QString backupPath(const QString& documentPath)
{
    const QFileInfo info(documentPath);
    const QDir folder = info.absoluteDir();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // completeBaseName() drops only the last suffix, so "a.b.revizera" keeps "a.b" as its base.
    // Without a suffix the whole file name is the base and nothing follows the label.
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    for (int n = 1;; ++n) {
        const QString label = n == 1 ? QStringLiteral("backup") : QStringLiteral("backup %1").arg(n);
        const QString candidate = folder.filePath(QStringLiteral("%1 (%2)%3").arg(base, label, suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

// The reason is optional; leaving out the colon when it is empty keeps the message from ending in
// mid-sentence.
QString zipFailureText(const QString& targetPath, const QString& reason)
{
    const QString text = QStringLiteral("Can not create zip file at: ") + targetPath;
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

// Turns whatever derives from std::exception into a false result. `error` may be null, in which
// case the cause is dropped.
bool KLDocument::readFromUrl(const QString& path, const QString& typeName, DocumentError* error)
{
    try {
        readDocument(path, typeName);
        return true;
    } catch (const std::exception& thrown) {
        if (error)
            *error = DocumentError::fromException(thrown);
        return false;
    }
}

// The type is ignored: whatever the caller names, an archive is written.
bool KLDocument::writeToUrl(const QString& path, const QString& typeName, DocumentError* error)
{
    Q_UNUSED(typeName);
    try {
        writeDocumentArchive(path);
        return true;
    } catch (const std::exception& thrown) {
        if (error)
            *error = DocumentError::fromException(thrown);
        return false;
    }
}

void KLDocument::readDocument(const QString& path, const QString& typeName)
{
    const DocumentReader reader = documentReader(path, typeName);
    m_readWarning.clear();
    try {
        // An imported file is a source, not the document's home: without its URL and with the
        // native type, a later save does not take the text or OPML file as its target.
        if (reader != DocumentReader::archive) {
            setFileUrl(std::nullopt);
            setFileType(QString::fromLatin1(nativeType));
        }
        switch (reader) {
        case DocumentReader::archive:
            readDocumentArchive(path);
            break;
        case DocumentReader::plainText:
            readPlainTextDocumentFormat(path);
            break;
        case DocumentReader::markdown:
            readMarkdownDocumentFormat(path);
            break;
        case DocumentReader::rtf:
            readRTFTextDocumentFormat(path);
            break;
        case DocumentReader::docx:
            readDOCXTextDocumentFormat(path);
            break;
        case DocumentReader::opml:
            readOPMLDocumentFormat(path);
            break;
        case DocumentReader::none:
            break;
        }
    } catch (...) {
        // Listeners are told after a failure too, in the same order as after a success, because
        // the project may already have changed by the time a reader throws. The exception then
        // goes on to the caller.
        notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidRead(); });
        notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidReloadProject(); });
        throw;
    }
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidRead(); });
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidReloadProject(); });
}

// The order matters: pictures and the backup copy are dealt with while the old file is still in
// place, and only then is the new archive written to `path`.
void KLDocument::writeDocumentArchive(const QString& path)
{
    // The file this write will replace: during a save the framework writes a temporary file beside it.
    const QString target = saveTarget().isEmpty() ? QFileInfo(path).absoluteFilePath() : saveTarget();
    // Every picture goes into the file, those still pending too; one that proves unreadable now
    // makes this the save that keeps a copy.
    decodePendingPictures();
    keepCopyForUnreadablePictures();
    // The pictures have been decoded by now, so a file about to be replaced need not be remembered
    // as their source. Saving to another place leaves the source set.
    if (!m_pictureSource.isEmpty() && isSameFile(m_pictureSource, target))
        m_pictureSource.clear();
    // The first save over a file that read with problems keeps the file as it was beside it.
    const QString source = m_backupSource;
    // Saving elsewhere makes no copy and leaves m_backupSource set, so a later save over the
    // original still makes one. A source that has since disappeared is skipped.
    if (!source.isEmpty() && QFileInfo(source).isFile() && isSameFile(source, target)) {
        const QString backup = backupPath(source);
        // A failed copy stops the save before anything is written to `path`, so the original stays
        // as it is.
        if (!QFile::copy(source, backup))
            throw MessageError(QStringLiteral("The document could not be saved: a backup copy of “%1” could not "
                                              "be made at “%2”.")
                                   .arg(fileName(source), backup));
        KL_LOG("writeDocumentArchive(to:)", QStringLiteral("kept the original document as %1").arg(backup));
        // Cleared once the copy exists; otherwise each further save would add another numbered
        // backup.
        m_backupSource.clear();
    }

    const TemporaryFolder folder;
    // The name must contain ".sqlite" and the file must lie at the top of the folder, or
    // readDocumentArchive would not find the database again.
    const QString databasePath = folder.filePath(QStringLiteral("database.sqlite"));
    {
        // The inner block ends the Database object's life before the folder is zipped.
        Database database(databasePath);
        const KLProject snapshot = m_project;
        writeToDatabase(snapshot, database);
        database.exportDatabaseFile(databasePath);
    }
    QString reason;
    // The error names `target`, the file the user knows, since `path` may be the temporary file
    // written during a save.
    if (!zipFolder(folder.path(), path, 0, &reason))
        throw MessageError(zipFailureText(target, reason));
}

void KLDocument::didSaveToUrl(const QString& path)
{
    Q_UNUSED(path);
    notifyListeners([](KLDocumentEventListener& listener) { listener.documentDidSave(); });
}

// The last step for Markdown, RTF and DOCX, once each has been reduced to plain text. The session
// object covers the insertion and resets the flag even if that throws.
void KLDocument::importPlainText(const QString& text, PlainTextImporter::LineSeparators lineSeparators)
{
    const ImportSession session(*this);
    insertImportedForest(PlainTextImporter().nodes(text, lineSeparators), QPointF(0, 0));
}

void KLDocument::readPlainTextDocumentFormat(const QString& path)
{
    // Read in pieces: a deep outline's file is mostly indentation, which is never decoded.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readFailure(path, file);
    const std::optional<QList<Node>> forest = PlainTextImporter().nodesFromUtf8(file);
    // Checked before the missing forest, so that a device error is reported as such and not as
    // text that is not UTF-8.
    if (file.error() != QFileDevice::NoError)
        throw readFailure(path, file);
    if (!forest)
        throw notUtf8Failure(path);
    const ImportSession session(*this);
    insertImportedForest(*forest, QPointF(0, 0));
}

void KLDocument::readMarkdownDocumentFormat(const QString& path)
{
    importPlainText(markdownOutlineText(readUtf8Text(path)));
}

// The raw bytes go to the RTF reader without the UTF-8 check that Markdown files pass through.
void KLDocument::readRTFTextDocumentFormat(const QString& path)
{
    const std::optional<QString> text = rtfPlainText(readFileBytes(path));
    if (!text)
        KL_THROW("readRTFTextDocumentFormat(from:)", QStringLiteral("cant read attributed string"));
    importPlainText(*text, PlainTextImporter::LineSeparators::breakTitles);
}

void KLDocument::readDOCXTextDocumentFormat(const QString& path)
{
    importPlainText(docxPlainText(readFileBytes(path)), PlainTextImporter::LineSeparators::breakTitles);
}

void KLDocument::readOPMLDocumentFormat(const QString& path)
{
    OPMLImporter importer;
    // Parsing comes before the session and any change to the project, so an exception here leaves
    // the title and nodes untouched.
    importer.parseFile(path);
    // A parse that stopped early is no success: the outline is incomplete, and the user is told.
    m_lastLoadingProblems.clear();
    // An incomplete read does not throw: the warning is recorded both as text and as a major
    // problem, and the nodes that were read are still inserted below.
    if (!importer.incompleteReadWarning().isEmpty()) {
        m_readWarning = importer.incompleteReadWarning();
        m_lastLoadingProblems.append(ProjectLoadingProblem::majorProblem(m_readWarning));
        KL_LOG("readOPMLDocumentFormat(from:)", QStringLiteral("%1: %2").arg(fileName(path), m_readWarning));
    }
    const ImportSession session(*this);
    // An outline without a title leaves the project's present title alone.
    if (!importer.documentTitle().isEmpty())
        setProjectTitle(importer.documentTitle());
    insertImportedForest(importer.importedNodes(), QPointF(0, 0));
}

}
