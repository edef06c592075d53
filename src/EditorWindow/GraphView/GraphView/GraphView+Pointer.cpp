#include "EditorWindow/GraphView/GraphView/GraphView.h"

namespace kiteline {

// Option (or Ctrl, which the event adapter folds into it for wheels) with the wheel zooms about
// the pointer; the scroll view bounds the magnification.
void GraphView::scrollWheel(const InputEvent& event)
{
    ScrollView* scrollView = enclosingScrollView();
    if (!event.has(InputEvent::optionKey)) {
        if (scrollView)
            scrollView->scrollWheel(event);
        return;
    }
    const double dy = event.deltaY;
    if (dy == 0.0 || !scrollView)
        return;
    const double magnification = scrollView->magnification() + dy / 200.0;
    const QPointF center = scrollView->clipPointFromDocument(location(event));
    scrollView->setMagnification(magnification, center);
}

}
