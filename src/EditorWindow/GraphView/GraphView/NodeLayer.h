#pragma once

#include "EditorWindow/GraphView/GraphView/NodeLayerChangeLog.h"
#include "Model/Foundation/TextMeasuring.h"
#include "Model/Graph/Node.h"
#include "Model/Graph/NodeType.h"
#include "Model/Layout/LayoutOptions.h"
#include "Platform/Layers/Layer.h"
#include "Platform/Layers/ShapeLayer.h"
#include "Platform/Runtime/Prefetch.h"
#include "Platform/Values/Font.h"

#include <QPointF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace kiteline {

class HoverButtonLayer;
class NodeHandleLayer;
class NonAnimatingTextLayer;

// The layer of one node on the canvas: its bounds start at (0, 0) with the node's size and its
// position is the node's centre. It owns the title label, the outline, the selection halo behind
// it, the picture, the resize handles, the underline of underline nodes and the "+" hover button;
// all but the label and the outline are made when first needed. It shows a copy of the model node that the canvas gives it; refreshing
// the content (`updateContent`) happens only when that copy changed.
//
// Coordinates grow downwards. Content refreshes and layouts change the sublayers without
// animation; the node layer itself animates its position and other properties implicitly, never
// its bounds, and nothing while the "disableAnimations" setting is on.
class NodeLayer : public Layer
{
public:
    enum class DockPointLocation : quint8 { top, bottom, left, right };

    NodeLayer();
    ~NodeLayer() override;

    const std::shared_ptr<NonAnimatingTextLayer>& labelLayer() const { return m_labelLayer; }
    // The sublayers below draw for few nodes at a time (the outline: for all but underline
    // nodes): each is made when first shown or asked for, as the calls since the node layer was
    // made would have left it.
    const std::shared_ptr<ShapeLayer>& shapeLayer() const;
    const std::shared_ptr<ShapeLayer>& focusRingLayer() const;
    const std::shared_ptr<Layer>& imageLayer() const;
    const std::shared_ptr<NodeHandleLayer>& handleLayer() const;
    const std::shared_ptr<ShapeLayer>& underlineLayer() const;
    const std::shared_ptr<HoverButtonLayer>& hoverButtonLayer() const;
    // Show or hide those sublayers; hiding one not made yet makes nothing.
    void setFocusRingHidden(bool hidden);
    void setHandlesHidden(bool hidden);
    void setHoverButtonHidden(bool hidden);
    // The hover button's documentColor.
    void setHoverButtonDocumentColor(const Color& color);

