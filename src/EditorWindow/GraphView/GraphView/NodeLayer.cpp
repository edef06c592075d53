/*
 * Builds and updates the layer tree that draws one node: a label made at once, and an outline,
 * halo, image, handles, underline and hover button made when first needed. Until such a sublayer
 * exists, its settings wait in members such as m_outlineStroke, m_haloPath and m_buttonColors, and
 * its maker applies them, so a late sublayer looks like an early one. updateContent carries the
 * node's text and style into the layers and asks for a layout; layoutSublayers then places what
 * exists and sets m_laidOut, which tells the makers to place what comes later. Selection, halo and
 * handle states are also reported to the change log.
 */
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
#include <bit>

namespace kiteline {

namespace {

// The halo reaches this far beyond the node on every side.
constexpr double haloOutset = 6.0;
constexpr double hoverButtonSide = 32.0;
constexpr double hoverButtonGap = 1.0;
constexpr double focusRingAlpha = 0.5;

// Where the hover button sits beside the node's bounds, on the given side.
QRectF hoverButtonFrame(const QRectF& b, NodeLayer::DockPointLocation side)
{
    using Dock = NodeLayer::DockPointLocation;
    // The button is centred along its side and kept one gap away from it. For bounds (0, 0, 100,
    // 40) the right side gives (101, 4, 32, 32) and the left side (-33, 4, 32, 32).
    const double half = hoverButtonSide / 2.0;
    const double reach = hoverButtonSide + hoverButtonGap;
    QPointF origin;
    switch (side) {
    case Dock::top: origin = QPointF(geometry::midX(b) - half, geometry::minY(b) - reach); break;
    case Dock::bottom: origin = QPointF(geometry::midX(b) - half, geometry::maxY(b) + hoverButtonGap); break;
    case Dock::left: origin = QPointF(geometry::minX(b) - reach, geometry::midY(b) - half); break;
    case Dock::right: origin = QPointF(geometry::maxX(b) + hoverButtonGap, geometry::midY(b) - half); break;
    }
    return QRectF(origin, QSizeF(hoverButtonSide, hoverButtonSide));
}

// Frames from the text measurer made integral; a frame that holds nothing is the zero rectangle.
QRectF integralFrame(const QRectF& rect)
{
    const QRectF integral = geometry::integral(rect);
    return geometry::isNull(integral) ? QRectF() : integral;
}

// Every coordinate +0.0, bit for bit: what an empty QRectF holds (QRectF's own == is fuzzy).
bool isZeroRect(const QRectF& rect)
{
    // A negative zero has its sign bit set, so it does not pass as zero here.
    return std::bit_cast<quint64>(rect.x()) == 0 && std::bit_cast<quint64>(rect.y()) == 0
        && std::bit_cast<quint64>(rect.width()) == 0 && std::bit_cast<quint64>(rect.height()) == 0;
}

TextLayer::AlignmentMode labelAlignment(qint64 textAlignment)
{
    // Any other number, 2 as well as one out of range, centres the label.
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
    // The validity test makes a thread's first call compute the ring even if the accent happens to
    // equal a default Color. The reference returned stays good, but its value changes at the first
    // call after the accent does.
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
    // A found entry is not moved forward, so the oldest made goes first, however often it is used.
    // The result refers into the table and is overwritten after enough new styles: copy the font
    // before asking for others.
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
    // The index runs 0 to 7 and starts again, so the ninth different style takes the place of the
    // first.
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
    // The alignment is left at its default: lineHeight measures without it, and updateContent sets
    // it on its own copy.
    NodeAttributedText text;
    text.string = title;
    text.font = font;
    text.paragraphStyle.wrapsByWord = true;
    return text;
}

}

NodeLayer::NodeLayer()
    : m_labelLayer(std::make_shared<NonAnimatingTextLayer>())
{
    setupSublayers();
}

// The log is given this layer's raw pointer, so the marks must go before the layer does.
NodeLayer::~NodeLayer() { markAll(false); }

void NodeLayer::setChangeLog(std::shared_ptr<NodeLayerChangeLog> log)
{
    // The marks are taken out of the old log before it is let go, then set in the new one from the
    // present state. Either log may be null, as markAll then does nothing.
    markAll(false);
    m_changeLog = std::move(log);
    markAll(true);
}

void NodeLayer::markAll(bool on) const
{
    if (!m_changeLog)
        return;
    using Mark = NodeLayerChangeLog::Mark;
    if (!on) {
        // Every kind is cleared, whether or not it was set, so this does not depend on the state
        // flags still matching the log.
        for (std::size_t kind = 0; kind < NodeLayerChangeLog::markCount; ++kind)
            m_changeLog->mark(Mark(kind), const_cast<NodeLayer*>(this), false);
        return;
    }
    // The halo and the handles are judged by their layers' visibility and not by m_isSelected,
    // because editing changes the one without the other. A layer not made counts as not shown.
    const std::pair<Mark, bool> marks[] = { { Mark::selected, m_isSelected }, { Mark::hovered, m_isHovered },
        { Mark::highlighted, m_isHighlighted }, { Mark::focused, m_isFocused },
        { Mark::haloShown, made().focusRing && !made().focusRing->isHidden() },
        { Mark::handlesShown, made().handles && !made().handles->isHidden() } };
    for (const auto& [kind, marked] : marks) {
        if (marked)
            mark(kind, true);
    }
}

const NodeLayer::Extras& NodeLayer::noExtras()
{
    static const Extras none;
    return none;
}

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

