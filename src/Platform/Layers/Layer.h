#pragma once

#include "Platform/Layers/LayerAnimation.h"
#include "Platform/Layers/RasterCache.h"
#include "Platform/Values/Color.h"

#include <QFlags>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVarLengthArray>

#include <array>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace kiteline {

class LayerIndex;
class LayerRenderer;

// The colours layers start with, shared: a canvas makes and drops thousands of layers at a time,
// and a colour made anew for each would be an allocation for each.
inline const Color& layerBlack()
{
    static const Color color = Color::sRGB(0, 0, 0, 1);
    return color;
}

inline const Color& layerWhite()
{
    static const Color color = Color::sRGB(1, 1, 1, 1);
    return color;
}
struct LayerDrawContext;
struct LayerAnimationState;

// A node of the retained drawing tree: a rectangle with its own coordinates (`bounds`, whose origin
// may be anywhere), placed in its superlayer's coordinates by `position` and `anchorPoint`, with a
// background, a border drawn above its sublayers, a shadow, a picture (`contents`) and sublayers
// drawn in `zPosition` order (equal z in the order they were added). The renderer draws it; nothing
// here paints.
//
// Coordinates grow downwards. The frame is derived: origin = position - anchorPoint * size, and
// setting it moves the position and resizes the bounds, keeping the bounds' origin.
//
// Property changes go through transactions (see Transaction): a change to a layer in a tree, with
// actions enabled, asks `actionForKey` for an animation, and the renderer then draws the animated
// (presented) values while hit tests and callers keep reading the model values. Layout
// (`layoutSublayers`) runs for layers marked by `setNeedsLayout` when the outermost transaction
// commits, or at the end of the event-loop turn for changes made outside any transaction.
//
// Layers are shared: create them with std::make_shared. A layer holds its sublayers; the
// superlayer is a plain back pointer, cleared when the layer is removed. Main thread only.
class Layer : public std::enable_shared_from_this<Layer>
{
public:
    enum class ContentsGravity : quint8 { center, resize, resizeAspect, resizeAspectFill, top, bottom, left, right };
    enum class Filter : quint8 { desaturate = 1 };
    Q_DECLARE_FLAGS(Filters, Filter)
    enum class Autoresizing : quint8 { widthSizable = 1, heightSizable = 2 };
    Q_DECLARE_FLAGS(AutoresizingMask, Autoresizing)

    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // A number no other layer of this run carries; caches key on it.
    quint64 layerID() const { return m_id; }

