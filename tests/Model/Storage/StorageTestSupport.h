/*
 * Gives storage tests a separate place to work, a direct view into database files and a project to
 * compare. StorageTest redirects the standard folders before each test, and path() names files in
 * its temporary folder. The helpers sql() and rows() call SQLite themselves, so their results
 * don't depend on the code being tested. For a round trip, fullProject() supplies the data,
 * openForReading() the database to read it from, and expectSameProject() compares the outcome
 * field by field and node by node.
 */
#pragma once

#include "Model/Project/KLProject.h"
#include "Model/Storage/Database.h"
#include "Platform/Storage/Sql.h"
#include "Themes/BuiltInThemes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

namespace kiteline::storagetest {

// Every storage test works in a fresh folder and keeps its caches and data folders out of the
// user's own (Qt's test mode points them below ~/.qttest), named for the process so tests running
// side by side never see each other's temporary folders.
class StorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This call and the next change what QStandardPaths returns, so they have to come before a
        // test asks for a path. The cache location includes the application name, which is how
        // each process gets a cache folder of its own.
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(
            QStringLiteral("kiteline-storage-test-%1").arg(QCoreApplication::applicationPid()));
        // A fatal failure in SetUp keeps the test body from running without its folder.
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        // The cache folder lies outside m_dir, which deletes just its own folder when destroyed.
        // With the name from SetUp still in place, this finds the folder of this process and
        // leaves those of tests running alongside.
        QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).removeRecursively();
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
};

// Plain SQL on a database file, outside the program's own layer.
inline void sql(const QString& file, const QString& statements)
{
    sqlite3* db = nullptr;
    // ASSERT leaves this helper but not the test that called it. A caller that must stop as well
    // has to wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    char* message = nullptr;
    // Statements run in turn up to the first error, and those before it keep their effect unless a
    // transaction encloses them. On success message stays null, which sqlite3_free accepts.
    const int rc = sqlite3_exec(db, statements.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// The rows of a query, each as its columns' text ("NULL" for null, "int:"/"real:" prefixes for numbers).
inline QList<QStringList> rows(const QString& file, const QString& query)
{
    QList<QStringList> result;
    sqlite3* db = nullptr;
    // Read-only mode fails on a missing file instead of creating an empty one, so a target that
    // was never written shows up here. ASSERT needs a void function, so ADD_FAILURE and an empty
    // list take its place.
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << file.toStdString();
        // SQLite normally hands out a handle even when opening fails, and that one needs closing
        // too.
        sqlite3_close(db);
        return result;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
        sqlite3_close(db);
        return result;
    }
    while (sqlite3_step(statement) == SQLITE_ROW) {
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            // This is the type of the stored value, not the declared type of its column, so a
            // number kept as text shows: the integer 18 gives "int:18", the text 18 gives "18". It
            // is asked before the value is read, because reading may convert it.
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_NULL:
                row.append("NULL");
                break;
            case SQLITE_INTEGER:
                row.append("int:" + QString::number(sqlite3_column_int64(statement, i)));
                break;
            case SQLITE_FLOAT:
                // Seventeen significant digits tell any two doubles apart, at the price of long
                // text: 0.1 comes out as "real:0.10000000000000001".
                row.append("real:" + QString::number(sqlite3_column_double(statement, i), 'g', 17));
                break;
            case SQLITE_BLOB:
                // A blob is shown by its length in bytes, so two different blobs of one length
                // look the same here.
                row.append("blob:" + QString::number(sqlite3_column_bytes(statement, i)));
                break;
            default:
                // SQLite owns this text and may free it at the next step; fromUtf8 makes a copy
                // that outlives it.
                row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            }
        }
        result.append(row);
    }
    // The statement has to go first, because sqlite3_close refuses a connection that still has
    // one.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return result;
}

// A database file with the program's tables and nothing in them.
inline void makeEmptyDocumentDatabase(const QString& file)
{
    QFile schema(Database::schemaResourcePath());
    ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
    sql(file, QString::fromUtf8(schema.readAll()));
}

inline Database openForReading(const QString& file)
{
    // Passing an open connection picks the constructor for an existing file; the one that takes a
    // path starts a new working database.
    return Database(SqlConnection::open(file, SqlConnection::Mode::readOnly));
}

inline QImage testPicture()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    // Red follows x up to 39 * 6 = 234 and green follows y up to 29 * 8 = 232, so no channel
    // overflows and no two pixels are alike. A shifted, mirrored or cropped picture therefore
    // can't pass as the same.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(x * 6, y * 8, 200, 255));
    return image;
}

