/*
 * Implements a tree of drawable layers: geometry, look, sublayers, layout marks, cached extents
 * and animations. A property setter stores the new value between willChange, which may prepare an
 * animation from the value now shown, and didChange, which reports the change and starts that
 * animation. Reports climb through changed to the root, dropping cached extents and raising
 * versions on the way. Layout marks climb in the same direction, and layoutIfNeeded follows them
 * back down. Sublayers are owned by shared pointers and point back with a raw m_superlayer, so
 * code that detaches a layer must also correct the counts and lists its superlayer keeps.
 */
#include "Platform/Layers/Layer.h"

#include "Platform/Layers/Animator.h"
#include "Platform/Layers/LayerIndex.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Values/Geometry.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <utility>

namespace kiteline {

// Exists only while the layer animates: when the last animation ends the whole state is freed, and
// the methods below take a null state to mean that nothing runs. A new animation replaces an
// earlier one of the same key.
struct LayerAnimationState {
    struct Running {
        Animation animation;
        double beginTime;
        // The transaction group waiting for this animation. Whoever drops the entry must pass the
        // group to Transaction::animationEnded, whether the animation finished, was replaced or
        // was cut short.
        std::shared_ptr<Transaction::CompletionGroup> group;
    };
    std::vector<Running> running;
};

namespace {

std::atomic<quint64> s_nextLayerID { 1 };
// Shared by all layers, so of two versions the larger belongs to the later change, whichever
// layers they come from.
quint64 s_versionCounter = 0;

// These keys alter how a layer is put into its superlayer. For them didChange leaves the layer's
// own appearance version and m_extent alone and renews only its ancestors.
bool isPlacementKey(LayerKey key)
{
    switch (key) {
    case LayerKey::position:
    case LayerKey::anchorPoint:
    case LayerKey::zPosition:
    case LayerKey::hidden:
    case LayerKey::opacity:
        return true;
    default:
        return false;
    }
}

// The listed keys are not read by drawnExtent. The default is true, so a key added later costs a
// needless recomputation instead of leaving a stale extent.
bool changesExtent(LayerKey key)
{
    switch (key) {
    case LayerKey::opacity:
    case LayerKey::zPosition:
    case LayerKey::contentsScale:
    case LayerKey::filters:
    case LayerKey::contentsGravity:
        return false;
    default:
        return true;
    }
}

std::optional<QColor> asColor(const AnimatedValue& value)
{
    if (auto* color = std::get_if<QColor>(&value); color && color->isValid())
        return *color;
    return std::nullopt;
}

// An invalid QColor stands for an unset colour inside an AnimatedValue; asColor turns it back into
// an empty optional.
AnimatedValue colorValue(const std::optional<Color>& color)
{
    return color ? AnimatedValue(color->toQColor()) : AnimatedValue(QColor());
}

}

QColor desaturated(const QColor& color)
{
    // The weights add up to 1, so white stays white and greys keep their level, while pure red
    // becomes a grey of 0.299.
    const float grey = 0.299f * color.redF() + 0.587f * color.greenF() + 0.114f * color.blueF();
    return QColor::fromRgbF(grey, grey, grey, color.alphaF());
}

QColor paintColor(const Color& color, const LayerDrawContext& context)
{
    const QColor paint = color.toQColor();
    return context.desaturate ? desaturated(paint) : paint;
}

Layer::Layer()
    : m_id(s_nextLayerID++)
    , m_look(defaultLook())
    , m_appearanceVersion(++s_versionCounter)
{
}

const std::vector<std::shared_ptr<Layer>>& Layer::noSublayers()
{
    static const std::vector<std::shared_ptr<Layer>> none;
    return none;
}

// Allocated on first use, so layers without such values stay small. Code that only reads must test
// m_rare instead of calling this, or it would allocate.
Layer::Rare& Layer::rare()
{
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return *m_rare;
}

const QImage& Layer::noContents()
{
    static const QImage none;
    return none;
}

Layer::Tree& Layer::tree()
{
    if (!m_tree)
        m_tree = std::make_unique<Tree>();
    return *m_tree;
}

std::shared_ptr<const Layer::Look> Layer::defaultLook()
{
    // One constant Look serves the layers that have changed nothing. A setter must never write
    // through m_look; it copies, changes the copy and swaps the pointer, as setRasterizationScale
    // does.
    static const std::shared_ptr<const Look> look = std::make_shared<const Look>();
    return look;
}

Layer::~Layer()
{
    if (LayerIndex* held = sublayerIndex())
        held->rootDestroyed();
    // A superlayer holds shared pointers to its sublayers, so m_superlayer is null by now and no
    // counts above need correcting. The groups still have to be told, or their transactions would
    // wait for animations that no longer exist.
    if (animations()) {
        for (const LayerAnimationState::Running& running : animations()->running) {
            if (running.group)
                Transaction::animationEnded(running.group);
        }
        // The animator holds a raw pointer to this layer, which has to leave its set before the
        // memory goes.
        m_rare->animations.reset();
        Animator::shared().layerStoppedAnimating(*this);
    }
    for (const std::shared_ptr<Layer>& sublayer : sublayers()) {
        // Others may share ownership of a sublayer and keep it alive, so its raw pointer to this
        // layer is cleared.
        sublayer->m_superlayer = nullptr;
        sublayer->m_listedForLayout = false;
        // A marked sublayer that lives on is a marked root now.
        if (sublayer->isMarkedForLayout())
            Transaction::noteNeedsLayout(*sublayer, *sublayer);
    }
}

// ---- Geometry.

void Layer::setBounds(const QRectF& bounds)
{
    if (bounds == m_bounds)
        return;
    const QSizeF oldSize = m_bounds.size();
    willChange(LayerKey::bounds);
    m_bounds = bounds;
    didChange(LayerKey::bounds);
    // Moving only the origin of the bounds shifts the content and needs neither resizing nor
    // layout. The old size was saved above because autoresizing works from the difference.
    if (oldSize != bounds.size()) {
        applyAutoresizing(oldSize);
        setNeedsLayout();
    }
}

void Layer::setPosition(QPointF position) { assign(m_position, position, LayerKey::position); }

void Layer::setAnchorPoint(QPointF anchorPoint) { assignLook(&Look::anchorPoint, anchorPoint, LayerKey::anchorPoint); }

QRectF Layer::frame() const
{
    // With position (100, 50), anchor (0.5, 0.5) and size 40 by 20, the frame starts at (80, 40).
    const QSizeF size = m_bounds.size();
    const QPointF anchor = m_look->anchorPoint;
    return QRectF(m_position.x() - anchor.x() * size.width(), m_position.y() - anchor.y() * size.height(), size.width(),
        size.height());
}

void Layer::setFrame(const QRectF& frame)
{
    // The position is worked out from the new frame's size, not from the current bounds, so
    // frame() gives the requested rectangle once both setters have run. The origin of the bounds
    // is kept.
    const QPointF anchor = m_look->anchorPoint;
    setPosition(QPointF(frame.x() + anchor.x() * frame.width(), frame.y() + anchor.y() * frame.height()));
    setBounds(QRectF(m_bounds.topLeft(), frame.size()));
}

void Layer::setZPosition(double zPosition)
{
    if (zPosition == m_zPosition)
        return;
    willChange(LayerKey::zPosition);
    m_zPosition = zPosition;
    didChange(LayerKey::zPosition);
    // The superlayer caches its sublayers sorted by depth, and didChange does not touch that
    // order.
    if (m_superlayer)
        m_superlayer->invalidateDrawingOrder();
}

// ---- Look.

void Layer::setHidden(bool hidden) { assign(m_hidden, hidden, LayerKey::hidden); }

void Layer::setOpacity(double opacity) { assignLook(&Look::opacity, opacity, LayerKey::opacity); }

void Layer::setMasksToBounds(bool masks) { assign(m_masksToBounds, masks, LayerKey::masksToBounds); }

void Layer::setCornerRadius(double radius) { assignLook(&Look::cornerRadius, radius, LayerKey::cornerRadius); }

void Layer::setBackgroundColor(const std::optional<Color>& color)
{
    assignLook(&Look::backgroundColor, color, LayerKey::backgroundColor);
}

void Layer::setBorderWidth(double width) { assignLook(&Look::borderWidth, width, LayerKey::borderWidth); }

void Layer::setBorderColor(const std::optional<Color>& color) { assignLook(&Look::borderColor, color, LayerKey::borderColor); }

void Layer::setShadowColor(const std::optional<Color>& color) { assignLook(&Look::shadowColor, color, LayerKey::shadowColor); }

void Layer::setShadowOpacity(double opacity) { assignLook(&Look::shadowOpacity, opacity, LayerKey::shadowOpacity); }

void Layer::setShadowOffset(QSizeF offset) { assignLook(&Look::shadowOffset, offset, LayerKey::shadowOffset); }

void Layer::setShadowRadius(double radius) { assignLook(&Look::shadowRadius, radius, LayerKey::shadowRadius); }

// A hint that changes nothing drawn: no change is noted.
void Layer::setRasterizationScale(double scale)
{
    if (m_look->rasterizationScale == scale)
        return;
    Look changed = *m_look;
    changed.rasterizationScale = scale;
    m_look = sharedValue(changed);
}

void Layer::setContents(const QImage& contents)
{
    // Compares the identity of the image data, not its pixels: a shared copy of the held image is
    // no change, while an equal picture built separately is.
    const QImage& held = this->contents();
    if (contents.cacheKey() == held.cacheKey() && contents.isNull() == held.isNull())
        return;
    rare().contents = contents;
    didChange(LayerKey::contents);
}

void Layer::setContentsGravity(ContentsGravity gravity) { assign(m_contentsGravity, gravity, LayerKey::contentsGravity); }

void Layer::setContentsScale(double scale) { assignLook(&Look::contentsScale, scale, LayerKey::contentsScale); }

void Layer::setFilters(Filters filters) { assign(m_filters, filters, LayerKey::filters); }

void Layer::setShouldRasterize(bool value)
{
    if (value == m_shouldRasterize)
        return;
    if (value)
        rare();
    m_shouldRasterize = value;
    changed(ChangeScope::appearance, false);
}

// ---- The tree.

void Layer::reserveMoreSublayers(std::size_t count)
{
    const auto reserveMore = [count](auto& list) {
        using Size = decltype(list.capacity());
        // Reserving just the wanted size would move the list again on each small batch. A full
        // list of 100 that expects one more grows to 200, not 101.
        const std::size_t wanted = std::size_t(list.size()) + count;
        const std::size_t capacity = std::size_t(list.capacity());
        if (wanted > capacity)
            list.reserve(Size(std::max(wanted, 2 * capacity)));
    };
    Tree& held = tree();
    reserveMore(held.sublayers);
    if (m_drawingOrderValid)
        reserveMore(held.drawingOrder);
    // New sublayers arrive marked for layout.
    reserveMore(held.markedSublayers);
    if (LayerIndex* index = sublayerIndex())
        index->reserve(count);
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer)
{
    if (!layer || layer.get() == this)
        return;
    // insertSublayer takes the layer out before it counts places. Adding again one of three
    // sublayers therefore aims at index 2, the end of the two that remain.
    std::size_t index = sublayers().size();
    if (layer->m_superlayer == this)
        --index;
    insertSublayer(layer, index);
}

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, std::size_t index)
{
    if (!layer || layer.get() == this)
        return;
    // The caller's reference may be the very entry in the old superlayer's list that the removal
    // erases, so a copy keeps the layer alive. The index refers to the list after that removal.
    const std::shared_ptr<Layer> keep = layer;
    layer->removeFromSuperlayer();
    attach(layer, std::min(index, sublayers().size()));
}

