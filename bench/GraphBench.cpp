/*
 * Measures what it costs to keep a graph as a series of snapshots: copying it and changing one
 * node, writing all records back, finding the changed keys, and the heap that a hundred edits
 * retain. Two read-only passes, over the subtree and the bounding box, are timed as well. The
 * benchmarks share two trees that are built once and never modified, since edits go to copies. The
 * benchmark argument is both the node count and the highest node id, and several steps rely on
 * that.
 */
#include "Model/Graph/Graph.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <vector>

namespace kiteline {
namespace {

constexpr int branching = 8;

// A balanced tree of `count` nodes with ids 1..count, each parent with `branching` children level
// by level, every node carrying a title, a note, a style of its own and layout options, as a
// typed-in map would.
Graph balancedTree(int count)
{
    QList<Node> nodes;
    nodes.reserve(count);
    for (int i = 0; i < count; ++i) {
        const NodeID uid = NodeID(i + 1);
        // Integer division gives each parent eight consecutive children: i = 1 to 8 get parent 1,
        // i = 9 gets 8 / 8 + 1 = 2.
        const std::optional<NodeID> parent = i == 0 ? std::nullopt : std::optional<NodeID>(NodeID((i - 1) / branching + 1));
        NodeStyle style;
        style.borderWidth = i % 2 == 0 ? StrokeThickness::thin : StrokeThickness::thick;
        style.font = style.font.withSize(12.0 + double(i % 5));
        Node node(uid, parent, style);
        node.title = QStringLiteral("Topic %1 with a few words").arg(i);
        node.note = QStringLiteral("A note for topic %1, a sentence or two long, as notes usually are.").arg(i);
        // Rows of 317 nodes: i = 320 falls in column 3 of row 1, at (120, 30).
        node.center = QPointF(double(i % 317) * 40.0, double(i / 317) * 30.0);
        node.size = QSizeF(120.0, 28.0);
        node.shape = NodeShape::roundedRect;
        node.createdTimestamp = 1.0;
        if (i % 7 == 0)
            node.layoutOptions = LayoutOptions();
        // A parent's id is lower than its child's, so its record is already in the list, at index
        // id - 1.
        if (parent)
            nodes[qsizetype(*parent - 1)].childrenUIDs.append(uid);
        nodes.append(node);
    }
    return Graph(nodes);
}

const Graph& treeOf(int count)
{
    // Both trees are built on the first call, whichever is asked for. Any count other than 10,000
    // gets the large one, so the registered arguments must stay in step with these sizes.
    static const Graph small = balancedTree(10'000);
    static const Graph large = balancedTree(100'000);
    return count == 10'000 ? small : large;
}

// One edit: the snapshot the undo history keeps (a copy) with one node changed.
Graph copiedWithOneChange(const Graph& graph, NodeID uid, int round)
{
    Graph copy = graph;
    // node() hands out a value, so the new title reaches the copy only through updateNodes. An id
    // that is not in the graph leaves a plain copy.
    if (std::optional<Node> node = copy.node(uid)) {
        node->title = QStringLiteral("Changed %1").arg(round);
        copy.updateNodes({ *node });
    }
    return copy;
}

void BM_CopyAndChangeOneNode(benchmark::State& state)
{
    const Graph& graph = treeOf(int(state.range(0)));
    const NodeID count = NodeID(state.range(0));
    NodeID uid = 1;
    int round = 0;
    for (auto _ : state) {
        Graph changed = copiedWithOneChange(graph, uid, ++round);
        benchmark::DoNotOptimize(changed);
        // Scatters the edits over the tree while keeping ids within 1..count: with 10,000 nodes, 1
        // is followed by 7920, then 8481. The largest product, 100,000 * 7919, still fits in 32
        // signed bits.
        uid = uid * 7919 % count + 1;
    }
}

// An edit followed by a layout pass that hands back every record of the tree, nearly all unchanged.
void BM_CopyChangeAndWriteBackTree(benchmark::State& state)
{
    const Graph& graph = treeOf(int(state.range(0)));
    // Taken from the unedited graph, so the write-back also returns the edited node to its old
    // record.
    const QList<Node> laidOut = graph.allNodes();
    NodeID uid = 1;
    int round = 0;
    for (auto _ : state) {
        Graph changed = copiedWithOneChange(graph, uid, ++round);
        changed.updateNodes(laidOut);
        benchmark::DoNotOptimize(changed);
        state.PauseTiming();
        // The last node serves as a sample: the same address in both graphs means its record is
        // still shared. When it was itself the node edited, a new address is expected, hence the
        // test on uid below.
        const bool shared = changed.nodePointer(NodeID(state.range(0))) == graph.nodePointer(NodeID(state.range(0)));
        state.ResumeTiming();
        if (!shared && uid != NodeID(state.range(0)))
            state.SkipWithError("unchanged records were stored again");
        uid = uid * 7919 % NodeID(state.range(0)) + 1;
    }
}

// What an undo step needs to find what one edit changed.
void BM_KeysChangedByOneEdit(benchmark::State& state)
{
    const Graph& graph = treeOf(int(state.range(0)));
    // The edit is made once, outside the loop, so only the comparison is timed.
    const Graph changed = copiedWithOneChange(graph, NodeID(state.range(0) / 2), 1);
    for (auto _ : state) {
        QList<NodeID> keys = changed.nodeBin().keysOfUnsharedBuckets(graph.nodeBin());
        benchmark::DoNotOptimize(keys);
    }
}

void BM_SubtreeOfRoot(benchmark::State& state)
{
    const Graph& graph = treeOf(int(state.range(0)));
    const Node root = *graph.node(NodeID(1));
    for (auto _ : state) {
        QList<Node> nodes = graph.subtree(root);
        benchmark::DoNotOptimize(nodes);
    }
    // The root's subtree is the whole tree, so the rate reads as nodes per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BoundingBox(benchmark::State& state)
{
    const Graph& graph = treeOf(int(state.range(0)));
    for (auto _ : state) {
        QRectF box = graph.boundingBox();
        benchmark::DoNotOptimize(box);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// The memory an undo history of 100 one-node edits keeps alive beyond the map itself.
void BM_HistoryOfHundredEdits(benchmark::State& state)
{
    const Graph& graph = treeOf(int(state.range(0)));
    const NodeID count = NodeID(state.range(0));
    constexpr int steps = 100;
    double retained = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        std::vector<Graph> history;
        history.reserve(steps + 1);
        // The first entry is the map itself; each later one is copied from the entry before it, so
        // entry k is k edits away from the map.
        history.push_back(graph);
        NodeID uid = 1;
        for (int step = 0; step < steps; ++step) {
            history.push_back(copiedWithOneChange(history.back(), uid, step));
            uid = uid * 7919 % count + 1;
        }
        // Must be read while history is alive, as its memory is released at the end of the
        // iteration. The vector's own array is counted too, since it was reserved after the first
        // reading.
        retained = double(heapInUse() - before);
        benchmark::DoNotOptimize(history);
    }
    state.counters["retained_bytes"] = retained;
    state.counters["bytes_per_step"] = retained / steps;
    std::printf("history of %d one-node edits over %lld nodes keeps %.0f bytes (%.0f per step)\n", steps,
        static_cast<long long>(count), retained, retained / steps);
}

BENCHMARK(BM_CopyAndChangeOneNode)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyChangeAndWriteBackTree)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeysChangedByOneEdit)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SubtreeOfRoot)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundingBox)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
// A fixed single iteration stops the library from calling the function repeatedly to find a count,
// which would print the line each time.
BENCHMARK(BM_HistoryOfHundredEdits)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);

}
}
