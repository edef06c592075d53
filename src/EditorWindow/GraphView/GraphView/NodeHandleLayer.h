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
//
// A layer made hidden makes its squares when it is first shown or asked for them, as they would
// be by then: a canvas makes thousands of node layers at a time and shows the handles of few.
class NodeHandleLayer : public Layer
{
public:
    enum class Handle : quint8 { none, topLeft, bottomLeft, bottomRight, topRight };

    explicit NodeHandleLayer(bool hidden = false);

    static constexpr QSizeF handleSize { 8.0, 8.0 };

    const std::shared_ptr<Layer>& topLeftHandleLayer() const { return handleLayers()[0]; }
    const std::shared_ptr<Layer>& bottomLeftHandleLayer() const { return handleLayers()[1]; }
    const std::shared_ptr<Layer>& bottomRightHandleLayer() const { return handleLayers()[2]; }
    const std::shared_ptr<Layer>& topRightHandleLayer() const { return handleLayers()[3]; }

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
    void ownPropertyDidChange(LayerKey key) override;

private:
    // The squares in the order of handleFrames, made first when needed.
    const std::array<std::shared_ptr<Layer>, 4>& handleLayers() const;
    void makeHandleLayers();

    std::array<std::shared_ptr<Layer>, 4> m_handleLayers;
    // A layout ran: squares made later take the places it would have given them.
    bool m_laidOut = false;
};

}