    // Room for the label and one more; the label is the only sublayer that joins here.
    reserveSublayers(2);
    const QRectF b = bounds();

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
}

// ---- Sublayers made when first needed. Each is set up whole before it joins, so nothing of it
// animates: as one made with the node layer (whose bounds were empty then), resized with the
// node's bounds as its autoresizing would have, and placed as the last layout placed it.

namespace {

// A sublayer that followed the node's size from the empty bounds the node layer was made with.
void followSize(Layer& layer, const QRectF& frameWhenMade, QSizeF size)
{
    // The growth is added to the size and the top-left corner stays. The halo's starting frame
    // (-6, -6, 12, 12) in a node of 100 by 40 becomes (-6, -6, 112, 52), still 6 points out on
    // each side.
    layer.setAutoresizingMask({ Layer::Autoresizing::widthSizable, Layer::Autoresizing::heightSizable });
    layer.setFrame(frameWhenMade);
    if (size.width() != 0.0 || size.height() != 0.0) {
        QRectF frame = layer.frame();
        frame.setWidth(frame.width() + size.width());
        frame.setHeight(frame.height() + size.height());
        layer.setFrame(frame);
    }
}

}

NodeLayer::Part NodeLayer::partOf(const Layer* layer) const
{
    // The layer must be one of this node's sublayers and not null: a null pointer would match the
    // first part not made yet, and a stranger would pass for the hover button.
    if (layer == made().focusRing.get())
        return Part::focusRing;
    if (layer == m_shapeLayer.get())
        return Part::shape;
    if (layer == m_labelLayer.get())
        return Part::label;
    if (layer == m_underlineLayer.get())
        return Part::underline;
    if (layer == made().image.get())
        return Part::image;
    if (layer == made().handles.get())
        return Part::handles;
    return Part::hoverButton;
}

void NodeLayer::insertPart(const std::shared_ptr<Layer>& layer, Part part) const
{
    // Sublayers are made in whatever order they are asked for, yet they must stack alike in each
    // node. The new one goes before the first sublayer whose Part is not lower, so making the
    // underline before the outline gives the same list as the reverse. The cast is needed because
    // the const getters make layers on demand.
    auto& self = const_cast<NodeLayer&>(*this);
    std::size_t index = 0;
    const auto& existing = sublayers();
    while (index < existing.size() && existing[index] != layer && partOf(existing[index].get()) < part)
        ++index;
    self.insertSublayer(layer, index);
}

void NodeLayer::makeShapeLayer() const
{
    auto shape = std::make_shared<ShapeLayer>();
    shape->setAnchorPoint(QPointF(0.5, 0.5));
    followSize(*shape, QRectF(), bounds().size());
    shape->setZPosition(-50);
    shape->setMasksToBounds(false);
    // The outline gets no fading opacity: updateFadedAppearance leaves it out too and thins its
    // stroke colour instead, which is already in this stroke.
    shape->setStroke(m_outlineStroke);
    // An underline node had its outline emptied before there was a layer to empty.
    if (m_outlinePathSet)
        shape->setPath(noOutline());
    m_shapeLayer = shape;
    // From here the layer itself holds the stroke and the member is null, so code must test
    // m_shapeLayer before it reads m_outlineStroke.
    m_outlineStroke.reset();
    insertPart(shape, Part::shape);
}

