#include "Platform/Layers/LayerRenderer.h"

#include "Platform/Layers/LayerIndex.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Values/Geometry.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace kiteline {

namespace {

// The largest picture drawn for a group, a shadow or the cache; larger ones draw directly.
constexpr qint64 largestPicturePixels = qint64(4096) * 4096;
constexpr int largestCachedSide = 4096;
constexpr qint64 largestCachedPixels = qint64(2048) * 2048;
// Grey copies of pictures kept for desaturated drawing.
constexpr int greyCopyLimit = 64;

// Held while a layer that cannot draw on several threads at once draws during a concurrent pass.
std::mutex s_oneAtATime;

bool isFinite(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

double scaleOf(const QTransform& transform) { return std::hypot(transform.m11(), transform.m12()); }

QPainterPath roundedRect(const QRectF& rect, double radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The edge widths of a box blur run three times that comes close to a Gaussian of `sigma`.
int boxWidth(double sigma) { return std::max(1, int(std::lround(std::sqrt(4.0 * sigma * sigma + 1.0)))); }

void boxBlurLine(uchar* data, int count, int stride, int width, std::vector<int>& scratch)
{
    scratch.assign(std::size_t(count), 0);
    const int left = width / 2;
    const int right = width - left - 1;
    int sum = 0;
    for (int i = -left; i <= right; ++i)
        sum += (i >= 0 && i < count) ? data[std::ptrdiff_t(i) * stride] : 0;
    for (int i = 0; i < count; ++i) {
        scratch[std::size_t(i)] = sum;
        const int out = i - left;
        const int in = i + right + 1;
        if (out >= 0)
            sum -= data[std::ptrdiff_t(out) * stride];
        if (in < count)
            sum += data[std::ptrdiff_t(in) * stride];
    }
    for (int i = 0; i < count; ++i)
        data[std::ptrdiff_t(i) * stride] = uchar(scratch[std::size_t(i)] / width);
}

void blurAlpha(QImage& alpha, double sigma)
{
    if (!(sigma > 0.0))
        return;
    const int width = boxWidth(sigma);
    std::vector<int> scratch;
    const int stride = int(alpha.bytesPerLine());
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < alpha.height(); ++y)
            boxBlurLine(alpha.scanLine(y), alpha.width(), 1, width, scratch);
        for (int x = 0; x < alpha.width(); ++x)
            boxBlurLine(alpha.bits() + x, alpha.height(), stride, width, scratch);
    }
}

// The shadow of a picture: its alpha blurred and tinted, on a picture grown by `margin` on each side.
QImage shadowOf(const QImage& picture, const QColor& tint, double sigma, int& margin)
{
    margin = int(std::ceil(3.0 * sigma));
    QImage alpha(picture.width() + 2 * margin, picture.height() + 2 * margin, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(margin, margin, picture);
    }
    blurAlpha(alpha, sigma);
    QImage shadow(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const float tintAlpha = tint.alphaF();
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const float a = tintAlpha * float(in[x]) / 255.0f;
            out[x] = qRgba(int(std::lround(tint.redF() * a * 255.0f)), int(std::lround(tint.greenF() * a * 255.0f)),
                int(std::lround(tint.blueF() * a * 255.0f)), int(std::lround(a * 255.0f)));
        }
    }
    return shadow;
}

QRectF gravityRect(Layer::ContentsGravity gravity, const QRectF& bounds, QSizeF natural)
{
    const double w = natural.width();
    const double h = natural.height();
    switch (gravity) {
    case Layer::ContentsGravity::resize:
        return bounds;
    case Layer::ContentsGravity::resizeAspect:
    case Layer::ContentsGravity::resizeAspectFill: {
        if (!(w > 0.0) || !(h > 0.0))
            return bounds;
        const double sx = bounds.width() / w;
        const double sy = bounds.height() / h;
        const double s = gravity == Layer::ContentsGravity::resizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF size(w * s, h * s);
        return QRectF(bounds.center() - QPointF(size.width() / 2.0, size.height() / 2.0), size);
    }
    case Layer::ContentsGravity::center:
        return QRectF(bounds.center() - QPointF(w / 2.0, h / 2.0), natural);
    case Layer::ContentsGravity::top:
        return QRectF(bounds.center().x() - w / 2.0, bounds.top(), w, h);
    case Layer::ContentsGravity::bottom:
        return QRectF(bounds.center().x() - w / 2.0, bounds.bottom() - h, w, h);
    case Layer::ContentsGravity::left:
        return QRectF(bounds.left(), bounds.center().y() - h / 2.0, w, h);
    case Layer::ContentsGravity::right:
        return QRectF(bounds.right() - w, bounds.center().y() - h / 2.0, w, h);
    }
    return bounds;
}

}

