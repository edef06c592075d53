// test-label: storage
#include "Platform/Storage/Sql.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace kiteline;

namespace {

// Gives each test its own database file with three rows: one whose values fit their columns, one
// of NULLs, and one whose values are of other storage classes than the columns declare.
class SqlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_connection = SqlConnection::open(m_dir.filePath("test.sqlite"), SqlConnection::Mode::readWriteCreate);
        // A column type in SQLite is a preference, not a rule, so the third row keeps TEXT in the
        // INTEGER and REAL columns, a BLOB in the TEXT column and a REAL in the BLOB column. The
        // rows get rowids 1 to 3, which later tests count on.
        m_connection->execute(QStringLiteral(
            "CREATE TABLE t (i INTEGER, r REAL, s TEXT, b BLOB);"
            "INSERT INTO t VALUES (7, 2.5, 'seven', x'0102');"
            "INSERT INTO t VALUES (NULL, NULL, NULL, NULL);"
            "INSERT INTO t VALUES ('text', 'x', x'00', 4.5);"));
    }

    // The rows of t in insertion order.
    SqlStatement rows() { return m_connection->prepare(QStringLiteral("SELECT * FROM t ORDER BY rowid")); }

    // Declared before the connection, so it is destroyed after it and the folder is not removed
    // while the fixture still has the database open.
    QTemporaryDir m_dir;
    std::shared_ptr<SqlConnection> m_connection;
};

TEST_F(SqlTest, readsEachStorageClassAndNull)
{
    SqlStatement query = rows();
    ASSERT_TRUE(query.next());
    const SqlRow row = query.row();
    EXPECT_EQ(row.integer("i"), 7);
    EXPECT_EQ(row.real("r"), 2.5);
    EXPECT_EQ(row.text("s"), "seven");
    EXPECT_EQ(row.blob("b"), QByteArray("\x01\x02", 2));
    // A boolean is read from an integer column, and 7 counts as true because it is not zero.
    EXPECT_TRUE(row.boolean("i"));

    ASSERT_TRUE(query.next());
    const SqlRow nulls = query.row();
    // NULL is a normal answer for the optional readers and an error for the plain ones, so a
    // caller picks the reader by whether the column may be NULL.
    EXPECT_EQ(nulls.optionalInteger("i"), std::nullopt);
    EXPECT_EQ(nulls.optionalReal("r"), std::nullopt);
    EXPECT_EQ(nulls.optionalText("s"), std::nullopt);
    EXPECT_EQ(nulls.optionalBlob("b"), std::nullopt);
    EXPECT_EQ(nulls.optionalBoolean("i"), std::nullopt);
    EXPECT_THROW(nulls.integer("i"), SqlError);
    EXPECT_THROW(nulls.text("s"), SqlError);
}

TEST_F(SqlTest, refusesOtherStorageClassesAndMissingColumns)
{
    SqlStatement query = rows();
    ASSERT_TRUE(query.next());
    // An integer is not a real, a real not an integer: the readers check the storage class.
    EXPECT_THROW(query.row().real("i"), SqlError);
    EXPECT_THROW(query.row().integer("r"), SqlError);
    EXPECT_THROW(query.row().text("b"), SqlError);
    // A column that is not in the result throws even from an optional reader, so a misspelt name
    // is not mistaken for NULL.
    EXPECT_THROW(query.row().optionalText("missing"), SqlError);
    // Steps over the row of NULLs to reach the third row.
    ASSERT_TRUE(query.next());
    ASSERT_TRUE(query.next());
    const SqlRow mixed = query.row();
    // Being optional excuses NULL and nothing else: a value of another storage class still throws.
    EXPECT_THROW(mixed.optionalInteger("i"), SqlError);
    EXPECT_THROW(mixed.optionalReal("r"), SqlError);
    EXPECT_THROW(mixed.optionalText("s"), SqlError);
    EXPECT_THROW(mixed.optionalBlob("b"), SqlError);
    try {
        mixed.integer("i");
        FAIL();
    } catch (const SqlError& error) {
        // The error carries SQLite's own mismatch code, and its description names the class that
        // was found, here TEXT.
        EXPECT_EQ(error.code(), SQLITE_MISMATCH);
        EXPECT_TRUE(error.description().contains("TEXT")) << error.description().toStdString();
    }
    EXPECT_FALSE(query.next());
}