    // ---- Geometry.
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds);
    QPointF position() const { return m_position; }
    void setPosition(QPointF position);
    QPointF anchorPoint() const { return m_look->anchorPoint; }
    void setAnchorPoint(QPointF anchorPoint);
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    double zPosition() const { return m_zPosition; }
    void setZPosition(double zPosition);
    AutoresizingMask autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(AutoresizingMask mask);

    // ---- Look.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    double opacity() const { return m_look->opacity; }
    void setOpacity(double opacity);
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks);
    double cornerRadius() const { return m_look->cornerRadius; }
    void setCornerRadius(double radius);
    const std::optional<Color>& backgroundColor() const { return m_look->backgroundColor; }
    void setBackgroundColor(const std::optional<Color>& color);
    // Drawn inside the bounds, above the sublayers.
    double borderWidth() const { return m_look->borderWidth; }
    void setBorderWidth(double width);
    const std::optional<Color>& borderColor() const { return m_look->borderColor; }
    void setBorderColor(const std::optional<Color>& color);

    // The shadow of everything the layer and its sublayers draw. The offset is in the y-up sense of
    // the stored documents' platform: a negative height casts the shadow downwards on screen.
    const std::optional<Color>& shadowColor() const { return m_look->shadowColor; }
    void setShadowColor(const std::optional<Color>& color);
    double shadowOpacity() const { return m_look->shadowOpacity; }
    void setShadowOpacity(double opacity);
    QSizeF shadowOffset() const { return m_look->shadowOffset; }
    void setShadowOffset(QSizeF offset);
    double shadowRadius() const { return m_look->shadowRadius; }
    void setShadowRadius(double radius);

    // A picture filling the bounds as `contentsGravity` says; a null image is no contents.
    const QImage& contents() const { return m_rare ? m_rare->contents : noContents(); }
    void setContents(const QImage& contents);
    ContentsGravity contentsGravity() const { return m_contentsGravity; }
    void setContentsGravity(ContentsGravity gravity);
    // The pixel density the layer's drawing is kept at between changes (device pixels per point).
    // Subclasses pass it on to the sublayers that draw.
    double contentsScale() const { return m_look->contentsScale; }
    virtual void setContentsScale(double scale);
    Filters filters() const { return m_filters; }
    void setFilters(Filters filters);

    // Hints kept for callers that set them; they change nothing drawn.
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    bool drawsAsynchronously() const { return m_drawsAsynchronously; }
    void setDrawsAsynchronously(bool value) { m_drawsAsynchronously = value; }
    double rasterizationScale() const { return m_look->rasterizationScale; }
    void setRasterizationScale(double scale);
    // The layer and its sublayers are drawn from one cached picture, kept at the contents scale,
    // while nothing in them changes (plain shape layers thinner than a device pixel are stroked
    // instead, which costs less).
    bool shouldRasterize() const { return m_shouldRasterize; }
    void setShouldRasterize(bool value);

    // ---- The tree.
    Layer* superlayer() const { return m_superlayer; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_tree ? m_tree->sublayers : noSublayers(); }
    // Moves the layer here from any other superlayer; it is drawn above its siblings of equal z.
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index);
    void removeFromSuperlayer();
    // Removes every sublayer the predicate picks in one pass, keeping the order of the others;
    // gives them back, so a caller may choose when they are freed.
    std::vector<std::shared_ptr<Layer>> removeSublayers(const std::function<bool(const Layer&)>& predicate);
    // The sublayers by zPosition, equal values in the order they were added.
    const std::vector<Layer*>& sublayersInDrawingOrder() const;

    // ---- Layout and drawing.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    // Lays out this layer when marked, then every marked layer below it.
    void layoutIfNeeded();
    // Positions the sublayers; the base does nothing.
    virtual void layoutSublayers() { }

    // Marks the layer's own drawing as changed (its extent may change with it).
    void setNeedsDisplay();
    bool needsDisplay() const { return m_needsDisplay; }
    // Clears the mark, as drawing does.
    void displayIfNeeded() { m_needsDisplay = false; }
    // Own drawing, between the contents and the sublayers, in the layer's coordinates; the painter
    // is clipped to the bounds and to the area being drawn (QPainter::clipBoundingRect). Subclasses
    // that draw say so with `drawsOwnContent`.
    virtual void drawInContext(QPainter& painter) const;

    // ---- Actions.
    // The animation a change of `key` starts, if any: by default the implicit animation of the
    // animatable keys, with the current transaction's duration. Consulted only for layers in a
    // tree, inside transactions whose actions are enabled, while the animator is enabled.
    virtual std::optional<Animation> actionForKey(LayerKey key) const;
    // Runs an animation on the layer now (an explicit animation); replaces one on the same key.
    void addAnimation(const Animation& animation);
    void removeAllAnimations();
    bool hasAnimations() const { return animations() != nullptr; }
    bool isAnimating(LayerKey key) const;

    // The values as drawn at this moment: the model values, or the running animations' values.
    QPointF presentedPosition() const { return animations() ? animated(LayerKey::position, m_position) : m_position; }
    QRectF presentedBounds() const { return animations() ? animated(LayerKey::bounds, m_bounds) : m_bounds; }
    QRectF presentedFrame() const;
    double presentedOpacity() const { return animations() ? animated(LayerKey::opacity, opacity()) : opacity(); }
    double presentedZPosition() const
    {
        return animations() ? animated(LayerKey::zPosition, m_zPosition) : m_zPosition;
    }
    double presentedCornerRadius() const
    {
        return animations() ? animated(LayerKey::cornerRadius, cornerRadius()) : cornerRadius();
    }
    double presentedBorderWidth() const
    {
        return animations() ? animated(LayerKey::borderWidth, borderWidth()) : borderWidth();
    }
    double presentedShadowOpacity() const
    {
        return animations() ? animated(LayerKey::shadowOpacity, shadowOpacity()) : shadowOpacity();
    }
    double presentedShadowRadius() const
    {
        return animations() ? animated(LayerKey::shadowRadius, shadowRadius()) : shadowRadius();
    }
    QSizeF presentedShadowOffset() const
    {
        return animations() ? animated(LayerKey::shadowOffset, shadowOffset()) : shadowOffset();
    }
    std::optional<QColor> presentedColor(LayerKey key) const;

    // ---- For the renderer and the hosts that show a tree.
    // Called once after any change in this layer's tree, when the transaction that made it commits
    // (or at the end of the turn); set it on the root layer a view shows.
    void setTreeChangedHandler(std::function<void()> handler);
    // A number that changes whenever anything this layer or its sublayers draw changes; moving the
    // layer within its superlayer changes its superlayer's number, not its own.
    quint64 appearanceVersion() const { return m_appearanceVersion; }
    // Ask memory for what a pass reads and writes of the layer, a few layers ahead of a pass over
    // thousands: their reads then overlap instead of waiting in turn. Its place and size:
    void prefetchGeometry() const
    {
        __builtin_prefetch(&m_bounds);
        __builtin_prefetch(&m_look);
    }
    // What a change writes: the marks and versions up to the root, a pending animation.
    void prefetchChange() const
    {
        __builtin_prefetch(&m_superlayer);
        __builtin_prefetch(&m_zPosition);
        __builtin_prefetch(&m_appearanceVersion);
        __builtin_prefetch(&m_rare);
    }
    // What placing the layer reads and writes.
    void prefetchPlacement() const
    {
        __builtin_prefetch(&m_bounds);
        __builtin_prefetch(&m_look);
        __builtin_prefetch(&m_needsLayout);
        __builtin_prefetch(&m_appearanceVersion);
        __builtin_prefetch(&m_rare);
    }
    // The area the layer and its sublayers may draw on, in the layer's coordinates; null when
    // nothing is drawn.
    QRectF drawnExtent() const;
    // The drawn extent placed in the superlayer's coordinates.
    QRectF placedExtent() const;
    // Whether the layer or any sublayer runs an animation.
    bool subtreeIsAnimating() const { return (m_tree && m_tree->animatingDescendants > 0) || hasAnimations(); }
    // The index of the sublayers when this is a root that has one (see LayerIndex).
    LayerIndex* sublayerIndex() const { return m_rare ? m_rare->index : nullptr; }

    // Room for `count` more sublayers in the lists of sublayers and drawing order (and the index's
    // entries, on a root), asked for by a pass about to add that many: the lists then end at their
    // size instead of up to twice it. Never less than doubling, so passes adding a few at a time
    // still grow them rarely.
    void reserveMoreSublayers(std::size_t count);

