#pragma once

#include "Platform/Layers/LayerRenderer.h"
#include "Platform/Layers/RasterCache.h"

#include <QColor>
#include <QImage>
#include <QRegion>
#include <QThreadPool>
#include <QTransform>

#include <memory>
#include <vector>

namespace kiteline {

class Layer;

// Draws a layer tree into several pictures at once, each picture with its own QPainter on a thread
// of a pool of its own, as a compositor renders apart from the program: the calling (main) thread
// prepares the tree, then draws its share and waits for the others, so the tree is only read while
// the pictures are drawn.
//
// What a layer must hold to, for being drawn this way:
// - `prepareToDraw` (main thread, before the pass) makes whatever its drawing keeps lazily; the
//   renderer has made the extents and drawing orders by then too.
// - `drawContent` only reads the layer and what it holds, and takes no lock the program takes.
//   Shared objects that build caches when first drawn (a QPainterPath's drawing form) are drawn
//   from private copies when the context says `concurrent`.
// - A layer that cannot draw on two threads at once (text: a layout and font engines belong to one
//   thread at a time) says so with `drawsConcurrently`; such layers draw one at a time.
// - Cached pictures (RasterCache) are looked up and stored under the cache's own lock; the
//   pictures themselves are drawn unlocked, on whichever thread needs one first.
class TileRenderer
{
public:
    struct Job {
        QImage* image = nullptr;
        // Root coordinates to the picture's pixels: a scale and a translation.
        QTransform imageFromRoot;
        // The pixels to draw anew; the rest of the picture is kept.
        QRegion region;
    };

    explicit TileRenderer(std::shared_ptr<RasterCache> cache = nullptr);
    ~TileRenderer();

    // Threads besides the calling one; none draws everything on the calling thread.
    int threadCount() const { return m_threadCount; }
    void setThreadCount(int count);
    RasterCache& rasterCache() { return *m_cache; }
    void setRetained(bool retained) { m_retained = retained; }

    // Fills each job's region with `background`, then draws the root there (as
    // LayerRenderer::render does), the jobs spread over the threads.
    void render(const Layer& root, const std::vector<Job>& jobs, const QColor& background);

    // Of the last render, summed over its threads.
    const LayerRenderer::Statistics& statistics() const { return m_statistics; }

private:
    void prepare(const Layer& root, const std::vector<Job>& jobs);
    static void prepareSubtree(const Layer& layer);
    // A rectangle of a job's picture, drawn on one thread.
    struct Piece {
        const Job* job = nullptr;
        QRect rect;
        QTransform rootFromImage;
        uchar* bits = nullptr;
        qsizetype stride = 0;
    };
    void draw(LayerRenderer& renderer, QImage& scratch, const Layer& root, const Piece& piece,
        const QColor& background, LayerRenderer::Statistics& sum);

    std::shared_ptr<RasterCache> m_cache;
    int m_threadCount = 0;
    bool m_retained = true;
    QThreadPool m_pool;
    std::vector<std::unique_ptr<LayerRenderer>> m_renderers;
    // A picture per thread for drawing parts of tiles.
    std::vector<QImage> m_scratch;
    LayerRenderer::Statistics m_statistics;
};

}