TEST_F(SqlTest, boundValuesStayData)
{
    // Pasted into the SQL text, this would close the string and drop the table. Bound as a value,
    // it has to come back unchanged.
    const QString hostile = QStringLiteral("x'); DROP TABLE t; --\"");
    SqlStatement insert = m_connection->prepareInsert(QStringLiteral("t"), { "i", "r", "s", "b" });
    // The integer needs more than 32 bits, and the byte array is given its length because its
    // first byte is zero and would otherwise end it.
    const qint64 rowId = insert.run({ qint64(1) << 40, 0.1, hostile, QByteArray("\0z", 2) });
    EXPECT_EQ(rowId, 4);
    // The same statement runs again with new values, and a default SqlValue binds NULL. The
    // fixture has three rows, so the two inserts return rowids 4 and 5.
    EXPECT_EQ(insert.run({ SqlValue(), SqlValue(), QStringLiteral("äöü ✓"), SqlValue() }), 5);

    SqlStatement query = m_connection->prepare(QStringLiteral("SELECT * FROM t WHERE rowid >= 4 ORDER BY rowid"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.row().integer("i"), qint64(1) << 40);
    EXPECT_EQ(query.row().real("r"), 0.1);
    EXPECT_EQ(query.row().text("s"), hostile);
    EXPECT_EQ(query.row().blob("b"), QByteArray("\0z", 2));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.row().text("s"), QStringLiteral("äöü ✓"));
    EXPECT_EQ(query.row().optionalInteger("i"), std::nullopt);
}

TEST_F(SqlTest, selectAllWithAndWithoutLimit)
{
    int count = 0;
    SqlStatement all = m_connection->prepareSelectAll(QStringLiteral("t"));
    while (all.next())
        ++count;
    EXPECT_EQ(count, 3);
    // The second argument limits the select to a single row, so the second step finds nothing
    // although the table holds three.
    SqlStatement one = m_connection->prepareSelectAll(QStringLiteral("t"), true);
    EXPECT_TRUE(one.next());
    EXPECT_FALSE(one.next());
}

// The name is matched without regard to case, but it has to be a stored table: views, temporary
// tables and SQLite's own schema tables are refused as if they did not exist.
TEST_F(SqlTest, selectAllTakesStoredTablesOnlyInAnyCase)
{
    m_connection->execute(QStringLiteral("CREATE VIEW v AS SELECT * FROM t; CREATE TEMP TABLE scratch (x);"));
    SqlStatement upper = m_connection->prepareSelectAll(QStringLiteral("T"), true);
    EXPECT_TRUE(upper.next());
    for (const char* name : { "v", "V", "scratch", "sqlite_schema", "sqlite_master" }) {
        try {
            m_connection->prepareSelectAll(QString::fromLatin1(name));
            ADD_FAILURE() << name;
        } catch (const SqlError& error) {
            // The message repeats the name as the caller wrote it, so "V" is reported as V
            // although the view is called v.
            EXPECT_EQ(error.message(), QStringLiteral("no such table: %1").arg(QString::fromLatin1(name)));
        }
    }
}

// The select of a table is compiled once and kept: a second ask while the first is still stepping
// gets a statement of its own, and a kept one reads from the start, through a change of the table.
TEST_F(SqlTest, selectAllKeptBetweenUsesReadsAfresh)
{
    // Steps once and reads i, so 7 means that the statement stands on the first row.
    auto firstValue = [](SqlStatement& query) {
        EXPECT_TRUE(query.next());
        return query.row().optionalInteger(QStringLiteral("i"));
    };
    {
        SqlStatement outer = m_connection->prepareSelectAll(QStringLiteral("t"));
        EXPECT_EQ(firstValue(outer), 7);
        SqlStatement inner = m_connection->prepareSelectAll(QStringLiteral("t"));
        EXPECT_EQ(firstValue(inner), 7);
        // The inner statement has not moved the outer one, which goes on to the second row, where
        // i is NULL.
        EXPECT_TRUE(outer.next());
        EXPECT_EQ(outer.row().optionalInteger(QStringLiteral("i")), std::nullopt);
    }
    {
        // The statements above were left partway through when their block ended, so a kept one has
        // to be rewound before it can give 7 again.
        SqlStatement again = m_connection->prepareSelectAll(QStringLiteral("t"));
        EXPECT_EQ(firstValue(again), 7);
    }
    // The earlier statements have ended with their blocks, which matters because SQLite does not
    // drop a table that the same connection is still reading. The new table has its columns in the
    // other order, so reading by name must follow the new layout.
    m_connection->execute(QStringLiteral("DROP TABLE t; CREATE TABLE t (s TEXT, i INTEGER); INSERT INTO t VALUES ('a', 8);"));
    SqlStatement changed = m_connection->prepareSelectAll(QStringLiteral("t"));
    EXPECT_EQ(firstValue(changed), 8);
    EXPECT_EQ(changed.row().text(QStringLiteral("s")), QStringLiteral("a"));
    // Stepping past the last row also ends the read, so the open statement does not block the drop
    // below.
    EXPECT_FALSE(changed.next());
    m_connection->execute(QStringLiteral("DROP TABLE t;"));
    EXPECT_THROW(m_connection->prepareSelectAll(QStringLiteral("t")), SqlError);
}