protected:
    // Whether the layer draws something of its own besides background, contents and border.
    virtual bool drawsOwnContent() const { return false; }
    // The area its own drawing covers, in layer coordinates (the bounds unless a subclass knows better).
    virtual QRectF ownContentExtent() const { return m_bounds; }
    // Draws the layer's own content; the base calls drawInContext.
    virtual void drawContent(QPainter& painter, const LayerDrawContext& context) const;
    // Whether the content drawing may spill outside the bounds (shapes do).
    virtual bool contentMayLeaveBounds() const { return false; }
    // Called by the renderer on the main thread before a pass that may draw the layer from several
    // threads at once: whatever the drawing keeps lazily (a text layout, a flattened path) is made
    // here, as drawContent must then only read the layer.
    virtual void prepareToDraw() const { }
    // Whether drawContent may run on several threads at once. Layers that say no are drawn one at
    // a time (text drawing shares font engines that belong to one thread at a time).
    virtual bool drawsConcurrently() const { return true; }
    // Whether hit tests count the frame besides what the layer draws (the index files it by both);
    // a layer whose frame is only a space to draw in says no.
    virtual bool frameCountsForHitTests() const { return true; }
    // For the renderer: the layer as a shape layer, or null.
    virtual const class ShapeLayer* asShapeLayer() const { return nullptr; }
    // Whether the renderer clips the own drawing to the bounds and to the area being drawn (it does
    // for drawInContext); subclasses that keep inside by themselves say no.
    virtual bool clipsOwnDrawing() const { return true; }

    // The value shared by the layers that hold an equal one, found among the last few made or made
    // now: for values most layers of a canvas hold alike. Main thread only, as layers are.
    template <typename T, std::size_t kept = 16>
    static std::shared_ptr<const T> sharedValue(const T& value)
    {
        thread_local std::array<std::shared_ptr<const T>, kept> recent;
        thread_local std::size_t lastFound = 0;
        thread_local std::size_t next = 0;
        // Layers are set up one after another the same way: the value asked for is mostly the
        // one found last or the one after it.
        for (std::size_t step = 0; step < kept; ++step) {
            const std::size_t i = (lastFound + step) % kept;
            if (recent[i] && *recent[i] == value) {
                lastFound = i;
                return recent[i];
            }
        }
        auto made = std::make_shared<const T>(value);
        recent[next] = made;
        lastFound = next;
        next = (next + 1) % kept;
        return made;
    }

    // Marks the layer for drawing without telling the tree, for drawing that follows the view
    // rather than the layer: kept tiles draw what scrolls into view by themselves.
    void markNeedsDisplay() { m_needsDisplay = true; }
    // Room for the sublayers a subclass is about to add, so adding them grows the list once.
    void reserveSublayers(std::size_t count) { tree().sublayers.reserve(count); }

    // Subclasses call this for every change of their own properties: it asks for the action of the
    // key (with the value before the change), records the change for drawing and notifies the tree.
    void willChange(LayerKey key);
    void didChange(LayerKey key);
    // Told of every change of the layer's own properties, before the tree is.
    virtual void ownPropertyDidChange(LayerKey key) { Q_UNUSED(key); }
    // Stores a property through willChange and didChange; false when the value was the same.
    template <typename T>
    bool assign(T& field, const T& value, LayerKey key)
    {
        if (field == value)
            return false;
        willChange(key);
        field = value;
        didChange(key);
        return true;
    }
    // The model value of an animatable key, for animations; subclasses add theirs.
    virtual AnimatedValue modelValue(LayerKey key) const;
    // The stored colour of a colour key, or null for keys that are no colours of this layer.
    virtual const std::optional<Color>* colorProperty(LayerKey key) const;
    // The presented value of an animatable key: the running animation's, else the model value.
    AnimatedValue presentedValue(LayerKey key) const;
    template <typename T>
    T animated(LayerKey key, T model) const
    {
        const AnimatedValue value = presentedValue(key);
        const T* presented = std::get_if<T>(&value);
        return presented ? *presented : model;
    }