    // ---- State the canvas sets.
    const Node& node() const { return m_node; }
    void setNode(const Node& node)
    {
        // Under the old id as well, should the copy take another.
        if (node.uid != m_node.uid)
            noteChange();
        willTakeTitle(node);
        m_node = node;
        noteChange();
        m_holdsSyncedNode = false;
    }
    // A copy made for the layer is taken over, not copied again.
    void setNode(Node&& node)
    {
        if (node.uid != m_node.uid)
            noteChange();
        willTakeTitle(node);
        m_node = std::move(node);
        noteChange();
        m_holdsSyncedNode = false;
    }
    // setNode with the copy's centre moved, without copying the record.
    void setNodeCenter(QPointF center)
    {
        noteChange();
        m_node.center = center;
        m_holdsSyncedNode = false;
    }
    // The copy itself, for the canvas to move it in place: copying whole records costs more than
    // the sync of a moved node. For its place, affinities and stamps only: the title and font
    // stay. Clears the mark as setNode does.
    Node& editableNode()
    {
        noteChange();
        m_holdsSyncedNode = false;
        return m_node;
    }
    // The canvas's mark that the copy is the one its last refresh left; any setNode clears it.
    bool holdsSyncedNode() const { return m_holdsSyncedNode; }
    void setHoldsSyncedNode(bool holds) { assignNoted(m_holdsSyncedNode, holds); }
    // The canvas's mark that the layer shows state a refresh that only places it would leave (the
    // title editor's): the next refresh sets it whole.
    bool needsWholeSync() const { return m_needsWholeSync; }
    void setNeedsWholeSync(bool needs) { assignNoted(m_needsWholeSync, needs); }
    // The canvas's count of the node sync that last placed or refreshed the layer.
    quint64 syncPass() const { return m_syncPass; }
    // Asks memory for what a sync reads of the layer: its placement, marks and node copy.
    void prefetchForSync() const
    {
        prefetchPlacement();
        __builtin_prefetch(&m_isBeingEdited);
        __builtin_prefetch(&m_syncPass);
        prefetchObject(&m_node);
    }
    // What placing its branches reads: the placement, marks and the copy's place, shape and border.
    void prefetchForBranches() const
    {
        prefetchGeometry();
        __builtin_prefetch(&m_syncPass);
        __builtin_prefetch(&m_node.center);
        __builtin_prefetch(&m_node.style);
    }
    void setSyncPass(quint64 pass) { m_syncPass = pass; }
    // Where the layer stands in the canvas's list of node layers: a layer that joined the list
    // later has a larger place, so hit tests answer in list order.
    quint32 listPlace() const { return m_listPlace; }
    void setListPlace(quint32 place) { m_listPlace = place; }
    NodeType nodeType() const { return m_nodeType; }
    void setNodeType(NodeType type) { assignNoted(m_nodeType, type); }
    // The effective layout options of the node's tree.
    const LayoutOptions& layoutOptions() const { return m_layoutOptions; }
    void setLayoutOptions(const LayoutOptions& options) { assignNoted(m_layoutOptions, options); }
    // The title editor is open over the node.
    bool isBeingEdited() const { return m_isBeingEdited; }
    void setBeingEdited(bool edited) { assignNoted(m_isBeingEdited, edited); }
    DockPointLocation hoverButtonDockPoint() const { return m_hoverButtonDockPoint; }
    void setHoverButtonDockPoint(DockPointLocation side) { m_hoverButtonDockPoint = side; }
    QPointF mouseLocation() const { return made().mouseLocation; }
    bool isSelected() const { return m_isSelected; }
    // Shows handles and halo exactly when selected, unless the title editor is open.
    void setSelected(bool selected);
    // The drop target of a drag from outside.
    bool isFocused() const { return m_isFocused; }
    void setFocused(bool focused) { assignMarked(m_isFocused, focused, NodeLayerChangeLog::Mark::focused); }
    // Outside the focussed tree; updateFadedAppearance shows it.
    bool isFaded() const { return m_isFaded; }
    void setFaded(bool faded) { m_isFaded = faded; }
    // Being dragged: content refreshes wait until the drag ends.
    bool isDragged() const { return m_isDragged; }
    void setDragged(bool dragged) { assignNoted(m_isDragged, dragged); }
    bool isHovered() const { return m_isHovered; }
    void setHovered(bool hovered) { assignMarked(m_isHovered, hovered, NodeLayerChangeLog::Mark::hovered); }
    // The prospective attach target of a drag, shown through the shadow.
    bool isHighlighted() const { return m_isHighlighted; }
    void setHighlighted(bool highlighted)
    {
        assignMarked(m_isHighlighted, highlighted, NodeLayerChangeLog::Mark::highlighted);
    }

    // The height of the title's lines laid out at the width the layer had at the last content
    // refresh; 0 for an empty title. Measured when first asked for.
    double lineHeight() const;

    // ---- Refreshes.
    // Label, picture, fill, outline and border from the node copy; nothing while dragged.
    void updateContent();
    // Outline and halo paths for the shape, and the underline of underline nodes.
    void updateShapePath(NodeShape shape);
    // Border colour, width and dash, and the hover button's tint.
    void updateBorder(const NodeStyle& style);
    // The greyed, translucent look of a node outside the focussed tree, or the normal look.
    void updateFadedAppearance();
    // Hides label, halo and handles while the title editor is open, shows them otherwise.
    void updateEditingState();
    // Chooses the hover button's side for the pointer (canvas coordinates) and its active look;
    // lays out again only when the side changes. Never shows or hides the button.
    void updateHoverButton(QPointF mouseLocation);

    // Where the layer tells of changes the canvas's refresh decides on, and of its marks; none by
    // default.
    void setChangeLog(std::shared_ptr<NodeLayerChangeLog> log);

    void layoutSublayers() override;
    void setContentsScale(double scale) override;
    std::optional<Animation> actionForKey(LayerKey key) const override;

protected:
    void setupSublayers();
    void ownPropertyDidChange(LayerKey key) override;

private:
    void noteChange()
    {
        if (m_changeLog)
            m_changeLog->note(m_node.uid);
    }
    void mark(NodeLayerChangeLog::Mark kind, bool on) const
    {
        if (m_changeLog)
            m_changeLog->mark(kind, const_cast<NodeLayer*>(this), on);
    }
    void assignMarked(bool& field, bool value, NodeLayerChangeLog::Mark kind)
    {
        if (field == value)
            return;
        field = value;
        mark(kind, value);
    }
    // Every mark the layer carries, told to its log or taken back from it.
    void markAll(bool on) const;
    template <typename T>
    void assignNoted(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        noteChange();
    }

    // The title and picture frames for the node copy, kept while nothing they depend on changes.
    ContentFrames contentFrames();

