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

HoverButtonLayer::HoverButtonLayer()
    : m_plusLayer(std::make_shared<PlusCircleSymbolLayer>())
    , m_connectionLayer(std::make_shared<Layer>())
{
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
        if (m_fillPosition)
            m_fillLayer->setPosition(*m_fillPosition);
        m_fillLayer->setContentsScale(contentsScale());
        // As one made with the button would be by now: laid out.
        m_fillLayer->layoutIfNeeded();
    }
    return m_fillLayer;
}

void HoverButtonLayer::setupSublayers()
{
    setMasksToBounds(true);
    reserveSublayers(2);

    m_plusLayer->setCornerRadius(0);
    m_plusLayer->setBackgroundColor(std::nullopt);
    m_plusLayer->setBounds(QRectF(0, 0, 24, 24));
    m_plusLayer->setBorderWidth(0);
    m_plusLayer->setZPosition(2);
    m_plusLayer->setAnchorPoint(QPointF(0.5, 0.5));
    m_plusLayer->setHidden(false);
    addSublayer(m_plusLayer);

    m_connectionLayer->setBounds(QRectF(QPointF(0, 0), horizontalBar));
    m_connectionLayer->setBackgroundColor(withAlphaComponent(Color::calibratedWhite(2.0 / 3.0), barAlpha));
    m_connectionLayer->setMasksToBounds(true);
    m_connectionLayer->setZPosition(1);
    m_connectionLayer->setAnchorPoint(QPointF(0.0, 0.5));
    addSublayer(m_connectionLayer);
}

void HoverButtonLayer::updateConnectionLayerGeometry()
{
    if (isHorizontal(m_whereToDrawConnectionLayer)) {
        m_connectionLayer->setBounds(QRectF(QPointF(0, 0), horizontalBar));
        m_connectionLayer->setAnchorPoint(QPointF(0.0, 0.5));
    } else {
        m_connectionLayer->setBounds(QRectF(QPointF(0, 0), verticalBar));
        m_connectionLayer->setAnchorPoint(QPointF(0.5, 0.0));
    }
    setNeedsLayout();
}

void HoverButtonLayer::updateAppearance()
{
    const Color bar = withAlphaComponent(m_tintColor, barAlpha);
    const double tintAlpha = m_isActive ? 1.0 : inactiveAlpha;
    // An idle button's symbol shares the bar's alpha: one colour serves both.
    m_plusLayer->setCircleColor(tintAlpha == barAlpha ? bar : withAlphaComponent(m_tintColor, tintAlpha));
    m_plusLayer->setPlusColor(m_documentColor);
    m_connectionLayer->setBackgroundColor(bar);
}

void HoverButtonLayer::layoutSublayers()
{
    TransactionScope scope(true);
    const QRectF b = bounds();
    const QPointF center(geometry::midX(b), geometry::midY(b));
    if (m_fillLayer)
        m_fillLayer->setPosition(center);
    else
        m_fillPosition = center;
    m_plusLayer->setPosition(center);
    const QSizeF bar = m_connectionLayer->bounds().size();
    switch (m_whereToDrawConnectionLayer) {
    case DockPointLocation::left:
        m_connectionLayer->setPosition(QPointF(geometry::maxX(b) - bar.width(), geometry::midY(b)));
        break;
    case DockPointLocation::right:
        m_connectionLayer->setPosition(QPointF(0.0, geometry::midY(b)));
        break;
    case DockPointLocation::top:
        m_connectionLayer->setPosition(QPointF(geometry::midX(b), geometry::maxY(b) - bar.height()));
        break;
    case DockPointLocation::bottom:
        m_connectionLayer->setPosition(QPointF(geometry::midX(b), 0.0));
        break;
    }
}

void HoverButtonLayer::setContentsScale(double scale)
{
    Layer::setContentsScale(scale);
    if (m_fillLayer)
        m_fillLayer->setContentsScale(scale);
    m_plusLayer->setContentsScale(scale);
    m_connectionLayer->setContentsScale(scale);
}

}
