// test-label: storage
#include "Model/Project/KLProject+Loading.h"
#include "Model/Project/KLProject+Saving.h"
#include "Model/Storage/StorageTestSupport.h"

using namespace kiteline;
using namespace kiteline::storagetest;

namespace {

// Runs the project loaders against SQLite files and checks two things each time: the value left in
// the project and the list of problems returned. Most tests create the program's tables in a new
// file, add a few SQL statements, open the file for reading and hand it to one loader. Others
// write a full project with the writers and load it back, or call loadProject() on a closed
// connection or on junk bytes. Bad content is expected to come back as problems plus a fallback
// value, so the tests often start from a non-default project to see that the fallback was really
// written.
class ProjectLoadingTest : public StorageTest {
protected:
    // A database with the program's tables, then the given statements.
    QString database(const QString& statements = {})
    {
        // Counting up before use gives db1.sqlite, db2.sqlite and so on, so a loop over cases
        // never meets the rows or dropped tables of an earlier case.
        const QString file = path(QStringLiteral("db%1.sqlite").arg(++m_count));
        makeEmptyDocumentDatabase(file);
        if (!statements.isEmpty())
            sql(file, statements);
        return file;
    }

    // The project written by the writers and read back by the loaders, which must report nothing.
    KLProject savedAndLoaded(const KLProject& original)
    {
        const QString file = path(QStringLiteral("saved%1.sqlite").arg(++m_count));
        {
            // The inner block destroys the writing Database before the same file is opened for
            // reading below.
            Database database(file);
            writeToDatabase(original, database);
            database.exportDatabaseFile(file);
        }
        KLProject loaded;
        // GoogleTest's ASSERT macros only work in functions returning void, so a problem here is
        // recorded and the caller's comparison still runs.
        EXPECT_TRUE(loadProject(loaded, openForReading(file)).isEmpty());
        return loaded;
    }

