// bench-widgets
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "LayerTreeMap.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Layers/LayerIndex.h"
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/LayerTiles.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Layers/TextLayer.h"
#include "Platform/Layers/TileRenderer.h"
#include "Platform/Layers/Transaction.h"

#include <QPainter>
#include <QThread>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kiteline {
namespace {

using namespace layertree;

// Branches are stroked each frame unless kept as pictures like the nodes.
enum What { nodes = 0, branches = 1, both = 2, bothWithBranchPictures = 3 };
enum Cache { cold = 0, warm = 1 };

// Paints one frame: the whole map at magnification 0.25, or a window's worth at 1.0.
void paintFrame(benchmark::State& state, double magnification)
{
    Animator::setEnabled(false);
    const What what = What(state.range(0));
    const Cache cache = Cache(state.range(1));
    LayerTree& tree = treeAt(magnification);
    tree.show(what != branches, what != nodes, what == bothWithBranchPictures);
    const QSize size = magnification == 0.25 ? fourK : window;
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    LayerRenderer renderer;
    auto paint = [&] {
        target.fill(Qt::white);
        QPainter painter(&target);
        if (magnification == 0.25)
            painter.scale(0.25, 0.25);
        else
            painter.translate(-windowOrigin);
        renderer.render(*tree.root, painter, QRectF(magnification == 0.25 ? QPointF() : windowOrigin, QSizeF(size) / magnification));
    };
    paint(); // lays text out and fills the cache once
    for (auto _ : state) {
        if (cache == cold) {
            state.PauseTiming();
            renderer.rasterCache().clear();
            state.ResumeTiming();
        }
        paint();
    }
    const LayerRenderer::Statistics& statistics = renderer.statistics();
    state.counters["drawn"] = statistics.drawnLayers;
    state.counters["culled"] = statistics.culledLayers;
    state.counters["cacheHits"] = statistics.cacheHits;
    state.counters["cacheMB"] = double(renderer.rasterCache().byteCount()) / (1024.0 * 1024.0);
}

void BM_PaintAtQuarter(benchmark::State& state) { paintFrame(state, 0.25); }
void BM_PaintAtOne(benchmark::State& state) { paintFrame(state, 1.0); }

void paintArguments(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgNames({ "nodes0_branches1_both2_bothCached3", "cold0_warm1" });
    for (int what : { nodes, branches, both, bothWithBranchPictures })
        for (int cache : { cold, warm }) {
            if (what == branches && cache == warm)
                continue; // branches are stroked each frame
            benchmark->Args({ what, cache });
        }
    benchmark->Unit(benchmark::kMillisecond);
}

// What clearing the target costs, included in every frame above.
void BM_ClearTarget(benchmark::State& state)
{
    QImage target(state.range(0) == 0 ? fourK : window, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        target.fill(Qt::white);
    state.SetLabel(state.range(0) == 0 ? "3840 x 2160" : "1920 x 1080");
}
BENCHMARK(BM_ClearTarget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_PaintAtQuarter)->Apply(paintArguments);
BENCHMARK(BM_PaintAtOne)->Apply(paintArguments);

// The frame above (nodes and branches at 0.25 on a 4K target, warm) as the canvas paints it: every
// 256-pixel tile of the target drawn anew through the layer index, on all cores or on one.
void BM_TiledFrameAtQuarter(benchmark::State& state)
{
    Animator::setEnabled(false);
    LayerTree& tree = treeAt(0.25);
    tree.show(true, true, false);
    LayerIndex index(*tree.root);
    index.update();
    TileRenderer renderer;
    renderer.setThreadCount(state.range(0) == 0 ? 0 : std::max(0, QThread::idealThreadCount() - 1));
    LayerTiles tiles;
    tiles.setPlacement(QTransform::fromScale(0.25, 0.25), Qt::white, 1.0);
    const QRegion target(QRect(QPoint(), fourK));
    tiles.update(*tree.root, target, renderer); // lays text out and fills the cache once
    for (auto _ : state) {
        tiles.invalidateAll();
        tiles.update(*tree.root, target, renderer);
    }
    state.counters["tiles"] = tiles.drawnTileCount();
    state.counters["threads"] = renderer.threadCount() + 1;
    state.SetLabel(state.range(0) == 0 ? "one core" : "all cores");
}
BENCHMARK(BM_TiledFrameAtQuarter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One node's worth of change on the same frame: the tiles its extent touches are drawn anew, the
// rest are kept.
void BM_TiledNodeChangeAtQuarter(benchmark::State& state)
{
    Animator::setEnabled(false);
    LayerTree& tree = treeAt(0.25);
    tree.show(true, true, false);
    LayerIndex index(*tree.root);
    index.update();
    TileRenderer renderer;
    LayerTiles tiles;
    tiles.setPlacement(QTransform::fromScale(0.25, 0.25), Qt::white, 1.0);
    const QRegion target(QRect(QPoint(), fourK));
    tiles.update(*tree.root, target, renderer);
    const QRectF changed = tree.nodes[5050]->placedExtent();
    for (auto _ : state) {
        tiles.invalidate(changed);
        tiles.update(*tree.root, target, renderer);
    }
    state.counters["pixels"] = double(tiles.drawnPixelCount());
}
BENCHMARK(BM_TiledNodeChangeAtQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();

// A grid of size 1 at magnification 0.25 filling a 4K target.
void BM_GridOfSizeOneAtQuarter(benchmark::State& state)
{
    const QSizeF canvas = QSizeF(fourK) / 0.25;
    GraphView view(QRectF(QPointF(), canvas));
    view.setBounds(QRectF(QPointF(-1000, -1000), canvas));
    view.setGrid(Grid { state.range(0) == 0 ? GridType::dots : GridType::quad, QSizeF(1, 1) });
    QImage target(fourK, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&target);
        view.render(painter, QRectF(QPointF(), QSizeF(fourK)));
    }
    state.SetLabel(state.range(0) == 0 ? "dots" : "quad");
}
BENCHMARK(BM_GridOfSizeOneAtQuarter)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}
}
