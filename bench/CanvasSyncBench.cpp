// bench-widgets
#include "BenchMaps.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "Model/Project/KLProject.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Layers/Transaction.h"
#include "Themes/BuiltInThemes.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace kiteline {
namespace {

// The map in the default theme and the same map restyled by another theme, every node's look
// changed; built once per size.
struct Maps {
    KLProject plain;
    KLProject themed;
};

const Maps& mapsOf(int count)
{
    static std::map<int, Maps> maps;
    auto found = maps.find(count);
    if (found == maps.end()) {
        Maps made;
        fillWithBalancedTree(made.plain, count);
        made.themed = made.plain;
        made.themed.apply(midnightTheme(), true, true, false);
        found = maps.emplace(count, std::move(made)).first;
    }
    return found->second;
}

// A canvas over the map's area, as the controller fills one: under the lock, then one refresh.
void push(GraphView& canvas, const KLProject& project)
{
    canvas.setSynclocked(true);
    canvas.setGraph(project.graph);
    canvas.setProjectStyle(project.projectStyle);
    canvas.setGrid(project.grid);
    canvas.setBaseLayoutOptions(project.baseLayoutOptions);
    canvas.updateSelectionIndicators(project.graph.nodes(project.selectedNodeUIDs));
    canvas.syncUnlock();
}

std::unique_ptr<GraphView> canvasFor(const KLProject& project)
{
    const QRectF box = project.graph.boundingBox().adjusted(-40, -40, 40, 40);
    auto canvas = std::make_unique<GraphView>(QRectF(QPointF(0, 0), QSizeF(1200, 800)));
    canvas->setBounds(box);
    return canvas;
}

void firstSync(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const KLProject& project = mapsOf(int(state.range(0))).plain;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<GraphView> canvas = canvasFor(project);
        state.ResumeTiming();
        push(*canvas, project);
        state.PauseTiming();
        canvas.reset();
        Transaction::flush();
        state.ResumeTiming();
    }
}

void noChangeReload(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const KLProject& project = mapsOf(int(state.range(0))).plain;
    const std::unique_ptr<GraphView> canvas = canvasFor(project);
    push(*canvas, project);
    for (auto _ : state)
        push(*canvas, project);
}

void oneTitleReload(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const KLProject& project = mapsOf(int(state.range(0))).plain;
    KLProject renamed = project;
    Node node = renamed.graph.nodeBin().last();
    node.title = QStringLiteral("A title typed in");
    renamed.graph.updateNodes({ node });
    const std::unique_ptr<GraphView> canvas = canvasFor(project);
    push(*canvas, project);
    bool flip = false;
    for (auto _ : state) {
        push(*canvas, flip ? project : renamed);
        flip = !flip;
    }
}

void themeChange(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const Maps& maps = mapsOf(int(state.range(0)));
    const std::unique_ptr<GraphView> canvas = canvasFor(maps.plain);
    push(*canvas, maps.plain);
    bool flip = false;
    for (auto _ : state) {
        push(*canvas, flip ? maps.plain : maps.themed);
        flip = !flip;
    }
}

void selectAllIndicators(benchmark::State& state)
{
    const ScopedAnimatorEnabled still(false);
    const KLProject& project = mapsOf(int(state.range(0))).plain;
    const std::unique_ptr<GraphView> canvas = canvasFor(project);
    push(*canvas, project);
    const QList<Node> all = project.graph.allNodes();
    bool flip = false;
    for (auto _ : state) {
        canvas->updateSelectionIndicators(flip ? QList<Node>() : all);
        flip = !flip;
    }
}

}

BENCHMARK(firstSync)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(noChangeReload)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(oneTitleReload)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(themeChange)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(selectAllIndicators)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}