void NodeLayer::setOutlineStroke(const ShapeLayer::Stroke& stroke)
{
    // Valid only while the outline is not made, since m_outlineStroke is null afterwards. The
    // stroke may be shared with other nodes, so it is replaced whole and not changed in place.
    if (!(stroke == *m_outlineStroke))
        m_outlineStroke = ShapeLayer::sharedStroke(stroke);
}

const std::shared_ptr<ShapeLayer>& NodeLayer::shapeLayer() const
{
    if (!m_shapeLayer)
        makeShapeLayer();
    return m_shapeLayer;
}

void NodeLayer::makeFocusRingLayer() const
{
    auto ring = std::make_shared<ShapeLayer>();
    ring->setAnchorPoint(QPointF(0.5, 0.5));
    followSize(*ring, QRectF().adjusted(-haloOutset, -haloOutset, haloOutset, haloOutset), bounds().size());
    ring->setZPosition(-100);
    ring->setHidden(true);
    ring->setFillColor(focusRingColor());
    ring->setMasksToBounds(false);
    if (m_haloPathSet)
        ring->setPath(m_haloPath);
    // The halo's path is drawn in the node's coordinates and, but for underline nodes, already
    // starts 6 points outside the corner. The ring's own corner therefore goes on the node's
    // corner, as in layoutSublayers; leaving it at -6 would count the outset twice.
    if (m_laidOut) {
        ring->setAnchorPoint(QPointF(0, 0));
        ring->setPosition(QPointF(geometry::minX(bounds()), geometry::minY(bounds())));
    }
    ring->setOpacity(sublayerOpacity());
    extras().focusRing = ring;
    insertPart(ring, Part::focusRing);
}

void NodeLayer::makeImageLayer() const
{
    auto image = std::make_shared<Layer>();
    image->setAnchorPoint(QPointF(0.5, 0.5));
    image->setZPosition(10);
    image->setHidden(true);
    image->setOpacity(1);
    image->setOpaque(false);
    image->setMasksToBounds(true);
    image->setContentsGravity(ContentsGravity::resizeAspect);
    image->setShouldRasterize(true);
    image->setRasterizationScale(2.0);
    // contentFrames keeps the image's frame even while there is no image layer, so the layer can
    // be placed without another layout.
    if (m_laidOut) {
        image->setFrame(integralFrame(made().imageFrame));
        image->setBorderColor(Color::red());
        image->setBorderWidth(isDebugDrawingEnabled() ? 1.0 : 0.0);
    }
    image->setContentsScale(contentsScale());
    image->setOpacity(sublayerOpacity());
    extras().image = image;
    insertPart(image, Part::image);
}

void NodeLayer::makeHandleLayer() const
{
    auto handles = std::make_shared<NodeHandleLayer>(true);
    followSize(*handles, QRectF(), bounds().size());
    handles->setZPosition(50);
    handles->setOpacity(1);
    if (m_laidOut)
        handles->setFrame(bounds());
    handles->setContentsScale(contentsScale());
    handles->setOpacity(sublayerOpacity());
    extras().handles = handles;
    insertPart(handles, Part::handles);
    // Made shown.
    mark(NodeLayerChangeLog::Mark::handlesShown, true);
}

void NodeLayer::makeUnderlineLayer() const
{
    auto underline = std::make_shared<ShapeLayer>();
    underline->setAnchorPoint(QPointF(0, 0));
    underline->setZPosition(10);
    underline->setHidden(true);
    underline->setOpacity(1);
    underline->setContentsScale(contentsScale());
    // The border's dashes: updateBorder gives the outline and the underline the same.
    underline->setLineDashPattern(outlineStroke().lineDashPattern);
    // The same frame as in layoutSublayers, and the two must stay alike. For bounds (0, 0, 100,
    // 40) it starts at (0, 40) and is 100 wide; the path runs along its y = 0, which is the node's
    // bottom edge.
    if (m_laidOut) {
        const QRectF b = bounds();
        underline->setFrame(QRectF(0, geometry::maxY(b), b.width(), strokeWidth(m_node.style.branchWidth)));
    }
    underline->setOpacity(sublayerOpacity());
    m_underlineLayer = underline;
    insertPart(underline, Part::underline);
}

