/*
 * Shows a document through a viewport using two values, the clip origin and the magnification.
 * Points pass through three spaces: viewport coordinates, clip points (the origin plus viewport
 * distance over magnification) and document points (clip points rescaled from the document's frame
 * to its bounds). Scrolling, zooming and animation steps end in applyBounds(), which clamps both
 * values and notifies the document view and listeners only if one changed. The document widget
 * itself stays fitted to the viewport, and the scroll bars mirror the origin.
 */
#include "Platform/Widgets/ScrollView.h"

#include <QApplication>
#include <QEasingCurve>
#include <QNativeGestureEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kiteline {

namespace {

// Pixels one line of wheel scrolling moves.
constexpr double lineStep = 20.0;

// NaN and infinities give the minimum. A maximum below the minimum is raised to it, because
// std::clamp needs ordered limits: a value of 3 with minimum 2 and maximum 1 gives 2.
double clampedMagnification(double value, double minimum, double maximum)
{
    if (!std::isfinite(value))
        return minimum;
    return std::clamp(value, minimum, std::max(minimum, maximum));
}

bool isFinite(QPointF point) { return std::isfinite(point.x()) && std::isfinite(point.y()); }

}

ScrollView::ScrollView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    horizontalScrollBar()->setSingleStep(int(lineStep));
    verticalScrollBar()->setSingleStep(int(lineStep));
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
}

ScrollView::~ScrollView() { stopAnimations(); }

void ScrollView::setDocumentView(ScrollDocumentView* view)
{
    // The old widget is released, not deleted, and only while it still sits in this viewport; it
    // may have been given another parent since.
    if (m_documentWidget && m_documentWidget->parentWidget() == viewport())
        m_documentWidget->setParent(nullptr);
    m_documentView = view;
    m_documentWidget = view ? view->documentWidget() : nullptr;
    if (m_documentWidget) {
        m_documentWidget->setParent(viewport());
        // setParent() hides a widget, so it has to be shown again.
        m_documentWidget->show();
    }
    layoutDocumentWidget();
    // The origin may lie outside the new document's frame, so it is clamped again.
    documentFrameDidChange();
}

ScrollDocumentView* ScrollView::documentView() const { return m_documentWidget ? m_documentView : nullptr; }

ScrollView* ScrollView::enclosingScrollView(const QWidget* widget)
{
    // The search starts at the parent, so a scroll view passed in finds the one around it, never
    // itself.
    for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* scrollView = qobject_cast<ScrollView*>(const_cast<QWidget*>(w)))
            return scrollView;
    }
    return nullptr;
}

void ScrollView::setMagnification(double magnification)
{
    setMagnification(magnification, clipBounds().center());
}

void ScrollView::setMagnification(double magnification, QPointF point)
{
    // Clamped before the origin is computed, so the point holds its place at the limits too.
    // Zooming from 1 to 2 about clip point 100 with origin 0 gives origin 100 - 100 * 0.5 = 50,
    // and (100 - 50) * 2 is again 100 in the viewport. Near the document's edges applyBounds() may
    // still shift it.
    const double m = clampedMagnification(magnification, m_minMagnification, m_maxMagnification);
    if (!isFinite(point))
        point = clipBounds().center();
    // The clip point stays at the same place of the viewport.
    const QPointF origin = point - (point - m_boundsOrigin) * (m_magnification / m);
    applyBounds(origin, m, true);
}

void ScrollView::setMinMagnification(double value)
{
    // Written as a negated comparison so that NaN is refused as well. The limit must be positive
    // because magnification is used as a divisor.
    if (!(value > 0.0) || !std::isfinite(value))
        return;
    m_minMagnification = value;
    // Applies the current magnification again, which brings it within the new limit.
    setMagnification(m_magnification);
}

void ScrollView::setMaxMagnification(double value)
{
    if (!(value > 0.0) || !std::isfinite(value))
        return;
    m_maxMagnification = value;
    setMagnification(m_magnification);
}