void Layer::attach(const std::shared_ptr<Layer>& layer, std::size_t index)
{
    // Expects a layer without a superlayer and an index no greater than the list's size;
    // insertSublayer sees to both. The steps that follow bring the counts, marks and drawing order
    // kept here into line with the new sublayer.
    tree().sublayers.insert(tree().sublayers.begin() + std::ptrdiff_t(index), layer);
    layer->m_superlayer = this;
    if (LayerIndex* held = sublayerIndex())
        held->sublayerAdded(*layer);
    if (layer->m_autoresizingMask)
        ++m_tree->autoresizingSublayers;
    // The layer counts itself and what animates below it: one that animates with two animating
    // descendants adds 3 to this layer and each ancestor.
    const int animating = (layer->hasAnimations() ? 1 : 0) + layer->animatingDescendants();
    if (animating)
        adjustAnimatingCount(animating);
    if (layer->isMarkedForLayout())
        listMarkedSublayer(*layer);
    // A NaN depth compares false with everything and would break the ordering the binary search
    // relies on, so it takes the slow path, as does an insertion before the end.
    if (m_drawingOrderValid && index + 1 == m_tree->sublayers.size() && !std::isnan(layer->m_zPosition)) {
        // Appended, it stands after every sublayer of its depth, where a stable sort by depth
        // would put it: a canvas of 200,000 layers is not sorted again for one more.
        const auto byZ = [](const Layer* a, const Layer* b) { return a->m_zPosition < b->m_zPosition; };
        std::vector<Layer*>& order = m_tree->drawingOrder;
        order.insert(std::upper_bound(order.begin(), order.end(), layer.get(), byZ), layer.get());
        if (LayerIndex* held = sublayerIndex())
            held->orderChanged();
    } else {
        invalidateDrawingOrder();
    }
    // The last argument says that this layer's own look is unchanged. If it is the root, its index
    // has already heard of the new sublayer and needs no rootChanged.
    changed(ChangeScope::appearance, true, false);
}