void NodeLayer::makeHoverButtonLayer() const
{
    auto button = std::make_shared<HoverButtonLayer>(true);
    button->setZPosition(0);
    if (m_buttonColors) {
        // Replays what a button made early would have gone through. updateAppearance runs with the
        // document colour that held at the last updateBorder, and only then does the current one
        // go in, since a colour set later was not followed by an appearance update.
        if (m_buttonColors->appearedDocument) {
            button->setTintColor(m_buttonColors->tint);
            button->setDocumentColor(*m_buttonColors->appearedDocument);
            button->updateAppearance();
        }
        button->setTintColor(m_buttonColors->tint);
        button->setDocumentColor(m_buttonColors->document);
    }
    if (m_laidOut)
        button->setFrame(hoverButtonFrame(bounds(), m_hoverButtonDockPoint));
    button->setContentsScale(contentsScale());
    button->setOpacity(sublayerOpacity());
    extras().hoverButton = button;
    insertPart(button, Part::hoverButton);
}

const std::shared_ptr<ShapeLayer>& NodeLayer::focusRingLayer() const
{
    // Asking for the layer makes it, here and in the getters below, and that changes the
    // sublayers. Code that only wants to know whether it exists must look at made() instead.
    if (!made().focusRing)
        makeFocusRingLayer();
    return made().focusRing;
}

const std::shared_ptr<Layer>& NodeLayer::imageLayer() const
{
    if (!made().image)
        makeImageLayer();
    return made().image;
}

const std::shared_ptr<NodeHandleLayer>& NodeLayer::handleLayer() const
{
    if (!made().handles)
        makeHandleLayer();
    return made().handles;
}

const std::shared_ptr<ShapeLayer>& NodeLayer::underlineLayer() const
{
    if (!m_underlineLayer)
        makeUnderlineLayer();
    return m_underlineLayer;
}

const std::shared_ptr<HoverButtonLayer>& NodeLayer::hoverButtonLayer() const
{
    if (!made().hoverButton)
        makeHoverButtonLayer();
    return made().hoverButton;
}

void NodeLayer::setFocusRingHidden(bool hidden)
{
    // A halo never made is already out of sight and has no mark in the log, so hiding it need not
    // make one. This keeps unselected nodes light.
    if (hidden && !made().focusRing)
        return;
    focusRingLayer()->setHidden(hidden);
    mark(NodeLayerChangeLog::Mark::haloShown, !hidden);
}

void NodeLayer::setHandlesHidden(bool hidden)
{
    if (hidden && !made().handles)
        return;
    // A first call makes the handles, and the maker marks them shown; the mark below then settles
    // the state asked for.
    handleLayer()->setHidden(hidden);
    mark(NodeLayerChangeLog::Mark::handlesShown, !hidden);
}

void NodeLayer::setHoverButtonHidden(bool hidden)
{
    if (hidden && !made().hoverButton)
        return;
    hoverButtonLayer()->setHidden(hidden);
}

// Equal colours share one constant record. A record pushed out of the table lives on in the nodes
// that hold it, so replacing an entry changes no node.
std::shared_ptr<const NodeLayer::ButtonColors> NodeLayer::sharedButtonColors(const ButtonColors& colors)
{
    constexpr std::size_t kept = 8;
    thread_local std::array<std::shared_ptr<const ButtonColors>, kept> recent;
    thread_local std::size_t next = 0;
    for (const std::shared_ptr<const ButtonColors>& entry : recent) {
        if (entry && *entry == colors)
            return entry;
    }
    auto made = std::make_shared<const ButtonColors>(colors);
    recent[next] = made;
    next = (next + 1) % kept;
    return made;
}

void NodeLayer::setHoverButtonDocumentColor(const Color& color)
{
    if (made().hoverButton) {
        if (made().hoverButton->documentColor() != color)
            made().hoverButton->setDocumentColor(color);
        return;
    }
    // The record may belong to other nodes too, so the change is made on a copy. appearedDocument
    // keeps its old value: makeHoverButtonLayer needs it to tell the colour last drawn from the
    // one set since.
    ButtonColors colors = m_buttonColors ? *m_buttonColors : ButtonColors();
    if (colors.document == color)
        return;
    colors.document = color;
    m_buttonColors = sharedButtonColors(colors);
}

void NodeLayer::setSelected(bool selected)
{
    // Only a real change is noted and marked, but the visibility below is applied on every call,
    // so setting the same value again brings the halo and handles back in line.
    if (m_isSelected != selected) {
        noteChange();
        mark(NodeLayerChangeLog::Mark::selected, selected);
    }
    m_isSelected = selected;
    // While the title is edited the new selection is remembered, but the halo and handles stay as
    // updateEditingState left them.
    if (m_isBeingEdited)
        return;
    setHandlesHidden(!selected);
    setFocusRingHidden(!selected);
}

