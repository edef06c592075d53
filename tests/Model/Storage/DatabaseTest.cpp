/*
 * Follows a database through a save: it is built in a working file that mirrors the target path
 * below the data folder, filled by the write functions, then exported to the target, which closes
 * the connection and removes the working folder. Writing therefore has to come before the export,
 * and a Database that is dropped or fails to build must clean up as well. Results are read back
 * through rows(), which uses SQLite directly, so the program's own reading code can't hide a
 * mistake. Further tests cover temporary folders, the leftovers of killed processes and the error
 * texts.
 */
#include "Model/Project/KLProject+Saving.h"
#include "Model/Storage/Database.h"
#include "Model/Storage/DatabaseError.h"
#include "Model/Storage/StorageTestSupport.h"

#include "Platform/Storage/TemporaryFolder.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <sys/wait.h>
#include <unistd.h>

using namespace kiteline;
using namespace kiteline::storagetest;

namespace {

class DatabaseTest : public StorageTest { };

TEST_F(DatabaseTest, workingFileMirrorsThePathBelowTheDataFolder)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(Database::workingFilePath("/A/B/database.sqlite"), data + "/io.orvane.kiteline/A/B/database.sqlite");
    EXPECT_THROW(Database::workingFilePath("relative/database.sqlite"), std::exception);
    // An absolute path is refused too when it climbs out: joined below the mirror folder, this one
    // would resolve to etc beside io.orvane.kiteline instead of inside it.
    EXPECT_THROW(Database::workingFilePath("/A/../../etc/database.sqlite"), std::exception);
}

TEST_F(DatabaseTest, createsAFreshDatabaseAndExportsIt)
{
    const QString target = path("T/database.sqlite");
    ASSERT_TRUE(QDir().mkpath(path("T")));
    const QString working = Database::workingFilePath(target);
    // An old working file is replaced, an old target too.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(working).absolutePath()));
    QFile old(working);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // SQLite rejects these bytes as a database, so making the tables would fail if the constructor
    // opened this file instead of replacing it.
    old.write("not a database");
    old.close();
    QFile oldTarget(target);
    ASSERT_TRUE(oldTarget.open(QIODevice::WriteOnly));
    oldTarget.write("old");
    oldTarget.close();

    Database database(target);
    ASSERT_TRUE(database.isOpen());
    EXPECT_TRUE(QFileInfo::exists(working));
    writeProjectInfo(KLProject(), database);
    database.exportDatabaseFile(target);
    EXPECT_FALSE(database.isOpen());

    EXPECT_EQ(rows(target, "SELECT count(*) FROM sqlite_master WHERE type = 'table'"),
        QList<QStringList> { { "int:18" } });
    // Even a default project gives one row, and its unset texts are stored as empty text; a null
    // would read "NULL" here.
    EXPECT_EQ(rows(target, "SELECT * FROM project"), (QList<QStringList> { { "", "", "" } }));
    EXPECT_FALSE(QFileInfo::exists(working));
    // Just the innermost folder goes: the mirrored T is removed, while the mirror of the folder
    // above it stays, as the next check shows.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(working).absolutePath()));
    EXPECT_TRUE(QFileInfo(QFileInfo(QFileInfo(working).absolutePath()).absolutePath()).isDir());
}

