/*
 * Works out how densely a view's layers must be drawn and moves the enclosing scroll view over its
 * document. Centring a node builds a rectangle of the viewport's size around it and hands that to
 * the least-movement scroll, which then has only one place to land.
 */
#include "Views/ViewHelpers.h"

#include "Platform/Widgets/ScrollView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kiteline {

double effectiveScale(const QWidget* view)
{
    double base = 1.0;
    // A widget has no window handle until its native window is created; until then the primary
    // screen's ratio serves.
    const QWindow* window = view ? view->window()->windowHandle() : nullptr;
    if (window)
        base = window->devicePixelRatio();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        base = screen->devicePixelRatio();
    const ScrollView* scrollView = ScrollView::enclosingScrollView(view);
    return base * (scrollView ? scrollView->magnification() : 1.0);
}

void scrollToCenter(QWidget* documentView, const QRectF& rect, double duration)
{
    ScrollView* scrollView = ScrollView::enclosingScrollView(documentView);
    if (!scrollView)
        return;
    const QRectF visible = scrollView->documentVisibleRect();
    double x = std::min(rect.left(), visible.left());
    // With 0 to 100 visible, a rectangle at 150 of width 20 gives x = 0, then 150 > 80 moves x to
    // 70, so both right edges meet at 170.
    if (rect.left() > x + visible.width() - rect.width())
        x = rect.left() + rect.width() - visible.width();
    double y = std::min(rect.top(), visible.top());
    if (rect.top() > y + visible.height() - rect.height())
        y = rect.top() + rect.height() - visible.height();
    const QPointF origin = scrollView->boundsOrigin();
    // The target was found in document coordinates; the offset between bounds origin and visible
    // corner carries it over to the origin's.
    const QPointF target(x + origin.x() - visible.left(), y + origin.y() - visible.top());
    if (duration > 0.0)
        scrollView->animateBoundsOrigin(target, duration);
    else
        scrollView->setBoundsOrigin(target);
    scrollView->reflectScrolledClipView();
}

void centerInScrollView(ScrollView* scrollView, const Node& node, double duration)
{
    if (!scrollView || !scrollView->documentView())
        return;
    const double k = 1.0 / scrollView->magnification();
    // The viewport rather than the whole scroll view: scroll bars that take room would otherwise
    // leave the node off the middle by half their width.
    const QSizeF frame = scrollView->viewport()->size();
    const QRectF rect(node.center.x() - frame.width() * 0.5 * k, node.center.y() - frame.height() * 0.5 * k,
        frame.width() * k, frame.height() * k);
    scrollToCenter(scrollView->documentView()->documentWidget(), rect, duration);
}

}