// A project with every stored field away from its starting value: three nodes (root 101 with main
// children 102 and 103) and a selection that repeats an id and names an absent one.
inline KLProject fullProject()
{
    KLProject project;
    project.title = QStringLiteral("Plans ✓");
    project.author = QStringLiteral("A. Author");
    project.notes = QStringLiteral("Notes with \"quotes\" and 'apostrophes'");
    project.projectStyle = midnightTheme();
    project.grid = Grid { GridType::hexagons, QSizeF(16, 20) };
    project.baseLayoutOptions = LayoutOptions(LayoutOptions::LayoutType::vertical,
        LayoutOptions::LayoutDirection::descending, LayoutOptions::BranchType::line, true);

    NodeStyle style;
    style.borderWidth = StrokeThickness::thickest;
    style.borderColor = Color::red();
    style.fillColor = Color::sRGB(0.25, 0.5, 0.75, 0.5);
    style.borderStyle = StrokeStyle::dashed2;
    style.branchColor = Color::orange();
    style.branchStyle = StrokeStyle::dotted;
    style.branchWidth = StrokeThickness::thin;
    style.textColor = Color::magenta();
    style.textAlignment = 0;
    style.font = Font::named(QStringLiteral("Helvetica-Bold"), 18);
    style.userOverrides = NodeStyle::UserOverride { NodeStyle::UserOverride::fontSize, NodeStyle::UserOverride::branchStyle };
    style.isUnderlined = true;
    style.isStrikeThrough = true;
    style.imagePosition = ImagePosition::above;

    Node root(101, std::nullopt, style);
    // The order is the reverse of the ids, so a reader that sorts children by id or insertion
    // would be noticed.
    root.childrenUIDs = { 103, 102 };
    root.center = QPointF(10.5, -20.25);
    root.size = QSizeF(140.5, 50);
    root.autoSize = false;
    root.isFolded = true;
    root.title = QStringLiteral("Root ✓");
    root.url = QStringLiteral("https://example.org/a?b=c");
    root.note = QStringLiteral("line one\nline two");
    root.shape = NodeShape::cloud;
    root.layoutOptions = LayoutOptions(LayoutOptions::LayoutType::vertical,
        LayoutOptions::LayoutDirection::ascending, LayoutOptions::BranchType::angular, true);
    // The fractions here and in the positions are sums of powers of two, so they are exact in a
    // double and can be compared with plain equality.
    root.createdTimestamp = 1700000000.125;
    root.modifiedTimestamp = 1700000500.5;
    root.childrenShouldInheritShape = true;
    root.setImage(testPicture());

    Node left(102, 101, style);
    left.center = QPointF(-100, -50); // left of and above the root
    left.size = QSizeF(98, 38);
    left.title = QStringLiteral("Left");
    left.shape = NodeShape::diamond;
    left.createdTimestamp = 1700000001;
    // Both centres must be set before this call. The tables have no column for affinities, so a
    // reader has to derive them from the positions again to match.
    left.updateAffinities(root);

    // A default style beside two nodes with a changed one shows whether styles get mixed up
    // between nodes.
    Node right(103, 101, NodeStyle {});
    right.center = QPointF(10.5, 40); // same x: right, below
    right.size = QSizeF(98, 38);
    right.title = QStringLiteral("Right");
    right.shape = NodeShape::ellipse;
    right.createdTimestamp = 1700000002;
    right.modifiedTimestamp = 1700000003;
    right.updateAffinities(root);

    project.graph.insertNodes({ root, left, right });
    project.selectedNodeUIDs = { 103, 101, 103, 999 };
    return project;
}

inline bool sameImage(const std::optional<QImage>& a, const std::optional<QImage>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Past the check above both are present or both are absent, and two absent pictures count as
    // equal.
    if (!a)
        return true;
    // The pixel format may change on the way through storage. Converting both sides makes the
    // comparison one of pixels, not of formats.
    return a->size() == b->size()
        && a->convertToFormat(QImage::Format_ARGB32) == b->convertToFormat(QImage::Format_ARGB32);
}

inline void expectSameNode(const Node& actual, const Node& expected)
{
    // The trace adds the node's id to each failure below, which would otherwise look alike for all
    // nodes of a project.
    SCOPED_TRACE("node " + std::to_string(expected.uid));
    EXPECT_EQ(actual.uid, expected.uid);
    EXPECT_EQ(actual.parentUID, expected.parentUID);
    EXPECT_EQ(actual.childrenUIDs, expected.childrenUIDs);
    EXPECT_EQ(actual.center, expected.center);
    EXPECT_EQ(actual.size, expected.size);
    EXPECT_EQ(actual.autoSize, expected.autoSize);
    EXPECT_EQ(actual.isFolded, expected.isFolded);
    EXPECT_EQ(actual.horizontalAffinity, expected.horizontalAffinity);
    EXPECT_EQ(actual.verticalAffinity, expected.verticalAffinity);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.url, expected.url);
    EXPECT_EQ(actual.note, expected.note);
    EXPECT_EQ(actual.shape, expected.shape);
    EXPECT_EQ(actual.layoutOptions, expected.layoutOptions);
    EXPECT_EQ(actual.createdTimestamp, expected.createdTimestamp);
    EXPECT_EQ(actual.modifiedTimestamp, expected.modifiedTimestamp);
    EXPECT_EQ(actual.childrenShouldInheritShape, expected.childrenShouldInheritShape);
    // The style is compared as a whole, so a failure here tells which node differs but not which
    // part of its style.
    EXPECT_TRUE(actual.style == expected.style);
    EXPECT_TRUE(sameImage(actual.image(), expected.image()));
}

inline void expectSameProject(const KLProject& actual, const KLProject& expected)
{
    EXPECT_EQ(actual.dataSchemaVersion, expected.dataSchemaVersion);
    EXPECT_EQ(actual.title, expected.title);
    EXPECT_EQ(actual.author, expected.author);
    EXPECT_EQ(actual.notes, expected.notes);
    EXPECT_TRUE(actual.projectStyle == expected.projectStyle) << actual.projectStyle.name.toStdString();
    EXPECT_EQ(actual.grid, expected.grid);
    EXPECT_EQ(actual.baseLayoutOptions, expected.baseLayoutOptions);
    EXPECT_EQ(actual.selectedNodeUIDs, expected.selectedNodeUIDs);
    // The loop looks up each expected id in the actual graph, so the ids have to agree first.
    // ASSERT ends the comparison here when a node is absent or surplus.
    ASSERT_EQ(actual.graph.nodeBin().keys(), expected.graph.nodeBin().keys());
    for (const Node& node : expected.graph.nodeBin())
        expectSameNode(actual.graph.nodeBin().value(node.uid), node);
}

}