struct LayerRenderer::Pass {
    QPainter* painter;
    // The root's index when it is current: its sublayers are found there, not by a walk.
    const Layer* indexedRoot = nullptr;
    // Painter world coordinates to device pixels, and back.
    QTransform deviceFromWorld;
    QTransform worldFromDevice;
    QTransform current;
    bool currentValid = false;
    double opacity = -1.0;
    bool smooth = true;

    Pass(QPainter* p, const QTransform& device)
        : painter(p)
        , deviceFromWorld(device)
        , worldFromDevice(device.inverted())
    {
    }

    void apply(const QTransform& transform)
    {
        if (!currentValid || transform != current) {
            painter->setWorldTransform(transform);
            current = transform;
            currentValid = true;
        }
    }
    void applyDevicePixels() { apply(worldFromDevice); }
    // Qt blits unscaled pictures fastest without smooth transforms; scaled ones need them.
    void setSmooth(bool value)
    {
        if (value != smooth) {
            painter->setRenderHint(QPainter::SmoothPixmapTransform, value);
            smooth = value;
        }
    }
    void setOpacity(double value)
    {
        if (value != opacity) {
            painter->setOpacity(value);
            opacity = value;
        }
    }
    // After a painter restore the state is the one saved.
    struct Saved {
        QTransform transform;
        double opacity;
        bool smooth;
    };
    Saved save()
    {
        painter->save();
        return { current, opacity, smooth };
    }
    void restore(const Saved& saved)
    {
        painter->restore();
        current = saved.transform;
        opacity = saved.opacity;
        smooth = saved.smooth;
    }
};

LayerRenderer::LayerRenderer()
    : LayerRenderer(std::make_shared<RasterCache>())
{
}

LayerRenderer::LayerRenderer(std::shared_ptr<RasterCache> cache)
    : m_cache(cache ? std::move(cache) : std::make_shared<RasterCache>())
{
}

QRectF LayerRenderer::everything() { return QRectF(-1e12, -1e12, 2e12, 2e12); }

void LayerRenderer::render(const Layer& root, QPainter& painter, const QRectF& exposed)
{
    m_statistics = {};
    if (!painter.isActive())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Pass pass(&painter, painter.worldTransform().inverted() * painter.deviceTransform());
    const QTransform world = painter.worldTransform();

    // Nothing outside the device is drawn, so enormous bounds become the device's size. The device
    // transform also moves a widget to its place in the window's backing store, so the device's
    // own area is taken before that: from the painter's logical coordinates, where it starts at 0.
    QRectF area = exposed;
    if (const QPaintDevice* device = painter.device()) {
        const QRectF deviceRect(0, 0, device->width(), device->height());
        bool invertible = false;
        const QTransform layerFromDevice = painter.combinedTransform().inverted(&invertible);
        if (invertible)
            area = geometry::intersection(area, layerFromDevice.mapRect(deviceRect).adjusted(-1, -1, 1, 1));
    }
    if (!geometry::isNull(area)) {
        if (m_usesIndex && root.sublayerIndex() && root.sublayerIndex()->isCurrent())
            pass.indexedRoot = &root;
        LayerDrawContext context;
        context.deviceScale = scaleOf(world * pass.deviceFromWorld);
        context.retained = m_retained;
        context.concurrent = m_concurrent;
        drawLayer(pass, root, world, area, 1.0, context, true);
    }
    painter.restore();
}

