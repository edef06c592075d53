#pragma once

#include "Platform/Layers/Layer.h"
#include "Platform/Layers/RasterCache.h"

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QTransform>

#include <memory>

class QPainter;

namespace kiteline {

// Draws a layer tree with QPainter: screen, pictures, PDF and print alike.
//
// Per layer, in this order: shadow, background (rounded by the corner radius), contents, own drawing,
// sublayers by z (clipped to the bounds when the layer masks), border. Layers and subtrees that miss
// the exposed area are skipped. A layer with opacity below 1 that has sublayers is composited as
// one group. A desaturating filter greys every colour and picture drawn below it. Shadows are
// blurred copies of what the layer and its sublayers draw.
//
// Layers that ask for rasterizing (`shouldRasterize`) are drawn from a cached picture at their
// contentsScale while nothing in them changes; at another device scale the picture is scaled until
// the layer gets the new contentsScale. Layers that are animating are drawn directly.
class LayerRenderer
{
public:
    struct Statistics {
        int drawnLayers = 0;
        int culledLayers = 0;
        int cacheHits = 0;
        int cacheMisses = 0;
    };

    LayerRenderer();
    explicit LayerRenderer(std::shared_ptr<RasterCache> cache);

    // Vector output (PDF, print) and pictures that must be exact draw without cached pictures.
    bool usesRasterCache() const { return m_usesRasterCache; }
    void setUsesRasterCache(bool uses) { m_usesRasterCache = uses; }
    RasterCache& rasterCache() { return *m_cache; }
    const std::shared_ptr<RasterCache>& sharedRasterCache() const { return m_cache; }
    // A root's sublayers are found through its index (LayerIndex) when it is current; without,
    // every sublayer is tested. Both draw the same.
    bool usesIndex() const { return m_usesIndex; }
    void setUsesIndex(bool uses) { m_usesIndex = uses; }
    // The picture is kept and shown again after scrolling (LayerDrawContext::retained).
    void setRetained(bool retained) { m_retained = retained; }

    // Draws `root` and its sublayers in the root's own coordinates (those of its bounds) through the
    // painter's current transform, which may only translate and scale. Only what meets `exposed`
    // (root coordinates) is drawn. The root's own position is not used.
    void render(const Layer& root, QPainter& painter, const QRectF& exposed = everything());

    const Statistics& statistics() const { return m_statistics; }

    // An exposed rectangle that holds every drawable coordinate.
    static QRectF everything();
    // Whether drawing `root` reads its own drawn extent, which the renderer otherwise leaves to the
    // root's index.
    static bool needsOwnExtent(const Layer& root);

private:
    friend class TileRenderer;
    struct Pass;

    void drawLayer(Pass& pass, const Layer& layer, const QTransform& parent, const QRectF& parentExposed,
        double parentOpacity, const LayerDrawContext& context, bool isRoot);
    void drawBody(Pass& pass, const Layer& layer, const QTransform& world, const QRectF& exposed, double opacity,
        const LayerDrawContext& context, bool withShadow);
    void drawSublayers(Pass& pass, const Layer& layer, const QTransform& world, const QRectF& exposed, double opacity,
        const LayerDrawContext& context);
    static std::optional<QColor> plainHairline(const Layer& layer, const LayerDrawContext& context);
    // What the root is culled by: its drawn extent, or everything when its index culls instead.
    static QRectF rootExtent(const Layer& root);
    bool drawCached(Pass& pass, const Layer& layer, const QTransform& world, double opacity,
        const LayerDrawContext& context);
    bool drawComposited(Pass& pass, const Layer& layer, const QTransform& world, const QRectF& exposed,
        double opacity, const LayerDrawContext& context, bool withShadow);
    // The layer and its sublayers drawn at full opacity onto a transparent picture of `deviceRect`.
    QImage picture(const Layer& layer, const QTransform& deviceFromLayer, const QRect& deviceRect,
        const QRectF& exposed, const LayerDrawContext& context);
    void drawContents(QPainter& painter, const Layer& layer, const QRectF& bounds, const LayerDrawContext& context);
    const QImage& greyCopy(const QImage& image);

    std::shared_ptr<RasterCache> m_cache;
    bool m_usesRasterCache = true;
    bool m_usesIndex = true;
    bool m_retained = false;
    // One of the renderers of a concurrent pass (see TileRenderer): the tree is only read.
    bool m_concurrent = false;
    Statistics m_statistics;
    QHash<qint64, QImage> m_greyCopies;
};

}
