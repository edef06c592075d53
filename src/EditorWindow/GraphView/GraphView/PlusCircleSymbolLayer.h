#pragma once

#include "Platform/Layers/Layer.h"
#include "Platform/Values/Color.h"

namespace kiteline {

// The plus-in-a-filled-circle symbol, drawn over the layer's bounds: a disc in `circleColor` with
// a plus in `plusColor` cut into it. Drawn as paths, so it is sharp at every scale.
class PlusCircleSymbolLayer : public Layer
{
public:
    const Color& circleColor() const { return m_circleColor; }
    void setCircleColor(const Color& color);
    const Color& plusColor() const { return m_plusColor; }
    void setPlusColor(const Color& color);

protected:
    bool drawsOwnContent() const override { return true; }
    void drawContent(QPainter& painter, const LayerDrawContext& context) const override;

private:
    Color m_circleColor = Color::black();
    Color m_plusColor = Color::white();
};

}