void LayerRenderer::drawLayer(Pass& pass, const Layer& layer, const QTransform& parent, const QRectF& parentExposed,
    double parentOpacity, const LayerDrawContext& context, bool isRoot)
{
    if (layer.isHidden())
        return;
    const double opacity = layer.presentedOpacity();
    if (!(opacity > 0.0))
        return;
    // Most layers of a big map miss the exposed area: that test comes first and costs little.
    const QRectF placed = isRoot ? rootExtent(layer) : layer.placedExtent();
    if (geometry::isNull(placed) || !geometry::intersectsRect(placed, parentExposed)) {
        ++m_statistics.culledLayers;
        return;
    }
    QTransform world = parent;
    QRectF exposed = parentExposed;
    if (!isRoot) {
        const QPointF offset = layer.presentedFrame().topLeft() - layer.presentedBounds().topLeft();
        world.translate(offset.x(), offset.y());
        exposed = parentExposed.translated(-offset);
    }
    ++m_statistics.drawnLayers;

    LayerDrawContext here = context;
    here.desaturate = context.desaturate || layer.filters().testFlag(Layer::Filter::desaturate);
    const double groupOpacity = std::min(1.0, parentOpacity * opacity);
    const bool hasShadow = layer.presentedShadowOpacity() > 0.0 && layer.presentedColor(LayerKey::shadowColor);
    if (!hasShadow && drawCached(pass, layer, world, groupOpacity, here))
        return;
    const bool needsGroup = opacity < 1.0 && !layer.sublayers().empty();
    if ((hasShadow || needsGroup) && drawComposited(pass, layer, world, exposed, groupOpacity, here, hasShadow))
        return;
    drawBody(pass, layer, world, exposed, groupOpacity, here, false);
}

bool LayerRenderer::needsOwnExtent(const Layer& root)
{
    // A picture, a group or a shadow of the whole root is sized by it.
    if (!root.sublayerIndex() || root.shouldRasterize() || root.presentedOpacity() < 1.0)
        return true;
    return root.presentedShadowOpacity() > 0.0 && root.presentedColor(LayerKey::shadowColor);
}

QRectF LayerRenderer::rootExtent(const Layer& root)
{
    // A root with an index is culled sublayer by sublayer through it: its own extent, a union over
    // every sublayer (200,000 of them on a large canvas), is not made again for each paint after
    // a change. Where it stands in, the sublayers that draw nothing there are not drawn either.
    if (root.m_extentValid || needsOwnExtent(root))
        return root.drawnExtent();
    return everything();
}

// The hairline colour of a shape layer that draws nothing but its stroke as a hairline. Such
// layers are stroked even when they ask for rasterizing: a batch of hairlines costs less than
// the pictures would.
std::optional<QColor> LayerRenderer::plainHairline(const Layer& layer, const LayerDrawContext& context)
{
    const ShapeLayer* shape = layer.asShapeLayer();
    if (!shape || !(shape->lineWidth() * context.deviceScale < ShapeLayer::hairlineWidth) || layer.isHidden() || !layer.sublayers().empty() || layer.hasAnimations() || layer.opacity() != 1.0
        || layer.m_filters || layer.m_masksToBounds || layer.shadowOpacity() > 0.0
        || (layer.backgroundColor() && layer.backgroundColor()->alpha() > 0.0) || layer.borderWidth() > 0.0
        || !layer.contents().isNull() || shape->path().isEmpty())
        return std::nullopt;
    return shape->hairlineColor(context);
}

