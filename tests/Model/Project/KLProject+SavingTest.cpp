// test-label: storage
#include "Model/Project/KLProject+Saving.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Storage/Database.h"
#include "Model/Storage/StorageTestSupport.h"

#include <QDateTime>

#include <algorithm>

using namespace kiteline;
using namespace kiteline::storagetest;

namespace {

// Checks what the writers store by reading the cells with plain SQL instead of the loaders, so an
// encoding mistake shared by both sides cannot go unnoticed. A project is written through a
// Database, exported to a file and queried with rows(), which gives each cell as text, with "int:"
// or "real:" in front of numbers. The tests cover an empty project, a filled one, repeated saves
// and a write that throws. The last part checks the helpers that encode child order and pictures,
// using a small TIFF reader of its own.
class ProjectSavingTest : public StorageTest {
protected:
    // Writes the project into a fresh database file and returns its path.
    QString save(const KLProject& project)
    {
        const QString file = path("database.sqlite");
        // The path is the same for every call, so without this a second save in one test would
        // start from the file of the first. The result is ignored because there is usually nothing
        // to remove yet.
        QFile::remove(file);
        Database database(file);
        writeToDatabase(project, database);
        database.exportDatabaseFile(file);
        return file;
    }
};

TEST_F(ProjectSavingTest, emptyProjectFillsOnlyTheProjectTables)
{
    // Taken before saving as a lower bound. Both times are whole seconds, so a save within the
    // same second gives an equal value, which the comparison allows.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const QString file = save(KLProject());
    const auto meta = rows(file, "SELECT version, last_update FROM metainfo");
    ASSERT_EQ(meta.size(), 1);
    EXPECT_EQ(meta[0][0], "int:2");
    ASSERT_TRUE(meta[0][1].startsWith("int:")); // whole seconds, never a real
    EXPECT_GE(meta[0][1].mid(4).toLongLong(), before);

    // These tables describe the project as a whole and get one row even when it is empty. The
    // tables in the next loop hold a row per node or selection entry and must stay empty.
    for (const char* table : { "metainfo", "project", "project_style", "grid", "project_base_layout_options" })
        EXPECT_EQ(rows(file, QStringLiteral("SELECT count(*) FROM %1").arg(table)), QList<QStringList> { { "int:1" } })
            << table;
    for (const char* table : { "nodes", "node_positions", "node_sizes", "node_titles", "node_urls", "node_notes",
             "node_shapes", "node_styles", "node_images", "node_folds", "node_layout_options", "node_children_order",
             "selected_nodes" })
        EXPECT_EQ(rows(file, QStringLiteral("SELECT count(*) FROM %1").arg(table)), QList<QStringList> { { "int:0" } })
            << table;
    EXPECT_EQ(rows(file, "SELECT * FROM grid"), QList<QStringList> { { R"({"type":{"noGrid":{}},"size":[24,24]})" } });
    EXPECT_EQ(rows(file, "SELECT * FROM project_base_layout_options"),
        (QList<QStringList> { { "horizontal", "balanced", "rounded", "int:0" } }));
}

TEST_F(ProjectSavingTest, rowsCarryTheStoredEncodings)
{
    KLProject project = fullProject();
    Node extra(12, 103, NodeStyle {});
    project.graph.insertNode(extra);
    Node right = *project.graph.node(103);
    // Only 12 exists in the graph, while 7 and 30 do not. The list must be stored as it stands,
    // neither sorted nor filtered.
    right.childrenUIDs = { 12, 7, 30 };
    project.graph.insertNode(right);
    const QString file = save(project);

    EXPECT_EQ(rows(file, "SELECT * FROM project"),
        (QList<QStringList> { { "Plans ✓", "A. Author", "Notes with \"quotes\" and 'apostrophes'" } }));
    EXPECT_EQ(rows(file, "SELECT layout_type, layout_direction, branch_type, is_manual FROM project_base_layout_options"),
        (QList<QStringList> { { "vertical", "descending", "line", "int:1" } }));
    // The new node's creation time is not fixed, so the expected text is built from its field,
    // with the 17 digits that identify a double exactly. The fixed times use fractions such as
    // .125 that binary holds without rounding. A node without a parent stores NULL.
    EXPECT_EQ(rows(file, "SELECT * FROM nodes"),
        (QList<QStringList> { { "int:12", "int:103", "real:" + QString::number(extra.createdTimestamp, 'g', 17), "real:-1" },
            { "int:101", "NULL", "real:1700000000.125", "real:1700000500.5" },
            { "int:102", "int:101", "real:1700000001", "real:-1" },
            { "int:103", "int:101", "real:1700000002", "real:1700000003" } }));
    EXPECT_EQ(rows(file, "SELECT * FROM node_positions WHERE nodeID = 101"),
        (QList<QStringList> { { "int:101", "int:101", "real:10.5", "real:-20.25" } }));
    EXPECT_EQ(rows(file, "SELECT * FROM node_sizes WHERE nodeID = 101"),
        (QList<QStringList> { { "int:101", "int:101", "int:0", "real:140.5", "real:50" } }));
    // The rows follow the node IDs 12, 101, 102 and 103, so the cloud belongs to 101.
    EXPECT_EQ(rows(file, "SELECT shape, children_inherit_shape FROM node_shapes ORDER BY nodeID"),
        (QList<QStringList> { { "underline", "int:0" }, { "cloud", "int:1" }, { "diamond", "int:0" },
            { "ellipse", "int:0" } }));
    EXPECT_EQ(rows(file, "SELECT nodeID, sorted_children_json FROM node_children_order ORDER BY nodeID"),
        (QList<QStringList> { { "int:12", "[]" }, { "int:101", "[103,102]" }, { "int:102", "[]" },
            { "int:103", "[12,7,30]" } }));
    EXPECT_EQ(rows(file, "SELECT nodeID, is_folded FROM node_folds ORDER BY nodeID"),
        (QList<QStringList> { { "int:12", "int:0" }, { "int:101", "int:1" }, { "int:102", "int:0" },
            { "int:103", "int:0" } }));
    // Only nodes with a picture or options of their own have rows there.
    EXPECT_EQ(rows(file, "SELECT nodeID, layout_type, layout_direction, branch_type, is_manual FROM node_layout_options"),
        (QList<QStringList> { { "int:101", "vertical", "ascending", "angular", "int:1" } }));
    const auto images = rows(file, "SELECT nodeID, hex(substr(image, 1, 4)) FROM node_images");
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0][0], "int:101");
    EXPECT_EQ(images[0][1], "49492A00"); // little-endian TIFF
    // The selection is written unchecked: 103 appears twice and 999 has no node.
    EXPECT_EQ(rows(file, "SELECT * FROM selected_nodes"),
        (QList<QStringList> { { "int:103" }, { "int:101" }, { "int:103" }, { "int:999" } }));
    EXPECT_EQ(rows(file, "SELECT style_json FROM node_styles WHERE nodeID = 102"),
        QList<QStringList> { { jsonValue(project.graph.node(102)->style) } });

    // "id" and "nodeID" agree in every per-node table, and each node has one row in each of them.
    for (const char* table : { "node_positions", "node_sizes", "node_titles", "node_urls", "node_notes",
             "node_shapes", "node_styles", "node_folds", "node_children_order" }) {
        // IS NOT also counts a row where just one of the two columns is NULL. With <> the
        // comparison would yield NULL and the row would be skipped.
        EXPECT_EQ(rows(file, QStringLiteral("SELECT count(*) FROM %1 WHERE id IS NOT nodeID").arg(table)),
            QList<QStringList> { { "int:0" } })
            << table;
        // Equal counts of 4 mean that no node is left out and none is written twice.
        EXPECT_EQ(rows(file, QStringLiteral("SELECT count(DISTINCT nodeID), count(*) FROM %1").arg(table)),
            (QList<QStringList> { { "int:4", "int:4" } }))
            << table;
    }
}

