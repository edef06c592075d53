// Exporting a 10,000-node map with notes to each outline and rich-text format, each run a new
// exporter writing its file, as the export sheet does. Goals: the text formats under 100 ms,
// RTF and Word under 250 ms ("goal_ms" beside each figure).
#include "BenchMaps.h"
#include "Model/ExportImport/MarkdownExporter.h"
#include "Model/ExportImport/OPMLExporter.h"
#include "Model/ExportImport/PlainTextExporter.h"
#include "Model/ExportImport/RichTextExporter.h"
#include "Model/ExportImport/YAMLExporter.h"
#include "Model/Project/KLProject.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace kiteline {
namespace {

constexpr int mapSize = 10000;

// Built on the first call and kept for the process, so all six benchmarks export the same map.
// run() calls this before its loop, which keeps the building out of the timings.
const Graph& map()
{
    static const Graph graph = balancedTreeGraph(mapSize);
    return graph;
}

QString target(const char* name)
{
    // Static because a QTemporaryDir deletes its folder when destroyed: a local one would take the
    // folder away before an exporter could write to the returned path.
    static QTemporaryDir dir;
    return dir.filePath(QString::fromLatin1(name));
}

// The callable constructs the exporter itself, so construction is timed together with the export.
// Every iteration writes to the same path.
template <typename Export>
void run(benchmark::State& state, const char* file, double goalMilliseconds, Export exportTo)
{
    const Graph& graph = map();
    const QString path = target(file);
    for (auto _ : state)
        exportTo(graph, path);
    state.counters["nodes"] = double(graph.nodeBin().size());
    // Read after the loop, so this is the size of the file as the last iteration left it.
    // QFileInfo gives 0 for a file that does not exist.
    state.counters["bytes"] = double(QFileInfo(path).size());
    // Only reported beside the time: nothing here compares the two, so a run over its goal still
    // ends normally.
    state.counters["goal_ms"] = goalMilliseconds;
}

void BM_ExportPlainText(benchmark::State& state)
{
    run(state, "map.txt", 100, [](const Graph& graph, const QString& path) {
        PlainTextExporter(graph, {}).exportTo(path);
    });
}

void BM_ExportMarkdown(benchmark::State& state)
{
    run(state, "map.md", 100, [](const Graph& graph, const QString& path) {
        MarkdownExporter(graph, {}).exportTo(path);
    });
}

void BM_ExportYAML(benchmark::State& state)
{
    run(state, "map.yaml", 100, [](const Graph& graph, const QString& path) { YAMLExporter(graph).exportTo(path); });
}

void BM_ExportOPML(benchmark::State& state)
{
    run(state, "map.opml", 100, [](const Graph& graph, const QString& path) {
        OPMLExporter(QStringLiteral("Map"), graph).exportTo(path);
    });
}

void BM_ExportRTF(benchmark::State& state)
{
    run(state, "map.rtf", 250, [](const Graph& graph, const QString& path) { RichTextExporter(graph).exportTo(path); });
}

void BM_ExportDocx(benchmark::State& state)
{
    run(state, "map.docx", 250, [](const Graph& graph, const QString& path) {
        // The same call as for RTF. Only the ending of the path differs, so the exporter has
        // nothing else to tell the two formats apart by.
        RichTextExporter(graph).exportTo(path);
    });
}

BENCHMARK(BM_ExportPlainText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportMarkdown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportYAML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportOPML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRTF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportDocx)->Unit(benchmark::kMillisecond);

}
}