void LayerRenderer::drawSublayers(Pass& pass, const Layer& layer, const QTransform& world, const QRectF& exposed,
    double opacity, const LayerDrawContext& context)
{
    std::vector<Layer*> found;
    const std::vector<Layer*>* drawn = &layer.sublayersInDrawingOrder();
    if (&layer == pass.indexedRoot) {
        // Those the index finds there are those a walk would not cull, in the same order.
        layer.sublayerIndex()->layersIn(exposed, found);
        m_statistics.culledLayers += int(drawn->size() - found.size());
        drawn = &found;
    }
    const std::vector<Layer*>& order = *drawn;
    // Neighbouring hairlines of one colour at one place are stroked as one path; a cosmetic pen
    // draws every segment on its own, so the pixels are the same.
    for (std::size_t i = 0; i < order.size();) {
        const Layer& first = *order[i];
        const std::optional<QColor> color = plainHairline(first, context);
        if (!color) {
            drawLayer(pass, first, world, exposed, opacity, context, false);
            ++i;
            continue;
        }
        const QPointF offset = first.frame().topLeft() - first.bounds().topLeft();
        QPainterPath batch;
        std::size_t j = i;
        for (; j < order.size(); ++j) {
            const Layer& candidate = *order[j];
            if (j > i) {
                const std::optional<QColor> other = plainHairline(candidate, context);
                if (!other || *other != *color || candidate.frame().topLeft() - candidate.bounds().topLeft() != offset)
                    break;
            }
            if (geometry::intersectsRect(candidate.drawnExtent(), exposed.translated(-offset))) {
                batch.addPath(static_cast<const ShapeLayer&>(candidate).path());
                ++m_statistics.drawnLayers;
            } else {
                ++m_statistics.culledLayers;
            }
        }
        if (!batch.isEmpty()) {
            pass.apply(QTransform::fromTranslate(offset.x(), offset.y()) * world);
            pass.setOpacity(std::min(1.0, opacity));
            pass.painter->strokePath(batch, hairlinePen(*color));
        }
        i = j;
    }
}

void LayerRenderer::drawBody(Pass& pass, const Layer& layer, const QTransform& world, const QRectF& exposed,
    double opacity, const LayerDrawContext& context, bool withShadow)
{
    Q_UNUSED(withShadow);
    QPainter& painter = *pass.painter;
    const QRectF bounds = geometry::standardized(layer.presentedBounds());
    const double radius = std::max(0.0, layer.presentedCornerRadius());
    pass.apply(world);
    pass.setOpacity(opacity);

    if (std::optional<QColor> background = layer.presentedColor(LayerKey::backgroundColor);
        background && background->alpha() > 0) {
        const QColor color = context.desaturate ? desaturated(*background) : *background;
        // Only what can be seen is filled, so enormous bounds cost nothing.
        if (radius > 0.0 && !geometry::containsRect(geometry::insetBy(bounds, radius, radius), exposed))
            painter.fillPath(roundedRect(bounds, radius), color);
        else
            painter.fillRect(geometry::intersection(bounds, exposed), color);
    }

    const bool masks = layer.masksToBounds();
    std::optional<Pass::Saved> beforeMask;
    if (masks) {
        beforeMask = pass.save();
        if (radius > 0.0)
            painter.setClipPath(roundedRect(bounds, radius), Qt::IntersectClip);
        else
            painter.setClipRect(bounds, Qt::IntersectClip);
    }
    if (!layer.contents().isNull()) {
        pass.setSmooth(true);
        drawContents(painter, layer, bounds, context);
    }
    if (layer.drawsOwnContent()) {
        LayerDrawContext own = context;
        own.exposed = exposed;
        std::unique_lock<std::mutex> oneAtATime;
        if (m_concurrent && !layer.drawsConcurrently())
            oneAtATime = std::unique_lock<std::mutex>(s_oneAtATime);
        if (layer.clipsOwnDrawing()) {
            const Pass::Saved saved = pass.save();
            painter.setClipRect(geometry::intersection(bounds, exposed), Qt::IntersectClip);
            layer.drawContent(painter, own);
            pass.restore(saved);
        } else {
            layer.drawContent(painter, own);
        }
    }
    // A concurrent pass was prepared on the main thread, which cleared the marks.
    if (!m_concurrent)
        layer.m_needsDisplay = false;

    const QRectF sublayerExposed = masks ? geometry::intersection(exposed, bounds) : exposed;
    if (!geometry::isNull(sublayerExposed))
        drawSublayers(pass, layer, world, sublayerExposed, opacity, context);
    if (beforeMask)
        pass.restore(*beforeMask);

    const double borderWidth = layer.presentedBorderWidth();
    const std::optional<QColor> border = layer.presentedColor(LayerKey::borderColor);
    if (borderWidth > 0.0 && border && border->alpha() > 0) {
        pass.apply(world);
        pass.setOpacity(opacity);
        // Inside the bounds: the ring between the outline and the outline moved in by the width.
        QPainterPath ring;
        ring.addRoundedRect(bounds, radius, radius);
        const QRectF inner = geometry::insetBy(bounds, borderWidth, borderWidth);
        if (!geometry::isNull(inner)) {
            const double innerRadius = std::max(0.0, radius - borderWidth);
            ring.addRoundedRect(inner, innerRadius, innerRadius);
        }
        ring.setFillRule(Qt::OddEvenFill);
        painter.fillPath(ring, context.desaturate ? desaturated(*border) : *border);
    }
}

