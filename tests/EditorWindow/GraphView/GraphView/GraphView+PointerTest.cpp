// test-label: canvas
// test-widgets
#include "CanvasWindowFixture.h"

#include <QApplication>
#include <QWheelEvent>

namespace kiteline {
namespace {

class CanvasPointer : public testing::CanvasWindowFixture
{
protected:
    // One wheel event of `notches` (positive away from the user) at a canvas point.
    void wheel(QPointF canvasPoint, double notches, Qt::KeyboardModifiers modifiers)
    {
        const QPointF position = at(canvasPoint);
        // Qt reports a vertical wheel turned with Alt on the horizontal axis.
        const QPoint angle = modifiers & Qt::AltModifier ? QPoint(int(notches * 120), 0) : QPoint(0, int(notches * 120));
        QWheelEvent event(position, canvas->mapToGlobal(position), QPoint(), angle, Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &event);
    }
};

TEST_F(CanvasPointer, OptionOrCtrlWithTheWheelZoomsAboutThePointer)
{
    for (Qt::KeyboardModifier modifier : { Qt::AltModifier, Qt::ControlModifier }) {
        scrollView->setMagnification(1.0);
        scrollView->setBoundsOrigin(QPointF(-100, -100));
        const QPointF under(0, 50);
        const QPoint pixel = at(under);
        wheel(under, 20, modifier);
        EXPECT_DOUBLE_EQ(scrollView->magnification(), 1.1);
        // The canvas point under the pointer stays where it was.
        EXPECT_NEAR(scrollView->documentPointFromViewport(pixel).x(), under.x(), 0.01);
        EXPECT_NEAR(scrollView->documentPointFromViewport(pixel).y(), under.y(), 0.01);
        wheel(under, -40, modifier);
        EXPECT_DOUBLE_EQ(scrollView->magnification(), 0.9);
    }
}

TEST_F(CanvasPointer, APlainWheelScrollsAndZoomingStopsAtTheScrollViewsLimits)
{
    wheel(QPointF(0, 0), -3, Qt::NoModifier);
    EXPECT_EQ(scrollView->magnification(), 1.0);
    EXPECT_GT(scrollView->boundsOrigin().y(), -100.0);

    wheel(QPointF(0, 0), 10000, Qt::AltModifier);
    EXPECT_EQ(scrollView->magnification(), ScrollView::defaultMaxMagnification);
}

}
}
