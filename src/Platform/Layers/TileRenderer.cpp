#include "Platform/Layers/TileRenderer.h"

#include "Platform/Layers/Layer.h"
#include "Platform/Layers/LayerIndex.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <unordered_set>

namespace kiteline {

TileRenderer::TileRenderer(std::shared_ptr<RasterCache> cache)
    : m_cache(cache ? std::move(cache) : std::make_shared<RasterCache>())
{
    setThreadCount(std::max(0, QThread::idealThreadCount() - 1));
}

TileRenderer::~TileRenderer() { m_pool.waitForDone(); }

void TileRenderer::setThreadCount(int count)
{
    m_threadCount = std::max(0, count);
    m_pool.setMaxThreadCount(std::max(1, m_threadCount));
}

void TileRenderer::prepareSubtree(const Layer& layer)
{
    layer.drawnExtent();
    layer.placedExtent();
    layer.sublayersInDrawingOrder();
    layer.prepareToDraw();
    layer.m_needsDisplay = false;
    for (const std::shared_ptr<Layer>& sublayer : layer.sublayers())
        prepareSubtree(*sublayer);
}

void TileRenderer::prepare(const Layer& root, const std::vector<Job>& jobs)
{
    // The marks, extents, orders and lazy drawing state, made here so the threads only read.
    root.drawnExtent();
    root.sublayersInDrawingOrder();
    root.prepareToDraw();
    root.m_needsDisplay = false;
    const LayerIndex* index = root.sublayerIndex();
    std::unordered_set<const Layer*> seen;
    std::vector<Layer*> found;
    const auto visit = [&](const Layer& layer) {
        if (seen.insert(&layer).second)
            prepareSubtree(layer);
    };
    for (const Job& job : jobs) {
        bool invertible = false;
        const QTransform rootFromImage = job.imageFromRoot.inverted(&invertible);
        if (!invertible)
            continue;
        if (index && index->isCurrent()) {
            index->layersIn(rootFromImage.mapRect(QRectF(job.region.boundingRect())).adjusted(-1, -1, 1, 1), found);
            for (const Layer* layer : found)
                visit(*layer);
        } else {
            for (const std::shared_ptr<Layer>& layer : root.sublayers())
                visit(*layer);
            break;
        }
    }
}

void TileRenderer::draw(LayerRenderer& renderer, const Layer& root, const Job& job, const QColor& background)
{
    if (!job.image || job.region.isEmpty())
        return;
    QPainter painter(job.image);
    painter.setClipRegion(job.region);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(job.region.boundingRect(), background);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    bool invertible = false;
    const QTransform rootFromImage = job.imageFromRoot.inverted(&invertible);
    if (!invertible)
        return;
    painter.setTransform(job.imageFromRoot);
    renderer.render(root, painter, rootFromImage.mapRect(QRectF(job.region.boundingRect())));
}

void TileRenderer::render(const Layer& root, const std::vector<Job>& jobs, const QColor& background)
{
    m_statistics = {};
    if (jobs.empty())
        return;
    prepare(root, jobs);
    const int threads = std::min<int>(m_threadCount, int(jobs.size()) - 1);
    while (int(m_renderers.size()) < threads + 1) {
        auto renderer = std::make_unique<LayerRenderer>(m_cache);
        renderer->m_concurrent = true;
        m_renderers.push_back(std::move(renderer));
    }
    for (const std::unique_ptr<LayerRenderer>& renderer : m_renderers)
        renderer->setRetained(m_retained);
    std::atomic<std::size_t> next { 0 };
    std::vector<LayerRenderer::Statistics> sums(std::size_t(threads) + 1);
    const auto work = [&](std::size_t t) {
        LayerRenderer& renderer = *m_renderers[t];
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            draw(renderer, root, jobs[i], background);
            const LayerRenderer::Statistics& part = renderer.statistics();
            sums[t].drawnLayers += part.drawnLayers;
            sums[t].culledLayers += part.culledLayers;
            sums[t].cacheHits += part.cacheHits;
            sums[t].cacheMisses += part.cacheMisses;
        }
    };
    for (int t = 1; t <= threads; ++t)
        m_pool.start([&work, t] { work(std::size_t(t)); });
    work(0);
    m_pool.waitForDone();
    for (const LayerRenderer::Statistics& part : sums) {
        m_statistics.drawnLayers += part.drawnLayers;
        m_statistics.culledLayers += part.culledLayers;
        m_statistics.cacheHits += part.cacheHits;
        m_statistics.cacheMisses += part.cacheMisses;
    }
}

}
