/*
 * Shows four square handles at the corners of a layer and tells which of them a point hits. The
 * squares are made on first showing or first request, while handleFrames computes their places
 * from the bounds for building, layout and hit testing alike. Hit testing therefore works even
 * before any handle layer exists.
 */
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"

#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"

namespace kiteline {

NodeHandleLayer::NodeHandleLayer(bool hidden)
{
    setHidden(hidden);
    setupHandles();
}

void NodeHandleLayer::setupHandles()
{
    setDrawsAsynchronously(true);
    setMasksToBounds(false);
    setOpaque(false);
    if (!isHidden())
        makeHandleLayers();
}

const std::array<std::shared_ptr<Layer>, 4>& NodeHandleLayer::handleLayers() const
{
    if (!m_handleLayers[0])
        const_cast<NodeHandleLayer*>(this)->makeHandleLayers();
    return m_handleLayers;
}

void NodeHandleLayer::makeHandleLayers()
{
    // All four are made in one pass, so the first entry tells for the whole array.
    if (m_handleLayers[0])
        return;
    // Set up whole before they join, so nothing of it animates.
    const std::array<QRectF, 4> frames = handleFrames();
    reserveSublayers(sublayers().size() + m_handleLayers.size());
    for (std::size_t i = 0; i < m_handleLayers.size(); ++i) {
        auto handle = std::make_shared<Layer>();
        // Before the first layout the handles wait at the corner (0, 0), and that layout moves
        // them; after it they are built in place.
        handle->setFrame(m_laidOut ? frames[i] : QRectF(QPointF(0, 0), handleSize));
        handle->setMasksToBounds(true);
        handle->setOpaque(true);
        handle->setBackgroundColor(Color::white());
        handle->setBorderWidth(1.0);
        handle->setBorderColor(Color::black());
        handle->setContentsScale(contentsScale());
        m_handleLayers[i] = handle;
        addSublayer(handle);
    }
}

void NodeHandleLayer::ownPropertyDidChange(LayerKey key)
{
    if (key == LayerKey::hidden && !isHidden())
        makeHandleLayers();
}

// Squares reach 2 points past the left, right and bottom edges. If handles were 8 x 8, bounds of
// 100 x 40 at (0, 0) would give left x -2, right x 94, top y -2 and bottom y 34. The order must
// match the one in handle().
std::array<QRectF, 4> NodeHandleLayer::handleFrames() const
{
    const QRectF b = bounds();
    const double w = handleSize.width();
    const double h = handleSize.height();
    const auto square = [&](double x, double y) { return geometry::integral(QRectF(x, y, w, h)); };
    return {
        square(geometry::minX(b) - 2.0, geometry::minY(b) - h / 2.0 + 2.0),
        square(geometry::minX(b) - 2.0, geometry::maxY(b) - h + 2.0),
        square(geometry::maxX(b) - w + 2.0, geometry::maxY(b) - h + 2.0),
        square(geometry::maxX(b) - w + 2.0, geometry::minY(b) - h / 2.0 + 2.0),
    };
}

NodeHandleLayer::Handle NodeHandleLayer::handle(QPointF point) const
{
    const Layer* parent = superlayer();
    if (!parent)
        return Handle::none;
    // Frames are shifted by the parent's origin, so the point has to be in the coordinates of the
    // parent's frame. With a parent at (200, 100), a square at (-2, -2) is tested at (198, 98).
    const QPointF origin = parent->frame().topLeft();
    const std::array<QRectF, 4> frames = handleFrames();
    constexpr Handle order[] = { Handle::topLeft, Handle::bottomLeft, Handle::bottomRight, Handle::topRight };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Where squares overlap on a small node, the first in the order wins, beginning with the
        // top left.
        if (geometry::containsPoint(frames[i].translated(origin), point))
            return order[i];
    }
    return Handle::none;
}

void NodeHandleLayer::layoutSublayers()
{
    Layer::layoutSublayers();
    // Recorded even when no handles exist, so that makeHandleLayers knows the bounds can be used.
    m_laidOut = true;
    if (!m_handleLayers[0])
        return;
    TransactionScope scope(true);
    const std::array<QRectF, 4> frames = handleFrames();
    for (std::size_t i = 0; i < m_handleLayers.size(); ++i)
        m_handleLayers[i]->setFrame(frames[i]);
}

void NodeHandleLayer::setContentsScale(double scale)
{
    Layer::setContentsScale(scale);
    if (!m_handleLayers[0])
        return;
    for (const std::shared_ptr<Layer>& handle : m_handleLayers)
        handle->setContentsScale(scale);
}

}
