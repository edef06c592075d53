/*
 * Converts between a view's bottom-up coordinates and the widget's top-down ones, snaps rectangles
 * to device pixels and passes palette and parent changes on to subclasses. Conversions use the
 * current height, so their results hold only until the view is resized.
 */
#include "Views/OVView.h"

#include "Platform/Widgets/Appearance.h"

#include <QEvent>

#include <cmath>

namespace kiteline {

QRectF centerScanRect(const QRectF& rect, qreal scale)
{
    // Written as a negation so that NaN also becomes 1.
    if (!(scale > 0.0))
        scale = 1.0;
    const auto snap = [scale](qreal value) { return std::round(value * scale) / scale; };
    // Edges are rounded, not the size: at scale 2, left 10.3 and width 5.1 give 10.5 to 15.5.
    const qreal left = snap(rect.left());
    const qreal right = snap(rect.left() + rect.width());
    const qreal bottom = snap(rect.top());
    const qreal top = snap(rect.top() + rect.height());
    return QRectF(left, bottom, right - left, top - bottom);
}

// Widget frames are whole logical pixels already, so placing the view in a parent needs no
// alignment of its own.
OVView::OVView(QWidget* parent)
    : QWidget(parent)
{
}

bool OVView::isDarkMode() const { return kiteline::isDarkMode(this); }

QRectF OVView::centerScanRect(const QRectF& rect) const { return kiteline::centerScanRect(rect, devicePixelRatioF()); }

QRectF OVView::toWidget(const QRectF& rect) const
{
    if (isFlipped())
        return rect;
    return QRectF(rect.x(), height() - rect.y() - rect.height(), rect.width(), rect.height());
}

QPointF OVView::toWidget(const QPointF& point) const
{
    return isFlipped() ? point : QPointF(point.x(), height() - point.y());
}

// The flip is its own inverse.
QPointF OVView::fromWidget(const QPointF& point) const { return toWidget(point); }

bool OVView::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        viewDidChangeEffectiveAppearance();
    return handled;
}

}