private:
    friend class LayerRenderer;
    friend class LayerIndex;
    friend class TileRenderer;
    friend class Animator;
    friend class Transaction;

    enum class ChangeScope { appearance, placement };

    // `ownLook` is false for the changes that only add or remove sublayers: the index then hears
    // of the sublayer itself.
    void changed(ChangeScope scope, bool extentChanged, bool ownLook = true);
    void markTreeChanged();
    bool isMarkedForLayout() const { return m_needsLayout || m_descendantNeedsLayout; }
    // `sublayer` was marked for layout or arrived marked: lists it here and marks the way up.
    void listMarkedSublayer(Layer& sublayer);
    void unlistFromSuperlayer();
    void invalidateDrawingOrder() const;
    void applyAutoresizing(QSizeF oldSize);
    void attach(const std::shared_ptr<Layer>& layer, std::size_t index);
    void detachedFromSuperlayer();
    void adjustAnimatingCount(int delta);
    Layer* rootLayer();
    void pruneFinishedAnimations(double now);

    // The look most layers keep as they start, held apart and shared by the layers that set the
    // same values (a canvas's node layers all carry one shadow and one border setting, and its
    // layers one anchor, opacity and pixel density of a few): a change makes the new look, or
    // finds it among the last ones made.
    struct Look {
        QPointF anchorPoint { 0.5, 0.5 };
        double opacity = 1.0;
        double contentsScale = 1.0;
        std::optional<Color> backgroundColor;
        std::optional<Color> borderColor = layerBlack();
        std::optional<Color> shadowColor = layerBlack();
        double cornerRadius = 0.0;
        double borderWidth = 0.0;
        double shadowOpacity = 0.0;
        QSizeF shadowOffset { 0.0, -3.0 };
        double shadowRadius = 3.0;
        double rasterizationScale = 1.0;
        // Exact, unlike QSizeF's own comparison: a look found must hold the very values asked for.
        friend bool operator==(const Look& a, const Look& b)
        {
            return a.anchorPoint.x() == b.anchorPoint.x() && a.anchorPoint.y() == b.anchorPoint.y()
                && a.opacity == b.opacity && a.contentsScale == b.contentsScale
                && a.backgroundColor == b.backgroundColor && a.borderColor == b.borderColor
                && a.shadowColor == b.shadowColor && a.cornerRadius == b.cornerRadius && a.borderWidth == b.borderWidth
                && a.shadowOpacity == b.shadowOpacity && a.shadowOffset.width() == b.shadowOffset.width()
                && a.shadowOffset.height() == b.shadowOffset.height() && a.shadowRadius == b.shadowRadius
                && a.rasterizationScale == b.rasterizationScale;
        }
    };
    static std::shared_ptr<const Look> defaultLook();
    template <typename T>
    bool assignLook(T Look::*field, const T& value, LayerKey key)
    {
        if ((*m_look).*field == value)
            return false;
        willChange(key);
        Look changed = *m_look;
        changed.*field = value;
        m_look = sharedValue(changed);
        didChange(key);
        return true;
    }

    // What a layer with sublayers keeps of them, made with the first: most layers of a canvas
    // have none.
    struct Tree {
        std::vector<std::shared_ptr<Layer>> sublayers;
        std::vector<Layer*> drawingOrder;
        // The sublayers marked since the last layout round here: a canvas holds tens of thousands
        // of sublayers, and a round looks only at these. Room for two inside: most layers that
        // lay out have a handful of sublayers, seldom more than two marked at once.
        QVarLengthArray<Layer*, 2> markedSublayers;
        // Layers below that run an animation, and sublayers with an autoresizing mask (a canvas's
        // own layer holds tens of thousands, none of them resizing).
        int animatingDescendants = 0;
        int autoresizingSublayers = 0;
    };
    int animatingDescendants() const { return m_tree ? m_tree->animatingDescendants : 0; }
    static const std::vector<std::shared_ptr<Layer>>& noSublayers();
    Tree& tree();

    // What few layers hold (pictures, roots' handlers and indexes, an action between willChange
    // and didChange), made when first set: a canvas holds hundreds of thousands of layers.
    struct Rare {
        QImage contents;
        // The running animations, while there are any.
        std::unique_ptr<LayerAnimationState> animations;
        // The action asked for by the change in progress (willChange), started by didChange.
        std::unique_ptr<Animation> pendingAction;
        // Set on the roots views show.
        std::unique_ptr<std::function<void()>> treeChangedHandler;
        // The index this root keeps of its sublayers.
        LayerIndex* index = nullptr;
        // The renderer's cached picture of this layer; made with shouldRasterize, so the threads
        // of a pass only ever reach a block that is there.
        std::weak_ptr<RasterCache::Entry> cachedPicture;
    };
    Rare& rare();
    LayerAnimationState* animations() const { return m_rare ? m_rare->animations.get() : nullptr; }
    // For the renderer, of a layer that rasterizes.
    std::weak_ptr<RasterCache::Entry>& cachedPicture() const
    {
        Q_ASSERT(m_rare);
        return m_rare->cachedPicture;
    }
    static const QImage& noContents();

    quint64 m_id;
    Layer* m_superlayer = nullptr;
    std::unique_ptr<Tree> m_tree;

    QRectF m_bounds;
    QPointF m_position;
    double m_zPosition = 0.0;
    std::shared_ptr<const Look> m_look;
    std::unique_ptr<Rare> m_rare;

    // The small fields side by side: a canvas holds hundreds of thousands of layers.
    AutoresizingMask m_autoresizingMask;
    Filters m_filters;
    ContentsGravity m_contentsGravity = ContentsGravity::resize;
    bool m_hidden = false;
    bool m_masksToBounds = false;
    bool m_opaque = false;
    bool m_drawsAsynchronously = false;
    bool m_shouldRasterize = false;
    mutable bool m_drawingOrderValid = true;
    bool m_needsLayout = false;
    bool m_descendantNeedsLayout = false;
    // In the superlayer's list of marked sublayers.
    bool m_listedForLayout = false;
    // The transaction holds this layer among the roots it lays out at its commit.
    bool m_layoutRootNoted = false;
    mutable bool m_needsDisplay = false;
    mutable bool m_extentValid = false;
    mutable bool m_placedExtentValid = false;
    bool m_treeChangePending = false;
    // This layer's place in its superlayer's index.
    int m_indexSlot = -1;

    quint64 m_appearanceVersion = 0;
    mutable QRectF m_extent;
    mutable QRectF m_placedExtent;

};

Q_DECLARE_OPERATORS_FOR_FLAGS(Layer::Filters)
Q_DECLARE_OPERATORS_FOR_FLAGS(Layer::AutoresizingMask)

// What the renderer tells a layer's own drawing.
struct LayerDrawContext {
    // Device pixels per layer point of the target.
    double deviceScale = 1.0;
    // Colours are drawn as their grey (a desaturating filter on the layer or above it).
    bool desaturate = false;
    // The area being painted in the layer's coordinates, for drawing that can skip what lies
    // outside it; null when not known (paint everything).
    QRectF exposed;
    // The picture is kept and shown again after scrolling: draw all that meets the area being
    // drawn, not only what the view shows at the moment.
    bool retained = false;
    // Drawn on one of several threads at once (see TileRenderer): objects the layer shares with
    // other threads that build caches when first drawn (a QPainterPath's drawing form) are drawn
    // from private copies.
    bool concurrent = false;
};

// The grey of a colour by its luma (0.299 R + 0.587 G + 0.114 B), alpha kept.
QColor desaturated(const QColor& color);
// The paint colour of a layer colour, greyed when the context asks for it.
QColor paintColor(const Color& color, const LayerDrawContext& context);

}