bool LayerRenderer::drawCached(Pass& pass, const Layer& layer, const QTransform& world, double opacity,
    const LayerDrawContext& context)
{
    if (!m_usesRasterCache || !layer.shouldRasterize() || layer.subtreeIsAnimating())
        return false;
    const double scale = layer.contentsScale();
    const QRectF extent = layer.drawnExtent();
    if (!(scale > 0.0) || !std::isfinite(scale) || geometry::isEmpty(extent))
        return false;
    const double pixelWidth = extent.width() * scale + 1.0;
    const double pixelHeight = extent.height() * scale + 1.0;
    if (!(pixelWidth <= largestCachedSide && pixelHeight <= largestCachedSide
            && pixelWidth * pixelHeight <= double(largestCachedPixels)))
        return false;

    const bool aligned = world.type() <= QTransform::TxScale && pass.deviceFromWorld.type() <= QTransform::TxScale
        && std::abs(world.m11() * pass.deviceFromWorld.m11() - scale) < 1e-9
        && std::abs(world.m22() * pass.deviceFromWorld.m22() - scale) < 1e-9;
    QPointF origin;
    QPointF phase;
    if (aligned) {
        origin = pass.deviceFromWorld.map(world.map(extent.topLeft()));
        if (!isFinite(origin))
            return false;
        phase = origin - QPointF(std::floor(origin.x()), std::floor(origin.y()));
    }
    // The cache and the layers' links to their pictures are shared by the threads of a concurrent
    // pass; the lock is the cache's own and held only for lookups, never while drawing.
    std::unique_lock<std::mutex> lock(m_cache->mutex());
    std::shared_ptr<RasterCache::Entry> entry = layer.cachedPicture().lock();
    if (entry && m_cache->matches(*entry, layer.appearanceVersion(), scale, phase, context.desaturate)) {
        m_cache->touch(*entry);
        lock.unlock();
        ++m_statistics.cacheHits;
    } else {
        lock.unlock();
        ++m_statistics.cacheMisses;
        const QRect rect(0, 0, int(std::ceil(extent.width() * scale + phase.x())),
            int(std::ceil(extent.height() * scale + phase.y())));
        const QTransform toPicture = QTransform::fromTranslate(-extent.left(), -extent.top())
            * QTransform::fromScale(scale, scale) * QTransform::fromTranslate(phase.x(), phase.y());
        RasterCache::Entry fresh;
        fresh.image = picture(layer, toPicture, rect, extent, context);
        fresh.version = layer.appearanceVersion();
        fresh.scale = scale;
        fresh.phase = phase;
        fresh.desaturated = context.desaturate;
        fresh.extent = extent;
        lock.lock();
        entry = m_cache->insert(layer.layerID(), std::move(fresh));
        layer.cachedPicture() = entry;
        lock.unlock();
        if (!entry)
            return false;
    }

    QPainter& painter = *pass.painter;
    pass.setOpacity(opacity);
    if (aligned) {
        pass.applyDevicePixels();
        pass.setSmooth(false);
        painter.drawImage(QPoint(int(std::floor(origin.x())), int(std::floor(origin.y()))), entry->image);
    } else {
        pass.apply(world);
        pass.setSmooth(true);
        const QSizeF size(entry->image.width() / scale, entry->image.height() / scale);
        painter.drawImage(QRectF(extent.topLeft(), size), entry->image);
    }
    return true;
}