    int m_count = 0;
};

// Keeps the order and number of the problems but drops their texts, for tests where the wording,
// such as an SQLite message, is not the point.
QList<ProjectLoadingProblem::Kind> kinds(const QList<ProjectLoadingProblem>& problems)
{
    QList<ProjectLoadingProblem::Kind> result;
    for (const auto& problem : problems)
        result.append(problem.kind);
    return result;
}

using Kind = ProjectLoadingProblem::Kind;

TEST_F(ProjectLoadingTest, savedProjectReadsBackFieldByField)
{
    const KLProject original = fullProject();
    expectSameProject(savedAndLoaded(original), original);
}

TEST_F(ProjectLoadingTest, textsKeepALeadingByteOrderMark)
{
    // U+FEFF at the start of a text is a character of it, however Qt's own conversions treat it.
    const QString mark(QChar(0xfeff));
    KLProject original = fullProject();
    original.title = mark + original.title;
    // A text made of the mark alone would come back empty if reading or writing swallowed it.
    original.author = mark;
    original.projectStyle.name = mark + original.projectStyle.name;
    original.projectStyle.current.rootNodeStyle.font = Font::named(mark + QStringLiteral("Helvetica"), 20);
    // The node is edited as a copy and inserted again under its own ID, which replaces the one in
    // the graph.
    Node node = *original.graph.node(101);
    node.title = mark + node.title;
    node.url = mark + node.url;
    // With two marks in a row, removing just one leading mark would also show up as a difference.
    node.note = mark + mark;
    node.style.font = Font::named(mark + QStringLiteral("Helvetica-Bold"), 18);
    original.graph.insertNode(node);

    const KLProject loaded = savedAndLoaded(original);
    expectSameProject(loaded, original);
    EXPECT_EQ(loaded.graph.node(101)->style.font.name, mark + QStringLiteral("Helvetica-Bold"));
}

TEST_F(ProjectLoadingTest, formatVersionCheck)
{
    const QString refused3 = "The document format version is v3.0. This app only supports documents up to version "
                             "v2.0. Please update Kiteline to the newest version!";
    struct Case {
        const char* what;
        QString statements;
        QList<ProjectLoadingProblem> expected;
    };
    // Whole numbers up to 2 pass, including negative ones, and so does a table without a row.
    // Whole numbers above that are printed as "v17.0", while text and fractions appear in
    // quotation marks as found. In the last case the rows hold 2 and then 9 and nothing is
    // reported, so the first row decides.
    const QList<Case> cases {
        { "version 2", "INSERT INTO metainfo VALUES (2, 0)", {} },
        { "version 1", "INSERT INTO metainfo VALUES (1, 0)", {} },
        { "negative version", "INSERT INTO metainfo VALUES (-5, 0)", {} },
        { "no row", "", {} },
        { "version 3", "INSERT INTO metainfo VALUES (3, 0)",
            { ProjectLoadingProblem::absoluteWorldEndingCatastrophicProblem(refused3) } },
        { "version 17", "INSERT INTO metainfo VALUES (17, 0)",
            { ProjectLoadingProblem::absoluteWorldEndingCatastrophicProblem(
                "The document format version is v17.0. This app only supports documents up to version v2.0. Please "
                "update Kiteline to the newest version!") } },
        // A version that is not a whole number is refused too, with what was found.
        { "NULL version", "INSERT INTO metainfo VALUES (NULL, 0)",
            { ProjectLoadingProblem::absoluteWorldEndingCatastrophicProblem(
                "Database does not specify a version. This file cannot be opened.") } },
        { "text version", "INSERT INTO metainfo VALUES ('two', 0)",
            { ProjectLoadingProblem::absoluteWorldEndingCatastrophicProblem(
                "The document format version is “two”. This app only supports documents up to version v2.0. "
                "Please update Kiteline to the newest version!") } },
        { "real version", "INSERT INTO metainfo VALUES (2.5, 0)",
            { ProjectLoadingProblem::absoluteWorldEndingCatastrophicProblem(
                "The document format version is “2.5”. This app only supports documents up to version v2.0. "
                "Please update Kiteline to the newest version!") } },
        { "first of several rows", "INSERT INTO metainfo VALUES (2, 0); INSERT INTO metainfo VALUES (9, 0)", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KLProject project;
        EXPECT_EQ(loadMetaInfo(project, openForReading(database(c.statements))), c.expected);
    }
    KLProject project;
    // A failing query is only a minor problem, unlike a version that is read and refused. Its text
    // names the source file and carries SQLite's own message.
    const auto missing = loadMetaInfo(project, openForReading(database("DROP TABLE metainfo")));
    // This has to be an ASSERT, because the lines below index into the list.
    ASSERT_EQ(kinds(missing), QList<Kind> { Kind::minorProblem });
    EXPECT_TRUE(missing[0].text.contains("KLProject+Loading.cpp:")) << missing[0].text.toStdString();
    EXPECT_TRUE(missing[0].text.contains(" => ")) << missing[0].text.toStdString();
    EXPECT_TRUE(missing[0].text.contains("no such table: metainfo")) << missing[0].text.toStdString();
}

TEST_F(ProjectLoadingTest, projectInformationAndStyle)
{
    KLProject project;
    EXPECT_TRUE(loadProjectInfo(project, openForReading(database("INSERT INTO project VALUES ('T', NULL, 42)"))).isEmpty());
    EXPECT_EQ(project.title, "T");
    EXPECT_EQ(project.author, "");
    EXPECT_EQ(project.notes, "42"); // a TEXT column keeps a number as text

    // When the query fails the title stays as it was. The style and grid loaders behave
    // differently and overwrite their field with a default.
    project.title = "kept";
    EXPECT_EQ(kinds(loadProjectInfo(project, openForReading(database("DROP TABLE project")))),
        QList<Kind> { Kind::minorProblem });
    EXPECT_EQ(project.title, "kept");

    // These are, in order, broken JSON, valid JSON lacking most of the style, NULL, a blob and no
    // table at all. Each must give exactly one minor problem and the same fallback theme.
    for (const char* bad : { "INSERT INTO project_style VALUES ('{\"name\": broken')",
             "INSERT INTO project_style VALUES ('{\"name\":\"x\"}')", "INSERT INTO project_style VALUES (NULL)",
             "INSERT INTO project_style VALUES (x'00')", "DROP TABLE project_style" }) {
        SCOPED_TRACE(bad);
        KLProject styled;
        // Starting from another theme shows that the loader assigned omahaTheme() itself and did
        // not just leave the field alone.
        styled.projectStyle = midnightTheme();
        const auto problems = loadProjectStyle(styled, openForReading(database(bad)));
        EXPECT_EQ(kinds(problems), QList<Kind> { Kind::minorProblem });
        EXPECT_TRUE(styled.projectStyle == omahaTheme());
    }
}

TEST_F(ProjectLoadingTest, gridFallsBackWithTheTableForm)
{
    // Covers a failing query, a grid type that does not exist and a NULL cell. With the unknown
    // type the size is dropped too: [1,1] does not survive next to noGrid.
    for (const char* bad : { "DROP TABLE grid", "INSERT INTO grid VALUES ('{\"type\":{\"spirals\":{}},\"size\":[1,1]}')",
             "INSERT INTO grid VALUES (NULL)" }) {
        SCOPED_TRACE(bad);
        KLProject project;
        project.grid = Grid { GridType::dots, QSizeF(8, 8) };
        const auto problems = loadGrid(project, openForReading(database(bad)));
        ASSERT_EQ(kinds(problems), QList<Kind> { Kind::minorProblem });
        EXPECT_TRUE(problems[0].text.startsWith("Could not load from table ")) << problems[0].text.toStdString();
        EXPECT_TRUE(problems[0].text.contains("grid"));
        EXPECT_EQ(project.grid, (Grid { GridType::noGrid, QSizeF(24, 24) }));
    }
    // The size comes before the type here, the reverse of what the writer produces, so the reader
    // must not depend on the order of the keys.
    KLProject project;
    EXPECT_TRUE(loadGrid(project, openForReading(database(R"(INSERT INTO grid VALUES ('{"size":[16,20],"type":{"dots":{}}}'))")))
                    .isEmpty());
    EXPECT_EQ(project.grid, (Grid { GridType::dots, QSizeF(16, 20) }));
}

TEST_F(ProjectLoadingTest, gridSizeOutOfRangeFallsBackTo24)
{
    struct Case
    {
        const char* size;
        QSizeF expected;
        bool problem;
    };
    // Both sides must lie between 8 and 32, with the limits included: 7 and 33 fail, [8,32]
    // passes. One bad side replaces the whole size, so [16,33] becomes 24 by 24 and the valid 16
    // is lost. The type is unaffected and stays quad.
    const QList<Case> cases {
        { "[0.001,-5]", QSizeF(24, 24), true },
        { "[7,24]", QSizeF(24, 24), true },
        { "[16,33]", QSizeF(24, 24), true },
        { "[1e308,1e308]", QSizeF(24, 24), true },
        { "[8,32]", QSizeF(8, 32), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        KLProject project;
        const auto problems = loadGrid(project,
            openForReading(database(QStringLiteral("INSERT INTO grid VALUES ('{\"type\":{\"quad\":{}},\"size\":%1}')")
                                        .arg(QString::fromLatin1(c.size)))));
        EXPECT_EQ(project.grid, (Grid { GridType::quad, c.expected }));
        ASSERT_EQ(problems.size(), c.problem ? 1 : 0);
        if (c.problem) {
            EXPECT_EQ(problems[0].kind, Kind::minorProblem);
            EXPECT_TRUE(problems[0].text.startsWith("Could not load from table ")) << problems[0].text.toStdString();
        }
    }
}

TEST_F(ProjectLoadingTest, baseLayoutOptions)
{
    using T = LayoutOptions::LayoutType;
    using D = LayoutOptions::LayoutDirection;
    using B = LayoutOptions::BranchType;
    struct Case {
        const char* row;
        LayoutOptions expected;
        int problems;
    };
    // An unknown word replaces only its own option and is not reported: 'Vertical' with a capital
    // becomes horizontal, 'sideways' becomes ascending and 'curly' becomes rounded. A NULL or a
    // blob discards the entire row with one problem, even though 'vertical' was readable. The two
    // fallbacks differ for the direction, which is ascending for an unknown word but balanced for
    // a discarded row.
    const QList<Case> cases {
        { "'vertical', 'descending', 'line', 1", LayoutOptions(T::vertical, D::descending, B::line, true), 0 },
        { "'Vertical', 'balanced', 'angular', 0", LayoutOptions(T::horizontal, D::balanced, B::angular, false), 0 },
        { "'vertical', 'sideways', 'curly', 0", LayoutOptions(T::vertical, D::ascending, B::rounded, false), 0 },
        { "'vertical', 'descending', 'line', NULL", LayoutOptions(T::horizontal, D::balanced, B::rounded, false), 1 },
        { "'vertical', x'00', 'line', 1", LayoutOptions(T::horizontal, D::balanced, B::rounded, false), 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        KLProject project;
        const auto problems = loadBaseLayoutOptions(project,
            openForReading(database(QStringLiteral("INSERT INTO project_base_layout_options VALUES (%1)").arg(c.row))));
        EXPECT_EQ(problems.size(), c.problems);
        EXPECT_EQ(project.baseLayoutOptions, c.expected);
    }
}

TEST_F(ProjectLoadingTest, selectionKeepsRepeatsAndSkipsBadRows)
{
    KLProject project;
    // The selection is a list and not a set, so 5, 5, 9 must keep both its order and its repeat.
    EXPECT_TRUE(loadSelectedNodes(project,
        openForReading(database("INSERT INTO selected_nodes VALUES (5); INSERT INTO selected_nodes VALUES (5);"
                                "INSERT INTO selected_nodes VALUES (9)")))
                    .isEmpty());
    EXPECT_EQ(project.selectedNodeUIDs, (QList<NodeID> { 5, 5, 9 }));

    KLProject other;
    // Each unreadable row is reported separately and the loop goes on, so 2 is still loaded after
    // 'x' and NULL.
    const auto problems = loadSelectedNodes(other,
        openForReading(database("INSERT INTO selected_nodes VALUES (1); INSERT INTO selected_nodes VALUES ('x');"
                                "INSERT INTO selected_nodes VALUES (NULL); INSERT INTO selected_nodes VALUES (2)")));
    EXPECT_EQ(kinds(problems), (QList<Kind> { Kind::minorProblem, Kind::minorProblem }));
    EXPECT_EQ(other.selectedNodeUIDs, (QList<NodeID> { 1, 2 }));
}

TEST_F(ProjectLoadingTest, withoutConnectionEveryLoaderWritesItsDefault)
{
    // A filled project makes every reset visible; an empty one would match the defaults without
    // any loader doing its work.
    KLProject project = fullProject();
    const Database closed;
    const QList<ProjectLoadingProblem> problems = loadProject(project, closed);
    // One problem per loader. The node graph counts once here because it gives up before querying
    // its tables.
    ASSERT_EQ(problems.size(), 7);
    for (const auto& problem : problems)
        EXPECT_EQ(problem, ProjectLoadingProblem::majorProblem("Database is not opened"));
    const KLProject fresh;
    EXPECT_TRUE(project.projectStyle == omahaTheme());
    EXPECT_EQ(project.grid, fresh.grid);
    EXPECT_EQ(project.baseLayoutOptions, fresh.baseLayoutOptions);
    EXPECT_TRUE(project.selectedNodeUIDs.isEmpty());
    EXPECT_TRUE(project.graph.nodeBin().isEmpty());
    EXPECT_EQ(project.title, "Plans ✓"); // the info loader has no default of its own
}

TEST_F(ProjectLoadingTest, fileThatIsNoDatabaseGivesMinorProblemsOnly)
{
    QFile junk(path("junk.sqlite"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // SQLite looks at a file's header only when it first needs the content, so opening succeeds
    // and the failure appears in each query. That is why the problems are minor ones and not
    // "Database is not opened".
    junk.write(QByteArray(4096, 'j'));
    junk.close();
    KLProject project;
    const auto problems = loadProject(project, openForReading(path("junk.sqlite")));
    // Six loaders outside the graph report once each and the graph queries twelve tables, so 6 +
    // 12 = 18. Seen from the closed connection's 7, that is 11 more. A new node table raises this
    // number.
    EXPECT_EQ(problems.size(), 7 + 11); // every table of the node graph reports its own query
    for (const auto& problem : problems)
        EXPECT_EQ(problem.kind, Kind::minorProblem);
}

}