void NodeLayer::updateEditingState()
{
    // Visibility follows m_isBeingEdited alone, so the flag must be set before this is called.
    setFocusRingHidden(m_isBeingEdited);
    m_labelLayer->setHidden(m_isBeingEdited);
    setHandlesHidden(m_isBeingEdited);
}

double NodeLayer::lineHeight() const
{
    // The height belongs to the last updateContent, not to the present moment: it uses the width
    // kept then and, when m_refreshedTitle is set, that title and font instead of the node's.
    // Before the first refresh it measures an empty title in the default font.
    if (!m_lineHeightMeasured) {
        static const TitleAndFont none;
        const TitleAndFont* kept = m_refreshedTitle.get();
        if (!kept && !m_contentRefreshed)
            kept = &none;
        m_lineHeight = kept ? attributedStringLinesHeight(measuredTitle(kept->title, kept->font), m_lineHeightWidth)
                            : attributedStringLinesHeight(measuredTitle(m_node.title, m_node.style.font), m_lineHeightWidth);
        m_lineHeightMeasured = true;
    }
    return m_lineHeight;
}

void NodeLayer::updateContent()
{
    // A dragged node keeps its old content, and no layout is asked for.
    if (m_isDragged)
        return;
    const NodeStyle& style = m_node.style;
    // The title is measured for lineHeight only when someone asks.
    const double width = bounds().width();
    static const TitleAndFont none;
    const TitleAndFont* kept = m_refreshedTitle.get();
    if (!kept && !m_contentRefreshed)
        kept = &none;
    // Compares with what the last refresh used, so it must come before the three members below are
    // overwritten. With no kept title after a first refresh, the text counts as unchanged and the
    // width alone decides.
    if ((kept && !(kept->title == m_node.title && kept->font == style.font)) || width != m_lineHeightWidth)
        m_lineHeightMeasured = false;
    m_lineHeightWidth = width;
    m_refreshedTitle.reset();
    m_contentRefreshed = true;
    {
        TransactionScope scope(true);
        if (m_shapeLayer) {
            m_shapeLayer->setFillColor(style.fillColor);
        } else {
            // With no outline yet the fill goes into the waiting stroke, which makeShapeLayer
            // hands over if updateShapePath makes the outline next.
            ShapeLayer::Stroke stroke = *m_outlineStroke;
            stroke.fillColor = style.fillColor;
            setOutlineStroke(stroke);
        }
        updateShapePath(m_node.shape);
        updateBorder(style);

        // A reference into labelFont's table, handed to the label before any other font is asked
        // for.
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
            // imageLayer makes the layer if need be, so made().image is not null on the next line.
            imageLayer()->setContents(*image);
            made().image->setHidden(false);
        } else if (made().image) {
            // An image layer once made is emptied and hidden, not removed; a node that never had
            // one does not get one just to hide it.
            made().image->setContents(QImage());
            made().image->setHidden(true);
        }
    }
    setNeedsLayout();
}

ContentFrames NodeLayer::contentFrames()
{
    const bool hasImage = m_node.hasImage();
    // The frames are worked out again when the size, the shape or the presence of an image
    // differs. Anything else that should move them has to clear m_framesValid.
    if (!m_framesValid || !(m_framesSize == m_node.size) || m_framesShape != m_node.shape
        || m_framesHaveImage != hasImage) {
        const ContentFrames frames = hasImage ? titleFrame(m_node) : titleLineLayout(m_node);
        m_titleFrame = frames.titleFrame;
        // A zero image frame is not worth making the extras for, as reading without them gives
        // zero too. Once they exist it must be written all the same, or the frame of an image
        // since removed would stay.
        if (m_extras || !isZeroRect(frames.imageFrame))
            extras().imageFrame = frames.imageFrame;
        m_framesValid = true;
        m_framesSize = m_node.size;
        m_framesShape = m_node.shape;
        m_framesHaveImage = hasImage;
    }
    return ContentFrames { made().imageFrame, m_titleFrame };
}

