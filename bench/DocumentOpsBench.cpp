// The document operations on maps of 1,000, 10,000 and 100,000 nodes: adding a child with the
// relayout of the parent's subtree or of its whole tree, deleting a subtree, laying out the whole
// map. Each step runs inside an editing session that is cancelled (untimed) afterwards, so every
// iteration starts from the same map.
#include "BenchMaps.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Document/RunLoop.h"

#include <QMap>
#include <benchmark/benchmark.h>
#include <memory>

using namespace kiteline;

namespace {

// Rolls the edit back off the clock. The deferred messages are drained while the clock is still
// paused; left queued, they would run at some later point and could be charged to a timed step.
void cancel(KLDocument& document, benchmark::State& state)
{
    state.PauseTiming();
    document.cancelEditingSession();
    RunLoop::drain();
    state.ResumeTiming();
}

void BM_AddChildWithPartialRelayout(benchmark::State& state)
{
    // The map is fetched before the loop, so whatever getting it costs stays out of the timed
    // iterations.
    DocumentMap& map = documentMapOf(int(state.range(0)));
    KLDocument& document = *map.document;
    for (auto _ : state) {
        document.beginEditingSession(QStringLiteral("New Child"));
        const Node parent = *document.project().graph.node(map.parent.uid);
        benchmark::DoNotOptimize(document.createChildNode(parent, QStringLiteral("New"), std::nullopt, false, true));
        // Looks the parent up again: `parent` is a copy taken before the child was made, so it
        // cannot show what that step changed in the stored node.
        document.autolayoutPartialNodeTreeStartingAt(*document.project().graph.node(parent.uid), false);
        cancel(document, state);
    }
}

void BM_AddChildWithTreeRelayout(benchmark::State& state)
{
    DocumentMap& map = documentMapOf(int(state.range(0)));
    KLDocument& document = *map.document;
    for (auto _ : state) {
        document.beginEditingSession(QStringLiteral("New Child"));
        const Node parent = *document.project().graph.node(map.parent.uid);
        // The fourth argument is true here and false in the partial benchmark, which lays out in a
        // call of its own; here no separate layout call follows.
        benchmark::DoNotOptimize(document.createChildNode(parent, QStringLiteral("New"), std::nullopt, true, true));
        cancel(document, state);
    }
}

void BM_DeleteSubtree(benchmark::State& state)
{
    DocumentMap& map = documentMapOf(int(state.range(0)));
    KLDocument& document = *map.document;
    for (auto _ : state) {
        document.beginEditingSession(QStringLiteral("Delete"));
        // The uid can be looked up again in the next iteration because cancelling the session
        // brings the deleted main node back.
        document.deleteNodes({ *document.project().graph.node(map.mainNode.uid) }, false, true);
        cancel(document, state);
    }
}

void BM_RelayoutWholeMap(benchmark::State& state)
{
    DocumentMap& map = documentMapOf(int(state.range(0)));
    KLDocument& document = *map.document;
    for (auto _ : state) {
        document.beginEditingSession(QStringLiteral("Layout"));
        document.autoLayoutGraph(true);
        cancel(document, state);
    }
}

}

BENCHMARK(BM_AddChildWithPartialRelayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddChildWithTreeRelayout)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteSubtree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelayoutWholeMap)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