TEST_F(SqlTest, errorsCarryMessageAndCode)
{
    try {
        m_connection->prepareSelectAll(QStringLiteral("missing"));
        FAIL();
    } catch (const SqlError& error) {
        EXPECT_TRUE(error.message().contains("no such table")) << error.message().toStdString();
        // Extended codes keep the primary code in the low byte, so the mask makes the check hold
        // for either kind.
        EXPECT_EQ(error.code() & 0xff, SQLITE_ERROR);
        EXPECT_EQ(error.description(), QStringLiteral("%1 (code: %2)").arg(error.message()).arg(error.code()));
    }
    EXPECT_THROW(m_connection->execute(QStringLiteral("CREATE TABLE t (x);")), SqlError);
    // A name with a double quote in it is refused, not escaped.
    EXPECT_THROW(SqlConnection::quotedIdentifier(QStringLiteral("a\"b")), SqlError);
    // Opening to read does not create a missing file, unlike the mode the fixture uses.
    EXPECT_THROW(SqlConnection::open(m_dir.filePath("absent.sqlite"), SqlConnection::Mode::readOnly), SqlError);
}

TEST_F(SqlTest, readOnlyConnectionRefusesWritesAndStatementKeepsItOpen)
{
    auto reader = SqlConnection::open(m_dir.filePath("test.sqlite"), SqlConnection::Mode::readOnly);
    EXPECT_THROW(reader->execute(QStringLiteral("INSERT INTO t VALUES (1, 1.0, 'a', NULL)")), SqlError);
    SqlStatement query = reader->prepareSelectAll(QStringLiteral("t"));
    // The statement shares ownership of its connection, so it can still be stepped after the
    // caller has let the connection go.
    reader.reset();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.row().integer("i"), 7);
}

TEST_F(SqlTest, bytesOfADatabaseReadWithoutAFile)
{
    // Lets go of the fixture's connection first, so the file is read after the database has been
    // closed.
    m_connection.reset();
    QFile file(m_dir.filePath("test.sqlite"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    auto reader = SqlConnection::openBytes(bytes);
    SqlStatement query = reader->prepareSelectAll(QStringLiteral("t"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.row().text("s"), "seven");
    EXPECT_THROW(reader->execute(QStringLiteral("INSERT INTO t VALUES (1, 1.0, 'a', NULL)")), SqlError);

    // Bytes that are no database give a connection on which every query fails.
    for (const QByteArray& junk : { QByteArray(), QByteArray(4096, 'j'), bytes.left(100) }) {
        // Opening does not throw for such bytes; the failure shows when the first statement is
        // prepared. The last of the three is the start of a real database, cut after its 100-byte
        // header.
        auto empty = SqlConnection::openBytes(junk);
        EXPECT_THROW(empty->prepareSelectAll(QStringLiteral("t")), SqlError);
    }
}

TEST_F(SqlTest, rollbackDropsTheTransaction)
{
    m_connection->beginTransaction();
    // The insert statement is a temporary and is gone by the end of this line, before the
    // rollback. The row with 99 goes with the transaction, so the count is 3 again.
    m_connection->prepareInsert(QStringLiteral("t"), { "i" }).run({ qint64(99) });
    m_connection->rollback();
    SqlStatement query = m_connection->prepare(QStringLiteral("SELECT count(*) AS n FROM t"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.row().integer("n"), 3);
    m_connection->rollback(); // harmless outside a transaction
}

}