void ScrollView::animateMagnification(double magnification, double duration)
{
    stopAnimations();
    const double target = clampedMagnification(magnification, m_minMagnification, m_maxMagnification);
    if (!(duration > 0.0) || target == m_magnification) {
        setMagnification(target);
        return;
    }
    // Fixed at the start, so every step zooms about the same clip point.
    const QPointF center = clipBounds().center();
    m_magnificationAnimation = new QVariantAnimation(this);
    m_magnificationAnimation->setStartValue(m_magnification);
    m_magnificationAnimation->setEndValue(target);
    // The duration is in seconds and Qt wants milliseconds: 0.25 becomes 250.
    m_magnificationAnimation->setDuration(int(std::lround(duration * 1000.0)));
    m_magnificationAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_magnificationAnimation, &QVariantAnimation::valueChanged, this,
        [this, center](const QVariant& value) { setMagnification(value.toDouble(), center); });
    connect(m_magnificationAnimation, &QVariantAnimation::finished, this, [this] {
        // The animation is still sending this signal, so it must not be deleted on the spot.
        // Clearing the pointer makes isAnimating() false.
        m_magnificationAnimation->deleteLater();
        m_magnificationAnimation = nullptr;
    });
    m_magnificationAnimation->start();
}

double ScrollView::targetMagnification() const
{
    // During a zoom animation this is the value it is heading for, not the one reached so far.
    return m_magnificationAnimation ? m_magnificationAnimation->endValue().toDouble() : m_magnification;
}

QRectF ScrollView::clipBounds() const
{
    const QSizeF size = viewport()->size();
    // A viewport 800 wide at magnification 2 shows 400 clip points.
    return QRectF(m_boundsOrigin, size / m_magnification);
}

void ScrollView::setBoundsOrigin(QPointF origin) { applyBounds(origin, m_magnification, true); }

void ScrollView::animateBoundsOrigin(QPointF origin, double duration)
{
    stopAnimations();
    // Constrained beforehand, so the easing covers the distance really travelled instead of
    // running on against the document's edge.
    const QPointF target = constrained(origin, m_magnification);
    if (!(duration > 0.0) || target == m_boundsOrigin) {
        setBoundsOrigin(target);
        return;
    }
    m_originAnimation = new QVariantAnimation(this);
    m_originAnimation->setStartValue(m_boundsOrigin);
    m_originAnimation->setEndValue(target);
    m_originAnimation->setDuration(int(std::lround(duration * 1000.0)));
    m_originAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    // Between its ends the origin moves by whole device pixels, so a document view that keeps
    // what it drew in pixels (the canvas's tiles) finds them again on every step.
    connect(m_originAnimation, &QVariantAnimation::valueChanged, this,
        [this, start = m_boundsOrigin](const QVariant& value) {
            const QPointF at = value.toPointF();
            const double unit = m_magnification * viewport()->devicePixelRatioF();
            if (!(unit > 0.0) || !std::isfinite(unit)) {
                setBoundsOrigin(at);
                return;
            }
            // Rounds the distance from the start, not the position, so a fractional start keeps
            // its offset. With unit 2, going from 10 towards 10.7 is 1.4 pixels, rounded to 1,
            // which gives 10.5.
            const auto snapped = [unit](double from, double to) { return from + std::round((to - from) * unit) / unit; };
            setBoundsOrigin(QPointF(snapped(start.x(), at.x()), snapped(start.y(), at.y())));
        });
    connect(m_originAnimation, &QVariantAnimation::finished, this, [this, target] {
        // The target need not be a whole number of pixels from the start, so the last step sets it
        // exactly.
        setBoundsOrigin(target);
        m_originAnimation->deleteLater();
        m_originAnimation = nullptr;
    });
    m_originAnimation->start();
}

bool ScrollView::isAnimating() const { return m_magnificationAnimation || m_originAnimation; }

void ScrollView::stopAnimations()
{
    // The loop takes the members' addresses so that it can clear them. Origin and magnification
    // stay where the last step left them.
    for (QVariantAnimation** animation : { &m_magnificationAnimation, &m_originAnimation }) {
        if (*animation) {
            (*animation)->stop();
            (*animation)->deleteLater();
            *animation = nullptr;
        }
    }
}

QRectF ScrollView::documentVisibleRect() const
{
    const QRectF clip = clipBounds();
    const QPointF topLeft = documentPointFromClip(clip.topLeft());
    const QPointF bottomRight = documentPointFromClip(clip.bottomRight());
    return QRectF(topLeft, bottomRight);
}

// Brings the document point to the viewport's top left corner, as far as the document's edges
// allow.
void ScrollView::scrollPoint(QPointF documentPoint) { setBoundsOrigin(clipPointFromDocument(documentPoint)); }