void NodeLayer::layoutSublayers()
{
    Layer::layoutSublayers();
    TransactionScope scope(true);
    const QRectF b = bounds();

    const ContentFrames frames = contentFrames();
    // Sublayers made from now on place themselves in their makers, so each placing rule below has
    // a twin there and both must change together. Nothing is made here: a layout only moves what
    // exists.
    m_laidOut = true;
    m_labelLayer->setFrame(integralFrame(frames.titleFrame));
    const bool debug = isDebugDrawingEnabled();
    if (made().image) {
        made().image->setFrame(integralFrame(frames.imageFrame));
        made().image->setBorderColor(Color::red());
        made().image->setBorderWidth(debug ? 1.0 : 0.0);
    }
    m_labelLayer->setBorderColor(Color::magenta());
    m_labelLayer->setBorderWidth(debug ? 1.0 : 0.0);
    setBorderColor(debugNodeBorderColor());
    setBorderWidth(debug ? 1.0 : 0.0);

    if (made().handles)
        made().handles->setFrame(b);
    if (m_underlineLayer)
        m_underlineLayer->setFrame(
            QRectF(0, geometry::maxY(b), b.width(), strokeWidth(m_node.style.branchWidth)));
    if (made().hoverButton)
        made().hoverButton->setFrame(hoverButtonFrame(b, m_hoverButtonDockPoint));
    if (made().focusRing) {
        // Only the corner and the colour are set; the halo's size follows the node through its
        // autoresizing mask.
        made().focusRing->setAnchorPoint(QPointF(0, 0));
        made().focusRing->setPosition(QPointF(geometry::minX(b), geometry::minY(b)));
        made().focusRing->setFillColor(focusRingColor());
    }
}

void NodeLayer::updateHoverButton(QPointF mouseLocation)
{
    // The point is in the superlayer's coordinates, like frame() and unlike bounds().
    extras().mouseLocation = mouseLocation;
    const QRectF f = frame();
    const bool horizontal = m_layoutOptions.layoutType == LayoutOptions::LayoutType::horizontal;
    const auto followPointer = [&] {
        // For a frame from x = 100 to 300 the middle is 200: a pointer at 150 gives left, and one
        // at exactly 200 gives right.
        if (horizontal)
            return mouseLocation.x() < geometry::midX(f) ? DockPointLocation::left : DockPointLocation::right;
        return mouseLocation.y() < geometry::midY(f) ? DockPointLocation::top : DockPointLocation::bottom;
    };
    DockPointLocation side;
    // A manual layout follows the pointer, and a one-way layout puts the button on the side it
    // grows towards. In a balanced one the root, with branches on both sides, follows the pointer
    // too, while other nodes use the side they were given.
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

    // Following the pointer is for a button about to show: it is made here.
    hoverButtonLayer();
    // A button made just above was still placed for the old side, so it takes this path as well.
    // The new side must be stored before the layout, which reads it to place the button.
    if (side != m_hoverButtonDockPoint) {
        m_hoverButtonDockPoint = side;
        made().hoverButton->setWhereToDrawConnectionLayer(side);
        made().hoverButton->updateConnectionLayerGeometry();
        setNeedsLayout();
    }
    // The button's frame is relative to the node, so the node's corner is added before the pointer
    // is tested. A node at (100, 50) with its button at (101, 4) gives a button at (201, 54).
    const QRectF button(made().hoverButton->frame().topLeft() + f.topLeft(), made().hoverButton->bounds().size());
    made().hoverButton->setActive(geometry::containsPoint(button, mouseLocation));
    made().hoverButton->updateAppearance();
}

void NodeLayer::ownPropertyDidChange(LayerKey key)
{
    Q_UNUSED(key);
    // Whatever the key, a change to the layer's own properties counts as a change of the node.
    noteChange();
}

void NodeLayer::setContentsScale(double scale)
{
    Layer::setContentsScale(scale);
    m_labelLayer->setContentsScale(scale);
    // Sublayers not made yet are skipped, as their makers read the node's scale. The outline and
    // the halo are given no scale, here or when made.
    for (Layer* layer : { made().image.get(), static_cast<Layer*>(made().handles.get()),
             static_cast<Layer*>(m_underlineLayer.get()), static_cast<Layer*>(made().hoverButton.get()) }) {
        if (layer)
            layer->setContentsScale(scale);
    }
}

std::optional<Animation> NodeLayer::actionForKey(LayerKey key) const
{
    // A change of bounds takes effect at once, even where other keys would animate; those are left
    // to the base class unless animations are off.
    if (key == LayerKey::bounds || animationsDisabled())
        return std::nullopt;
    return Layer::actionForKey(key);
}

}
