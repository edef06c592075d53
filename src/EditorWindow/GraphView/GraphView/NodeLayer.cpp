#include "EditorWindow/GraphView/GraphView/NodeLayer.h"

#include "EditorWindow/GraphView/GraphView/GraphView.h"
#include "EditorWindow/GraphView/GraphView/HoverButtonLayer.h"
#include "EditorWindow/GraphView/GraphView/LayerStyling.h"
#include "EditorWindow/GraphView/GraphView/NodeHandleLayer.h"
#include "EditorWindow/GraphView/GraphView/NonAnimatingTextLayer.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/FontCatalog.h"
#include "Platform/Values/Geometry.h"

#include <array>

namespace kiteline {

namespace {

// The halo reaches this far beyond the node on every side.
constexpr double haloOutset = 6.0;
constexpr double hoverButtonSide = 32.0;
constexpr double hoverButtonGap = 1.0;
constexpr double focusRingAlpha = 0.5;

// Frames from the text measurer made integral; a frame that holds nothing is the zero rectangle.
QRectF integralFrame(const QRectF& rect)
{
    const QRectF integral = geometry::integral(rect);
    return geometry::isNull(integral) ? QRectF() : integral;
}

TextLayer::AlignmentMode labelAlignment(qint64 textAlignment)
{
    switch (textAlignment) {
    case 0: return TextLayer::AlignmentMode::left;
    case 1: return TextLayer::AlignmentMode::right;
    case 3: return TextLayer::AlignmentMode::justified;
    default: return TextLayer::AlignmentMode::center;
    }
}

// The halo's colour, kept while the accent colour stays: every layout sets it.
const Color& focusRingColor()
{
    thread_local Color accent;
    thread_local Color ring;
    const Color current = systemAccentColor();
    if (!ring.isValid() || current != accent) {
        accent = current;
        ring = withAlphaComponent(current, focusRingAlpha);
    }
    return ring;
}

const Color& nodeShadowColor()
{
    static const Color color = Color::sRGB(44.0 / 255.0, 62.0 / 255.0, 80.0 / 255.0, 1.0);
    return color;
}

const Color& debugNodeBorderColor()
{
    static const Color color = Color::calibratedRGB(1, 1, 0);
    return color;
}

// The label font of a node style. Nodes share a few styles: the fonts of the last few are kept and
// handed out as shared copies, where setting underline and strike-out on each would make one a node.
const QFont& labelFont(const Font& font, bool underlined, bool struckOut)
{
    struct Kept {
        Font font;
        bool underlined = false;
        bool struckOut = false;
        QFont made;
        bool used = false;
    };
    constexpr std::size_t kept = 8;
    thread_local std::array<Kept, kept> recent;
    thread_local std::size_t next = 0;
    for (const Kept& entry : recent) {
        if (entry.used && entry.underlined == underlined && entry.struckOut == struckOut && entry.font == font)
            return entry.made;
    }
    Kept& slot = recent[next];
    next = (next + 1) % kept;
    slot.font = font;
    slot.underlined = underlined;
    slot.struckOut = struckOut;
    slot.made = qfont(font);
    slot.made.setUnderline(underlined);
    slot.made.setStrikeOut(struckOut);
    slot.used = true;
    return slot.made;
}

NodeAttributedText measuredTitle(const QString& title, const Font& font)
{
    NodeAttributedText text;
    text.string = title;
    text.font = font;
    text.paragraphStyle.wrapsByWord = true;
    return text;
}

}

NodeLayer::NodeLayer()
    : m_labelLayer(std::make_shared<NonAnimatingTextLayer>())
    , m_shapeLayer(std::make_shared<ShapeLayer>())
    , m_focusRingLayer(std::make_shared<ShapeLayer>())
    , m_imageLayer(std::make_shared<Layer>())
    , m_handleLayer(std::make_shared<NodeHandleLayer>(true))
    , m_underlineLayer(std::make_shared<ShapeLayer>())
    , m_hoverButtonLayer(std::make_shared<HoverButtonLayer>(true))
{
    setupSublayers();
}

NodeLayer::~NodeLayer() = default;

void NodeLayer::setupSublayers()
{
    setDrawsAsynchronously(true);
    setAnchorPoint(QPointF(0.5, 0.5));
    setAutoresizingMask({});
    setMasksToBounds(false);
    setOpaque(false);
    setZPosition(GraphView::nodeLayerZPosition);
    setShadowOffset(QSizeF(0, -1));
    setShadowRadius(3);
    setShadowColor(nodeShadowColor());

    reserveSublayers(7);
    const Layer::AutoresizingMask followsSize { Autoresizing::widthSizable, Autoresizing::heightSizable };
    const QRectF b = bounds();

    m_focusRingLayer->setFrame(b.adjusted(-haloOutset, -haloOutset, haloOutset, haloOutset));
    m_focusRingLayer->setAnchorPoint(QPointF(0.5, 0.5));
    m_focusRingLayer->setAutoresizingMask(followsSize);
    m_focusRingLayer->setZPosition(-100);
    m_focusRingLayer->setHidden(true);
    m_focusRingLayer->setFillColor(focusRingColor());
    m_focusRingLayer->setMasksToBounds(false);
    addSublayer(m_focusRingLayer);

    m_shapeLayer->setFrame(b);
    m_shapeLayer->setAnchorPoint(QPointF(0.5, 0.5));
    m_shapeLayer->setAutoresizingMask(followsSize);
    m_shapeLayer->setZPosition(-50);
    m_shapeLayer->setMasksToBounds(false);
    addSublayer(m_shapeLayer);

    m_labelLayer->setPosition(b.center());
    m_labelLayer->setAnchorPoint(QPointF(0.5, 0.5));
    m_labelLayer->setZPosition(10);
    m_labelLayer->setOpacity(1);
    m_labelLayer->setString(QString());
    m_labelLayer->setAlignmentMode(TextLayer::AlignmentMode::center);
    m_labelLayer->setMasksToBounds(false);
    m_labelLayer->setContentsGravity(ContentsGravity::center);
    m_labelLayer->setWrapped(true);
    m_labelLayer->setContentsScale(contentsScale());
    m_labelLayer->setAllowsFontSubpixelQuantization(true);
    addSublayer(m_labelLayer);

    m_underlineLayer->setAnchorPoint(QPointF(0, 0));
    m_underlineLayer->setZPosition(10);
    m_underlineLayer->setHidden(true);
    m_underlineLayer->setOpacity(1);
    m_underlineLayer->setContentsScale(contentsScale());
    addSublayer(m_underlineLayer);

    m_imageLayer->setAnchorPoint(QPointF(0.5, 0.5));
    m_imageLayer->setZPosition(10);
    m_imageLayer->setHidden(true);
    m_imageLayer->setOpacity(1);
    m_imageLayer->setOpaque(false);
    m_imageLayer->setMasksToBounds(true);
    m_imageLayer->setContentsGravity(ContentsGravity::resizeAspect);
    m_imageLayer->setShouldRasterize(true);
    m_imageLayer->setRasterizationScale(2.0);
    addSublayer(m_imageLayer);

    m_handleLayer->setFrame(b);
    m_handleLayer->setAutoresizingMask(followsSize);
    m_handleLayer->setZPosition(50);
    m_handleLayer->setHidden(true);
    m_handleLayer->setOpacity(1);
    addSublayer(m_handleLayer);

    m_hoverButtonLayer->setZPosition(0);
    m_hoverButtonLayer->setHidden(true);
    addSublayer(m_hoverButtonLayer);
}

void NodeLayer::setSelected(bool selected)
{
    if (m_isSelected != selected)
        noteChange();
    m_isSelected = selected;
    if (m_isBeingEdited)
        return;
    m_handleLayer->setHidden(!selected);
    m_focusRingLayer->setHidden(!selected);
}

void NodeLayer::updateEditingState()
{
    m_focusRingLayer->setHidden(m_isBeingEdited);
    m_labelLayer->setHidden(m_isBeingEdited);
    m_handleLayer->setHidden(m_isBeingEdited);
}

double NodeLayer::lineHeight() const
{
    if (m_measuredLineHeightKey != m_lineHeightKey) {
        m_lineHeight = attributedStringLinesHeight(
            measuredTitle(m_lineHeightKey.title, m_lineHeightKey.font), m_lineHeightKey.width);
        m_measuredLineHeightKey = m_lineHeightKey;
    }
    return m_lineHeight;
}

void NodeLayer::updateContent()
{
    if (m_isDragged)
        return;
    const NodeStyle& style = m_node.style;
    // The title is measured for lineHeight only when someone asks.
    m_lineHeightKey = { m_node.title, style.font, bounds().width() };
    {
        TransactionScope scope(true);
        m_shapeLayer->setFillColor(style.fillColor);
        updateShapePath(m_node.shape);
        updateBorder(style);

        const QFont& font = labelFont(style.font, style.isUnderlined, style.isStrikeThrough);
        NodeAttributedText title = measuredTitle(m_node.title, style.font);
        title.paragraphStyle.alignment = style.textAlignment;
        m_labelLayer->setString(textLayoutString(m_node.title));
        m_labelLayer->setFont(font);
        m_labelLayer->setForegroundColor(style.textColor);
        m_labelLayer->setTextOption(textLayoutOption(title));
        m_labelLayer->setAlignmentMode(labelAlignment(style.textAlignment));

        // A picture still being decoded shows once it is: the document tells the canvas.
        if (const std::optional<QImage> image = m_node.decodedImage()) {
            m_imageLayer->setContents(*image);
            m_imageLayer->setHidden(false);
        } else {
            m_imageLayer->setContents(QImage());
            m_imageLayer->setHidden(true);
        }
    }
    setNeedsLayout();
}

const ContentFrames& NodeLayer::contentFrames()
{
    const bool hasImage = m_node.hasImage();
    FramesKey key { m_node.title, m_node.style.font, true, m_node.size, m_node.shape, hasImage };
    if (m_framesKey != key) {
        m_frames = hasImage ? titleFrame(m_node) : titleLineLayout(m_node);
        m_framesKey = std::move(key);
    }
    return m_frames;
}

void NodeLayer::layoutSublayers()
{
    Layer::layoutSublayers();
    TransactionScope scope(true);
    const QRectF b = bounds();

    const ContentFrames& frames = contentFrames();
    m_labelLayer->setFrame(integralFrame(frames.titleFrame));
    m_imageLayer->setFrame(integralFrame(frames.imageFrame));

    const bool debug = isDebugDrawingEnabled();
    m_imageLayer->setBorderColor(Color::red());
    m_imageLayer->setBorderWidth(debug ? 1.0 : 0.0);
    m_labelLayer->setBorderColor(Color::magenta());
    m_labelLayer->setBorderWidth(debug ? 1.0 : 0.0);
    setBorderColor(debugNodeBorderColor());
    setBorderWidth(debug ? 1.0 : 0.0);

    m_handleLayer->setFrame(b);
    m_underlineLayer->setFrame(
        QRectF(0, geometry::maxY(b), b.width(), strokeWidth(m_node.style.branchWidth)));

    const double half = hoverButtonSide / 2.0;
    const double reach = hoverButtonSide + hoverButtonGap;
    QPointF origin;
    switch (m_hoverButtonDockPoint) {
    case DockPointLocation::top: origin = QPointF(geometry::midX(b) - half, geometry::minY(b) - reach); break;
    case DockPointLocation::bottom:
        origin = QPointF(geometry::midX(b) - half, geometry::maxY(b) + hoverButtonGap);
        break;
    case DockPointLocation::left: origin = QPointF(geometry::minX(b) - reach, geometry::midY(b) - half); break;
    case DockPointLocation::right:
        origin = QPointF(geometry::maxX(b) + hoverButtonGap, geometry::midY(b) - half);
        break;
    }
    m_hoverButtonLayer->setFrame(QRectF(origin, QSizeF(hoverButtonSide, hoverButtonSide)));

    m_focusRingLayer->setAnchorPoint(QPointF(0, 0));
    m_focusRingLayer->setPosition(QPointF(geometry::minX(b), geometry::minY(b)));
    m_focusRingLayer->setFillColor(focusRingColor());
}

void NodeLayer::updateHoverButton(QPointF mouseLocation)
{
    m_mouseLocation = mouseLocation;
    const QRectF f = frame();
    const bool horizontal = m_layoutOptions.layoutType == LayoutOptions::LayoutType::horizontal;
    const auto followPointer = [&] {
        if (horizontal)
            return mouseLocation.x() < geometry::midX(f) ? DockPointLocation::left : DockPointLocation::right;
        return mouseLocation.y() < geometry::midY(f) ? DockPointLocation::top : DockPointLocation::bottom;
    };
    DockPointLocation side;
    if (m_layoutOptions.isManual) {
        side = followPointer();
    } else {
        switch (m_layoutOptions.layoutDirection) {
        case LayoutOptions::LayoutDirection::ascending:
            side = horizontal ? DockPointLocation::right : DockPointLocation::bottom;
            break;
        case LayoutOptions::LayoutDirection::descending:
            side = horizontal ? DockPointLocation::left : DockPointLocation::top;
            break;
        case LayoutOptions::LayoutDirection::balanced:
        default:
            if (m_nodeType == NodeType::root)
                side = followPointer();
            else if (horizontal)
                side = m_node.horizontalAffinity == HorizontalAffinity::left ? DockPointLocation::left
                                                                             : DockPointLocation::right;
            else
                side = m_node.verticalAffinity == VerticalAffinity::above ? DockPointLocation::top
                                                                         : DockPointLocation::bottom;
            break;
        }
    }

    if (side != m_hoverButtonDockPoint) {
        m_hoverButtonDockPoint = side;
        m_hoverButtonLayer->setWhereToDrawConnectionLayer(side);
        m_hoverButtonLayer->updateConnectionLayerGeometry();
        setNeedsLayout();
    }
    const QRectF button(m_hoverButtonLayer->frame().topLeft() + f.topLeft(), m_hoverButtonLayer->bounds().size());
    m_hoverButtonLayer->setActive(geometry::containsPoint(button, mouseLocation));
    m_hoverButtonLayer->updateAppearance();
}

void NodeLayer::ownPropertyDidChange(LayerKey key)
{
    Q_UNUSED(key);
    noteChange();
}

void NodeLayer::setContentsScale(double scale)
{
    Layer::setContentsScale(scale);
    m_labelLayer->setContentsScale(scale);
    m_imageLayer->setContentsScale(scale);
    m_handleLayer->setContentsScale(scale);
    m_underlineLayer->setContentsScale(scale);
    m_hoverButtonLayer->setContentsScale(scale);
}

std::optional<Animation> NodeLayer::actionForKey(LayerKey key) const
{
    if (key == LayerKey::bounds || animationsDisabled())
        return std::nullopt;
    return Layer::actionForKey(key);
}

}