void Layer::removeFromSuperlayer()
{
    Layer* superlayer = m_superlayer;
    if (!superlayer)
        return;
    // The superlayer's list may hold the last reference, and the steps after the erase still use
    // this layer.
    const std::shared_ptr<Layer> keep = shared_from_this();
    if (LayerIndex* held = superlayer->sublayerIndex())
        held->sublayerRemoved(*this);
    auto& siblings = superlayer->m_tree->sublayers;
    siblings.erase(std::find(siblings.begin(), siblings.end(), keep));
    // Has to come before detachedFromSuperlayer, which clears the m_superlayer through which the
    // list of marks is found.
    unlistFromSuperlayer();
    detachedFromSuperlayer();
    superlayer->invalidateDrawingOrder();
    superlayer->changed(ChangeScope::appearance, true, false);
}

std::vector<std::shared_ptr<Layer>> Layer::removeSublayers(const std::function<bool(const Layer&)>& predicate)
{
    // Closed up in place: a canvas's own layer holds tens of thousands of sublayers.
    std::vector<std::shared_ptr<Layer>> removed;
    if (!m_tree)
        return {};
    auto& list = m_tree->sublayers;
    auto kept = list.begin();
    // Kept entries slide forward over the gaps in their old order: removing B from A, B, C moves C
    // into the second place. Moved-out entries are null meanwhile, so the predicate must not look
    // at or change this layer's list of sublayers.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (predicate(**it)) {
            removed.push_back(std::move(*it));
        } else {
            if (kept != it)
                *kept = std::move(*it);
            ++kept;
        }
    }
    list.erase(kept, list.end());
    if (removed.empty())
        return removed;
    bool listed = false;
    for (const std::shared_ptr<Layer>& layer : removed) {
        if (LayerIndex* held = sublayerIndex())
            held->sublayerRemoved(*layer);
        // Remembers whether a later pass over the marks is needed at all, so that
        // unlistFromSuperlayer need not search the list once for each removed layer.
        listed = listed || layer->m_listedForLayout;
        layer->m_listedForLayout = false;
        layer->detachedFromSuperlayer();
    }
    // One pass for all: the removed layers no longer name this one as their superlayer. Their
    // places are emptied, not closed, as a layout round may be walking the list.
    if (listed && m_tree) {
        for (Layer*& layer : m_tree->markedSublayers) {
            if (layer && layer->m_superlayer != this)
                layer = nullptr;
        }
    }
    invalidateDrawingOrder();
    changed(ChangeScope::appearance, true, false);
    return removed;
}