TEST_F(ProjectSavingTest, savingTwiceWritesTheSameRows)
{
    const KLProject project = fullProject();
    auto dump = [&](const QString& file) {
        QList<QStringList> all;
        // metainfo is skipped because its last_update depends on when the save ran. Sorting by
        // name keeps the tables in the same order in both dumps.
        for (const auto& table : rows(file, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))
            if (table[0] != "metainfo")
                all += rows(file, QStringLiteral("SELECT * FROM \"%1\"").arg(table[0]));
        return all;
    };
    // The first dump must be read completely before the second save, which replaces the file.
    const QList<QStringList> first = dump(save(project));
    EXPECT_EQ(dump(save(project)), first);
}

TEST_F(ProjectSavingTest, failedWriterIsThrownAndNothingIsCommitted)
{
    KLProject project = fullProject();
    Node broken = *project.graph.node(102);
    broken.style.borderColor = Color(); // a colour without components has no stored form
    project.graph.insertNode(broken);
    const QString file = path("database.sqlite");
    Database database(file);
    // Only the write runs while output is captured, so the line count below covers nothing else.
    testing::internal::CaptureStdout();
    EXPECT_ANY_THROW(writeToDatabase(project, database));
    const std::string out = testing::internal::GetCapturedStdout();
    // The connection must still be usable after the exception. The colour belongs to node_styles,
    // yet nodes has to be empty as well: a project is stored whole or not at all.
    database.exportDatabaseFile(file);
    EXPECT_EQ(rows(file, "SELECT count(*) FROM nodes"), QList<QStringList> { { "int:0" } });
    // Logged once, at the fixed line that tools reading the log look for.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_NE(out.find(": KLProject+Saving.cpp:24 writeToDatabase(_:) - "), std::string::npos) << out;
}

