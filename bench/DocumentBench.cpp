#include "BenchMaps.h"
#include "KLDocument/KLDocument.h"
#include "Platform/Document/RunLoop.h"
#include "Platform/Document/UndoStack.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace kiteline {
namespace {

// A document holding a balanced tree of `count` nodes (see fillWithBalancedTree).
std::unique_ptr<KLDocument> documentWithNodes(int count)
{
    auto document = std::make_unique<KLDocument>();
    KLProject project = document->project();
    fillWithBalancedTree(project, count);
    document->setProject(project);
    return document;
}

NodeID someNode(const KLDocument& document, int i)
{
    const auto& bin = document.project().graph.nodeBin();
    return std::next(bin.cbegin(), qsizetype(i) % bin.size()).key();
}

void editTitle(KLDocument& document, NodeID uid, int round)
{
    document.beginEditingSession(QStringLiteral("Edit Node Title"));
    Node node = *document.project().graph.node(uid);
    node.title = QStringLiteral("Edited %1").arg(round);
    document.updateNodes({ node }, ProjectUpdateOperation::nodeUpdateTitle, true);
    document.commitEditingSession();
}

// One edit session: begin, change one node's title, commit (no canvas listening).
void BM_EditSession(benchmark::State& state)
{
    auto document = documentWithNodes(int(state.range(0)));
    const NodeID uid = someNode(*document, int(state.range(0)) / 2);
    int round = 0;
    for (auto _ : state) {
        editTitle(*document, uid, ++round);
        if (round % 50 == 0) {
            state.PauseTiming();
            document->undoManager()->clear();
            RunLoop::drain();
            state.ResumeTiming();
        }
    }
    RunLoop::drain();
}
// Iterations are bounded: the untimed work between them (clearing the history, the deferred
// messages) costs far more than the timed step at 100,000 nodes, and the timer alone would let a
// run go on for minutes.
BENCHMARK(BM_EditSession)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(500)->Unit(benchmark::kMicrosecond);

// Undo then redo of one title edit.
void BM_UndoRedo(benchmark::State& state)
{
    auto document = documentWithNodes(int(state.range(0)));
    editTitle(*document, someNode(*document, 7), 1);
    UndoStack* undo = document->undoManager();
    for (auto _ : state) {
        undo->undo();
        undo->redo();
        state.PauseTiming();
        RunLoop::drain();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoRedo)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(500)->Unit(benchmark::kMicrosecond);

// The heap a hundred one-title undo steps hold, beside the heap of the map itself.
void BM_UndoHistoryMemory(benchmark::State& state)
{
    for (auto _ : state) {
        malloc_trim(0);
        const size_t empty = mallinfo2().uordblks;
        auto document = documentWithNodes(int(state.range(0)));
        const size_t withMap = mallinfo2().uordblks;
        for (int i = 0; i < 100; ++i)
            editTitle(*document, someNode(*document, i * 37), i);
        RunLoop::drain();
        const size_t withHistory = mallinfo2().uordblks;
        state.counters["mapMB"] = double(withMap - empty) / (1024.0 * 1024.0);
        state.counters["historyMB"] = double(withHistory - withMap) / (1024.0 * 1024.0);
        state.counters["historyPerStepKB"] = double(withHistory - withMap) / 100.0 / 1024.0;
    }
}
BENCHMARK(BM_UndoHistoryMemory)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}
}