TEST_F(DatabaseTest, schemaMakesTheStoredTablesAndColumns)
{
    // Names and declared types in insert order; the types keep the storage classes the readers check.
    const QList<std::pair<QString, QString>> expected {
        { "metainfo", "version INTEGER, last_update INTEGER" },
        { "project", "title TEXT, author TEXT, notes TEXT" },
        { "project_style", "style_json TEXT" },
        { "grid", "style_json TEXT" },
        { "project_base_layout_options",
            "layout_type TEXT, layout_direction TEXT, branch_type TEXT, is_manual INTEGER" },
        { "nodes", "id INTEGER, parentID INTEGER, createdTS REAL, modifiedTS REAL" },
        { "node_positions", "id INTEGER, nodeID INTEGER, x REAL, y REAL" },
        { "node_sizes", "id INTEGER, nodeID INTEGER, autoSize INTEGER, width REAL, height REAL" },
        { "node_titles", "id INTEGER, nodeID INTEGER, title TEXT" },
        { "node_urls", "id INTEGER, nodeID INTEGER, url TEXT" },
        { "node_notes", "id INTEGER, nodeID INTEGER, note TEXT" },
        { "node_shapes", "id INTEGER, nodeID INTEGER, shape TEXT, children_inherit_shape INTEGER" },
        { "node_styles", "id INTEGER, nodeID INTEGER, style_json TEXT" },
        { "node_images", "id INTEGER, nodeID INTEGER, image BLOB" },
        { "node_folds", "id INTEGER, nodeID INTEGER, is_folded INTEGER" },
        { "node_layout_options",
            "id INTEGER, nodeID INTEGER, layout_type TEXT, layout_direction TEXT, branch_type TEXT, "
            "is_manual INTEGER" },
        { "node_children_order", "id INTEGER, nodeID INTEGER, sorted_children_json TEXT" },
        { "selected_nodes", "nodeID INTEGER" },
    };
    const QString target = path("database.sqlite");
    Database database(target);
    database.exportDatabaseFile(target);
    // There is no filter on type here, so indexes, views and triggers would count as well. A total
    // of 18 means the schema holds the tables and nothing else, not even the automatic index of a
    // UNIQUE column.
    EXPECT_EQ(rows(target, "SELECT count(*) FROM sqlite_master"), QList<QStringList> { { "int:18" } });
    for (const auto& [table, columns] : expected) {
        QStringList declared;
        // The name notnull is an SQLite keyword, hence the quotes. Columns come in the order they
        // were declared, so for metainfo the joined text is "version INTEGER, last_update INTEGER"
        // and a swapped pair would fail.
        const QString query = QStringLiteral("SELECT name, type, pk, \"notnull\" FROM pragma_table_info('%1')");
        for (const QStringList& column : rows(target, query.arg(table))) {
            declared.append(column[0] + ' ' + column[1]);
            EXPECT_EQ(column[2], "int:0") << table.toStdString(); // no keys: every written row goes in
            EXPECT_EQ(column[3], "int:0") << table.toStdString();
        }
        EXPECT_EQ(declared.join(", "), columns);
    }
}

TEST_F(DatabaseTest, schemaFailuresLeaveNoConnection)
{
    const QString target = path("database.sqlite");
    try {
        // The second argument takes the place of the built-in schema. When the constructor throws,
        // the variable never comes into being, so cleaning up can't be left to the end of its
        // scope.
        Database database(target, path("absent.sql"));
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::canNotOpenSchemaFile);
        EXPECT_STREQ(error.what(), "Schema file not found or damaged. Please re-install Kiteline.");
    }

    QFile broken(path("broken.sql"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // A valid statement in front of the broken one puts the error part way through the schema
    // instead of at its start.
    broken.write("CREATE TABLE a (x); CREATE TABLE;");
    broken.close();
    try {
        Database database(target, path("broken.sql"));
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::sqLiteError);
        EXPECT_TRUE(error.description().startsWith("General SQLite error: ")) << error.description().toStdString();
        // The text after the prefix comes from SQLite and its wording may differ between releases,
        // so a fragment is enough.
        EXPECT_TRUE(error.description().contains("syntax error")) << error.description().toStdString();
    }
    // A failed creation takes its working folder with it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Database::workingFilePath(target)).absolutePath()));
}

TEST_F(DatabaseTest, writersNeedAnOpenConnection)
{
    const QString target = path("database.sqlite");
    Database database(target);
    // Exporting closes the connection but leaves the object usable, which gives the writers a
    // Database to be refused on.
    database.exportDatabaseFile(target);
    const KLProject project;
    // The writers share one signature, so plain function pointers can hold them. A new writer is
    // not covered until it is added to this list.
    const QList<void (*)(const KLProject&, Database&)> writers { writeMetaInfo, writeProjectInfo, writeProjectStyle,
        writeGrid, writeBaseLayoutOptions, writeNodeGraph, writeSelectedNodes, writeToDatabase };
    for (auto writer : writers) {
        try {
            writer(project, database);
            // ADD_FAILURE lets the loop go on to the remaining writers, where FAIL would leave the
            // test at the first one.
            ADD_FAILURE() << "a writer ran without a connection";
        } catch (const DatabaseError& error) {
            EXPECT_EQ(error.description(), "Database connection is not open.");
        }
    }
}

