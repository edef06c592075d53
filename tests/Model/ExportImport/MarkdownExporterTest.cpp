/*
 * Checks that a map turns into Markdown headings, one per node in outline order, each followed by
 * a blank line. Most cases compare the text in memory, while the last writes a file and has pandoc
 * parse the nesting back.
 */
#include "Model/ExportImport/MarkdownExporter.h"

#include "ExportTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exporttest;

namespace {

QString exported(const Graph& graph)
{
    MarkdownExporter exporter(graph, {});
    return QString::fromUtf8(exporter.exportData().value_or("<none>"));
}

}

TEST(MarkdownExporter, HeadingsByDepth)
{
    struct Case {
        Graph graph;
        QString expected;
    };
    Graph single;
    single.insertNode(makeNode(1, std::nullopt, QStringLiteral("# not *escaped*: -")));
    Graph twoRoots;
    twoRoots.insertNode(makeNode(1, std::nullopt, QStringLiteral("One")));
    twoRoots.insertNode(makeNode(2, std::nullopt, QStringLiteral("Two")));
    const Case cases[] = {
        { smallTree("Trip", "Packing", "Tent", "Route"), "# Trip\n\n## Packing\n\n### Tent\n\n## Route\n\n" },
        { single, "# # not *escaped*: -\n\n" },
        { twoRoots, "# One\n\n# Two\n\n" },
        { Graph(), "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(exported(c.graph), c.expected);
}

TEST(MarkdownExporter, NoLimitOnTheHeadingLevel)
{
    // The last of eight nodes lies at depth 7 and gets eight hashes, beyond the six heading levels
    // Markdown itself defines.
    const QString text = exported(chain(8));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n######## 7\n\n"))) << text.toStdString();
}

TEST(MarkdownExporter, PandocReadsTheHeadingsBack)
{
    KITELINE_REQUIRE_PANDOC();
    QTemporaryDir dir;
    const QString path = dir.filePath("trip.md");
    MarkdownExporter(smallTree("Trip", "Packing list", "Tent", "Route"), {}).exportTo(path);
    EXPECT_EQ(pandocOutline(path, "markdown"), (QStringList { "Trip", "\tPacking list", "\t\tTent", "\tRoute" }));
}
