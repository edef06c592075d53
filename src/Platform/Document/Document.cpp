/*
 * Manages a document's file, edited state, autosave and windows, leaving the content to
 * writeToUrl. The undo stack drives it: a change of its clean state updates the windows, and a
 * change of its index starts or stops the autosave timer. Manual saves and autosaves both end in
 * saveToUrl, which writes a temporary file beside the target, flushes it and renames it over the
 * target, so a failure before the rename leaves the old file as it was. Marking the stack clean
 * after a save closes the circle.
 */
#include "Platform/Document/Document.h"

#include "Platform/Document/UndoStack.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Storage/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPageSize>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kiteline {

namespace {

// Flushes a file or folder to the disk; a rename is only as durable as what it points at.
bool syncPath(const QString& path, bool isFolder)
{
    // fsync works on the file, not on the descriptor that wrote it, so a fresh read-only
    // descriptor is enough. O_DIRECTORY makes the open fail if the path is not a folder.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), isFolder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString systemErrorText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The file a save to `path` replaces: links are followed to the file they name (which need not exist
// yet), so saving through a link changes the real file and keeps the link.
QString resolvedSaveTarget(const QString& path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    // The bound ends the walk when links form a circle.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            break;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            break;
        current = QDir::cleanPath(next);
    }
    return current;
}

// The file a save writes beside its target and renames over it when complete.
QString temporaryFileName(const QString& targetName)
{
    // For "notes.txt" this gives ".notes.txt.", a UUID and ".tmp". Both values go into one arg()
    // call, so a "%2" inside the target's name is not taken for a placeholder.
    // temporaryFileNamePattern must match the same form.
    return QStringLiteral(".%1.%2.tmp").arg(targetName, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

QRegularExpression temporaryFileNamePattern(const QString& targetName)
{
    // The name is escaped so that its dots match only dots; otherwise the leftovers of "notes.txt"
    // would include those of "notes-txt".
    return QRegularExpression(
        QStringLiteral("^\\.%1\\.[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.tmp$")
            .arg(QRegularExpression::escape(targetName)));
}

// A file the user may not write, or that no one may (mode 0444, which the superuser could otherwise
// replace unasked).
bool isReadOnlyFile(const QFileInfo& file)
{
    // The mode's own bits: Qt's "user" bits follow access(), which lets the superuser write anything.
    constexpr QFileDevice::Permissions anyWrite
        = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // A file that does not exist yet is not read-only, so saving to a new name passes.
    return file.exists() && (!file.isWritable() || !(file.permissions() & anyWrite));
}
}

DocumentError DocumentError::fromException(const std::exception& error)
{
    return DocumentError { QString::fromUtf8(error.what()) };
}

// Margins are in points, left, top, right, bottom: 72 is one inch at the sides, 90 is 1.25 inches
// above and below.
PrintInfo::PrintInfo()
    : pageLayout(QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                               : QPageSize::A4),
          QPageLayout::Portrait, QMarginsF(72, 90, 72, 90), QPageLayout::Point)
{
}

WindowController::WindowController(QObject* parent)
    : QObject(parent)
{
}

WindowController::~WindowController() = default;

void WindowController::setDocument(Document* document) { m_document = document; }

Document::Document(QObject* parent)
    : QObject(parent)
    , m_undoStack(new UndoStack(this))
    , m_autosaveTimer(new QTimer(this))
{
    m_autosaveTimer->setSingleShot(true);
    connect(m_autosaveTimer, &QTimer::timeout, this, &Document::autosaveTimerFired);
    // Windows are told before the signal goes out, so listeners to editedChanged find them already
    // up to date.
    connect(m_undoStack, &UndoStack::cleanChanged, this, [this](bool clean) {
        for (const auto& controller : std::as_const(m_windowControllers))
            if (controller)
                controller->setDocumentEdited(!clean);
        emit editedChanged(!clean);
    });
    connect(m_undoStack, &UndoStack::indexChanged, this, [this](int) { scheduleAutosave(); });
}

// The document owns the controllers still in its list; one taken out by removeWindowController
// earlier is left alone.
Document::~Document()
{
    for (const auto& controller : std::as_const(m_windowControllers))
        delete controller.data();
}

void Document::setFileUrl(const std::optional<QString>& path)
{
    std::optional<QString> absolute;
    if (path)
        absolute = QFileInfo(*path).absoluteFilePath();
    // Paths are compared in absolute form, so setting the same file again causes no retitling and
    // no signal.
    if (absolute == m_fileUrl)
        return;
    m_fileUrl = absolute;
    for (const auto& controller : std::as_const(m_windowControllers))
        if (controller)
            controller->synchronizeWindowTitleWithDocumentName();
    emit fileUrlChanged();
}

void Document::setFileType(const QString& typeName) { m_fileType = typeName; }

QString Document::displayName() const
{
    if (m_fileUrl) {
        const QFileInfo info(*m_fileUrl);
        const QString base = info.completeBaseName();
        // "archive.tar.gz" shows as "archive.tar"; ".profile" has an empty base name and shows
        // whole.
        return base.isEmpty() ? info.fileName() : base;
    }
    if (m_untitledNumber <= 1)
        return QStringLiteral("Untitled");
    return QStringLiteral("Untitled %1").arg(m_untitledNumber);
}

QString Document::lastComponentOfFileName() const
{
    return m_fileUrl ? QFileInfo(*m_fileUrl).fileName() : displayName();
}

UndoStack* Document::undoManager() const { return m_hasUndoManager ? m_undoStack : nullptr; }

// Without an undo manager undoManager() returns null, but the stack itself stays, because the
// edited state and autosave still read it.
void Document::setHasUndoManager(bool hasUndoManager)
{
    m_hasUndoManager = hasUndoManager;
    if (!hasUndoManager)
        m_undoStack->clear();
}

bool Document::isDocumentEdited() const { return !m_undoStack->isClean(); }

bool Document::saveToUrl(const QString& path, const QString& typeName, SaveOperation operation, DocumentError* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = DocumentError { text };
        return false;
    };

