/*
 * Builds the canvas's layer tree, keeps it in step with the map, and paints it. Setters store a
 * new graph, grid or style and call updateLayers, which changes the layers; the root layer's
 * change handler then leads to takeDamage, which marks tiles stale and asks for a repaint.
 * paintEvent draws from tiles where the transform allows it and from the layers otherwise, while
 * print, PDF and snapshot output go through draw without tiles. widgetFromCanvas ties the map's
 * coordinates to widget pixels and is shared by painting, damage and pointer input, so a change to
 * it moves all three together.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include "EditorWindow/GraphView/GraphView/BranchLayer.h"
#include "EditorWindow/GraphView/GraphView/GridLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeLayer.h"
#include "EditorWindow/GraphView/GraphView/NodeTitleEditor.h"
#include "Platform/Layers/Transaction.h"
#include "Platform/Runtime/Log.h"
#include "Platform/Values/Geometry.h"
#include "Platform/Widgets/CurrentEvent.h"
#include "Platform/Widgets/Cursor.h"
#include "Themes/BuiltInThemes.h"
#include "Views/ViewHelpers.h"

#include <QBuffer>
#include <QPageSize>
#include <QPaintEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QTimer>
#include <QWindow>

#include <cmath>

// The canvas resources live in the core library, which is static: register them by hand.
static void initCanvasResources()
{
    // Q_INIT_RESOURCE declares a function and must be used outside any namespace, which is why
    // this helper stands apart from the code below.
    Q_INIT_RESOURCE(canvas);
}

namespace kiteline {

namespace {

// Bounds larger than this many pixels make no snapshot.
constexpr double largestSnapshotPixels = 16384.0 * 16384.0;
// The backing-scale update waits this long after the last notice.
constexpr int backingScaleDelayMilliseconds = 100;

const QPoint cursorHotSpot(8, 8);

QCursor resourceCursor(const char* name)
{
    // A static local is initialised once, on the first call, so the resources are registered
    // before the first cursor image is looked up and not again for the second.
    static const bool registered = (initCanvasResources(), true);
    Q_UNUSED(registered);
    return Cursor::fromImage(QStringLiteral(":/cursors/%1.png").arg(QLatin1String(name)), cursorHotSpot);
}

}

QStringList GraphView::registeredDraggedTypes()
{
    return { QStringLiteral("text/plain"), QStringLiteral("image/tiff"), QStringLiteral("text/uri-list") };
}

GraphView::GraphView(const QRectF& frame, QWidget* parent)
    : OVView(parent)
    , m_layer(std::make_shared<Layer>())
    , m_backgroundLayer(std::make_shared<Layer>())
    , m_gridLayer(std::make_shared<GridLayer>())
    , m_selectionLayer(std::make_shared<Layer>())
    , m_attachBadgeLayer(std::make_shared<TextLayer>())
    , m_projectStyle(omahaTheme())
    , m_cursorNESW(resourceCursor("NESWCursor"))
    , m_cursorNWSE(resourceCursor("NWSECursor"))
    , m_frame(frame)
    , m_bounds(QPointF(), frame.size())
{
    CurrentEvent::install();
    setFocusPolicy(Qt::StrongFocus);
    // The right button has handlers of its own; Qt would send a context-menu event besides.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Qt no longer clears the widget before painting, so paintEvent must cover each exposed pixel
    // itself, including those outside the canvas.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Only a canvas without a parent sizes its own widget; inside a scroll view the widget fills
    // the viewport and m_frame is kept apart from it.
    if (!parent && frame.isValid())
        resize(frame.size().toSize());

    {
        TransactionScope scope(true);
        m_layer->setAnchorPoint(QPointF(0, 0));
        m_layer->setBounds(m_bounds);
    }
    // The index must exist before the handler is set, as takeDamage uses it unchecked, and both
    // come before setup, which adds the first sublayers.
    m_layerIndex = std::make_unique<LayerIndex>(*m_layer);
    m_layer->setTreeChangedHandler([this] { takeDamage(); });
    m_editingContext = EditingContext { std::make_shared<NodeLayer>(), Node(-1, std::nullopt, NodeStyle()), nullptr, false };
    // Called from a constructor, this runs GraphView's own setup even when a subclass overrides
    // it.
    setup();
}

// The root layer is shared and may outlive the canvas, while its handler holds a plain pointer to
// the canvas.
GraphView::~GraphView() { m_layer->setTreeChangedHandler(nullptr); }

void GraphView::awakeFromNib()
{
    // Mouse moves reach the canvas whenever the pointer is over it, pressed or not.
    setMouseTracking(true);
    createNodeEditor();
}

void GraphView::setup()
{
    setupBackgroundLayer();
    setupGridLayer();
    setupSelectionLayer();
    setupAttachBadgeLayer();
    observeScrollView();
    setAcceptDrops(true);
}

void GraphView::setupBackgroundLayer()
{
    TransactionScope scope(true);
    Layer& background = *m_backgroundLayer;
    background.setBackgroundColor(m_projectStyle.current.backgroundColor);
    background.setMasksToBounds(false);
    background.setFrame(m_bounds);
    background.setAutoresizingMask({});
    background.setAnchorPoint(QPointF(0, 0));
    background.setZPosition(backgroundLayerZPosition);
    background.setOpaque(true);
    background.setContentsScale(effectiveScale(this));
    // Set again after the anchor point, so the layer ends at m_bounds whatever moving the anchor
    // did to the first frame.
    background.setFrame(m_bounds);
    background.setBorderColor(Color::sRGB(1, 1, 0));
    background.setBorderWidth(0);
    m_layer->addSublayer(m_backgroundLayer);
}

void GraphView::setupGridLayer()
{
    TransactionScope scope(true);
    GridLayer& grid = *m_gridLayer;
    grid.setDocumentBackgroundColor(m_projectStyle.current.backgroundColor);
    grid.setMasksToBounds(true);
    grid.setFrame(m_bounds);
    grid.setAutoresizingMask({});
    grid.setAnchorPoint(QPointF(0, 0));
    grid.setZPosition(gridLayerZPosition);
    grid.setOpaque(false);
    grid.setContentsScale(effectiveScale(this));
    grid.setFrame(m_bounds);
    grid.setBorderColor(Color::sRGB(1, 1, 0));
    // With no colour of its own and opaque off, the grid lets the background layer that holds it
    // show through.
    grid.setBackgroundColor(std::nullopt);
    grid.setBorderWidth(0);
    grid.setParentView(this);
    m_backgroundLayer->addSublayer(m_gridLayer);
}

// ---- Geometry.

void GraphView::setFrame(const QRectF& frame)
{
    const QSizeF old = m_frame.size();
    QSizeF boundsSize = frame.size();
    // Keeps the scale between frame and bounds. A frame of 100 by 100 with bounds of 200 by 200,
    // resized to 150 by 50, gives bounds of 300 by 100. An empty old frame has no scale to keep,
    // so the bounds take the new frame's size.
    if (old.width() > 0.0 && old.height() > 0.0)
        boundsSize = QSizeF(frame.width() * m_bounds.width() / old.width(), frame.height() * m_bounds.height() / old.height());
    // Stored before setBounds, which tells the scroll view to read the document frame again.
    m_frame = frame;
    if (!parentWidget() && frame.isValid())
        resize(frame.size().toSize());
    setBounds(QRectF(m_bounds.topLeft(), boundsSize));
}

void GraphView::setBounds(const QRectF& bounds)
{
    m_bounds = bounds;
    {
        TransactionScope scope(true);
        m_layer->setBounds(bounds);
    }
    notifyScrollView();
    update();
}

void GraphView::notifyScrollView()
{
    if (ScrollView* scrollView = enclosingScrollView(); scrollView && scrollView->documentView() == this)
        scrollView->documentFrameDidChange();
}

QRectF GraphView::visibleRect() const
{
    if (const ScrollView* scrollView = enclosingScrollView())
        return geometry::intersection(scrollView->documentVisibleRect(), m_bounds);
    return m_bounds;
}

ScrollView* GraphView::enclosingScrollView() const { return ScrollView::enclosingScrollView(this); }

// Goes from the window to this widget and then back through the canvas transform. If that has no
// inverse, as with a frame of zero width, the widget point is returned unconverted.
QPointF GraphView::convertFromWindow(QPointF windowPoint) const
{
    const QWidget* top = window();
    const QPointF widgetPoint = top && top != this ? mapFrom(top, windowPoint) : windowPoint;
    bool invertible = false;
    const QTransform canvasFromWidget = widgetFromCanvas().inverted(&invertible);
    return invertible ? canvasFromWidget.map(widgetPoint) : widgetPoint;
}

// QTransform products apply the left factor first: bounds to frame, then scroll, then zoom. With
// bounds at (-100, -50), an equally large frame at (0, 0), a scroll origin of (20, 10) and
// magnification 2, canvas (0, 0) goes to (100, 50), (80, 40) and finally (160, 80).
QTransform GraphView::widgetFromCanvas() const
{
    // Empty bounds or a quotient that is not finite count as scale 1, so no infinity or NaN enters
    // the matrix.
    const auto ratio = [](double a, double b) { return b > 0.0 && std::isfinite(a / b) ? a / b : 1.0; };
    const QTransform frameFromBounds = QTransform::fromTranslate(-m_bounds.x(), -m_bounds.y())
        * QTransform::fromScale(ratio(m_frame.width(), m_bounds.width()), ratio(m_frame.height(), m_bounds.height()))
        * QTransform::fromTranslate(m_frame.x(), m_frame.y());
    if (const ScrollView* scrollView = enclosingScrollView(); scrollView && scrollView->documentView() == this) {
        const QPointF origin = scrollView->boundsOrigin();
        const double m = scrollView->magnification();
        return frameFromBounds * QTransform::fromTranslate(-origin.x(), -origin.y()) * QTransform::fromScale(m, m);
    }
    // Outside a scroll view the bounds fill the widget.
    return QTransform::fromTranslate(-m_bounds.x(), -m_bounds.y())
        * QTransform::fromScale(ratio(width(), m_bounds.width()), ratio(height(), m_bounds.height()));
}

void GraphView::observeScrollView()
{
    ScrollView* scrollView = enclosingScrollView();
    // Calling this again with the same scroll view adds no second connection, so didChangeBounds
    // runs once per change.
    if (!scrollView || scrollView == m_observedScrollView)
        return;
    if (m_observedScrollView)
        disconnect(m_observedScrollView, nullptr, this, nullptr);
    m_observedScrollView = scrollView;
    connect(scrollView, &ScrollView::boundsChanged, this, &GraphView::didChangeBounds);
}

void GraphView::documentVisibleRectDidChange()
{
    // The title editor is a widget over the canvas: it follows zoom and scroll itself.
    if (m_isNodeEditorActive)
        placeNodeEditor();
    update();
}

void GraphView::didChangeBounds() { m_gridLayer->visibleAreaDidChange(m_retainsTiles); }

// ---- The model copy and the refresh.

void GraphView::setGraph(const Graph& graph)
{
    m_graph = graph;
    updateLayers();
}

void GraphView::setGrid(const Grid& grid)
{
    m_grid = grid;
    updateLayers();
}

void GraphView::modifyGrid(const std::function<void(Grid&)>& change)
{
    change(m_grid);
    updateLayers();
}

void GraphView::setProjectStyle(const ProjectStyle& style)
{
    m_projectStyle = style;
    updateLayers();
}

void GraphView::syncUnlock()
{
    // Unlocked first, since updateLayers returns at once while the lock is on.
    m_isSynclocked = false;
    updateLayers();
}

void GraphView::updateLayers()
{
    if (m_isSynclocked)
        return;
    {
        TransactionScope scope(true);
        m_backgroundLayer->setBackgroundColor(m_projectStyle.current.backgroundColor);
        m_backgroundLayer->setFrame(m_bounds);
    }
    updateGridLayer();
    // The refresh's own changes to node layers are no changes behind its back; those it leaves
    // are forgotten once it ends.
    struct Pause {
        NodeLayerChangeLog& log;
        explicit Pause(NodeLayerChangeLog& log)
            : log(log)
        {
            log.setPaused(true);
        }
        ~Pause()
        {
            // Locals are destroyed in reverse order, so this runs after the transaction scope
            // declared below has closed; changes made while it closes are still ignored.
            log.setPaused(false);
            log.clear();
        }
    } pause(*m_nodeLayerChangeLog);
    // Actions stay on: nodes moved by the model glide to their places and their branches follow.
    TransactionScope scope;
    // Both syncs come before the geometry pass, which needs the final set of branches and the node
    // layers the sync moved or refreshed.
    syncBranchLayers();
    syncNodeLayers();
    updateSyncedLayerGeometry();
    // The entry holds copies of two maps; dropping it here keeps the older one from living on
    // after the refresh.
    m_changedKeys.reset();
    // The list of the map shown is kept for the next refresh (its storage too, while that one makes
    // another); an older one is let go, so that no store outlives the maps the canvas holds.
    if (m_recordsInOrderOf && m_recordsInOrderOf->isSharedWith(m_graph.nodeBin())) {
        std::swap(m_syncedRecordsInOrder.records, m_recordsInOrder);
        std::swap(m_syncedRecordsInOrder.keys, m_recordKeysInOrder);
        m_syncedRecordsInOrder.of = std::move(m_recordsInOrderOf);
    } else if (m_syncedRecordsInOrder.of && !m_syncedRecordsInOrder.of->isSharedWith(m_graph.nodeBin())) {
        // Only the owner is dropped; the two lists stay as spare storage. Without it their record
        // pointers may lead to freed nodes, so they must not be followed while `of` is empty.
        m_syncedRecordsInOrder.of.reset();
    }
    // Moving out of an optional leaves it engaged, so it is emptied by hand. The next refresh then
    // gathers its list anew.
    m_recordsInOrderOf.reset();
}

void GraphView::updateGridLayer()
{
    TransactionScope scope(true);
    GridLayer& layer = *m_gridLayer;
    layer.setDocumentBackgroundColor(m_projectStyle.current.backgroundColor);
    // Copied before setGrid replaces it, so old and new can be compared. Width and height are
    // compared one by one because QSizeF's own comparison treats nearly equal sizes as the same.
    const Grid stored = layer.grid();
    layer.setGrid(m_grid);
    // Any comparison with NaN counts as a difference.
    const bool same = stored.type == m_grid.type && stored.size.width() == m_grid.size.width()
        && stored.size.height() == m_grid.size.height();
    if (!same)
        layer.setNeedsLayout();
    // The grid is a sublayer of the background, so its frame starts at (0, 0) even when the canvas
    // bounds begin elsewhere.
    layer.setFrame(QRectF(QPointF(0, 0), m_backgroundLayer->bounds().size()));
}

// ---- Delegate.

GraphViewDelegate* GraphView::delegate() const { return dynamic_cast<GraphViewDelegate*>(m_delegate.data()); }

void GraphView::setDelegate(QObject* delegate) { m_delegate = delegate; }

// ---- Pixel density.

void GraphView::viewDidChangeBackingProperties() { scheduleContentsScaleUpdate(); }

void GraphView::scheduleContentsScaleUpdate()
{
    if (!window() || !window()->windowHandle())
        return;
    const std::optional<InputEvent> current = CurrentEvent::current();
    if (!current)
        return;
    // During a pinch the scale changes with each step; only the ending step updates the layers,
    // and it does so without the timer.
    if (current->type == InputEvent::Type::magnify) {
        if (current->phase == InputEvent::Phase::ended)
            updateContentsScale();
        return;
    }
    if (!m_backingScaleTimer) {
        m_backingScaleTimer = new QTimer(this);
        m_backingScaleTimer->setSingleShot(true);
        m_backingScaleTimer->setInterval(backingScaleDelayMilliseconds);
        connect(m_backingScaleTimer, &QTimer::timeout, this, &GraphView::updateContentsScale);
    }
    // Starting a running timer begins its wait again. Notices at 0, 60 and 120 milliseconds lead
    // to a single update at about 220.
    m_backingScaleTimer->start();
}

void GraphView::updateContentsScale()
{
    const double scale = effectiveScale(this);
    TransactionScope scope(true);
    for (Layer* layer : { m_layer.get(), m_backgroundLayer.get(), static_cast<Layer*>(m_gridLayer.get()),
             m_selectionLayer.get(), static_cast<Layer*>(m_attachBadgeLayer.get()) })
        layer->setContentsScale(scale);
    for (const std::shared_ptr<NodeLayer>& layer : m_nodeLayers)
        layer->setContentsScale(scale);
    for (const std::shared_ptr<BranchLayer>& layer : m_branchLayers)
        layer->setContentsScale(scale);
}

// ---- Drawing.

void GraphView::setRetainsTiles(bool retains)
{
    m_retainsTiles = retains;
    // Empties the store on each switch, so tiles painted before the mode was turned off are not
    // shown when it is turned on again.
    m_tiles = LayerTiles();
    update();
}

// Turns the layer changes gathered by the index into stale tiles and repaint requests. The damage
// is cleared on each path that uses it, or the same areas would be repainted at the next change.
void GraphView::takeDamage()
{
    m_layerIndex->update();
    LayerDamage& damage = m_layerIndex->damage();
    if (damage.isEmpty())
        return;
    // Without tiles there is nothing to keep, so any change repaints the whole widget.
    if (!m_retainsTiles || damage.coversEverything()) {
        m_tiles.invalidateAll();
        update();
        damage.clear();
        return;
    }
    const QTransform transform = widgetFromCanvas();
    const QRectF widget(rect());
    for (const QRectF& changed : damage.rects()) {
        // Tiles are marked in canvas coordinates before the area is clipped to the widget, so a
        // change out of sight is painted anew once it scrolls into view.
        m_tiles.invalidate(changed);
        const QRectF shown = geometry::intersection(transform.mapRect(changed), widget);
        // Rounding outward and adding a pixel on each side covers smoothed edges: a span from 10.4
        // to 20.2 becomes 10 to 21 and then 9 to 22.
        if (!geometry::isEmpty(shown))
            update(shown.toAlignedRect().adjusted(-1, -1, 1, 1));
    }
    damage.clear();
}

void GraphView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QTransform transform = widgetFromCanvas();
    const double ratio = devicePixelRatioF();
    const QTransform device = transform * QTransform::fromScale(ratio, ratio);
    // Tiles need whole device pixels of a grid that scrolling moves by whole pixels.
    constexpr double largestOrigin = 1 << 28;
    // Tiles are used only for a plain positive scale with a shift, without rotation or mirroring.
    // The limit on the shift keeps the conversion to int below within range.
    if (m_retainsTiles && transform.type() <= QTransform::TxScale && transform.m11() > 0.0 && transform.m22() > 0.0
        && std::abs(device.dx()) < largestOrigin && std::abs(device.dy()) < largestOrigin) {
        // Changes not yet reported must mark their tiles stale before the tiles are drawn.
        takeDamage();
        // The shift is split into whole pixels and a remainder that stays in the placement. A
        // shift of -130.75 gives an origin of -131 and a remainder of 0.25. Scrolling by whole
        // pixels changes only the origin, so the tiles still fit.
        const QPoint origin(int(std::floor(device.dx())), int(std::floor(device.dy())));
        m_tiles.setPlacement(device * QTransform::fromTranslate(-origin.x(), -origin.y()),
            palette().color(QPalette::Window), ratio);
        // Converts a widget rectangle to device pixels counted from the tile origin, rounded
        // outward. At ratio 2 with an origin of -131, a left edge of 10 becomes 20 and then 151.
        const auto toGrid = [&](const QRect& logical) {
            return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
                .toAlignedRect()
                .translated(-origin);
        };
        QRegion area;
        for (const QRect& exposed : event->region())
            area += toGrid(exposed);
        m_tileRenderer.setRetained(true);
        m_tiles.update(*m_layer, area, m_tileRenderer);
        m_tiles.draw(painter, area, origin);
        // Room for the view twice over: scrolling back finds its tiles.
        const QRect shown = toGrid(rect());
        // Division drops the partial tile and the view may start inside another, hence the 2. If
        // tiles were 100 pixels wide, a view of 250 could touch four of them, and 250 / 100 + 2
        // gives 4.
        const std::size_t perView = std::size_t((shown.width() / LayerTiles::tileSize + 2)
            * (shown.height() / LayerTiles::tileSize + 2));
        m_tiles.trim(QRegion(shown), 2 * perView + 8);
        return;
    }
    // Where the canvas does not reach, the viewport's own colour shows.
    const QRegion uncovered
        = QRegion(event->rect()).subtracted(QRegion(transform.mapRect(m_bounds).toAlignedRect()));
    for (const QRect& rect : uncovered)
        painter.fillRect(rect, palette().color(QPalette::Window));
    bool invertible = false;
    const QTransform canvasFromWidget = transform.inverted(&invertible);
    // The uncovered area is already filled by now; a canvas flattened to no width or height has
    // nothing further to show.
    if (!invertible)
        return;
    painter.setTransform(transform);
    m_renderer.setUsesRasterCache(true);
    // The exposed rectangle is handed over in canvas coordinates, so the renderer can leave out
    // layers that lie outside it.
    m_renderer.render(*m_layer, painter, canvasFromWidget.mapRect(QRectF(event->rect())));
}

void GraphView::draw(QPainter& painter)
{
    if (painter.device() && painter.device()->devType() == QInternal::Widget) {
        KL_LOG("draw(_:)", QStringLiteral("drawing to screen"));
        return;
    }
    // Layer changes still pending in a transaction are applied first, so the output shows the
    // current state.
    Transaction::flush();
    // A renderer of its own leaves the state and cache setting of the screen's m_renderer alone.
    LayerRenderer renderer;
    renderer.setUsesRasterCache(false);
    renderer.render(*m_layer, painter);
}

void GraphView::render(QPainter& painter, const QRectF& target)
{
    // Written as negated comparisons so that NaN is turned away along with zero and negative
    // sizes.
    if (!(m_bounds.width() > 0.0) || !(m_bounds.height() > 0.0))
        return;
    painter.save();
    // The mapping is combined with the painter's present transform instead of replacing it. Bounds
    // of 400 by 200 at (-100, -50) on a target of 200 by 100 at (0, 0) scale by 0.5 and put canvas
    // (0, 0) at (50, 25). Width and height scale separately, so a target of other proportions
    // stretches the picture.
    painter.setTransform(QTransform::fromTranslate(-m_bounds.x(), -m_bounds.y())
            * QTransform::fromScale(target.width() / m_bounds.width(), target.height() / m_bounds.height())
            * QTransform::fromTranslate(target.x(), target.y()),
        true);
    draw(painter);
    painter.restore();
}

QByteArray GraphView::dataWithPDFInsideRect(const QRectF& rect)
{
    QByteArray data;
    if (!(rect.width() > 0.0) || !(rect.height() > 0.0) || !std::isfinite(rect.width() * rect.height()))
        return data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter and then the writer before the data is returned; the
        // PDF is complete only once painting has ended.
        QPdfWriter writer(&buffer);
        writer.setResolution(72); // one canvas point is one PDF point
        writer.setPageSize(QPageSize(rect.size(), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        // Moves the rectangle's corner to the page's corner: with a rectangle at (30, 40), that
        // canvas point lands on (0, 0). The clip is set after the shift because it is given in
        // canvas coordinates.
        painter.translate(-rect.topLeft());
        painter.setClipRect(rect);
        draw(painter);
    }
    return data;
}

QImage GraphView::snapshotImage() { return snapshotImage(QPointF()); }

QImage GraphView::snapshotImage(QPointF translation)
{
    const QSizeF size = m_bounds.size();
    // Bounds under one point, NaN and areas over the limit give a null image before any memory is
    // taken.
    if (!(size.width() >= 1.0) || !(size.height() >= 1.0) || !(size.width() * size.height() <= largestSnapshotPixels))
        return QImage();
    // Sizes round up so that a partial last row or column is kept: 100.2 points make 101 pixels.
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so those that no layer covers must be cleared first.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Drawing starts at canvas (0, 0), not at the bounds' origin. To show bounds that begin at
    // (-100, -50) from their corner, the caller passes (100, 50).
    painter.translate(translation);
    draw(painter);
    return image;
}

}
