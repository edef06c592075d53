// Opening outlines: a 20,000-line indented text and a 20,000-outline OPML document, each parsed and
// inserted into a new document, its trees laid out and set in the grid, as opening the file does.
// Goal: under 200 ms each ("goal_ms" beside each figure). Two more shapes show where the creation
// operations stop scaling: 5,000 items under one line (each new child is placed among all its
// siblings) and 5,000 small trees (each new root looks for a free place among all nodes).
#include "BenchMaps.h"
#include "KLDocument/KLDocument.h"
#include "Model/ExportImport/Importer/OPMLImporter.h"
#include "Model/ExportImport/Importer/PlainTextImporter.h"
#include "Model/ExportImport/OPMLExporter.h"
#include "Model/ExportImport/PlainTextExporter.h"
#include "Platform/Document/RunLoop.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace kiteline {
namespace {

constexpr int lineCount = 20000;

template <typename Import>
void run(benchmark::State& state, qsizetype inputSize, double goalMilliseconds, Import import)
{
    qsizetype nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<KLDocument>();
        document->setIsInEditingSession(true);
        state.ResumeTiming();
        import(*document);
        state.PauseTiming();
        nodes = document->project().graph.nodeBin().size();
        document.reset();
        RunLoop::drain();
        state.ResumeTiming();
    }
    state.counters["nodes"] = double(nodes);
    state.counters["bytes"] = double(inputSize);
    if (goalMilliseconds > 0)
        state.counters["goal_ms"] = goalMilliseconds;
}

void runText(benchmark::State& state, const QString& text, double goalMilliseconds = 0)
{
    run(state, text.size(), goalMilliseconds, [&](KLDocument& document) {
        document.insertImportedNodeTrees(PlainTextImporter().nodes(text), QPointF(0, 0));
    });
}

void BM_ImportIndentedText(benchmark::State& state)
{
    static const QString text = QString::fromUtf8(*PlainTextExporter(balancedTreeGraph(lineCount), {}).exportData());
    runText(state, text, 200);
}

void BM_ImportOPML(benchmark::State& state)
{
    static const QByteArray data = *OPMLExporter(QStringLiteral("Map"), balancedTreeGraph(lineCount)).exportData();
    run(state, data.size(), 200, [&](KLDocument& document) {
        OPMLImporter importer;
        importer.parse(data);
        document.insertImportedNodeTrees(importer.importedNodes(), QPointF(0, 0));
    });
}

void BM_ImportWideList(benchmark::State& state)
{
    QString text = QStringLiteral("List\n");
    for (int i = 1; i < 5000; ++i)
        text += QStringLiteral("\tItem %1\n").arg(i);
    runText(state, text);
}

void BM_ImportManyTrees(benchmark::State& state)
{
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("Tree %1\n\tA\n\tB\n\t\tC\n").arg(i);
    runText(state, text);
}

}

BENCHMARK(BM_ImportIndentedText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportOPML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWideList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportManyTrees)->Unit(benchmark::kMillisecond)->Iterations(1);

}
