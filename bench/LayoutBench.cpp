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

// A fixed pseudo-random sequence, so every run lays out the same trees.
class Sequence
{
public:
    explicit Sequence(std::uint64_t seed)
        : m_state(seed)
    {
    }
    std::uint64_t next(std::uint64_t bound)
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return (m_state >> 33) % bound;
    }

private:
    std::uint64_t m_state;
};

enum class Shape { wide, deep };

// One tree of `count` nodes with ids 1..count, sizes between 40 x 20 and 240 x 80. Wide trees give
// every node 4 to 12 children level by level (a handful of levels); deep trees hang each node under
// one of the last few nodes, which makes branches thousands of levels deep.
Graph generatedTree(int count, Shape shape)
{
    Sequence sequence(std::uint64_t(count) * 31 + (shape == Shape::deep ? 7 : 3));
    QList<Node> nodes;
    nodes.reserve(count);
    auto addNode = [&](std::optional<NodeID> parent) {
        Node node(NodeID(nodes.size() + 1), parent, NodeStyle());
        node.size = QSizeF(40.0 + double(sequence.next(200)), 20.0 + double(sequence.next(60)));
        node.shape = sequence.next(3) == 0 ? NodeShape::underline : NodeShape::roundedRect;
        node.horizontalAffinity = sequence.next(2) == 0 ? HorizontalAffinity::left : HorizontalAffinity::right;
        node.verticalAffinity = sequence.next(2) == 0 ? VerticalAffinity::above : VerticalAffinity::below;
        node.createdTimestamp = 1.0;
        if (parent)
            nodes[qsizetype(*parent - 1)].childrenUIDs.append(node.uid);
        nodes.append(node);
    };
    addNode(std::nullopt);
    if (shape == Shape::wide) {
        for (qsizetype parent = 0; nodes.size() < count; ++parent) {
            const int children = 4 + int(sequence.next(9));
            for (int i = 0; i < children && nodes.size() < count; ++i)
                addNode(NodeID(parent + 1));
        }
    } else {
        while (nodes.size() < count) {
            const qsizetype recent = std::min<qsizetype>(nodes.size(), 4);
            addNode(NodeID(nodes.size() - qsizetype(sequence.next(std::uint64_t(recent)))));
        }
    }
    return Graph(nodes);
}

void reportPerNode(benchmark::State& state, int count)
{
    state.SetItemsProcessed(state.iterations() * count);
    // Seconds per node, printed with an SI prefix (909n is 909 ns).
    state.counters["s_per_node"] = benchmark::Counter(
        double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void horizontalBalanced(benchmark::State& state, Shape shape)
{
    const int count = int(state.range(0));
    const Graph graph = generatedTree(count, shape);
    const Node root = *graph.node(NodeID(1));
    for (auto _ : state) {
        const HorizontalGraphLayouter layouter(graph, horizontalLayoutSpacing.horizontalDistanceBetweenNodes,
            HorizontalGraphLayouter::LayoutSubtype::balanced, false,
            horizontalLayoutSpacing.verticalDistanceBetweenNodes);
        benchmark::DoNotOptimize(layouter.layoutTreePlacements(root));
    }
    reportPerNode(state, count);
}

void verticalTopDown(benchmark::State& state, Shape shape)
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

void BM_HorizontalBalancedWide(benchmark::State& state) { horizontalBalanced(state, Shape::wide); }
void BM_HorizontalBalancedDeep(benchmark::State& state) { horizontalBalanced(state, Shape::deep); }
void BM_VerticalTopDownWide(benchmark::State& state) { verticalTopDown(state, Shape::wide); }
void BM_VerticalTopDownDeep(benchmark::State& state) { verticalTopDown(state, Shape::deep); }

BENCHMARK(BM_HorizontalBalancedWide)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HorizontalBalancedDeep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerticalTopDownWide)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerticalTopDownDeep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A crowded grid: every node overlaps its neighbours.
QList<Node> overlappingNodes(int count)
{
    QList<Node> nodes;
    const int columns = int(std::ceil(std::sqrt(count * 2.0)));
    for (int i = 0; i < count; ++i) {
        Node node(NodeID(i + 1), std::nullopt, NodeStyle());
        node.center = QPointF((i % columns) * 70.0, (i / columns) * 25.0);
        node.size = QSizeF(60.0 + (i * 37) % 80, 24.0 + (i * 13) % 20);
        nodes.append(node);
    }
    return nodes;
}

int overlappingPairs(const QList<Node>& nodes)
{
    int pairs = 0;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        for (qsizetype j = i + 1; j < nodes.size(); ++j) {
            const Node& a = nodes[i];
            const Node& b = nodes[j];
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