void Layer::detachedFromSuperlayer()
{
    // The counts are taken back while m_superlayer still leads to the old ancestors. Erasing the
    // layer from the sublayers and from the marked list is left to the callers.
    const int animating = (hasAnimations() ? 1 : 0) + animatingDescendants();
    if (animating && m_superlayer)
        m_superlayer->adjustAnimatingCount(-animating);
    if (m_autoresizingMask && m_superlayer)
        --m_superlayer->m_tree->autoresizingSublayers;
    m_superlayer = nullptr;
    // Still marked, it is the root of a marked tree of its own now.
    if (isMarkedForLayout())
        Transaction::noteNeedsLayout(*this, *this);
}

void Layer::unlistFromSuperlayer()
{
    // The flag is set only for an entry in the current superlayer's list, so past this test
    // m_superlayer is not null.
    if (!m_listedForLayout)
        return;
    m_listedForLayout = false;
    // Emptied, not closed, as a layout round may be walking the list.
    for (Layer*& layer : m_superlayer->m_tree->markedSublayers) {
        if (layer == this)
            layer = nullptr;
    }
}

const std::vector<Layer*>& Layer::sublayersInDrawingOrder() const
{
    if (!m_tree) {
        static const std::vector<Layer*> none;
        return none;
    }
    std::vector<Layer*>& order = m_tree->drawingOrder;
    // Rebuilt only when asked for after an invalidation. The caller gets a reference to the cache
    // itself, which the next change of sublayers or depths may clear.
    if (!m_drawingOrderValid) {
        // Sorted by depths held side by side: a canvas's layers lie all over memory, and a sort
        // reading each depth through its layer waits on memory at every comparison.
        const std::vector<std::shared_ptr<Layer>>& sublayers = m_tree->sublayers;
        std::vector<std::pair<double, Layer*>> byDepth;
        byDepth.reserve(sublayers.size());
        for (std::size_t i = 0; i < sublayers.size(); ++i) {
            // Fetches the layer sixteen places ahead, so its depth has probably arrived in the
            // cache when the loop reaches it. The test keeps the lookahead inside the list.
            if (i + 16 < sublayers.size())
                __builtin_prefetch(&sublayers[i + 16]->m_zPosition);
            byDepth.emplace_back(sublayers[i]->m_zPosition, sublayers[i].get());
        }
        const auto byZ = [](const std::pair<double, Layer*>& a, const std::pair<double, Layer*>& b) {
            return a.first < b.first;
        };
        // A list already in order, such as one where every depth is 0, costs a single pass. The
        // sort is stable, so sublayers of equal depth stay in the order of the sublayer list.
        if (!std::is_sorted(byDepth.begin(), byDepth.end(), byZ))
            std::stable_sort(byDepth.begin(), byDepth.end(), byZ);
        order.clear();
        order.reserve(byDepth.size());
        for (const auto& [depth, layer] : byDepth)
            order.push_back(layer);
        m_drawingOrderValid = true;
    }
    return order;
}

void Layer::invalidateDrawingOrder() const
{
    if (LayerIndex* held = sublayerIndex())
        held->orderChanged();
    // The order holds raw pointers, so it is emptied at once: a sublayer just removed may be
    // destroyed before the next rebuild.
    m_drawingOrderValid = false;
    if (m_tree)
        m_tree->drawingOrder.clear();
}

