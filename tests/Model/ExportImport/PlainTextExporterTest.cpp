/*
 * Covers plain text export: one line per node, indented by depth, with an optional colon and
 * hyphen. The helpers build options and return the exported text, so most cases compare whole
 * strings. Others call write() directly to place a subtree at a chosen depth, or exportTo() to
 * check the bytes on disk. The failure cases make sure that an error leaves neither a changed
 * target nor a stray file behind.
 */
#include "Model/ExportImport/PlainTextExporter.h"

#include "ExportTestSupport.h"
#include "Platform/Runtime/MessageError.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exporttest;

namespace {

using IndentMode = PlainTextExporter::Options::IndentMode;

PlainTextExporter::Options options(IndentMode mode, bool colon = false, bool hyphen = false)
{
    PlainTextExporter::Options o;
    o.indentMode = mode;
    o.appendColon = colon;
    o.hyphenate = hyphen;
    return o;
}

QString exported(const Graph& graph, const PlainTextExporter::Options& o)
{
    PlainTextExporter exporter(graph, o);
    return QString::fromUtf8(exporter.exportData().value_or("<none>"));
}

}

TEST(PlainTextExporter, DefaultOptions)
{
    const PlainTextExporter::Options o;
    EXPECT_EQ(o.indentMode, IndentMode::twoSpace);
    EXPECT_FALSE(o.appendColon);
    EXPECT_FALSE(o.hyphenate);
    EXPECT_EQ(sizeof(IndentMode), 1u);
}

TEST(PlainTextExporter, WholeMapByOptions)
{
    const Graph plan = smallTree("Plan", "Design", "Sketch", "Build");
    struct Case {
        PlainTextExporter::Options options;
        const char* expected;
    };
    // The colon marks nodes with children, so Sketch and Build go without it. The hyphen is left
    // off the root, and it follows the indentation: at depth 2 with four blanks a level, Sketch
    // has eight blanks before its hyphen.
    const Case cases[] = {
        { options(IndentMode::twoSpace, true, true), "Plan:\n  - Design:\n    - Sketch\n  - Build\n" },
        { options(IndentMode::twoSpace), "Plan\n  Design\n    Sketch\n  Build\n" },
        { options(IndentMode::tab), "Plan\n\tDesign\n\t\tSketch\n\tBuild\n" },
        { options(IndentMode::oneSpace, true), "Plan:\n Design:\n  Sketch\n Build\n" },
        { options(IndentMode::fourSpace, false, true), "Plan\n    - Design\n        - Sketch\n    - Build\n" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(exported(plan, c.options), QString::fromUtf8(c.expected));
}

TEST(PlainTextExporter, IndentModesByRawValue)
{
    struct Case {
        qint64 raw;
        std::optional<IndentMode> mode;
        QString unit;
    };
    // Raw values outside 0 to 3 give no mode instead of falling back to a default. The numbers
    // must stay tied to their modes, since both directions of the conversion are checked.
    const Case cases[] = {
        { 0, IndentMode::twoSpace, "  " },
        { 1, IndentMode::tab, "\t" },
        { 2, IndentMode::oneSpace, " " },
        { 3, IndentMode::fourSpace, "    " },
        { 4, std::nullopt, {} },
        { -1, std::nullopt, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlainTextExporter::Options::indentModeFromRawValue(c.raw), c.mode) << c.raw;
        if (c.mode) {
            EXPECT_EQ(PlainTextExporter::Options::indentUnit(*c.mode), c.unit);
            EXPECT_EQ(qint64(*c.mode), c.raw);
        }
    }
}

TEST(PlainTextExporter, LineEdgeCases)
{
    Graph graph;
    graph.insertNode(makeNode(1, std::nullopt, QString(), { 2, 3 }));
    // The colon depends on the list of child ids, not on whether a child is found: node 2 gets one
    // although 77 yields no line. A line break inside a title is copied, and the rest of the title
    // starts without indentation.
    graph.insertNode(makeNode(2, 1, QStringLiteral("Two\nlines"), { 77 })); // the child is not stored
    graph.insertNode(makeNode(3, 1, QStringLiteral("  kept as is  ")));
    EXPECT_EQ(exported(graph, options(IndentMode::twoSpace, true, true)),
        QStringLiteral(":\n  - Two\nlines:\n  -   kept as is  \n"));
}

TEST(PlainTextExporter, WriteAtDepthForCopiedSubtrees)
{
    const Graph plan = smallTree("Plan", "Design", "Sketch", "Build");
    PlainTextExporter exporter(plan, options(IndentMode::tab, false, true));
    // Having a parent is enough for a hyphen, even at depth 0. The depth passed in is only the
    // starting point, so Sketch gets one tab below Design and three when written by itself at
    // depth 3.
    exporter.write(*plan.node(2), 0); // has a parent, written at depth 0
    exporter.write(*plan.node(3), 3);
    EXPECT_EQ(exporter.builder().build(), QStringLiteral("- Design\n\t- Sketch\n\t\t\t- Sketch\n"));
}

TEST(PlainTextExporter, EachCallAppendsTheMapAgain)
{
    const Graph graph = smallTree("A", "B", "C", "D");
    PlainTextExporter exporter(graph, {});
    exporter.exportData();
    // The builder keeps its text between calls, so the second result holds the map twice. Use a
    // new exporter where a single copy is wanted.
    EXPECT_EQ(QString::fromUtf8(*exporter.exportData()), QStringLiteral("A\n  B\n    C\n  D\nA\n  B\n    C\n  D\n"));
}

TEST(PlainTextExporter, FilesAreUtf8AndEmptyMapsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    PlainTextExporter(Graph(), {}).exportTo(path);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
    // Empty data is a success here, unlike the std::nullopt of a failed conversion.
    EXPECT_EQ(PlainTextExporter(Graph(), {}).exportData(), QByteArray());

    Graph accented;
    accented.insertNode(makeNode(1, std::nullopt, QStringLiteral("Caf\u00e9 \u2603")));
    // Writes over the empty file made above, so the content read next also shows that an existing
    // target is replaced.
    PlainTextExporter(accented, {}).exportTo(path);
    EXPECT_EQ(readFile(path), QByteArray("Caf\xC3\xA9 \xE2\x98\x83\n"));
}

TEST(PlainTextExporter, FailuresLeaveTheTargetAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.txt");
    QFile existing(path);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("before");
    existing.close();

    // A lone surrogate has no UTF-8 form: no data, and the file is not touched.
    Graph broken;
    broken.insertNode(makeNode(1, std::nullopt, QString(QChar(0xd800))));
    EXPECT_EQ(PlainTextExporter(broken, {}).exportData(), std::nullopt);
    EXPECT_THROW(PlainTextExporter(broken, {}).exportTo(path), MessageError);
    EXPECT_EQ(readFile(path), QByteArray("before"));

    // The parent folder doesn't exist, and the export must report that instead of creating it.
    EXPECT_THROW(PlainTextExporter(smallTree("A", "B", "C", "D"), {}).exportTo(dir.filePath("missing/out.txt")),
        MessageError);
    // Hidden files are listed too, so a temporary file left by either failed export would be
    // noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "out.txt" });
}