    // The copy is about to take the node's record: the caches below follow its title and font.
    void willTakeTitle(const Node& node)
    {
        if (node.title == m_node.title && node.style.font == m_node.style.font)
            return;
        m_framesValid = false;
        if (m_contentRefreshed && !m_refreshedTitle)
            m_refreshedTitle = std::make_unique<const TitleAndFont>(TitleAndFont { m_node.title, m_node.style.font });
    }
    struct TitleAndFont {
        QString title;
        Font font;
    };

    // The colours the hover button would hold by now: its tint and document colour, and the
    // document colour of its last updateAppearance (the tint of that is the tint). Shared between
    // the nodes of a style.
    struct ButtonColors {
        Color tint = Color::black();
        Color document = Color::white();
        std::optional<Color> appearedDocument;
        friend bool operator==(const ButtonColors&, const ButtonColors&) = default;
    };
    static std::shared_ptr<const ButtonColors> sharedButtonColors(const ButtonColors& colors);

    // The sublayers' places in the drawing order, for those made later.
    enum class Part : quint8 { focusRing, shape, label, underline, image, handles, hoverButton };
    void insertPart(const std::shared_ptr<Layer>& layer, Part part) const;
    Part partOf(const Layer* layer) const;
    // The opacity updateFadedAppearance last gave the sublayers.
    double sublayerOpacity() const;
    static const QPainterPath& noOutline();
    void makeShapeLayer() const;
    void makeFocusRingLayer() const;
    void makeImageLayer() const;
    void makeHandleLayer() const;
    void makeUnderlineLayer() const;
    void makeHoverButtonLayer() const;

    std::shared_ptr<NonAnimatingTextLayer> m_labelLayer;
    mutable std::shared_ptr<ShapeLayer> m_shapeLayer;
    mutable std::shared_ptr<ShapeLayer> m_underlineLayer;
    // The sublayers few nodes show at a time, and the pointer the hover button follows, held
    // apart: made with the first of them.
    struct Extras {
        std::shared_ptr<ShapeLayer> focusRing;
        std::shared_ptr<Layer> image;
        std::shared_ptr<NodeHandleLayer> handles;
        std::shared_ptr<HoverButtonLayer> hoverButton;
        QPointF mouseLocation;
        // The picture's frame last made, when it is not the zero rectangle.
        QRectF imageFrame;
    };
    const Extras& made() const { return m_extras ? *m_extras : noExtras(); }
    Extras& extras() const
    {
        if (!m_extras)
            m_extras = std::make_unique<Extras>();
        return *m_extras;
    }
    static const Extras& noExtras();
    mutable std::unique_ptr<Extras> m_extras;
    // What the sublayers not made yet would show: the outline's fill and stroke, the halo's path
    // and the button's colours (null: as a new button's).
    const ShapeLayer::Stroke& outlineStroke() const { return m_shapeLayer ? *m_shapeLayer->stroke() : *m_outlineStroke; }
    void setOutlineStroke(const ShapeLayer::Stroke& stroke);
    mutable std::shared_ptr<const ShapeLayer::Stroke> m_outlineStroke = ShapeLayer::defaultStroke();
    QPainterPath m_haloPath;
    std::shared_ptr<const ButtonColors> m_buttonColors;
    bool m_haloPathSet = false;
    // The outline was given its empty path.
    bool m_outlinePathSet = false;
    bool m_laidOut = false;
    bool m_sublayersFaded = false;

    // The small fields every refresh reads come first, before the node copy.
    bool m_isBeingEdited = false;
    DockPointLocation m_hoverButtonDockPoint = DockPointLocation::left;
    NodeType m_nodeType = NodeType::root;
    bool m_isSelected = false;
    bool m_isFocused = false;
    LayoutOptions m_layoutOptions;
    bool m_isFaded = false;
    bool m_isDragged = false;
    bool m_isHovered = false;
    bool m_isHighlighted = false;
    bool m_holdsSyncedNode = false;
    bool m_needsWholeSync = false;
    quint32 m_listPlace = 0;
    quint64 m_syncPass = 0;
    std::shared_ptr<NodeLayerChangeLog> m_changeLog;
    Node m_node;

    // The line height is of the title and font the copy held at the last content refresh: those
    // of the copy, or, once the copy took another title or font without a refresh (while dragged,
    // under the title editor), those kept here. Before the first refresh, of no title.
    std::unique_ptr<const TitleAndFont> m_refreshedTitle;
    double m_lineHeightWidth = 0.0;
    mutable double m_lineHeight = 0.0;
    bool m_contentRefreshed = false;
    mutable bool m_lineHeightMeasured = false;
    // The frames last made (the picture's among the extras); they hold for the copy's title and
    // font while m_framesValid (cleared when either changes) and for the size, shape and picture
    // kept beside them.
    bool m_framesValid = false;
    bool m_framesHaveImage = false;
    NodeShape m_framesShape = NodeShape::underline;
    QSizeF m_framesSize;
    QRectF m_titleFrame;
};

}