// The compression tag (259) of a TIFF's first image, or -1.
int tiffCompression(const QByteArray& tiff)
{
    const bool little = tiff.startsWith("II");
    // Reads an unsigned number of up to four bytes in the file's byte order, or gives -1 when it
    // would reach outside the data. The bytes 2A 00 give 42 in a little-endian file; a big-endian
    // one stores 00 2A, and the index then runs from the last byte back.
    auto number = [&](qsizetype at, int size) -> qint64 {
        if (at < 0 || at + size > tiff.size())
            return -1;
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            const quint8 byte = quint8(tiff[at + (little ? i : size - 1 - i)]);
            value |= quint64(byte) << (8 * i);
        }
        return qint64(value);
    };
    // Bytes 4 to 7 hold the offset of the first image directory, which starts with a two-byte
    // entry count. If either lies outside the data, the count is -1, the loop does not run and the
    // result is -1.
    const qint64 directory = number(4, 4);
    const qint64 count = number(directory, 2);
    for (qint64 i = 0; i < count; ++i) {
        // Entries are 12 bytes long and follow the count, so the second one starts at directory +
        // 14. The tag is at its start and the value at byte 8, where a two-byte value fills the
        // first two bytes in either byte order.
        const qint64 entry = directory + 2 + 12 * i;
        if (number(entry, 2) == 259)
            return int(number(entry + 8, 2));
    }
    return -1;
}

TEST(StoredEncodings, childrenOrderAndPicture)
{
    EXPECT_EQ(childrenOrderJson({}), "[]");
    EXPECT_EQ(childrenOrderJson({ 12, 7, 30 }), "[12,7,30]");
    // The smallest 64-bit number has no positive counterpart, so code that negates it before
    // printing would overflow.
    EXPECT_EQ(childrenOrderJson({ std::numeric_limits<qint64>::min() }), "[-9223372036854775808]");
    // A null image gives no bytes at all, not a TIFF without content.
    EXPECT_TRUE(storedImageData(QImage()).isEmpty());
    const QByteArray tiff = storedImageData(testPicture());
    ASSERT_FALSE(tiff.isEmpty());
    EXPECT_TRUE(tiff.startsWith("II*") || tiff.startsWith("MM"));
    EXPECT_EQ(tiffCompression(tiff), 5); // LZW
}

}
