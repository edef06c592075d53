#include "Model/Project/KLProject+Saving.h"
#include "Model/Storage/Database.h"
#include "Model/Storage/DatabaseError.h"
#include "StorageTestSupport.h"

#include "Platform/TemporaryFolder.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace kiteline;
using namespace kiteline::storagetest;

namespace {

class DatabaseTest : public StorageTest { };

TEST_F(DatabaseTest, workingFileMirrorsThePathBelowTheDataFolder)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_EQ(Database::workingFilePath("/A/B/database.sqlite"), data + "/io.orvane.kiteline/A/B/database.sqlite");
    EXPECT_THROW(Database::workingFilePath("relative/database.sqlite"), std::exception);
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
    EXPECT_EQ(rows(target, "SELECT * FROM project"), (QList<QStringList> { { "", "", "" } }));
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(working).absolutePath()));
    EXPECT_TRUE(QFileInfo(QFileInfo(QFileInfo(working).absolutePath()).absolutePath()).isDir());
}

TEST_F(DatabaseTest, schemaFailuresLeaveNoConnection)
{
    const QString target = path("database.sqlite");
    try {
        Database database(target, path("absent.sql"));
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::canNotOpenSchemaFile);
        EXPECT_STREQ(error.what(), "Schema file not found or damaged. Please re-install Kiteline.");
    }

    QFile broken(path("broken.sql"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("CREATE TABLE a (x); CREATE TABLE;");
    broken.close();
    try {
        Database database(target, path("broken.sql"));
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.kind(), DatabaseError::Kind::sqLiteError);
        EXPECT_TRUE(error.description().startsWith("General SQLite error: ")) << error.description().toStdString();
        EXPECT_TRUE(error.description().contains("syntax error")) << error.description().toStdString();
    }
    // A failed creation takes its working folder with it.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(Database::workingFilePath(target)).absolutePath()));
}

TEST_F(DatabaseTest, writersNeedAnOpenConnection)
{
    const QString target = path("database.sqlite");
    Database database(target);
    database.exportDatabaseFile(target);
    const KLProject project;
    const QList<void (*)(const KLProject&, Database&)> writers { writeMetaInfo, writeProjectInfo, writeProjectStyle,
        writeGrid, writeBaseLayoutOptions, writeNodeGraph, writeSelectedNodes, writeToDatabase };
    for (auto writer : writers) {
        try {
            writer(project, database);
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
        QFile file(folder.filePath("database.sqlite"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(QFileInfo::exists(first));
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
        EXPECT_EQ(QString::fromUtf8(error.what()), text);
    }
}

}
