// The core at 10,000 and 100,000 nodes: the two layouts of the layout engine, adding a child with
// the relayout of its whole tree, and opening a saved map beside SQLite's own select of its rows.
// After the runs it prints one table of the best time of each, the growth from 10,000 to 100,000
// nodes and the goals, which hold when the time grows no faster than the map (a ratio of at most
// 11 for ten times the nodes) and opening costs at most three times the select. Adding a child is
// timed once more with the caches emptied before each run, which sets both sizes on the same footing.
#include "BenchMaps.h"
#include "BenchSummary.h"
#include "RawSqlite.h"
#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/LayoutSpacing.h"
#include "Model/Layout/VerticalGraphLayouter.h"
#include "Platform/Document/RunLoop.h"

#include <QElapsedTimer>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <vector>

#include <unistd.h>

namespace kiteline {
namespace {

enum class Row { horizontalLayout, verticalLayout, addChild, addChildFromMemory, open };

// The best time (ms) of each row and size, and for opening the select it is set against.
QMap<std::pair<Row, int>, double>& bestTimes()
{
    static QMap<std::pair<Row, int>, double> times;
    return times;
}
QMap<int, double>& selectTimes()
{
    static QMap<int, double> times;
    return times;
}

void keepBestSelect(int count, double milliseconds)
{
    double& best = selectTimes().insert(count, selectTimes().value(count, 1e300)).value();
    best = std::min(best, milliseconds);
}

void keepBest(Row row, int count, double milliseconds)
{
    double& best = bestTimes().insert({ row, count }, bestTimes().value({ row, count }, 1e300)).value();
    best = std::min(best, milliseconds);
}

double millisecondsOf(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The two sizes of a row take turns, a few runs of one and then a few of the other, so that both
// meet the machine in the same minutes: on a shared machine the load moves over the seconds a row
// takes, and with every run of one size timed before the other's the ratio followed the machine as
// much as the map. Each turn's first run finds the caches holding the other map; the best run of a
// size is one of the later ones, as when each size ran alone.
constexpr int sizes[] = { 10000, 100000 };
constexpr int runsATurn = 5;

// `run(count)` times one run of the row at that size and hands back its milliseconds.
template <typename Run>
void timeByTurns(benchmark::State& state, Row row, Run&& run)
{
    for (auto _ : state) {
        for (const int count : sizes) {
            for (int i = 0; i < runsATurn; ++i)
                keepBest(row, count, run(count));
        }
    }
}

// Times the layout the document runs, of `shape`'s tree, by a layouter made as `make(graph)` does.
template <typename Make>
void timeLayout(benchmark::State& state, Row row, TreeShape shape, Make&& make)
{
    QMap<int, Graph> graphs;
    for (const int count : sizes)
        graphs.insert(count, generatedTree(count, shape));
    timeByTurns(state, row, [&](int count) {
        const Graph& graph = graphs[count];
        const Node root = *graph.node(NodeID(1));
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(make(graph).layoutTreePlacements(root));
        return millisecondsOf(timer);
    });
}

void BM_HorizontalBalancedLayoutWideTree(benchmark::State& state)
{
    timeLayout(state, Row::horizontalLayout, TreeShape::wide, [](const Graph& graph) {
        return HorizontalGraphLayouter(graph, horizontalLayoutSpacing.horizontalDistanceBetweenNodes,
            HorizontalGraphLayouter::LayoutSubtype::balanced, false, horizontalLayoutSpacing.verticalDistanceBetweenNodes);
    });
}

void BM_VerticalTopDownLayoutDeepTree(benchmark::State& state)
{
    timeLayout(state, Row::verticalLayout, TreeShape::deep, [](const Graph& graph) {
        return VerticalGraphLayouter(graph, verticalLayoutSpacing.horizontalDistanceBetweenNodes,
            VerticalGraphLayouter::LayoutSubtype::topDown, false, verticalLayoutSpacing.verticalDistanceBetweenNodes);
    });
}

// In an editing session that is cancelled (untimed) afterwards, so every run starts from the same
// map, whose nodes are not yet where the layout puts them: the relayout moves all of them.
double addChildOnce(int count)
{
    DocumentMap& map = documentMapOf(count);
    KLDocument& document = *map.document;
    QElapsedTimer timer;
    timer.start();
    document.beginEditingSession(QStringLiteral("New Child"));
    const Node parent = *document.project().graph.node(map.parent.uid);
    benchmark::DoNotOptimize(document.createChildNode(parent, QStringLiteral("New"), std::nullopt, true, true));
    const double milliseconds = millisecondsOf(timer);
    document.cancelEditingSession();
    RunLoop::drain();
    return milliseconds;
}

// A new node takes the next id, above every map made so far. The larger map is made first, so
// that the smaller one's new nodes follow its ids as they would with that map alone: a map whose
// ids spread far wider than its nodes lays out without the layout's table of records.
void makeDocumentMaps()
{
    documentMapOf(100000);
    documentMapOf(10000);
}

void BM_AddChildWithWholeTreeRelayout(benchmark::State& state)
{
    makeDocumentMaps();
    timeByTurns(state, Row::addChild, addChildOnce);
}

// Reads a block at least as large as the last-level cache the system reports (a processor that
// reports all its slices together gives each core a share of that), written once beforehand, so
// that a run after it finds none of either map in the caches and no dirty lines to write back.
void emptyCaches()
{
    static const std::vector<std::uint64_t> block = [] {
        constexpr std::size_t least = std::size_t(64) << 20;
        constexpr std::size_t most = std::size_t(512) << 20;
        const long reported = sysconf(_SC_LEVEL3_CACHE_SIZE);
        const std::size_t bytes = std::clamp(reported > 0 ? std::size_t(reported) : least, least, most);
        std::vector<std::uint64_t> filled(bytes / sizeof(std::uint64_t));
        std::iota(filled.begin(), filled.end(), std::uint64_t(1));
        return filled;
    }();
    benchmark::DoNotOptimize(std::accumulate(block.cbegin(), block.cend(), std::uint64_t(0)));
}

// The same runs with the caches emptied first. Run after run, the smaller map's whole edit (its
// records, their copies and the layout's lists) stays in the last-level cache, which the larger
// one's cannot; from memory, both sizes do the same work per node.
void BM_AddChildFromMemory(benchmark::State& state)
{
    makeDocumentMaps();
    timeByTurns(state, Row::addChildFromMemory, [](int count) {
        emptyCaches();
        return addChildOnce(count);
    });
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// Each open follows one select of the raw rows (untimed by the benchmark), so the two are timed
// under the same load: on a busy machine the best of selects timed minutes apart from the opens
// set the ratio as much as the opening did.
void BM_OpenSavedMap(benchmark::State& state)
{
    QStandardPaths::setTestModeEnabled(true);
    const int count = int(state.range(0));
    const QString archive = scratch().filePath(QStringLiteral("map-%1.kiteline").arg(count));
    const QString raw = scratch().filePath(QStringLiteral("raw-%1.sqlite").arg(count));
    static QMap<int, QList<QByteArray>> rawTables;
    if (!rawTables.contains(count)) {
        KLProject project;
        fillWithBalancedTree(project, count);
        KLDocument document;
        document.setProject(project);
        DocumentError error;
        if (!document.writeToUrl(archive, QString::fromLatin1(KLDocument::nativeType), &error)) {
            state.SkipWithError(error.description.toUtf8().constData());
            return;
        }
        const QList<RawRow> rows = rawRows(project);
        // The select right after the inserts finds their pages still in the caches, which no open
        // does: only the selects between the opens count.
        rawInsertAndSelect(rows, raw);
        QList<QByteArray> tables;
        for (const RawRow& row : rows) {
            if (!tables.contains(row.table))
                tables.append(row.table);
        }
        std::sort(tables.begin(), tables.end());
        rawTables.insert(count, tables);
    }
    for (auto _ : state) {
        state.PauseTiming();
        keepBestSelect(count, rawSelect(raw, rawTables.value(count)));
        state.ResumeTiming();
        KLDocument document;
        DocumentError error;
        QElapsedTimer timer;
        timer.start();
        const bool read = document.readFromUrl(archive, QString::fromLatin1(KLDocument::nativeType), &error);
        keepBest(Row::open, count, millisecondsOf(timer));
        if (!read || document.project().graph.nodeBin().size() != count)
            state.SkipWithError("the map did not read back whole");
    }
    state.counters["select_ms"] = selectTimes().value(count);
}

// Each size runs a fixed number of times, enough for a best run on a busy machine, and both sizes of
// a row the same number: the best of more runs is lower on a busy machine, which would favour one.
// An iteration is one turn of each size.
BENCHMARK(BM_HorizontalBalancedLayoutWideTree)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerticalTopDownLayoutDeepTree)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddChildWithWholeTreeRelayout)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddChildFromMemory)->Iterations(6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSavedMap)->Arg(1000)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSavedMap)->Arg(10000)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenSavedMap)->Arg(100000)->Iterations(10)->Unit(benchmark::kMillisecond);