    // Two paths are kept apart: with /a/link pointing to /b/real, the bytes go to /b/real while
    // the document goes on under /a/link.
    const QString documentPath = QFileInfo(path).absoluteFilePath();
    const QString targetPath = resolvedSaveTarget(path);
    const QFileInfo target(targetPath);
    const QString folder = target.absolutePath();
    if (!QFileInfo(folder).isDir())
        return fail(QStringLiteral("The folder “%1” does not exist.").arg(folder));
    if (isReadOnlyFile(target))
        return fail(QStringLiteral("The file “%1” is read-only, so the document was not saved there. Save it under "
                                   "another name or in another folder.")
                        .arg(target.fileName()));

    // The temporary file sits in the target's own folder because rename cannot move a file across
    // file systems.
    const QString temporaryPath = QDir(folder).filePath(temporaryFileName(target.fileName()));

    // Held until the file is in place, so that no other instance takes it for the leftover of a
    // save that was killed. Where it cannot even be made, the write reports why.
    const FileLock temporaryLock = FileLock::createFile(temporaryPath);
    // What saves to this name left when they were killed goes now (a Save As to a new name is never
    // opened, which sweeps too); our own file and those of saves under way are held.
    removeStaleSaveFiles(targetPath);
    DocumentError writeError;
    // writeToUrl receives the temporary path, so the final one is held in m_saveTarget for the
    // length of that call only.
    m_saveTarget = targetPath;
    const bool written = writeToUrl(temporaryPath, typeName, &writeError);
    m_saveTarget.clear();
    // A write that reports success must also have left a regular file, or there would be nothing
    // valid to rename.
    if (!written || !QFileInfo(temporaryPath).isFile()) {
        QFile::remove(temporaryPath);
        if (written)
            writeError.description = QStringLiteral("The document could not be written to “%1”.").arg(targetPath);
        return fail(writeError.description);
    }

    // The rename puts a new file in the old one's place, so the old permissions are copied over
    // first; a new target has none to copy.
    if (target.exists())
        QFile::setPermissions(temporaryPath, QFile::permissions(targetPath));
    if (!syncPath(temporaryPath, false)) {
        const QString reason = systemErrorText();
        QFile::remove(temporaryPath);
        return fail(QStringLiteral("The document could not be written to “%1”: %2").arg(targetPath, reason));
    }
    if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(targetPath).constData()) != 0) {
        // The reason is read before the removal, which may set errno itself.
        const QString reason = systemErrorText();
        QFile::remove(temporaryPath);
        return fail(QStringLiteral("The document could not be saved as “%1”: %2").arg(targetPath, reason));
    }
    // Makes the rename itself durable. The result is not checked because the new file is already
    // in place.
    syncPath(folder, true);
    // Runs before the path and type change below, so during a Save As the document still has its
    // previous ones here.
    didSaveToUrl(documentPath);

    // A saveTo only writes a copy: path, type, edited state and a pending autosave stay as they
    // are.
    if (operation != SaveOperation::saveTo) {
        if (operation == SaveOperation::saveAs) {
            setFileUrl(documentPath);
            setFileType(typeName);
        }
        m_undoStack->setClean();
        m_autosaveTimer->stop();
    }
    emit saved();
    return true;
}

