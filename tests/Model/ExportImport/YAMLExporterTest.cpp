/*
 * Exports small graphs and compares the whole text, first as returned by exportData and then as
 * read back from a file written by exportTo.
 */
#include "Model/ExportImport/YAMLExporter.h"

#include "ExportTestSupport.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::exporttest;

TEST(YAMLExporter, TabIndentedItems)
{
    Graph odd;
    odd.insertNode(makeNode(1, std::nullopt, QStringLiteral("key: \"value\""), { 2 }));
    // Naming a child is enough for the closing colon, so this line ends in one although nothing
    // follows below it. Titles go out unquoted, even with a colon, a dash or a # in them.
    odd.insertNode(makeNode(2, 1, QStringLiteral("- #dash"), { 50 })); // the child is not stored
    odd.insertNode(makeNode(3, std::nullopt, QStringLiteral("Second root")));
    struct Case {
        Graph graph;
        QString expected;
    };
    Graph single;
    single.insertNode(makeNode(1, std::nullopt, QStringLiteral("Alone")));
    const Case cases[] = {
        { smallTree("Trip", "Packing", "Tent", "Route"), "Trip:\n\t- Packing:\n\t\t- Tent\n\t- Route\n" },
        { single, "Alone\n" },
        { odd, "key: \"value\":\n\t- - #dash:\nSecond root\n" },
        { Graph(), "" },
    };
    for (const Case& c : cases) {
        YAMLExporter exporter(c.graph);
        EXPECT_EQ(QString::fromUtf8(exporter.exportData().value_or("<none>")), c.expected);
    }
}

TEST(YAMLExporter, WritesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("trip.yaml");
    YAMLExporter(smallTree("Trip", "Packing", "Tent", "Route")).exportTo(path);
    EXPECT_EQ(readFile(path), QByteArray("Trip:\n\t- Packing:\n\t\t- Tent\n\t- Route\n"));
}
