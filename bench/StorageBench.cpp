// Saving and opening document archives of growing maps, beside the raw SQLite work of inserting
// and selecting the same rows in one transaction. Each save or open benchmark reports the raw time
// ("raw_ms") and its own time over it ("ratio").
#include "BenchMaps.h"
#include "RawSqlite.h"
#include "KLDocument/KLDocument.h"
#include "Model/Project/KLProject+Saving.h"
#include "Model/Project/NodeStyle/NodeStyle+JSON.h"
#include "Model/Project/ProjectStyles/ProjectStyle+JSON.h"
#include "Model/Graph/Grid+JSON.h"
#include "Model/Storage/Database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <memory>

// GCC 12 at -O3 takes the QString inside a copied std::variant initializer list for uninitialised.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

namespace kiteline {
namespace {

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A balanced tree of `count` nodes with titles, notes and the level styles of the theme.
KLProject projectWithNodes(int count)
{
    KLProject project;
    fillWithBalancedTree(project, count);
    return project;
}

const KLProject& project(int count)
{
    static QMap<int, KLProject> projects;
    if (!projects.contains(count))
        projects.insert(count, projectWithNodes(count));
    return *projects.find(count);
}

QString archivePath(int count)
{
    return scratch().filePath(QStringLiteral("map-%1.kiteline").arg(count));
}

// The best of three raw runs for a map size.
std::pair<double, double> rawTimes(int count)
{
    static QMap<int, std::pair<double, double>> cache;
    if (!cache.contains(count))
        cache.insert(count, bestRawTimes(project(count), scratch().filePath("raw.sqlite"), 3));
    return cache.value(count);
}

void setUp()
{
    QStandardPaths::setTestModeEnabled(true);
}

void BM_RawSqliteInsertAndSelect(benchmark::State& state)
{
    setUp();
    const int count = int(state.range(0));
    const QList<RawRow> rows = rawRows(project(count));
    double insertMs = 0;
    double selectMs = 0;
    for (auto _ : state) {
        const auto [insert, select] = rawInsertAndSelect(rows, scratch().filePath("raw.sqlite"));
        insertMs += insert;
        selectMs += select;
    }
    state.counters["insert_ms"] = insertMs / double(state.iterations());
    state.counters["select_ms"] = selectMs / double(state.iterations());
}

void BM_SaveDocument(benchmark::State& state)
{
    setUp();
    const int count = int(state.range(0));
    KLDocument document;
    document.setProject(project(count));
    const double raw = rawTimes(count).first;
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        DocumentError error;
        timer.start();
        const bool ok = document.writeToUrl(archivePath(count), QString::fromLatin1(KLDocument::nativeType), &error);
        total += timer.nsecsElapsed();
        if (!ok)
            state.SkipWithError(error.description.toUtf8().constData());
    }
    const double ms = total / 1e6 / double(state.iterations());
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = ms / raw;
    state.counters["file_mb"] = double(QFileInfo(archivePath(count)).size()) / 1e6;
}

void BM_OpenDocument(benchmark::State& state)
{
    setUp();
    const int count = int(state.range(0));
    if (!QFile::exists(archivePath(count))) {
        KLDocument document;
        document.setProject(project(count));
        DocumentError error;
        document.writeToUrl(archivePath(count), QString::fromLatin1(KLDocument::nativeType), &error);
    }
    const double raw = rawTimes(count).second;
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        KLDocument document;
        DocumentError error;
        timer.start();
        const bool ok = document.readFromUrl(archivePath(count), QString::fromLatin1(KLDocument::nativeType), &error);
        total += timer.nsecsElapsed();
        if (!ok || document.project().graph.nodeBin().size() != count)
            state.SkipWithError("the map did not read back whole");
    }
    const double ms = total / 1e6 / double(state.iterations());
    state.counters["raw_ms"] = raw;
    state.counters["ratio"] = ms / raw;
}

BENCHMARK(BM_RawSqliteInsertAndSelect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}
}