int Document::removeStaleSaveFiles(const QString& path)
{
    const QFileInfo target(resolvedSaveTarget(path));
    return FileLock::removeUnheldEntries(target.absolutePath(), temporaryFileNamePattern(target.fileName()));
}

bool Document::save(DocumentError* error)
{
    if (!m_fileUrl) {
        if (error)
            *error = DocumentError { QStringLiteral("The document “%1” has no file to save to.").arg(displayName()) };
        return false;
    }
    const QStringList types = writableTypes();
    // The document's own type is kept if it can be written or if no types are listed; otherwise
    // the first writable one is used. With the type "old" and only "new" writable, the file is
    // written as "new", while m_fileType stays "old".
    const QString type = types.contains(m_fileType) || types.isEmpty() ? m_fileType : types.first();
    return saveToUrl(*m_fileUrl, type, SaveOperation::save, error);
}

// A new delay counts from the next start of the timer; one already running keeps its old delay.
void Document::setAutosaveDelay(int milliseconds) { m_autosaveDelay = qMax(0, milliseconds); }

bool Document::hasPendingAutosave() const { return m_autosaveTimer->isActive(); }

bool Document::autosaveIfNeeded(DocumentError* error)
{
    // True means that nothing failed, not that a file was written: it also covers a clean
    // document, one without a file and a deferred save.
    if (!autosavesInPlace() || !m_fileUrl || !isDocumentEdited())
        return true;
    if (isAutosaveDeferred()) {
        // Deferring starts the timer again, so the save is tried after another full delay.
        scheduleAutosave();
        return true;
    }
    const QStringList types = writableTypes();
    const QString type = types.contains(m_fileType) || types.isEmpty() ? m_fileType : types.first();
    return saveToUrl(*m_fileUrl, type, SaveOperation::autosaveInPlace, error);
}

void Document::scheduleAutosave()
{
    if (!autosavesInPlace() || !m_fileUrl || !isDocumentEdited()) {
        m_autosaveTimer->stop();
        return;
    }
    // Starting a running timer restarts it, so quick edits end in one save. With a delay of 2000
    // ms, edits at 0 and 1500 ms are saved together at 3500 ms.
    m_autosaveTimer->start(m_autosaveDelay);
}

void Document::autosaveTimerFired()
{
    DocumentError error;
    // A failed save leaves the document edited, and the next change of the undo index schedules
    // another try.
    if (!autosaveIfNeeded(&error))
        KL_LOG("autosave", QStringLiteral("autosave of %1 failed: %2").arg(displayName(), error.description));
}

QList<WindowController*> Document::windowControllers() const
{
    QList<WindowController*> result;
    for (const auto& controller : m_windowControllers)
        if (controller)
            result.append(controller.data());
    return result;
}

void Document::addWindowController(WindowController* controller)
{
    if (!controller)
        return;
    for (const auto& existing : std::as_const(m_windowControllers))
        if (existing == controller)
            return;
    m_windowControllers.append(controller);
    controller->setDocument(this);
    // The controller missed earlier changes, so it is given the current edited state and title
    // once here.
    controller->setDocumentEdited(isDocumentEdited());
    controller->synchronizeWindowTitleWithDocumentName();
}

void Document::removeWindowController(WindowController* controller)
{
    // Goes backwards because removeAt shifts the later entries down; entries whose controller is
    // gone are dropped on the way.
    for (qsizetype i = m_windowControllers.size() - 1; i >= 0; --i)
        if (!m_windowControllers[i] || m_windowControllers[i] == controller)
            m_windowControllers.removeAt(i);
    // A controller that already belongs to another document keeps that link.
    if (controller && controller->document() == this)
        controller->setDocument(nullptr);
}

void Document::showWindows()
{
    // Loops over a copy, so a controller that adds or removes controllers while showing does not
    // disturb the iteration.
    for (auto* controller : windowControllers())
        controller->showWindow();
}

void Document::close()
{
    // Comes first so that any change it makes to the document is included in the save below.
    finishEditing();
    DocumentError error;
    // A failure is logged and the close goes on.
    if (!autosaveIfNeeded(&error))
        KL_LOG("close", QStringLiteral("saving %1 before closing failed: %2").arg(displayName(), error.description));
    // Needed even after the save above, since a deferred one has just started the timer again.
    m_autosaveTimer->stop();
    for (auto* controller : windowControllers())
        controller->closeWindow();
    emit closed();
}

}
