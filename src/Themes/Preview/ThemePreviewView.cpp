/*
 * Shows one theme at a time from a horizontal strip of pictures, each as wide as the view, with a
 * row of dots over it. The selected index drives both: the strip is shifted left by that many
 * widths and the matching dot is inverted. User steps go through stepAndTell, which also informs
 * the delegate, while selectNextStyle and selectPreviousStyle move silently. A resize moves the
 * layers at once but leaves drawing new pictures to a timer. The layers are painted into the
 * widget by paintEvent, and a change in the layer tree schedules that repaint.
 */
#include "Themes/Preview/ThemePreviewView.h"

#include "Platform/Layers/Transaction.h"
#include "Platform/Values/ColorAssets.h"
#include "Platform/Widgets/Popover.h"
#include "Platform/Widgets/SystemColors.h"
#include "Themes/Preview/ThemeGalleryViewController.h"
#include "Themes/Preview/ThemePreviewRenderer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QWheelEvent>

#include <chrono>
#include <cmath>

namespace kiteline {

namespace {

constexpr double cornerRadius = 4.0;
// A size chosen while a button is held (a splitter being dragged) is drawn once it is let go.
constexpr int liveResizeRetryMilliseconds = 150;

Color layerColor(const QColor& color) { return Color::sRGB(color.redF(), color.greenF(), color.blueF(), color.alphaF()); }

}

std::optional<int> ThemePreviewView::indexOfStyle(const QString& name, const QList<ProjectStyle>& styles)
{
    // The first match wins when names differ only in case. The caller picks the fallback:
    // selectStyle takes the first theme, and the gallery selects nothing.
    const QString wanted = name.toLower();
    for (qsizetype i = 0; i < styles.size(); ++i)
        if (styles.at(i).name.toLower() == wanted)
            return int(i);
    return std::nullopt;
}

ThemePreviewView::ThemePreviewView(QWidget* parent)
    : OVView(parent)
    , m_layer(std::make_shared<Layer>())
    , m_previewLayer(std::make_shared<Layer>())
    , m_indicatorLayer(std::make_shared<Layer>())
    , m_stripTimer(new QTimer(this))
{
    // Takes focus by click as well as by Tab, which lets the arrow keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // With this policy Qt delivers right presses to mousePressEvent, where they open the gallery.
    setContextMenuPolicy(Qt::PreventContextMenu);
    {
        TransactionScope scope(true);
        // With the anchor in the corner, a layer's position is its top left; the strip and its
        // pictures rely on the same setting.
        m_layer->setAnchorPoint(QPointF(0, 0));
        m_layer->setBounds(QRectF(0, 0, width(), height()));
        m_layer->setCornerRadius(cornerRadius);
        m_layer->setMasksToBounds(true);
    }
    m_layer->setTreeChangedHandler([this] { update(); });
    m_stripTimer->setSingleShot(true);
    connect(m_stripTimer, &QTimer::timeout, this, [this] {
        // While a button is down the timer rearms itself every 150 ms, so the pictures are drawn
        // only after the release.
        if (QGuiApplication::mouseButtons() != Qt::NoButton) {
            m_stripTimer->start(liveResizeRetryMilliseconds);
            return;
        }
        // The strip may have been drawn for this size since the timer started, or the size may
        // have gone back, and then there is nothing to do.
        if (QSizeF(size()) != m_renderedSize)
            renderPreviewStrip();
    });
    // The carousel is made in code, so what loading its layout would set up follows at once.
    setupPreviewLayer();
    setupIndicatorLayer();
}

ThemePreviewView::~ThemePreviewView()
{
    // The handler holds a bare pointer to this view and the layer is shared, so the handler is
    // removed before the view goes away.
    m_layer->setTreeChangedHandler(nullptr);
    // Deleting a null pointer does nothing, which covers a gallery that was never opened.
    delete m_galleryPopover.data();
}

ThemePreviewDelegate* ThemePreviewView::delegate() const
{
    // The delegate is held as a QObject and cast across to the interface. The result is null when
    // the object is gone or does not adopt the interface, so callers have to check it.
    return dynamic_cast<ThemePreviewDelegate*>(m_delegate.data());
}

void ThemePreviewView::setAvailableStyles(const QList<ProjectStyle>& styles)
{
    m_availableStyles = styles;
    // Set first, so the strip is placed for the first theme.
    m_selectedStyleIndex = 0;
    renderPreviewStrip();
}

std::optional<ProjectStyle> ThemePreviewView::selectedStyle() const
{
    // With an empty list the index is 0, which is not below the size of 0, so the result is empty.
    if (m_selectedStyleIndex < 0 || m_selectedStyleIndex >= m_availableStyles.size())
        return std::nullopt;
    return m_availableStyles.at(m_selectedStyleIndex);
}

QList<Layer*> ThemePreviewView::slotLayers() const
{
    // The strip owns these layers, so the bare pointers should not be kept past the next
    // renderPreviewStrip, which replaces them.
    QList<Layer*> strip;
    for (const std::shared_ptr<Layer>& sublayer : m_previewLayer->sublayers())
        strip.append(sublayer.get());
    return strip;
}

QList<ShapeLayer*> ThemePreviewView::dotLayers() const
{
    QList<ShapeLayer*> dots;
    for (const std::shared_ptr<Layer>& sublayer : m_indicatorLayer->sublayers())
        if (auto* dot = dynamic_cast<ShapeLayer*>(sublayer.get()))
            dots.append(dot);
    return dots;
}

// ---- Layers.

void ThemePreviewView::setupPreviewLayer()
{
    TransactionScope scope(true);
    m_layer->setMasksToBounds(true);
    m_layer->setBorderWidth(1.0);
    viewDidChangeEffectiveAppearance();
    Layer& preview = *m_previewLayer;
    preview.setZPosition(0.0);
    preview.setOpacity(1.0);
    preview.setOpaque(true);
    // The strip does not clip; the outer layer does, and so hides the pictures to either side of
    // the selected one.
    preview.setMasksToBounds(false);
    preview.setAnchorPoint(QPointF(0, 0));
    preview.setHidden(false);
    m_layer->addSublayer(m_previewLayer);
}

void ThemePreviewView::viewDidChangeEffectiveAppearance()
{
    // Grey stands in when the named colour cannot be found.
    const QColor divider
        = namedColor(QStringLiteral("tabBarDividerColor"), isDarkMode()).value_or(SystemColors::grayColor());
    TransactionScope scope(true);
    m_layer->setBorderColor(layerColor(divider));
}

void ThemePreviewView::updatePreviewLayerFrame()
{
    // A wrap-around jumps; an ordinary step slides with the layer's own animation.
    std::optional<TransactionScope> jump;
    // The scope lives in an optional declared outside the condition so that, once opened, it lasts
    // until both setters below have run.
    if (m_overflow)
        jump.emplace(true);
    const double w = width();
    m_previewLayer->setBounds(QRectF(0, 0, m_availableStyles.size() * w, height()));
    // With a width of 280 and index 2 the strip sits at -560, which brings the left edge of the
    // third picture to the left edge of the view.
    m_previewLayer->setPosition(QPointF(-w * m_selectedStyleIndex, 0));
}

void ThemePreviewView::setupIndicatorLayer()
{
    {
        TransactionScope scope(true);
        Layer& indicator = *m_indicatorLayer;
        // Above the strip, whose z position is 0.
        indicator.setZPosition(1.0);
        indicator.setMasksToBounds(true);
        indicator.setOpaque(false);
        // The middle of the band's lower edge, which stands 8 points above the view's bottom.
        indicator.setAnchorPoint(QPointF(0.5, 1.0));
        m_layer->addSublayer(m_indicatorLayer);
    }
    updateIndicator();
}

void ThemePreviewView::updateIndicator()
{
    const qsizetype count = m_availableStyles.size();
    const double w = width() * 0.5;
    const double h = indicatorHeight;
    {
        TransactionScope scope(true);
        m_indicatorLayer->setBounds(QRectF(0, 0, w, h));
        m_indicatorLayer->setPosition(QPointF(width() / 2.0, height() - indicatorHeight));
        // The dots are replaced only when their number changes; otherwise the same layers are
        // reused and can animate from their old look to the new one.
        if (qsizetype(m_indicatorLayer->sublayers().size()) != count) {
            m_indicatorLayer->removeSublayers([](const Layer&) { return true; });
            for (qsizetype i = 0; i < count; ++i)
                m_indicatorLayer->addSublayer(std::make_shared<ShapeLayer>());
        }
    }
    // Returns before the division by the count below.
    if (count == 0)
        return;
    // Unlike the scope above, this one does not ask for a jump, so recolouring a dot can follow
    // the layer's own animation.
    TransactionScope scope;
    QPainterPath circle;
    circle.addEllipse(QRectF(0, 0, dotSide, dotSide));
    const double slot = w / double(count);
    const QList<ShapeLayer*> dots = dotLayers();
    for (qsizetype i = 0; i < dots.size(); ++i) {
        ShapeLayer& dot = *dots.at(i);
        const bool selected = i == m_selectedStyleIndex;
        dot.setZPosition(2.0);
        dot.setAnchorPoint(QPointF(0.5, 0.5));
        dot.setBounds(QRectF(0, 0, dotSide, dotSide));
        dot.setPath(circle);
        dot.setLineWidth(1.0);
        // Outline and fill are opposites and swap on selection, so each dot has a contrasting edge
        // on light and dark pictures alike.
        dot.setStrokeColor(selected ? Color::black() : Color::white());
        dot.setFillColor(selected ? Color::white() : Color::black());
        // Each dot stands in the middle of its share of the band. In a view 280 wide with four
        // themes the band is 140 and a share 35, so the centres are at 17.5, 52.5, 87.5 and 122.5.
        dot.setPosition(QPointF((double(i) + 0.5) * slot, h / 2.0));
    }
}

void ThemePreviewView::renderPreviewStrip()
{
    const QSizeF slot(width(), height());
    // Recorded even when the size is too small to draw, so scheduleStripRendering does not try the
    // same size again.
    m_renderedSize = slot;
    // The pictures are made before the transaction opens, which keeps the offscreen view's own
    // layer work out of it.
    QList<QImage> pictures;
    if (slot.width() >= 1.0 && slot.height() >= 1.0)
        for (const ProjectStyle& style : std::as_const(m_availableStyles))
            pictures.append(cachedThemePreview(style, slot));
    {
        TransactionScope scope(true);
        m_previewLayer->removeSublayers([](const Layer&) { return true; });
        for (qsizetype i = 0; i < pictures.size(); ++i) {
            auto slotLayer = std::make_shared<Layer>();
            slotLayer->setAnchorPoint(QPointF(0, 0));
            slotLayer->setBounds(QRectF(QPointF(0, 0), slot));
            // Picture i starts at i widths, the same measure updatePreviewLayerFrame uses to shift
            // the strip.
            slotLayer->setPosition(QPointF(double(i) * slot.width(), 0));
            // Matches the pictures, which have two pixels per point.
            slotLayer->setContentsScale(2.0);
            slotLayer->setContents(pictures.at(i));
            m_previewLayer->addSublayer(slotLayer);
        }
    }
    updatePreviewLayerFrame();
}

// ---- Selection.

void ThemePreviewView::selectStyle(const QString& name, bool notifyDelegate, bool animated)
{
    if (m_availableStyles.isEmpty())
        return;
    // An unknown name selects the first theme.
    const int index = indexOfStyle(name, m_availableStyles).value_or(0);
    {
        // Opened only for an unanimated selection, and held until the strip and the dots have both
        // moved.
        std::optional<TransactionScope> still;
        if (!animated)
            still.emplace(true);
        m_selectedStyleIndex = index;
        updatePreviewLayerFrame();
        updateIndicator();
    }
    // The delegate is told after the scope has closed, so its own layer changes are not made
    // inside it.
    if (notifyDelegate)
        tellDelegate();
}

void ThemePreviewView::selectNextStyle()
{
    if (m_availableStyles.isEmpty())
        return;
    // With four themes, a step from index 3 goes to 0 and sets the overflow flag, so the strip
    // jumps instead of sliding back past all the pictures.
    if (m_selectedStyleIndex < m_availableStyles.size() - 1) {
        ++m_selectedStyleIndex;
        m_overflow = false;
    } else {
        m_selectedStyleIndex = 0;
        m_overflow = true;
    }
    updatePreviewLayerFrame();
    updateIndicator();
}

void ThemePreviewView::selectPreviousStyle()
{
    if (m_availableStyles.isEmpty())
        return;
    if (m_selectedStyleIndex > 0) {
        --m_selectedStyleIndex;
        m_overflow = false;
    } else {
        // The mirror case: a step back from 0 lands on the last theme, also with a jump.
        m_selectedStyleIndex = int(m_availableStyles.size()) - 1;
        m_overflow = true;
    }
    updatePreviewLayerFrame();
    updateIndicator();
}

void ThemePreviewView::tellDelegate()
{
    // A copy of the theme, so the delegate may replace the list during the call.
    const std::optional<ProjectStyle> style = selectedStyle();
    if (ThemePreviewDelegate* target = delegate(); target && style)
        target->themePreviewDidSelect(*style);
}

void ThemePreviewView::stepAndTell(Step step)
{
    // Without themes there is no step, and the delegate is not told of one.
    if (m_availableStyles.isEmpty())
        return;
    if (step == Step::next)
        selectNextStyle();
    else
        selectPreviousStyle();
    tellDelegate();
}

void ThemePreviewView::moveLeft() { stepAndTell(Step::previous); }

void ThemePreviewView::moveRight() { stepAndTell(Step::next); }

// ---- The gallery.

ThemeGalleryViewController* ThemePreviewView::galleryController() const { return m_galleryController; }

Popover* ThemePreviewView::galleryPopover() const { return m_galleryPopover; }

void ThemePreviewView::toggleGallery()
{
    // The popover is kept after closing and shown again on the next toggle.
    if (m_galleryPopover) {
        if (m_galleryPopover->isShown())
            m_galleryPopover->close();
        else
            m_galleryPopover->showRelativeTo(rect(), this, Popover::Edge::minX);
        return;
    }
    auto* controller = new ThemeGalleryViewController();
    // Set before the popover is shown, because the gallery makes its tiles from the owner's list
    // on its first showing.
    controller->setOwner(this);
    auto* popover = new Popover(this);
    popover->setContentView(controller);
    popover->setAnimates(true);
    popover->setBehavior(Popover::Behavior::semitransient);
    m_galleryController = controller;
    m_galleryPopover = popover;
    // Anchored to the carousel's own rectangle, wherever it sits in its parent.
    popover->showRelativeTo(rect(), this, Popover::Edge::minX);
}

// ---- Input.

void ThemePreviewView::setClock(std::function<double()> clock) { m_clock = std::move(clock); }

double ThemePreviewView::now() const
{
    // A clock set from outside has to count in seconds, like the default. The default is the
    // steady clock, which changes to the system time do not affect.
    if (m_clock)
        return m_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ThemePreviewView::mousePressEvent(QMouseEvent* event)
{
    // Accepted for every button, so no press reaches the parent, not even one that does nothing
    // here.
    event->accept();
    if (event->button() == Qt::RightButton) {
        toggleGallery();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    // A zone includes its left edge but not its right. The left zone is tested first, so in a view
    // too narrow for both, the overlap steps back.
    const auto inZone = [&](double minX) {
        return point.x() >= minX && point.x() < minX + edgeZoneWidth && point.y() >= 0.0 && point.y() < height();
    };
    if (inZone(0.0))
        stepAndTell(Step::previous);
    else if (inZone(width() - edgeZoneWidth))
        stepAndTell(Step::next);
    else
        toggleGallery();
}

void ThemePreviewView::wheelEvent(QWheelEvent* event)
{
    // Never passed on, so the inspector around does not scroll under the pointer.
    event->accept();
    // Of a momentum run only its first event counts.
    if (event->phase() == Qt::ScrollMomentum) {
        // The flag stays set through the run and is cleared by the next event outside momentum,
        // which makes the next run count once again.
        const bool first = !m_inMomentumRun;
        m_inMomentumRun = true;
        if (!first)
            return;
    } else {
        m_inMomentumRun = false;
    }
    // Touchpads report pixels; a plain wheel often gives only the angle, in eighths of a degree.
    // Just the sign is used below, so the two units need no conversion.
    const QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) : QPointF(event->pixelDelta());
    // The begin and end events of a touchpad gesture carry no movement here; counting them would
    // use up the interval before the movement arrives.
    if (delta.isNull())
        return;
    const double time = now();
    // Events that come too early are dropped without touching the stored time, so steady scrolling
    // steps once per interval instead of being held off until it pauses.
    if (time - scrollInterval <= m_lastScrollTime)
        return;
    m_lastScrollTime = time;
    if (delta.x() < 0 || delta.y() < 0)
        stepAndTell(Step::previous);
    if (delta.x() > 0 || delta.y() > 0)
        stepAndTell(Step::next);
}

void ThemePreviewView::keyPressEvent(QKeyEvent* event)
{
    // Some platforms, macOS among them, mark arrow keys with the keypad modifier. Arrows with any
    // other modifier go to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Left) {
            moveLeft();
            return;
        }
        if (event->key() == Qt::Key_Right) {
            moveRight();
            return;
        }
    }
    OVView::keyPressEvent(event);
}