TEST_F(DatabaseTest, abandonedSaveRemovesItsWorkingFolder)
{
    const QString target = path("database.sqlite");
    const QString folder = QFileInfo(Database::workingFilePath(target)).absolutePath();
    {
        // The folder is there while the object lives. Leaving the block without an export stands
        // for a save that was given up.
        Database database(target);
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(DatabaseTest, temporaryFoldersAreFreshUuidFoldersRemovedAfterUse)
{
    QString first;
    {
        const TemporaryFolder folder;
        // Both folders exist at the same time, so the later comparison of names checks two live
        // folders and not a name used again after removal.
        const TemporaryFolder other;
        first = folder.path();
        const QFileInfo info(first);
        EXPECT_TRUE(info.isDir());
        EXPECT_EQ(info.absolutePath(), QDir(TemporaryFolder::cachesFolder()).absolutePath());
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                        .match(info.fileName())
                        .hasMatch())
            << info.fileName().toStdString();
        EXPECT_NE(other.path(), first);
        // A file inside means that removal has to cope with a folder that isn't empty. Being
        // declared last, the file object is destroyed first and closes the file before the folder
        // goes.
        QFile file(folder.filePath("database.sqlite"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(first));
}

// The folders named like temporary folders in `folder`.
QStringList uuidFolders(const QString& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(TemporaryFolder::folderNamePattern());
}

TEST_F(DatabaseTest, piecesOfInterruptedSavesGoAtTheNextStart)
{
    const QString caches = TemporaryFolder::cachesFolder();
    // A working path can be asked for a file, not a folder, so "x" serves as a name that
    // absolutePath() drops again. A database at caches/UUID/database.sqlite has its working folder
    // at mirror/UUID, so both places can be searched for the same names.
    const QString mirror = QFileInfo(Database::workingFilePath(caches + QStringLiteral("/x"))).absolutePath();
    // A save in this process, still under way.
    const TemporaryFolder running;
    // This object and the folder above must live to the end of the test, since the cleanup below
    // is expected to spare what a live save is using.
    const Database runningDatabase(running.filePath("database.sqlite"));

    // A save in another process that ends (is killed) in the middle: nothing of it is cleaned up.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* folder = new TemporaryFolder;
        auto* database = new Database(folder->filePath("database.sqlite"));
        QFile copy(folder->filePath("database.sqlite"));
        copy.open(QIODevice::WriteOnly);
        copy.write("a copy of the user's map");
        copy.close();
        (void)database;
        // Ending with _exit skips destructors and exit handlers, so the child's folders stay
        // behind as they would after a kill. A plain return would carry on with the test run in
        // the child as well.
        _exit(0);
    }
    int status = 0;
    // The wait makes sure that the child has finished its files and is gone before its folders are
    // counted and cleaned up.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Each place holds one folder of the running save and one of the child's. Checking this first
    // gives the counts of 1 below their meaning.
    ASSERT_EQ(uuidFolders(caches).size(), 2);
    ASSERT_EQ(uuidFolders(mirror).size(), 2);
    // Folders of other names are not ours to remove.
    ASSERT_TRUE(QDir().mkpath(caches + QStringLiteral("/qtshadercache")));
    // This name has the shape of a uuid but lower-case letters, while TemporaryFolder names its
    // folders in upper case, so it has to survive.
    ASSERT_TRUE(QDir().mkpath(caches + QStringLiteral("/0a0a0a0a-0000-0000-0000-000000000000")));

    // The result is the number of folders removed. The child's goes in both places, while the
    // running save's folder stays although its name has the same form.
    EXPECT_EQ(TemporaryFolder::removeStaleFolders(), 1);
    EXPECT_EQ(Database::removeStaleWorkingFolders(), 1);
    EXPECT_EQ(uuidFolders(caches), QStringList { QFileInfo(running.path()).fileName() });
    EXPECT_EQ(uuidFolders(mirror), QStringList { QFileInfo(running.path()).fileName() });
    EXPECT_TRUE(QFileInfo(caches + QStringLiteral("/qtshadercache")).isDir());
    EXPECT_TRUE(QFileInfo(caches + QStringLiteral("/0a0a0a0a-0000-0000-0000-000000000000")).isDir());
}

TEST_F(DatabaseTest, errorDescriptions)
{
    const QList<std::pair<DatabaseError, QString>> cases {
        { DatabaseError::sqLiteError("near x"), "General SQLite error: near x" },
        { DatabaseError::databaseNotOpen(), "Database connection is not open." },
        { DatabaseError::canNotOpenSchemaFile(), "Schema file not found or damaged. Please re-install Kiteline." },
        { DatabaseError::noVersionSpecified(), "Database does not specify a version. This file cannot be opened." },
        { DatabaseError::textNotFound(), "Database file does not contain any text. This file cannot be oepened." },
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(error.description(), text);
        // Checking what() against the same text, read as UTF-8, keeps it from drifting apart from
        // description().
        EXPECT_EQ(QString::fromUtf8(error.what()), text);
    }
}

}
