#include "Platform/Layers/TileRenderer.h"

#include "Platform/Layers/Layer.h"
#include "Platform/Layers/LayerIndex.h"

#include <QPainter>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>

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
    if (LayerRenderer::needsOwnExtent(root))
        root.drawnExtent();
    root.sublayersInDrawingOrder();
    root.prepareToDraw();
    root.m_needsDisplay = false;
    const LayerIndex* index = root.sublayerIndex();
    if (!index || !index->isCurrent()) {
        for (const std::shared_ptr<Layer>& layer : root.sublayers())
            prepareSubtree(*layer);
        return;
    }
    // The areas in root coordinates. Jobs that fill most of what they span together (a frame, a
    // scroll) ask the index once for all of it.
    std::vector<QRectF> areas;
    QRectF spanned;
    double covered = 0.0;
    for (const Job& job : jobs) {
        bool invertible = false;
        const QTransform rootFromImage = job.imageFromRoot.inverted(&invertible);
        if (!invertible || job.region.isEmpty())
            continue;
        const QRectF area = rootFromImage.mapRect(QRectF(job.region.boundingRect())).adjusted(-1, -1, 1, 1);
        areas.push_back(area);
        spanned = spanned.isNull() ? area : spanned.united(area);
        covered += area.width() * area.height();
    }
    if (areas.size() > 1 && covered >= 0.5 * spanned.width() * spanned.height())
        areas.assign(1, spanned);
    std::vector<Layer*> all;
    std::vector<Layer*> found;
    for (const QRectF& area : areas) {
        index->layersIn(area, found);
        all.insert(all.end(), found.begin(), found.end());
    }
    if (areas.size() > 1) {
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
    }
    for (const Layer* layer : all)
        prepareSubtree(*layer);
}

void TileRenderer::draw(LayerRenderer& renderer, QImage& scratch, const Layer& root, const Piece& piece,
    const QColor& background, LayerRenderer::Statistics& sum)
{
    const Job& job = *piece.job;
    const QRect& rect = piece.rect;
    const bool direct = rect == job.image->rect();
    if (!direct && (scratch.width() < rect.width() || scratch.height() < rect.height()))
        scratch = QImage(std::max(scratch.width(), rect.width()), std::max(scratch.height(), rect.height()),
            QImage::Format_ARGB32_Premultiplied);
    // The piece's own picture over the scratch memory, exactly the piece's size.
    QImage own = direct ? QImage()
                        : QImage(scratch.bits(), rect.width(), rect.height(), scratch.bytesPerLine(),
                            QImage::Format_ARGB32_Premultiplied);
    QImage& target = direct ? *job.image : own;
    {
        QPainter painter(&target);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(target.rect(), background);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setTransform(
            direct ? job.imageFromRoot : job.imageFromRoot * QTransform::fromTranslate(-rect.left(), -rect.top()));
        renderer.render(root, painter, piece.rootFromImage.mapRect(QRectF(rect)));
    }
    const LayerRenderer::Statistics& drawn = renderer.statistics();
    sum.drawnLayers += drawn.drawnLayers;
    sum.culledLayers += drawn.culledLayers;
    sum.cacheHits += drawn.cacheHits;
    sum.cacheMisses += drawn.cacheMisses;
    if (direct)
        return;
    // Rows copied by hand: other threads may be filling other pieces of the same tile, and a
    // picture takes one painter at a time.
    const qsizetype bytes = qsizetype(rect.width()) * 4;
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(piece.bits + (rect.top() + y) * piece.stride + qsizetype(rect.left()) * 4, own.constScanLine(y),
            std::size_t(bytes));
}

void TileRenderer::render(const Layer& root, const std::vector<Job>& jobs, const QColor& background)
{
    m_statistics = {};
    if (jobs.empty())
        return;
    prepare(root, jobs);
    // Qt's rasterizer walks every outline across its whole target, clipped or not: each dirty
    // rectangle is drawn into a picture of its own size, so it costs what it covers rather than
    // what its tile does. Pictures sit on whole pixels, so they hold exactly the tile's pixels.
    std::vector<Piece> pieces;
    for (const Job& job : jobs) {
        if (!job.image || job.region.isEmpty())
            continue;
        bool invertible = false;
        const QTransform rootFromImage = job.imageFromRoot.inverted(&invertible);
        if (!invertible)
            continue;
        // Taken here, on this thread: the picture detaches now, not while the threads write it.
        uchar* bits = job.image->bits();
        for (const QRect& part : job.region) {
            const QRect rect = part.intersected(job.image->rect());
            if (!rect.isEmpty())
                pieces.push_back({ &job, rect, rootFromImage, bits, job.image->bytesPerLine() });
        }
    }
    // Cutting the few rectangles of a keystroke into bands for more threads does not pay: every
    // band strokes every branch that crosses it, and that, not the pixels, is most of the cost.
    const auto area = [](const Piece& piece) { return qint64(piece.rect.width()) * piece.rect.height(); };
    std::sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) { return area(a) > area(b); });
    const int threads = std::min<int>(m_threadCount, int(pieces.size()) - 1);
    while (int(m_renderers.size()) < threads + 1) {
        auto renderer = std::make_unique<LayerRenderer>(m_cache);
        renderer->m_concurrent = true;
        m_renderers.push_back(std::move(renderer));
    }
    for (const std::unique_ptr<LayerRenderer>& renderer : m_renderers)
        renderer->setRetained(m_retained);
    std::atomic<std::size_t> next { 0 };
    std::vector<LayerRenderer::Statistics> sums(std::size_t(std::max(threads, 0)) + 1);
    m_scratch.resize(m_renderers.size());
    const auto work = [&](std::size_t t) {
        LayerRenderer& renderer = *m_renderers[t];
        for (std::size_t i = next++; i < pieces.size(); i = next++)
            draw(renderer, m_scratch[t], root, pieces[i], background, sums[t]);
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
