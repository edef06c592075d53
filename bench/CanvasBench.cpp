// bench-widgets
#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Layers/TextLayer.h"
#include "Platform/Layers/Transaction.h"

#include <QPainter>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace kiteline {
namespace {

constexpr int nodeCount = 10'000;
constexpr int columns = 100;
constexpr int rows = nodeCount / columns;
// Each node's parent sits in the column before it, at the top of a group of four rows.
constexpr int siblings = 4;
const QSizeF nodeSize(120, 28);
// The whole map at 0.25 on a 4K target; a window's worth of it at 1.0.
const QSize fourK(3840, 2160);
const QSize window(1920, 1080);
const QPointF windowOrigin(3000, 1000);

// A canvas of node-sized layers (outline and title, rasterized as node layers are) laid out in
// columns like a wide horizontal tree, and branch layers spanning the canvas with a curve from each
// parent's right edge to its child's left edge.
struct LayerTree {
    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    std::vector<std::shared_ptr<Layer>> nodes;
    std::vector<std::shared_ptr<ShapeLayer>> branches;

    explicit LayerTree(double scale)
    {
        TransactionScope scope(true);
        const QRectF canvas(0, 0, columns * 150.0, rows * 40.0);
        root->setAnchorPoint(QPointF(0, 0));
        root->setBounds(canvas);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        std::vector<QPointF> centers;
        for (int i = 0; i < nodeCount; ++i) {
            const QPointF center((i / rows) * 150.0 + 75.0, (i % rows) * 40.0 + 20.0);
            centers.push_back(center);
            auto node = std::make_shared<Layer>();
            node->setBounds(QRectF(QPointF(), nodeSize));
            node->setPosition(center);
            node->setZPosition(-10);
            node->setShouldRasterize(true);
            node->setContentsScale(scale);
            auto outline = std::make_shared<ShapeLayer>();
            outline->setFrame(node->bounds());
            QPainterPath path;
            path.addRoundedRect(node->bounds(), 8, 8);
            outline->setPath(path);
            outline->setFillColor(Color::sRGB(0.95, 0.85, 0.4));
            outline->setStrokeColor(Color::sRGB(0.2, 0.3, 0.6));
            outline->setLineWidth(2.25);
            node->addSublayer(outline);
            auto label = std::make_shared<TextLayer>();
            label->setFrame(QRectF(6, 4, 108, 20));
            label->setFont(font);
            label->setForegroundColor(Color::sRGB(0, 0, 0));
            label->setString(QStringLiteral("Topic %1").arg(i));
            label->setAlignmentMode(TextLayer::AlignmentMode::center);
            node->addSublayer(label);
            root->addSublayer(node);
            nodes.push_back(node);
        }
        for (int i = rows; i < nodeCount; ++i) {
            const int row = i % rows;
            const int parentIndex = i - rows - row + (row - row % siblings);
            const QPointF parent = centers[std::size_t(parentIndex)] + QPointF(60, 0);
            const QPointF child = centers[std::size_t(i)] - QPointF(60, 0);
            auto branch = std::make_shared<ShapeLayer>();
            branch->setFrame(canvas);
            branch->setBounds(canvas);
            QPainterPath path;
            path.moveTo(parent);
            const double offset = (child.x() - parent.x()) * 0.2;
            path.cubicTo(parent + QPointF(offset, 0), child - QPointF(offset, 0), child);
            branch->setPath(path);
            branch->setFillColor(std::nullopt);
            branch->setStrokeColor(Color::sRGB(0.3, 0.3, 0.35));
            branch->setLineWidth(3.75);
            branch->setZPosition(-11);
            root->addSublayer(branch);
            branches.push_back(branch);
        }
    }

    void show(bool showNodes, bool showBranches, bool rasterizeBranches)
    {
        TransactionScope scope(true);
        for (const auto& node : nodes)
            node->setHidden(!showNodes);
        for (const auto& branch : branches) {
            branch->setHidden(!showBranches);
            branch->setShouldRasterize(rasterizeBranches);
            branch->setContentsScale(nodes.front()->contentsScale());
        }
    }
};

LayerTree& treeAt(double scale)
{
    static LayerTree quarter(0.25);
    static LayerTree whole(1.0);
    return scale == 0.25 ? quarter : whole;
}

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