void ThemePreviewView::focusInEvent(QFocusEvent* event)
{
    OVView::focusInEvent(event);
    // The focus ring is drawn only while the view has focus, so gaining or losing it needs a
    // repaint.
    update();
}

void ThemePreviewView::focusOutEvent(QFocusEvent* event)
{
    OVView::focusOutEvent(event);
    update();
}

// ---- Geometry and drawing.

void ThemePreviewView::resizeEvent(QResizeEvent* event)
{
    OVView::resizeEvent(event);
    {
        // Keeps the layers from gliding after the new size. The pictures inside keep their old
        // size until the strip is drawn again.
        TransactionScope scope(true);
        m_layer->setBounds(QRectF(0, 0, width(), height()));
        updatePreviewLayerFrame();
        updateIndicator();
    }
    scheduleStripRendering();
}

void ThemePreviewView::scheduleStripRendering()
{
    if (QSizeF(size()) == m_renderedSize)
        return;
    // Several resizes of one layout pass draw once.
    m_stripTimer->start(0);
}

void ThemePreviewView::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // Commits pending layer changes first, so the rendering below shows them.
    Transaction::flush();
    QPainter painter(this);
    m_renderer.render(*m_layer, painter);
    if (hasFocus()) {
        // The focus ring is the view's rectangle.
        painter.setRenderHint(QPainter::Antialiasing);
        QColor ring = SystemColors::controlAccentColor(this);
        ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, 3.0));
        painter.setBrush(Qt::NoBrush);
        // The pen is 3 wide and centred on its path, so an inset of 1.5 puts its outer edge on the
        // view's edge instead of having half of it cut off.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), cornerRadius, cornerRadius);
    }
}

}
