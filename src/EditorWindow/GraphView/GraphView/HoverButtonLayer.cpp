/*
 * Builds and updates a small button made of a plus symbol and a connecting bar, putting off the
 * sublayers until the button is shown or one is asked for. Until then layout and the update
 * methods record their results in optional fields, and makeSymbolLayers replays these on the new
 * sublayers. Once the sublayers exist, the same methods write to them directly as well. Setting a
 * colour, the side or the active flag changes nothing on screen until the matching update method
 * runs.
 */
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"

#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "EditorWindow/GraphView/GraphView/PlusCircleSymbolLayer.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"

namespace kiteline {

namespace {

constexpr QSizeF horizontalBar { 6.0, 4.0 };
constexpr QSizeF verticalBar { 4.0, 7.0 };
constexpr double inactiveAlpha = 0.8;
constexpr double barAlpha = 0.8;

bool isHorizontal(NodeLayer::DockPointLocation side)
{
    return side == NodeLayer::DockPointLocation::left || side == NodeLayer::DockPointLocation::right;
}

}

HoverButtonLayer::HoverButtonLayer(bool hidden)
{
    // Must come before setupSublayers, which reads the hidden state to decide whether to build the
    // symbol now.
    setHidden(hidden);
    setupSublayers();
}

const std::shared_ptr<GradientLayer>& HoverButtonLayer::fillLayer() const
{
    if (!m_fillLayer) {
        m_fillLayer = std::make_shared<GradientLayer>();
        m_fillLayer->setStartPoint(QPointF(0.5, 0.0));
        m_fillLayer->setEndPoint(QPointF(0.5, 1.0));
        m_fillLayer->setZPosition(0);
        m_fillLayer->setColors({ Color::red(), Color::calibratedRGB(0, 1, 0) });
        m_fillLayer->setBounds(QRectF(0, 0, 21, 21));
        m_fillLayer->setCornerRadius(4);
        // Before the first layout there is no centre to copy; that layout then positions the fill
        // itself.
        if (m_centre)
            m_fillLayer->setPosition(*m_centre);
        m_fillLayer->setContentsScale(contentsScale());
        // As one made with the button would be by now: laid out.
        m_fillLayer->layoutIfNeeded();
    }
    return m_fillLayer;
}

void HoverButtonLayer::setupSublayers()
{
    setMasksToBounds(true);
    if (!isHidden())
        makeSymbolLayers();
}

void HoverButtonLayer::makeSymbolLayers() const
{
    // The symbol and the bar are made together, so a symbol that exists stands for both here and
    // in the other methods.
    if (m_plusLayer)
        return;
    // Set up whole before they join, so nothing of it animates.
    m_plusLayer = std::make_shared<PlusCircleSymbolLayer>();
    m_plusLayer->setCornerRadius(0);
    m_plusLayer->setBackgroundColor(std::nullopt);
    m_plusLayer->setBounds(QRectF(0, 0, 24, 24));
    m_plusLayer->setBorderWidth(0);
    m_plusLayer->setZPosition(2);
    m_plusLayer->setAnchorPoint(QPointF(0.5, 0.5));
    m_plusLayer->setHidden(false);

    m_connectionLayer = std::make_shared<Layer>();
    m_connectionLayer->setBounds(QRectF(QPointF(0, 0), horizontalBar));
    m_connectionLayer->setBackgroundColor(withAlphaComponent(Color::calibratedWhite(2.0 / 3.0), barAlpha));
    m_connectionLayer->setMasksToBounds(true);
    m_connectionLayer->setZPosition(1);
    m_connectionLayer->setAnchorPoint(QPointF(0.0, 0.5));

    // Replays the recorded state. An empty field means that its update or layout has not run yet,
    // and the defaults set above stay.
    if (m_barSide)
        applyBarGeometry(*m_barSide);
    if (m_appearance)
        applyAppearance(*m_appearance);
    if (m_centre)
        m_plusLayer->setPosition(*m_centre);
    if (m_barPosition)
        m_connectionLayer->setPosition(*m_barPosition);
    m_plusLayer->setContentsScale(contentsScale());
    m_connectionLayer->setContentsScale(contentsScale());

    // The const accessors can trigger the build, yet adding sublayers changes the layer itself,
    // hence the cast.
    auto& self = const_cast<HoverButtonLayer&>(*this);
    self.reserveSublayers(sublayers().size() + 2);
    self.addSublayer(m_plusLayer);
    self.addSublayer(m_connectionLayer);
}

// The anchor decides which point of the bar layoutSublayers positions: the middle of the left edge
// for a lying bar, the middle of the top edge for a standing one. Needs an existing bar, which
// both callers make sure of.
void HoverButtonLayer::applyBarGeometry(DockPointLocation side) const
{
    if (isHorizontal(side)) {
        m_connectionLayer->setBounds(QRectF(QPointF(0, 0), horizontalBar));
        m_connectionLayer->setAnchorPoint(QPointF(0.0, 0.5));
    } else {
        m_connectionLayer->setBounds(QRectF(QPointF(0, 0), verticalBar));
        m_connectionLayer->setAnchorPoint(QPointF(0.5, 0.0));
    }
}

void HoverButtonLayer::updateConnectionLayerGeometry()
{
    m_barSide = m_whereToDrawConnectionLayer;
    if (m_connectionLayer)
        applyBarGeometry(m_whereToDrawConnectionLayer);
    setNeedsLayout();
}

void HoverButtonLayer::applyAppearance(const Appearance& appearance) const
{
    // The bar keeps alpha 0.8 in both states; only the symbol's circle goes to 1.0 while active.
    const Color bar = withAlphaComponent(appearance.tint, barAlpha);
    const double tintAlpha = appearance.active ? 1.0 : inactiveAlpha;
    // An idle button's symbol shares the bar's alpha: one colour serves both.
    m_plusLayer->setCircleColor(tintAlpha == barAlpha ? bar : withAlphaComponent(appearance.tint, tintAlpha));
    m_plusLayer->setPlusColor(appearance.document);
    m_connectionLayer->setBackgroundColor(bar);
}

void HoverButtonLayer::updateAppearance()
{
    // A snapshot, so a symbol built later shows the colours of the last update even if setters
    // have run since.
    m_appearance = Appearance { m_tintColor, m_documentColor, m_isActive };
    if (m_plusLayer)
        applyAppearance(*m_appearance);
}

void HoverButtonLayer::layoutSublayers()
{
    const QRectF b = bounds();
    const QPointF center(geometry::midX(b), geometry::midY(b));
    // Uses the shape last applied, not the side now stored, since a new side reshapes the bar only
    // in updateConnectionLayerGeometry. With neither bar nor record it is the horizontal default
    // of makeSymbolLayers.
    const QSizeF bar = m_connectionLayer ? m_connectionLayer->bounds().size()
        : m_barSide && !isHorizontal(*m_barSide) ? verticalBar
                                                  : horizontalBar;
    QPointF barPosition;
    switch (m_whereToDrawConnectionLayer) {
    // The bar lies on the edge opposite to the named side. In 32 x 32 bounds `left` gives (26,
    // 16), so the 6 x 4 bar covers x 26 to 32 and y 14 to 18; `top` gives (16, 25) for the 4 x 7
    // bar.
    case DockPointLocation::left: barPosition = QPointF(geometry::maxX(b) - bar.width(), geometry::midY(b)); break;
    case DockPointLocation::right: barPosition = QPointF(0.0, geometry::midY(b)); break;
    case DockPointLocation::top: barPosition = QPointF(geometry::midX(b), geometry::maxY(b) - bar.height()); break;
    case DockPointLocation::bottom: barPosition = QPointF(geometry::midX(b), 0.0); break;
    }
    // Stored before the early return, so layers made later start where this layout would have put
    // them.
    m_centre = center;
    m_barPosition = barPosition;
    if (!m_fillLayer && !m_plusLayer)
        return;
    TransactionScope scope(true);
    if (m_fillLayer)
        m_fillLayer->setPosition(center);
    if (m_plusLayer) {
        m_plusLayer->setPosition(center);
        m_connectionLayer->setPosition(barPosition);
    }
}

void HoverButtonLayer::ownPropertyDidChange(LayerKey key)
{
    if (key == LayerKey::hidden && !isHidden())
        makeSymbolLayers();
}

void HoverButtonLayer::setContentsScale(double scale)
{
    // The base class takes the scale first; layers not made yet read it from there when they are
    // built.
    Layer::setContentsScale(scale);
    if (m_fillLayer)
        m_fillLayer->setContentsScale(scale);
    if (m_plusLayer) {
        m_plusLayer->setContentsScale(scale);
        m_connectionLayer->setContentsScale(scale);
    }
}

}
