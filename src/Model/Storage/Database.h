#pragma once

#include "Platform/Storage/FileLock.h"
#include "Platform/Storage/Sql.h"

#include <QString>

#include <memory>

namespace kiteline {

// The one open connection of a save or an open. A save makes it with Database(path), which builds a
// fresh database from the schema script at a working location derived from `path`; the writers fill
// it and exportDatabaseFile(path) closes it and puts the file at `path`. An open wraps a read-only
// connection that it made itself.
class Database {
public:
    // The application's identifier, naming its folder under the data location.
    static const QString bundleIdentifier;
    // The schema script: the resource "db_schema" of type "sql".
    static QString schemaResourcePath();

    // No connection: writers throw DatabaseError::databaseNotOpen, loaders report a major problem.
    Database() = default;
    // Wraps a connection opened elsewhere (read-only for an open); no schema runs, nothing is exported.
    explicit Database(std::shared_ptr<SqlConnection> connection);
    // Database.init(path:): a new database holding exactly what the schema script creates, at the
    // working location of `path` (any old working file there is removed first). Throws the file
    // system's MessageError, the SQL layer's SqlError when the file cannot be opened,
    // DatabaseError::canNotOpenSchemaFile when the script is missing and DatabaseError::sqLiteError
    // when it fails. `schemaResource` is for tests that need a missing or broken script.
    explicit Database(const QString& path, const QString& schemaResource = schemaResourcePath());
    // A save that never got to its export takes its working folder with it.
    ~Database();

    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const std::shared_ptr<SqlConnection>& connection() const { return m_connection; }
    void setConnection(std::shared_ptr<SqlConnection> connection) { m_connection = std::move(connection); }
    bool isOpen() const { return m_connection != nullptr; }

    // Closes the connection and moves the working file to `path` (the path given to the constructor),
    // replacing a file there; the working folder goes. Throws MessageError when a step fails.
    void exportDatabaseFile(const QString& path);

    // The working file of `path`: the data location, the bundle identifier, then the whole of `path`
    // folder by folder. `path` must be absolute and free of "..", so the result stays in that folder.
    static QString workingFilePath(const QString& path);
    // Removes the working folders of saves into temporary folders (named like them) that no running
    // instance holds: those of saves that were interrupted. Returns how many went.
    static int removeStaleWorkingFolders();

private:
    void open(const QString& workingFile, const QString& schemaResource);
    void removeWorkingFolder() noexcept;

    std::shared_ptr<SqlConnection> m_connection;
    // The working folder of a save until its export; empty otherwise. Locked while it is in use.
    QString m_workingFolder;
    FileLock m_workingFolderLock;
};

}
