#pragma once

#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "Platform/Layers/GradientLayer.h"
#include "Platform/Layers/Layer.h"
#include "Platform/Values/Color.h"

#include <memory>
#include <optional>

namespace kiteline {

class PlusCircleSymbolLayer;

// The "+" button beside a hovered node: the plus-in-a-circle symbol in the node's border colour
// and a short bar on the edge that faces the node. The node layer gives it its 32 x 32 frame
// beside the node and the side to face; repositioning never animates.
//
// A button made hidden makes its symbol and bar when it is first shown or asked for them, as the
// calls since would have left them: a canvas makes thousands of node layers at a time and shows
// the button of one.
class HoverButtonLayer : public Layer
{
public:
    using DockPointLocation = NodeLayer::DockPointLocation;

    explicit HoverButtonLayer(bool hidden = false);

    // Set up like the rest but never part of the drawn tree, so it is made only when asked for.
    const std::shared_ptr<GradientLayer>& fillLayer() const;
    const std::shared_ptr<PlusCircleSymbolLayer>& plusLayer() const
    {
        makeSymbolLayers();
        return m_plusLayer;
    }
    const std::shared_ptr<Layer>& connectionLayer() const
    {
        makeSymbolLayers();
        return m_connectionLayer;
    }

    const Color& tintColor() const { return m_tintColor; }
    void setTintColor(const Color& color) { m_tintColor = color; }
    // The symbol's second colour, the plus; the canvas gives it the document's background colour.
    const Color& documentColor() const { return m_documentColor; }
    void setDocumentColor(const Color& color) { m_documentColor = color; }
    DockPointLocation whereToDrawConnectionLayer() const { return m_whereToDrawConnectionLayer; }
    void setWhereToDrawConnectionLayer(DockPointLocation side) { m_whereToDrawConnectionLayer = side; }
    // The pointer is over the button.
    bool isActive() const { return m_isActive; }
    void setActive(bool active) { m_isActive = active; }

    // Shapes the bar for the side in whereToDrawConnectionLayer and asks for a layout.
    void updateConnectionLayerGeometry();
    // The symbol's and the bar's colours from the tint, the document colour and isActive.
    void updateAppearance();

    void layoutSublayers() override;
    void setContentsScale(double scale) override;

protected:
    void setupSublayers();
    void ownPropertyDidChange(LayerKey key) override;

private:
    struct Appearance {
        Color tint;
        Color document;
        bool active = false;
    };

    void makeSymbolLayers() const;
    void applyBarGeometry(DockPointLocation side) const;
    void applyAppearance(const Appearance& appearance) const;

    mutable std::shared_ptr<GradientLayer> m_fillLayer;
    // Where the last layout put the fill, the symbol and the bar, for those made after it.
    std::optional<QPointF> m_centre;
    std::optional<QPointF> m_barPosition;
    // What the last updateConnectionLayerGeometry and updateAppearance asked for, for a symbol
    // made after them.
    std::optional<DockPointLocation> m_barSide;
    std::optional<Appearance> m_appearance;
    mutable std::shared_ptr<PlusCircleSymbolLayer> m_plusLayer;
    mutable std::shared_ptr<Layer> m_connectionLayer;
    Color m_tintColor = Color::black();
    Color m_documentColor = Color::white();
    DockPointLocation m_whereToDrawConnectionLayer = DockPointLocation::left;
    bool m_isActive = false;
};

}