QString time(Row row, int count)
{
    const double ms = bestTimes().value({ row, count }, -1);
    if (ms < 0)
        return QStringLiteral("-");
    return ms < 10 ? QStringLiteral("%1 ms").arg(ms, 0, 'f', 2) : QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
}

QString growth(Row row)
{
    const double small = bestTimes().value({ row, 10000 }, -1);
    const double large = bestTimes().value({ row, 100000 }, -1);
    return small > 0 && large > 0 ? QString::number(large / small, 'f', 1) : QStringLiteral("-");
}

QString openRatio(int count)
{
    const double open = bestTimes().value({ Row::open, count }, -1);
    const double select = selectTimes().value(count, -1);
    return open > 0 && select > 0 ? QStringLiteral("%1x").arg(open / select, 0, 'f', 2) : QStringLiteral("-");
}

void printTable()
{
    if (bestTimes().isEmpty())
        return;
    const QStringList lines {
        QStringLiteral("| measure | 10,000 | 100,000 | ratio | goal |"),
        QStringLiteral("|---|---|---|---|---|"),
        QStringLiteral("| horizontal balanced layout, wide tree | %1 | %2 | %3 | under 100 ms, ratio at most 11 |")
            .arg(time(Row::horizontalLayout, 10000), time(Row::horizontalLayout, 100000), growth(Row::horizontalLayout)),
        QStringLiteral("| vertical top-down layout, deep tree | %1 | %2 | %3 | under 100 ms, ratio at most 11 |")
            .arg(time(Row::verticalLayout, 10000), time(Row::verticalLayout, 100000), growth(Row::verticalLayout)),
        QStringLiteral("| add child with whole-tree relayout | %1 | %2 | %3 | ratio at most 11 |")
            .arg(time(Row::addChild, 10000), time(Row::addChild, 100000), growth(Row::addChild)),
        QStringLiteral("| add child, the caches emptied before each run | %1 | %2 | %3 | none: the row above without the cache's help |")
            .arg(time(Row::addChildFromMemory, 10000), time(Row::addChildFromMemory, 100000),
                growth(Row::addChildFromMemory)),
        QStringLiteral("| open a saved map, against raw SQLite select | %1 | %2 | | at most 3x at every size (1,000: %3) |")
            .arg(openRatio(10000), openRatio(100000), openRatio(1000)),
    };
    std::printf("\nThe core at 100,000 nodes (best run of each; opening against the best select, timed between "
                "the opens):\n\n");
    for (const QString& line : lines)
        std::printf("%s\n", line.toUtf8().constData());
    std::printf("\n");
}

const bool registered = [] {
    benchSummaries().push_back(printTable);
    return true;
}();

}
}