Layer* Layer::rootLayer()
{
    Layer* layer = this;
    while (layer->m_superlayer)
        layer = layer->m_superlayer;
    return layer;
}

// ---- Layout and drawing.

void Layer::setNeedsLayout()
{
    if (m_needsLayout)
        return;
    // If something below was already marked, this layer is already listed with its superlayer and
    // the root has been noted, so the flag alone is enough.
    const bool wasMarked = m_descendantNeedsLayout;
    m_needsLayout = true;
    if (wasMarked)
        return;
    if (m_superlayer)
        m_superlayer->listMarkedSublayer(*this);
    else
        Transaction::noteNeedsLayout(*this, *this);
}

void Layer::listMarkedSublayer(Layer& sublayer)
{
    // Climbs from the marked sublayer, listing each layer with its parent. For a root R holding A,
    // which holds B, marking B lists B in A and A in R, then notes R. Marking another sublayer of
    // A afterwards stops at A. The listed flag prevents double entries.
    Layer* layer = &sublayer;
    for (Layer* parent = this; parent; layer = parent, parent = parent->m_superlayer) {
        if (!layer->m_listedForLayout) {
            parent->tree().markedSublayers.push_back(layer);
            layer->m_listedForLayout = true;
        }
        // A layer marked before is listed above and its root noted already.
        const bool wasMarked = parent->isMarkedForLayout();
        parent->m_descendantNeedsLayout = true;
        if (wasMarked)
            return;
    }
    // The mark reached a root that was not marked.
    Transaction::noteNeedsLayout(*layer, sublayer);
}

void Layer::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared before the call, so a mark that layoutSublayers sets on this layer is kept and
        // not wiped out afterwards.
        m_needsLayout = false;
        layoutSublayers();
    }
    // A layout may mark sublayers again; go on until nothing below is marked. Layers marked while
    // the list is walked join its end and are laid out in the same walk.
    for (int round = 0; m_descendantNeedsLayout && m_tree && round < 4; ++round) {
        // Cleared before the walk, so a mark made during it leads to another round, which finds an
        // empty list if the walk has already served that mark. No more than four rounds run.
        m_descendantNeedsLayout = false;
        // Walks by index and reads the size anew each time, because layouts may append to the list
        // and move its storage.
        for (qsizetype i = 0; i < m_tree->markedSublayers.size(); ++i) {
            Layer* layer = std::exchange(m_tree->markedSublayers[i], nullptr);
            if (!layer)
                continue;
            // The slot is empty and the flag down before the layout starts, so the layer can be
            // listed again at the end if it is marked anew.
            layer->m_listedForLayout = false;
            if (layer->isMarkedForLayout()) {
                // A layout may take this layer out of the tree and drop its last reference while
                // its own code is still running.
                const std::shared_ptr<Layer> keep = layer->shared_from_this();
                layer->layoutIfNeeded();
            }
        }
        m_tree->markedSublayers.clear();
    }
}

void Layer::setAutoresizingMask(AutoresizingMask mask)
{
    // The superlayer counts sublayers with a non-empty mask, so only a step between empty and
    // non-empty matters: going from width to width and height leaves the count alone.
    if (m_superlayer && bool(mask) != bool(m_autoresizingMask))
        m_superlayer->m_tree->autoresizingSublayers += mask ? 1 : -1;
    m_autoresizingMask = mask;
}

void Layer::applyAutoresizing(QSizeF oldSize)
{
    if (!m_tree || m_tree->autoresizingSublayers == 0)
        return;
    // The whole difference goes to each sizable side: when this layer widens from 200 to 260, a
    // width-sizable sublayer of 100 becomes 160 and keeps its left edge. setFrame then carries the
    // resize on to that sublayer's own sublayers.
    const double dw = m_bounds.width() - oldSize.width();
    const double dh = m_bounds.height() - oldSize.height();
    for (const std::shared_ptr<Layer>& layer : sublayers()) {
        const AutoresizingMask mask = layer->m_autoresizingMask;
        if (!mask)
            continue;
        QRectF frame = layer->frame();
        if (mask.testFlag(Autoresizing::widthSizable))
            frame.setWidth(frame.width() + dw);
        if (mask.testFlag(Autoresizing::heightSizable))
            frame.setHeight(frame.height() + dh);
        layer->setFrame(frame);
    }
}

void Layer::setNeedsDisplay()
{
    m_needsDisplay = true;
    // What a subclass draws, and so where, may follow anything it redraws for.
    changed(ChangeScope::appearance, true);
}

void Layer::drawInContext(QPainter& painter) const { Q_UNUSED(painter); }

void Layer::drawContent(QPainter& painter, const LayerDrawContext& context) const
{
    Q_UNUSED(context);
    drawInContext(painter);
}

// ---- Changes.

