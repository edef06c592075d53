/*
 * Times tree layout and collision resolving on generated maps of growing size. Each benchmark
 * builds its input before the timed loop, runs the layouter or resolver inside it, and ends with
 * reportPerNode, so figures for different sizes compare directly. Layout runs on wide and deep
 * trees; resolving runs on a crowded grid, where overlaps are counted before and after, and on a
 * spaced grid that has none.
 */
#include "BenchMaps.h"
#include "Model/Graph/Graph.h"
#include "Model/Graph/GraphCollisionResolver.h"
#include "Model/Layout/HorizontalGraphLayouter.h"
#include "Model/Layout/LayoutSpacing.h"
#include "Model/Layout/VerticalGraphLayouter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace kiteline {
namespace {

// Call after the timed loop, when the iteration count is final. The rate flag gives count *
// iterations / time and the invert flag turns it over: 10 iterations over 1000 nodes in 9.09 ms
// give 909 ns.
void reportPerNode(benchmark::State& state, int count)
{
    state.SetItemsProcessed(state.iterations() * count);
    // Seconds per node, printed with an SI prefix (909n is 909 ns).
    state.counters["s_per_node"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A layout as the document runs it: where every node goes, written back only where it moves. With
// `records`, handed out as a copy of every record, as layoutTree returns it, which for a large map
// costs several times the layout.
void horizontalBalanced(benchmark::State& state, TreeShape shape, bool records = false)
{
    const int count = int(state.range(0));
    const Graph graph = generatedTree(count, shape);
    // Dereferenced unchecked, so generatedTree has to supply a node with ID 1, which serves as the
    // root.
    const Node root = *graph.node(NodeID(1));
    for (auto _ : state) {
        // Made anew in each iteration, so the cost of constructing the layouter is part of the
        // figure.
        const HorizontalGraphLayouter layouter(graph, horizontalLayoutSpacing.horizontalDistanceBetweenNodes,
            HorizontalGraphLayouter::LayoutSubtype::balanced, false,
            horizontalLayoutSpacing.verticalDistanceBetweenNodes);
        if (records)
            benchmark::DoNotOptimize(layouter.layoutTree(root));
        else
            benchmark::DoNotOptimize(layouter.layoutTreePlacements(root));
    }
    reportPerNode(state, count);
}

void verticalTopDown(benchmark::State& state, TreeShape shape)
{
    const int count = int(state.range(0));
    const Graph graph = generatedTree(count, shape);
    const Node root = *graph.node(NodeID(1));
    for (auto _ : state) {
        const VerticalGraphLayouter layouter(graph, verticalLayoutSpacing.horizontalDistanceBetweenNodes,
            VerticalGraphLayouter::LayoutSubtype::topDown, false, verticalLayoutSpacing.verticalDistanceBetweenNodes);
        benchmark::DoNotOptimize(layouter.layoutTreePlacements(root));
    }
    reportPerNode(state, count);
}

void BM_HorizontalBalancedWide(benchmark::State& state) { horizontalBalanced(state, TreeShape::wide); }
void BM_HorizontalBalancedDeep(benchmark::State& state) { horizontalBalanced(state, TreeShape::deep); }
void BM_VerticalTopDownWide(benchmark::State& state) { verticalTopDown(state, TreeShape::wide); }
void BM_VerticalTopDownDeep(benchmark::State& state) { verticalTopDown(state, TreeShape::deep); }

// Sizes grow tenfold: a layout linear in the node count keeps s_per_node about level, and a rise
// from one size to the next shows worse growth.
BENCHMARK(BM_HorizontalBalancedWide)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HorizontalBalancedDeep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerticalTopDownWide)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerticalTopDownDeep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Same tree and layout as BM_HorizontalBalancedWide, so the difference between the two is the cost
// of handing out full records.
void BM_HorizontalBalancedWideRecords(benchmark::State& state) { horizontalBalanced(state, TreeShape::wide, true); }

BENCHMARK(BM_HorizontalBalancedWideRecords)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A crowded grid: every node overlaps its neighbours.
QList<Node> overlappingNodes(int count)
{
    QList<Node> nodes;
    // Twice as many columns as rows, roughly: 100 nodes give 15 columns and 7 rows.
    const int columns = int(std::ceil(std::sqrt(count * 2.0)));
    for (int i = 0; i < count; ++i) {
        Node node(NodeID(i + 1), std::nullopt, NodeStyle());
        node.center = QPointF((i % columns) * 70.0, (i / columns) * 25.0);
        // Sizes vary by index but repeat from run to run: widths 60 to 139 and heights 24 to 43,
        // against a grid step of 70 by 25.
        node.size = QSizeF(60.0 + (i * 37) % 80, 24.0 + (i * 13) % 20);
        nodes.append(node);
    }
    return nodes;
}

// Compares each pair once, so the cost is quadratic (499,500 pairs for 1000 nodes); keep it out of
// timed loops.
int overlappingPairs(const QList<Node>& nodes)
{
    int pairs = 0;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        for (qsizetype j = i + 1; j < nodes.size(); ++j) {
            const Node& a = nodes[i];
            const Node& b = nodes[j];
            // Two boxes overlap when their centres are closer than half their summed sizes on both
            // axes. Touching edges do not count. Nodes 0 and 1 of the crowded grid are 70 apart
            // with widths 60 and 97, and 70 < 78.5.
            if (std::abs(a.center.x() - b.center.x()) < (a.size.width() + b.size.width()) * 0.5
                && std::abs(a.center.y() - b.center.y()) < (a.size.height() + b.size.height()) * 0.5)
                ++pairs;
        }
    }
    return pairs;
}

void BM_ResolveOverlappingNodes(benchmark::State& state)
{
    const int count = int(state.range(0));
    const QList<Node> nodes = overlappingNodes(count);
    // Outlives the loop so that the last result can be counted for pairs_left; every iteration
    // starts from the same unresolved nodes.
    QList<Node> resolved;
    for (auto _ : state)
        resolved = GraphCollisionResolver().resolve(nodes);
    state.counters["pairs_before"] = overlappingPairs(nodes);
    state.counters["pairs_left"] = overlappingPairs(resolved);
    reportPerNode(state, count);
}

BENCHMARK(BM_ResolveOverlappingNodes)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// What most edits cost: the whole map handed over, nothing overlapping, nothing simulated.
void BM_ResolveMapWithoutOverlap(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int columns = int(std::ceil(std::sqrt(double(count))));
    QList<Node> nodes;
    nodes.reserve(count);
    for (int i = 0; i < count; ++i) {
        Node node(NodeID(i + 1), std::nullopt, NodeStyle());
        node.center = QPointF((i % columns) * 250.0, (i / columns) * 90.0);
        // At most 219 by 83, under the grid step of 250 by 90, so neighbours stay at least 31
        // apart across and 7 down. Larger sizes or a tighter step could bring overlaps back and
        // change what is measured.
        node.size = QSizeF(60.0 + (i * 37) % 160, 24.0 + (i * 13) % 60);
        nodes.append(node);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(GraphCollisionResolver().resolve(nodes));
    reportPerNode(state, count);
}

BENCHMARK(BM_ResolveMapWithoutOverlap)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}
}
