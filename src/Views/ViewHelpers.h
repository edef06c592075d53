#pragma once

#include "Model/Graph/Node.h"

#include <QRectF>

class QWidget;

namespace kiteline {

class ScrollView;

// The pixel density layers are kept at: the window's device pixel ratio (the primary screen's
// without a window, 1 without a screen) times the magnification of the enclosing scroll view.
double effectiveScale(const QWidget* view);

// Scrolls the enclosing scroll view of `documentView` by the least that brings `rect` (document
// view coordinates) into the visible area; a rectangle larger than the visible area ends with its
// right and bottom edges on the visible area's. Animated over `duration` seconds when above 0.
// Nothing happens outside a scroll view.
void scrollToCenter(QWidget* documentView, const QRectF& rect, double duration);

// Scrolls so that the node's centre lies in the middle of the visible area (the viewport's size in
// document units). Nothing happens without a document view.
void centerInScrollView(ScrollView* scrollView, const Node& node, double duration);

}