bool LayerRenderer::drawComposited(Pass& pass, const Layer& layer, const QTransform& world, const QRectF& exposed,
    double opacity, const LayerDrawContext& context, bool withShadow)
{
    const QTransform device = world * pass.deviceFromWorld;
    const double scale = scaleOf(device);
    const double sigma = withShadow ? std::abs(layer.presentedShadowRadius()) / 2.0 : 0.0;
    const QSizeF offset = withShadow ? layer.presentedShadowOffset() : QSizeF();
    // What casts a shadow into the exposed area may lie just outside it.
    const double reach = withShadow ? 3.0 * sigma + std::abs(offset.width()) + std::abs(offset.height()) + 1.0 : 0.0;
    const QRectF area
        = geometry::intersection(layer.drawnExtent(), exposed.adjusted(-reach, -reach, reach, reach));
    if (geometry::isEmpty(area))
        return true;
    const QRect deviceRect = device.mapRect(area).toAlignedRect();
    if (deviceRect.isEmpty())
        return true;
    if (qint64(deviceRect.width()) * deviceRect.height() > largestPicturePixels)
        return false;

    const QImage content = picture(layer, device, deviceRect, area, context);
    QPainter& painter = *pass.painter;
    pass.applyDevicePixels();
    pass.setOpacity(opacity);
    pass.setSmooth(false);
    if (withShadow) {
        QColor tint = *layer.presentedColor(LayerKey::shadowColor);
        if (context.desaturate)
            tint = desaturated(tint);
        tint.setAlphaF(float(std::clamp(tint.alphaF() * layer.presentedShadowOpacity(), 0.0, 1.0)));
        int margin = 0;
        const QImage shadow = shadowOf(content, tint, sigma * scale, margin);
        // The offset's height is y-up: negative values fall downwards.
        // Rounded half up here, not by the painter, whose rounding of negative halves differs: a
        // tile drawn at another whole-pixel offset then shows the same shadow.
        const QPoint at(int(std::floor(deviceRect.x() - margin + offset.width() * device.m11() + 0.5)),
            int(std::floor(deviceRect.y() - margin - offset.height() * device.m22() + 0.5)));
        painter.drawImage(at, shadow);
    }
    painter.drawImage(deviceRect.topLeft(), content);
    return true;
}

QImage LayerRenderer::picture(const Layer& layer, const QTransform& deviceFromLayer, const QRect& deviceRect,
    const QRectF& exposed, const LayerDrawContext& context)
{
    QImage image(deviceRect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    Pass pass(&painter, QTransform());
    const QTransform world = deviceFromLayer * QTransform::fromTranslate(-deviceRect.x(), -deviceRect.y());
    LayerDrawContext here = context;
    here.deviceScale = scaleOf(world);
    drawBody(pass, layer, world, exposed, 1.0, here, false);
    return image;
}

void LayerRenderer::drawContents(QPainter& painter, const Layer& layer, const QRectF& bounds,
    const LayerDrawContext& context)
{
    const QImage& contents = context.desaturate ? greyCopy(layer.contents()) : layer.contents();
    const double scale = layer.contentsScale() > 0.0 ? layer.contentsScale() : 1.0;
    const QSizeF natural(contents.width() / scale, contents.height() / scale);
    painter.drawImage(gravityRect(layer.contentsGravity(), bounds, natural), contents, QRectF(contents.rect()));
}

const QImage& LayerRenderer::greyCopy(const QImage& image)
{
    const auto it = m_greyCopies.constFind(image.cacheKey());
    if (it != m_greyCopies.constEnd())
        return *it;
    if (m_greyCopies.size() >= greyCopyLimit)
        m_greyCopies.clear();
    QImage grey = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = line[x];
            const int value = int(std::lround(0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel)));
            line[x] = qRgba(value, value, value, qAlpha(pixel));
        }
    }
    return *m_greyCopies.insert(image.cacheKey(), grey);
}

}
