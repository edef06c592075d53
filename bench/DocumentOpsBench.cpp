// The document operations on maps of 1,000, 10,000 and 100,000 nodes: adding a child with the
// relayout of the parent's subtree or of its whole tree, deleting a subtree, laying out the whole
// map. Each step runs inside an editing session that is cancelled (untimed) afterwards, so every
// iteration starts from the same map.
#include "KLDocument/KLDocument.h"
#include "Platform/Document/RunLoop.h"

#include <QMap>
#include <benchmark/benchmark.h>
#include <memory>

using namespace kiteline;

namespace {

constexpr int fanOut = 6;

struct Map {
    std::unique_ptr<KLDocument> document;
    Node root;
    Node mainNode; // one of the root's children: its subtree is about a sixth of the map
    Node parent;   // two levels below the root: where the new child goes
};

// One tree filled breadth first, every node with up to six children, at rough positions.
Map& mapOf(int size)
{
    static QMap<int, Map*> maps;
    if (Map* existing = maps.value(size))
        return *existing;
    auto* map = new Map { std::make_unique<KLDocument>(), {}, {}, {} };
    KLProject project = map->document->project();
    const NodeStyle style = project.levelStyle(NodeType::sub);
    QList<Node> nodes;
    nodes.reserve(size);
    nodes.append(Node(QStringLiteral("Root"), style, QPointF(0, 0), QSizeF(128, 48)));
    for (qsizetype next = 0; nodes.size() < size; ++next) {
        for (int i = 0; i < fanOut && nodes.size() < size; ++i) {
            Node child(QStringLiteral("Node %1").arg(nodes.size()), style, QPointF(next * 3.0, i * 40.0),
                QSizeF(98, 38));
            child.parentUID = nodes[next].uid;
            nodes[next].childrenUIDs.append(child.uid);
            nodes.append(child);
        }
    }
    project.graph = Graph(nodes);
    map->document->setProject(project);
    map->root = nodes[0];
    map->mainNode = nodes[1];
    map->parent = *project.graph.node(nodes[1].childrenUIDs.first());
    maps.insert(size, map);
    return *map;
}

void cancel(KLDocument& document, benchmark::State& state)
{
    state.PauseTiming();
    document.cancelEditingSession();
    RunLoop::drain();
    state.ResumeTiming();
}

void BM_AddChildWithPartialRelayout(benchmark::State& state)
{
    Map& map = mapOf(int(state.range(0)));
    KLDocument& document = *map.document;
    for (auto _ : state) {
        document.beginEditingSession(QStringLiteral("New Child"));
        const Node parent = *document.project().graph.node(map.parent.uid);
        benchmark::DoNotOptimize(document.createChildNode(parent, QStringLiteral("New"), std::nullopt, false, true));
        document.autolayoutPartialNodeTreeStartingAt(*document.project().graph.node(parent.uid), false);
        cancel(document, state);
    }
}

void BM_AddChildWithTreeRelayout(benchmark::State& state)
{
    Map& map = mapOf(int(state.range(0)));
    KLDocument& document = *map.document;
    for (auto _ : state) {
        document.beginEditingSession(QStringLiteral("New Child"));
        const Node parent = *document.project().graph.node(map.parent.uid);
        benchmark::DoNotOptimize(document.createChildNode(parent, QStringLiteral("New"), std::nullopt, true, true));
        cancel(document, state);
    }
}

void BM_DeleteSubtree(benchmark::State& state)
{
    Map& map = mapOf(int(state.range(0)));
    KLDocument& document = *map.document;
    for (auto _ : state) {
        document.beginEditingSession(QStringLiteral("Delete"));
        document.deleteNodes({ *document.project().graph.node(map.mainNode.uid) }, false, true);
        cancel(document, state);
    }
}

void BM_RelayoutWholeMap(benchmark::State& state)
{
    Map& map = mapOf(int(state.range(0)));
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