void Layer::willChange(LayerKey key)
{
    // Has to run before the new value is stored. A layer without a superlayer changes at once, as
    // does any layer while actions or the animator are off.
    if (!m_superlayer || Transaction::disableActions() || !Animator::isEnabled())
        return;
    std::optional<Animation> action = actionForKey(key);
    if (!action)
        return;
    // Starts from what is shown, not from the stored value: if a fade from 0 to 1 is showing 0.5
    // when the opacity is set back to 0, the new fade begins at 0.5 without a jump.
    if (std::holds_alternative<std::monostate>(action->fromValue))
        action->fromValue = presentedValue(key);
    rare().pendingAction = std::make_unique<Animation>(std::move(*action));
}

void Layer::didChange(LayerKey key)
{
    ownPropertyDidChange(key);
    changed(isPlacementKey(key) ? ChangeScope::placement : ChangeScope::appearance, changesExtent(key));
    if (m_rare && m_rare->pendingAction) {
        // Started only now that the new value is stored, since an animation without an end value
        // runs towards the stored one. The action is moved out first, so that a change made while
        // it is being added finds no leftover.
        const std::unique_ptr<Animation> action = std::move(m_rare->pendingAction);
        addAnimation(*action);
    }
}

void Layer::changed(ChangeScope scope, bool extentChanged, bool ownLook)
{
    const quint64 version = ++s_versionCounter;
    // A change of placement leaves the layer's own drawing as it was, so only its placed extent is
    // dropped here.
    if (scope == ChangeScope::appearance) {
        m_appearanceVersion = version;
        if (extentChanged)
            m_extentValid = false;
    }
    m_placedExtentValid = false;
    Layer* root = this;
    Layer* below = nullptr;
    // Goes all the way up, even past extents that are already invalid, because every ancestor
    // needs the new version. At the end `below` is the root's direct sublayer on the path: for B
    // in A in root R it is A. It stays null when this layer is itself the root.
    for (Layer* layer = m_superlayer; layer; layer = layer->m_superlayer) {
        layer->m_appearanceVersion = version;
        layer->m_extentValid = false;
        layer->m_placedExtentValid = false;
        below = root;
        root = layer;
    }
    if (LayerIndex* index = root->sublayerIndex()) {
        if (below)
            index->sublayerChanged(*below);
        else if (ownLook)
            index->rootChanged();
    }
    root->markTreeChanged();
    Transaction::noteChange();
}

void Layer::markTreeChanged()
{
    // The pending flag folds several changes into one note for as long as it stays set.
    if (m_rare && m_rare->treeChangedHandler && *m_rare->treeChangedHandler && !m_treeChangePending) {
        m_treeChangePending = true;
        Transaction::noteTreeChanged(*this);
    }
}

void Layer::setTreeChangedHandler(std::function<void()> handler)
{
    if (handler)
        rare().treeChangedHandler = std::make_unique<std::function<void()>>(std::move(handler));
    else if (m_rare)
        m_rare->treeChangedHandler.reset();
}

QRectF Layer::drawnExtent() const
{
    // The extent is in the layer's own bounds coordinates, and a null rectangle means that nothing
    // is drawn. The layer's own hidden flag plays no part: the superlayer's loop skips hidden
    // sublayers, so hiding a layer leaves its cached extent usable.
    if (m_extentValid)
        return m_extent;
    QRectF extent = geometry::nullRect();
    const QRectF bounds = presentedBounds();
    const Look& look = *m_look;
    const bool hasBackground = look.backgroundColor && look.backgroundColor->alpha() > 0.0;
    const bool hasBorder = look.borderWidth > 0.0 && look.borderColor;
    if (hasBackground || hasBorder || !contents().isNull())
        extent = geometry::standardized(bounds);
    if (drawsOwnContent()) {
        const QRectF own = contentMayLeaveBounds() ? ownContentExtent()
                                                   : geometry::intersection(ownContentExtent(), bounds);
        extent = geometry::united(extent, own);
    }
    for (const std::shared_ptr<Layer>& layer : sublayers()) {
        if (layer->m_hidden)
            continue;
        const QRectF sub = layer->drawnExtent();
        if (geometry::isNull(sub))
            continue;
        const QRectF frame = layer->presentedFrame();
        // Moves from the sublayer's coordinates to this layer's. With a frame at (30, 10) and
        // bounds starting at (0, 5) the offset is (30, 5), which takes the point (0, 5) to (30,
        // 10).
        const QPointF offset = frame.topLeft() - layer->presentedBounds().topLeft();
        extent = geometry::united(extent, sub.translated(offset));
    }
    // Clips before the shadow is added, so the mask cuts the content and the sublayers but leaves
    // this layer's shadow its full size.
    if (m_masksToBounds)
        extent = geometry::intersection(extent, geometry::standardized(bounds));
    if (look.shadowOpacity > 0.0 && look.shadowColor && !geometry::isNull(extent)) {
        // A radius of 3 gives a margin of 7 on each side. The offset's height is negated below, so
        // a positive one moves the shadow towards smaller y.
        const double blur = 2.0 * std::abs(look.shadowRadius) + 1.0;
        const QRectF shadow = extent.translated(look.shadowOffset.width(), -look.shadowOffset.height())
                                  .adjusted(-blur, -blur, blur, blur);
        extent = geometry::united(extent, shadow);
    }
    // May rest on animated values; it does not outlive the frame, since pruneFinishedAnimations
    // reports a change at each tick.
    m_extent = extent;
    m_extentValid = true;
    return extent;
}

