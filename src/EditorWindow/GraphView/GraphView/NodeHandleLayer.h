#pragma once

#include "Platform/Layers/Layer.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <array>
#include <memory>

namespace kiteline {

// The four square resize handles at the corners of a selected node, and the test of which one
// lies under a point. Its frame is the node's bounds; each square reaches 2 points beyond its
// corner. Repositioning never animates.
class NodeHandleLayer : public Layer
{
public:
    enum class Handle : quint8 { none, topLeft, bottomLeft, bottomRight, topRight };

    NodeHandleLayer();

    static constexpr QSizeF handleSize { 8.0, 8.0 };

    const std::shared_ptr<Layer>& topLeftHandleLayer() const { return m_topLeftHandleLayer; }
    const std::shared_ptr<Layer>& bottomLeftHandleLayer() const { return m_bottomLeftHandleLayer; }
    const std::shared_ptr<Layer>& bottomRightHandleLayer() const { return m_bottomRightHandleLayer; }
    const std::shared_ptr<Layer>& topRightHandleLayer() const { return m_topRightHandleLayer; }

    // The handle rectangles for the current bounds, made integral: top-left, bottom-left,
    // bottom-right, top-right.
    std::array<QRectF, 4> handleFrames() const;
    // The handle whose square holds the point (the superlayer's frame coordinates, canvas
    // coordinates for a node's handles; half-open, the first in the order above wins); none
    // outside a layer tree. Whether the handles show is the caller's business.
    Handle handle(QPointF point) const;

    void layoutSublayers() override;
    void setContentsScale(double scale) override;

protected:
    void setupHandles();

private:
    std::shared_ptr<Layer> m_topLeftHandleLayer;
    std::shared_ptr<Layer> m_bottomLeftHandleLayer;
    std::shared_ptr<Layer> m_bottomRightHandleLayer;
    std::shared_ptr<Layer> m_topRightHandleLayer;
};

}