void ScrollView::reflectScrolledClipView()
{
    // Setting a range or value calls scrollContentsBy(), which would write the bar's rounded value
    // back: origin 10.3 at magnification 1.5 is 15.45, shown as 15, and would return as 10.
    m_reflecting = true;
    const QRectF frame = m_documentView ? m_documentView->documentFrame() : QRectF();
    const QSizeF visible = clipBounds().size();
    auto reflect = [&](QScrollBar* bar, double minimum, double length, double visibleLength, double origin,
                       int page) {
        if (length > visibleLength && std::isfinite(length)) {
            // Bars count in viewport units, clip points times magnification. A frame from 0 to
            // 1000 with 400 visible at magnification 2 gives the range 0 to 1200. The bounds of
            // 1e9 keep the conversion to int from overflowing.
            const double low = std::clamp(minimum * m_magnification, -1e9, 1e9);
            const double high = std::clamp((minimum + length - visibleLength) * m_magnification, -1e9, 1e9);
            // Rounded outwards so that both ends of the document stay within reach.
            bar->setRange(int(std::floor(low)), int(std::ceil(high)));
            bar->setPageStep(page);
            bar->setValue(int(std::lround(std::clamp(origin * m_magnification, -1e9, 1e9))));
        } else {
            // An empty range also tells scrollContentsBy() that this bar says nothing about the
            // origin.
            bar->setRange(0, 0);
        }
    };
    reflect(horizontalScrollBar(), frame.x(), frame.width(), visible.width(), m_boundsOrigin.x(), viewport()->width());
    reflect(verticalScrollBar(), frame.y(), frame.height(), visible.height(), m_boundsOrigin.y(), viewport()->height());
    m_reflecting = false;
}

// To be called after the document's frame changes: the same values are applied again, which clamps
// the origin to the new frame and refreshes the bars even if nothing moved.
void ScrollView::documentFrameDidChange() { applyBounds(m_boundsOrigin, m_magnification, true); }

bool ScrollView::autoscroll(QPointF viewportPoint)
{
    const QSizeF size = viewport()->size();
    auto overshoot = [](double value, double length) {
        if (value < 0.0)
            return value;
        if (value > length)
            return value - length;
        return 0.0;
    };
    // How far the point lies outside the viewport, zero inside it. At magnification 2, x 830 in a
    // viewport 800 wide is 30 over and scrolls by 15 clip points.
    const QPointF by(overshoot(viewportPoint.x(), size.width()), overshoot(viewportPoint.y(), size.height()));
    if (by.isNull() || !isFinite(by))
        return false;
    const QPointF before = m_boundsOrigin;
    setBoundsOrigin(m_boundsOrigin + by / m_magnification);
    // False at the document's edge, where clamping undoes the step.
    return m_boundsOrigin != before;
}

void ScrollView::scrollWheel(const InputEvent& event)
{
    QPointF delta(event.scrollingDeltaX, event.scrollingDeltaY);
    // Shift turns a vertical wheel sideways, as desktop editors do; Qt may have done so already.
    if (event.has(InputEvent::shiftKey) && delta.x() == 0.0)
        delta = QPointF(delta.y(), 0.0);
    // A positive delta moves the content right or down, so the origin goes the other way. Dividing
    // by the magnification keeps the distance on screen the same at every zoom.
    if (isFinite(delta))
        setBoundsOrigin(m_boundsOrigin - delta / m_magnification);
}

QPointF ScrollView::clipPointFromViewport(QPointF viewportPoint) const
{
    return m_boundsOrigin + viewportPoint / m_magnification;
}

QPointF ScrollView::documentPointFromClip(QPointF clipPoint) const
{
    if (!m_documentView)
        return clipPoint;
    const QRectF frame = m_documentView->documentFrame();
    const QRectF bounds = m_documentView->documentBounds();
    // The frame is the document's place in clip space, and the bounds are the same area in its own
    // coordinates. With a frame 200 wide and bounds 100 wide, 50 into the frame is 25 into the
    // bounds. An empty frame uses scale 1 to avoid dividing by zero.
    const double sx = frame.width() > 0.0 ? bounds.width() / frame.width() : 1.0;
    const double sy = frame.height() > 0.0 ? bounds.height() / frame.height() : 1.0;
    return QPointF(bounds.x() + (clipPoint.x() - frame.x()) * sx, bounds.y() + (clipPoint.y() - frame.y()) * sy);
}

QPointF ScrollView::clipPointFromDocument(QPointF documentPoint) const
{
    if (!m_documentView)
        return documentPoint;
    const QRectF frame = m_documentView->documentFrame();
    const QRectF bounds = m_documentView->documentBounds();
    // The inverse of documentPointFromClip(), with the same fallback for empty bounds.
    const double sx = bounds.width() > 0.0 ? frame.width() / bounds.width() : 1.0;
    const double sy = bounds.height() > 0.0 ? frame.height() / bounds.height() : 1.0;
    return QPointF(frame.x() + (documentPoint.x() - bounds.x()) * sx, frame.y() + (documentPoint.y() - bounds.y()) * sy);
}