QRectF Layer::placedExtent() const
{
    // The same extent in the superlayer's coordinates.
    if (m_placedExtentValid && !animations())
        return m_placedExtent;
    const QRectF extent = drawnExtent();
    QRectF placed = extent;
    if (!geometry::isNull(extent)) {
        const QPointF offset = presentedFrame().topLeft() - presentedBounds().topLeft();
        // A place that is infinite or not a number yields a null rectangle, so that it cannot
        // spoil later arithmetic on extents.
        placed = std::isfinite(offset.x()) && std::isfinite(offset.y()) ? extent.translated(offset)
                                                                       : geometry::nullRect();
    }
    // An animated layer's place changes with every frame: it is not kept, so drawing from several
    // threads only reads.
    if (!animations()) {
        m_placedExtent = placed;
        m_placedExtentValid = true;
    }
    return placed;
}

// ---- Actions and animations.

std::optional<Animation> Layer::actionForKey(LayerKey key) const
{
    // Changes of the listed keys animate by default; the others show at once. Only the key and the
    // duration are set here, as willChange supplies the start value.
    switch (key) {
    case LayerKey::position:
    case LayerKey::bounds:
    case LayerKey::anchorPoint:
    case LayerKey::zPosition:
    case LayerKey::opacity:
    case LayerKey::cornerRadius:
    case LayerKey::backgroundColor:
    case LayerKey::borderWidth:
    case LayerKey::borderColor:
    case LayerKey::shadowColor:
    case LayerKey::shadowOpacity:
    case LayerKey::shadowOffset:
    case LayerKey::shadowRadius: {
        Animation animation;
        animation.key = key;
        animation.duration = Transaction::animationDuration();
        return animation;
    }
    default:
        return std::nullopt;
    }
}

void Layer::addAnimation(const Animation& animation)
{
    // Written as a negated comparison so that a NaN duration is turned away along with zero and
    // negative ones. presentedValue divides by the duration.
    if (!Animator::isEnabled() || !(animation.duration > 0.0))
        return;
    Animator& animator = Animator::shared();
    const bool wasAnimating = hasAnimations();
    if (!animations())
        rare().animations = std::make_unique<LayerAnimationState>();
    auto& running = animations()->running;
    // Settled before an earlier animation of this key is removed below, so the new one takes over
    // from the value that animation is showing.
    AnimatedValue from = animation.fromValue;
    if (std::holds_alternative<std::monostate>(from))
        from = presentedValue(animation.key);
    for (auto it = running.begin(); it != running.end(); ++it) {
        if (it->animation.key == animation.key) {
            if (it->group)
                Transaction::animationEnded(it->group);
            // Erasing invalidates the iterator, hence the immediate break; there is no second
            // entry of this key to look for.
            running.erase(it);
            break;
        }
    }
    Animation started = animation;
    started.fromValue = std::move(from);
    std::shared_ptr<Transaction::CompletionGroup> group = Transaction::joinCompletionGroup();
    // Begins at the clock's time, which may be ahead of the frame time. With a frame time of
    // 10.000 and a start at 10.010 the elapsed time is negative, and presentedValue holds the
    // start value until a tick catches up.
    running.push_back({ std::move(started), animator.now(), group });
    // Ancestors count animating layers, not animations, so only the first animation of a layer
    // raises the counts and registers it with the animator.
    if (!wasAnimating) {
        if (m_superlayer)
            m_superlayer->adjustAnimatingCount(1);
        animator.layerStartedAnimating(*this);
    }
    changed(ChangeScope::appearance, true);
}

void Layer::removeAllAnimations()
{
    if (!animations() || animations()->running.empty())
        return;
    // Animations cut short count as ended too, or their transactions would never complete. With
    // the state gone, the layer shows its stored values.
    for (const LayerAnimationState::Running& running : animations()->running) {
        if (running.group)
            Transaction::animationEnded(running.group);
    }
    m_rare->animations.reset();
    if (m_superlayer)
        m_superlayer->adjustAnimatingCount(-1);
    Animator::shared().layerStoppedAnimating(*this);
    changed(ChangeScope::appearance, true);
}

