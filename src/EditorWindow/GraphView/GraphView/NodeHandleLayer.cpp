#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"

#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"

namespace kiteline {

NodeHandleLayer::NodeHandleLayer()
    : m_topLeftHandleLayer(std::make_shared<Layer>())
    , m_bottomLeftHandleLayer(std::make_shared<Layer>())
    , m_bottomRightHandleLayer(std::make_shared<Layer>())
    , m_topRightHandleLayer(std::make_shared<Layer>())
{
    setupHandles();
}

void NodeHandleLayer::setupHandles()
{
    setDrawsAsynchronously(true);
    setMasksToBounds(false);
    setOpaque(false);
    reserveSublayers(4);
    for (const std::shared_ptr<Layer>& handle :
        { m_topLeftHandleLayer, m_bottomLeftHandleLayer, m_bottomRightHandleLayer, m_topRightHandleLayer }) {
        handle->setFrame(QRectF(QPointF(0, 0), handleSize));
        handle->setMasksToBounds(true);
        handle->setOpaque(true);
        handle->setBackgroundColor(Color::white());
        handle->setBorderWidth(1.0);
        handle->setBorderColor(Color::black());
        addSublayer(handle);
    }
}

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
    const QPointF origin = parent->frame().topLeft();
    const std::array<QRectF, 4> frames = handleFrames();
    constexpr Handle order[] = { Handle::topLeft, Handle::bottomLeft, Handle::bottomRight, Handle::topRight };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (geometry::containsPoint(frames[i].translated(origin), point))
            return order[i];
    }
    return Handle::none;
}

void NodeHandleLayer::layoutSublayers()
{
    Layer::layoutSublayers();
    TransactionScope scope(true);
    const std::array<QRectF, 4> frames = handleFrames();
    m_topLeftHandleLayer->setFrame(frames[0]);
    m_bottomLeftHandleLayer->setFrame(frames[1]);
    m_bottomRightHandleLayer->setFrame(frames[2]);
    m_topRightHandleLayer->setFrame(frames[3]);
}

void NodeHandleLayer::setContentsScale(double scale)
{
    Layer::setContentsScale(scale);
    for (const std::shared_ptr<Layer>& handle :
        { m_topLeftHandleLayer, m_bottomLeftHandleLayer, m_bottomRightHandleLayer, m_topRightHandleLayer })
        handle->setContentsScale(scale);
}

}