QPointF ScrollView::documentPointFromViewport(QPointF viewportPoint) const
{
    return documentPointFromClip(clipPointFromViewport(viewportPoint));
}

QPointF ScrollView::viewportPointFromDocument(QPointF documentPoint) const
{
    return (clipPointFromDocument(documentPoint) - m_boundsOrigin) * m_magnification;
}

// Takes the magnification as an argument because applyBounds() needs the limits for the new value
// before storing it.
QPointF ScrollView::constrained(QPointF origin, double magnification) const
{
    if (!isFinite(origin))
        origin = m_boundsOrigin;
    if (!m_documentView)
        return origin;
    const QRectF frame = m_documentView->documentFrame();
    const QSizeF visible = QSizeF(viewport()->size()) / magnification;
    auto axis = [](double value, double minimum, double length, double visibleLength) {
        // A frame without finite extent sets no limits on this axis.
        if (!std::isfinite(minimum) || !std::isfinite(length))
            return value;
        // A document that fits is pinned to its start.
        if (length <= visibleLength)
            return minimum;
        // With minimum 0, length 1000 and 400 visible, an origin of 700 becomes 600.
        return std::clamp(value, minimum, minimum + length - visibleLength);
    };
    return QPointF(axis(origin.x(), frame.x(), frame.width(), visible.width()),
        axis(origin.y(), frame.y(), frame.height(), visible.height()));
}

void ScrollView::applyBounds(QPointF origin, double magnification, bool reflect)
{
    const double m = clampedMagnification(magnification, m_minMagnification, m_maxMagnification);
    const QPointF constrainedOrigin = constrained(origin, m);
    const bool magnified = m != m_magnification;
    const bool moved = constrainedOrigin != m_boundsOrigin;
    // Both values are stored before anyone is notified, so callbacks that ask for the visible
    // rectangle get the new one.
    m_magnification = m;
    m_boundsOrigin = constrainedOrigin;
    // Comes before the early return because the frame or viewport size may have changed the ranges
    // while the origin stayed put.
    if (reflect)
        reflectScrolledClipView();
    if (!magnified && !moved)
        return;
    if (ScrollDocumentView* view = documentView()) {
        view->documentVisibleRectDidChange();
        if (magnified)
            view->viewDidChangeBackingProperties();
    }
    emit boundsChanged();
}

void ScrollView::layoutDocumentWidget()
{
    if (m_documentWidget)
        m_documentWidget->setGeometry(viewport()->rect());
}

void ScrollView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutDocumentWidget();
    // A new viewport size changes how much is visible, and with it the origin's limits and the
    // bars' ranges.
    documentFrameDidChange();
}

void ScrollView::scrollContentsBy(int dx, int dy)
{
    Q_UNUSED(dx);
    Q_UNUSED(dy);
    if (m_reflecting)
        return;
    // The bars' values are read instead of the deltas: 300 at magnification 2 is origin 150. A bar
    // with an empty range reads 0, so its axis keeps the present origin, which matters for a
    // document whose frame does not start at 0.
    const QPointF origin(horizontalScrollBar()->maximum() > horizontalScrollBar()->minimum()
            ? horizontalScrollBar()->value() / m_magnification
            : m_boundsOrigin.x(),
        verticalScrollBar()->maximum() > verticalScrollBar()->minimum() ? verticalScrollBar()->value() / m_magnification
                                                                         : m_boundsOrigin.y());
    // No reflection, so the bar stays at the value just given to it.
    applyBounds(origin, m_magnification, false);
}

bool ScrollView::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel:
        scrollWheel(m_wheelAdapter.wheel(*static_cast<QWheelEvent*>(event)));
        event->accept();
        // Ends here, since the base class would pass the wheel on to the scroll bars and scroll a
        // second time.
        return true;
    case QEvent::NativeGesture: {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture reports a relative change, so 0.1 enlarges by a tenth, about the point
            // under the gesture.
            setMagnification(m_magnification * (1.0 + gesture->value()), clipPointFromViewport(gesture->position()));
            return true;
        }
        break;
    }
    case QEvent::Resize:
        layoutDocumentWidget();
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool ScrollView::event(QEvent* event)
{
    // Another screen can have another pixel ratio while the magnification stays the same, a case
    // in which applyBounds() would not tell the document view.
    if (event->type() == QEvent::ScreenChangeInternal) {
        if (ScrollDocumentView* view = documentView())
            view->viewDidChangeBackingProperties();
    }
    return QAbstractScrollArea::event(event);
}

}