void Layer::pruneFinishedAnimations(double now)
{
    if (!animations())
        return;
    auto& running = animations()->running;
    std::vector<std::shared_ptr<Transaction::CompletionGroup>> ended;
    running.erase(std::remove_if(running.begin(), running.end(),
                      [&](const LayerAnimationState::Running& r) {
                          // Ends on reaching the duration: one begun at 10.0 that lasts 0.25 is
                          // dropped by a tick at 10.25. The groups are only collected here, as a
                          // completion could alter the list being walked.
                          const bool done = now - r.beginTime >= r.animation.duration;
                          if (done && r.group)
                              ended.push_back(r.group);
                          return done;
                      }),
        running.end());
    if (running.empty()) {
        m_rare->animations.reset();
        if (m_superlayer)
            m_superlayer->adjustAnimatingCount(-1);
        Animator::shared().layerStoppedAnimating(*this);
    }
    // Needed even if nothing ended, because the frame time has moved and the animated values with
    // it.
    changed(ChangeScope::appearance, true);
    // Comes last, with the counts and the animator already up to date, and uses only the local
    // list, as a completion may start or end animations itself.
    for (const auto& group : ended)
        Transaction::animationEnded(group);
}

void Layer::adjustAnimatingCount(int delta)
{
    // Starts with this layer, so callers pass the change to the superlayer of the one that began
    // or stopped; a layer's own animation is not part of its own count.
    for (Layer* layer = this; layer; layer = layer->m_superlayer)
        layer->tree().animatingDescendants += delta;
}

bool Layer::isAnimating(LayerKey key) const
{
    if (!animations())
        return false;
    for (const LayerAnimationState::Running& running : animations()->running) {
        if (running.animation.key == key)
            return true;
    }
    return false;
}

AnimatedValue Layer::modelValue(LayerKey key) const
{
    switch (key) {
    case LayerKey::position: return m_position;
    case LayerKey::bounds: return m_bounds;
    case LayerKey::anchorPoint: return m_look->anchorPoint;
    case LayerKey::zPosition: return m_zPosition;
    case LayerKey::opacity: return m_look->opacity;
    case LayerKey::cornerRadius: return m_look->cornerRadius;
    case LayerKey::backgroundColor: return colorValue(m_look->backgroundColor);
    case LayerKey::borderWidth: return m_look->borderWidth;
    case LayerKey::borderColor: return colorValue(m_look->borderColor);
    case LayerKey::shadowColor: return colorValue(m_look->shadowColor);
    case LayerKey::shadowOpacity: return m_look->shadowOpacity;
    case LayerKey::shadowOffset: return m_look->shadowOffset;
    case LayerKey::shadowRadius: return m_look->shadowRadius;
    // An empty value marks a key that cannot be animated.
    default: return std::monostate {};
    }
}

AnimatedValue Layer::presentedValue(LayerKey key) const
{
    if (animations()) {
        const auto& running = animations()->running;
        for (auto it = running.rbegin(); it != running.rend(); ++it) {
            if (it->animation.key != key)
                continue;
            const Animation& animation = it->animation;
            // Uses the frame time, not the clock, so that layers in one frame agree. An animation
            // begun at 2.0 that lasts 0.5 has t = 0.5 at frame time 2.25; the timing curve then
            // turns t into progress.
            const double elapsed = Animator::shared().frameTime() - it->beginTime;
            const double t = std::clamp(elapsed / animation.duration, 0.0, 1.0);
            // Without an end value the stored one is read anew on each call, so the animation
            // lands on whatever the property holds by then.
            const AnimatedValue to
                = std::holds_alternative<std::monostate>(animation.toValue) ? modelValue(key) : animation.toValue;
            return interpolate(animation.fromValue, to, animation.timing.value(t));
        }
    }
    return modelValue(key);
}

QRectF Layer::presentedFrame() const
{
    if (!animations())
        return frame();
    // Position, bounds and anchor point may each have an animation of their own, so the frame is
    // put together from their presented values.
    const QPointF position = presentedPosition();
    const QSizeF size = presentedBounds().size();
    const QPointF anchor = animated(LayerKey::anchorPoint, m_look->anchorPoint);
    return QRectF(position.x() - anchor.x() * size.width(), position.y() - anchor.y() * size.height(), size.width(),
        size.height());
}

const std::optional<Color>* Layer::colorProperty(LayerKey key) const
{
    // A null result means that the key names no colour, while a pointer to an empty optional means
    // that the colour is unset. The pointer leads into the current Look and must not be kept past
    // a change to it.
    switch (key) {
    case LayerKey::backgroundColor: return &m_look->backgroundColor;
    case LayerKey::borderColor: return &m_look->borderColor;
    case LayerKey::shadowColor: return &m_look->shadowColor;
    default: return nullptr;
    }
}

std::optional<QColor> Layer::presentedColor(LayerKey key) const
{
    // Drawing asks for every colour of every layer in every frame.
    if (!animations()) {
        // Reads the stored colour directly, without building an AnimatedValue. An unset colour
        // gives an empty result on both paths.
        const std::optional<Color>* color = colorProperty(key);
        if (!color || !*color)
            return std::nullopt;
        return (*color)->toQColor();
    }
    return asColor(presentedValue(key));
}

}
