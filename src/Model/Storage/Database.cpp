#include "Model/Storage/Database.h"

#include "Model/Storage/DatabaseError.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Runtime/MessageError.h"
#include "Platform/Storage/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

// The core is a static library: its resources are registered by hand before the first use.
static void initStorageResources()
{
    Q_INIT_RESOURCE(storage);
}

namespace kiteline {

const QString Database::bundleIdentifier = QStringLiteral("io.orvane.kiteline");

QString Database::schemaResourcePath()
{
    static const bool registered = (initStorageResources(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/db_schema.sql");
}

Database::Database(std::shared_ptr<SqlConnection> connection)
    : m_connection(std::move(connection))
{
}

QString Database::workingFilePath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (!QDir::isAbsolutePath(clean) || clean.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        KL_THROW("init(path:)", QStringLiteral("Not a usable database path: %1").arg(path));
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QLatin1Char('/') + bundleIdentifier + clean);
}

Database::Database(const QString& path, const QString& schemaResource)
{
    const QString workingFile = workingFilePath(path);
    const QString workingFolder = QFileInfo(workingFile).absolutePath();
    QString reason;
    if (!TemporaryFolder::makePath(workingFolder, &reason))
        KL_THROW("init(path:)", QStringLiteral("Can not create folder at: %1: %2").arg(workingFolder, reason));
    if (QFileInfo::exists(workingFile) && !QFile::remove(workingFile))
        KL_THROW("init(path:)", QStringLiteral("Can not remove file at: %1").arg(workingFile));
    m_workingFolder = workingFolder;
    m_workingFolderLock = FileLock(workingFolder);
    try {
        open(workingFile, schemaResource);
    } catch (...) {
        // A constructor that throws runs no destructor: the working folder goes here.
        removeWorkingFolder();
        throw;
    }
}

void Database::open(const QString& workingFile, const QString& schemaResource)
{
    auto connection = SqlConnection::open(workingFile, SqlConnection::Mode::readWriteCreate);

    QFile schema(schemaResource);
    if (!schema.exists())
        throw DatabaseError::canNotOpenSchemaFile();
    if (!schema.open(QIODevice::ReadOnly))
        KL_THROW("init(path:)", QStringLiteral("Can not read %1: %2").arg(schemaResource, schema.errorString()));
    const QString script = QString::fromUtf8(schema.readAll());

    try {
        // The working file is scratch until it is exported: a crash only costs this save, and an
        // in-memory journal leaves no side file that could end up in the archive.
        connection->execute(QStringLiteral("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;"));
        connection->execute(script);
    } catch (const SqlError& error) {
        throw DatabaseError::sqLiteError(error.description());
    }
    m_connection = std::move(connection);
}

Database::~Database()
{
    m_connection.reset();
    removeWorkingFolder();
}

Database::Database(Database&& other) noexcept
    : m_connection(std::move(other.m_connection))
    , m_workingFolder(std::exchange(other.m_workingFolder, QString()))
    , m_workingFolderLock(std::move(other.m_workingFolderLock))
{
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        m_connection.reset();
        removeWorkingFolder();
        m_connection = std::move(other.m_connection);
        m_workingFolder = std::exchange(other.m_workingFolder, QString());
        m_workingFolderLock = std::move(other.m_workingFolderLock);
    }
    return *this;
}

void Database::removeWorkingFolder() noexcept
{
    if (!m_workingFolder.isEmpty())
        QDir(m_workingFolder).removeRecursively();
    m_workingFolder.clear();
    m_workingFolderLock.release();
}

int Database::removeStaleWorkingFolders()
{
    // Saves make their databases in temporary folders: their working folders lie side by side in
    // the mirror of the caches folder, named as the temporary folders are.
    const QString mirror
        = QFileInfo(workingFilePath(TemporaryFolder::cachesFolder() + QStringLiteral("/x"))).absolutePath();
    return FileLock::removeUnheldEntries(mirror, TemporaryFolder::folderNamePattern());
}

void Database::exportDatabaseFile(const QString& path)
{
    m_connection.reset();
    const QString workingFile = workingFilePath(path);
    const QString workingFolder = QFileInfo(workingFile).absolutePath();
    if (QFileInfo::exists(path) && !QFile::remove(path))
        KL_THROW("exportDatabaseFile(to:)", QStringLiteral("Can not remove file at: %1").arg(path));
    // Moving is the copy and the removal in one step where both lie on one file system.
    QFile working(workingFile);
    if (!working.rename(path) && !working.copy(path))
        KL_THROW("exportDatabaseFile(to:)",
            QStringLiteral("Can not copy %1 to %2: %3").arg(workingFile, path, working.errorString()));
    if (QFileInfo::exists(workingFile) && !QFile::remove(workingFile))
        KL_THROW("exportDatabaseFile(to:)", QStringLiteral("Can not remove file at: %1").arg(workingFile));
    if (QFileInfo(workingFolder).isDir() && !QDir(workingFolder).removeRecursively())
        KL_THROW("exportDatabaseFile(to:)", QStringLiteral("Can not remove folder at: %1").arg(workingFolder));
    if (workingFolder == m_workingFolder) {
        m_workingFolder.clear();
        m_workingFolderLock.release();
    }
}

}
