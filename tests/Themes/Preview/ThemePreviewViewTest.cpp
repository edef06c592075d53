// test-widgets
// test-label: inspector
#include "Themes/Preview/ThemePreviewView.h"

#include "PixelChecks.h"
#include "Platform/Layers/Animator.h"
#include "Platform/Widgets/Popover.h"
#include "ThemePreviewRecording.h"
#include "Themes/BuiltInThemes.h"
#include "Themes/Preview/ThemeGalleryViewController.h"
#include "Themes/Preview/ThemePreviewRenderer.h"

#include <QApplication>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace kiteline;
using namespace kiteline::testing;

namespace {

// Holds a carousel of 240 x 160 points with the built-in themes, a delegate that records names,
// and a clock the tests move by hand. The view is not shown at first; tests that depend on real
// clicks or a popover call show().
class Carousel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.setFixedSize(240, 160);
        view.setDelegate(&delegate);
        view.setAvailableStyles(builtInStyles());
        // The view reads the time through this function, so scroll intervals follow the clock
        // member and no test has to sleep.
        view.setClock([this] { return clock; });
    }

    void show()
    {
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Clicks at mid height, since x alone decides what a click does. The cast drops the fraction:
    // 31.9 lands on pixel 31.
    void click(double x, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(&view, button, Qt::NoModifier, QPoint(int(x), 80));
    }

    // Delivers a wheel event at the middle of the view. sendEvent() returns after the event has
    // been handled, so the result can be checked at once. The angle delta is eight times the pixel
    // delta and keeps its signs.
    void scroll(QPoint pixelDelta, Qt::ScrollPhase phase = Qt::NoScrollPhase)
    {
        QWheelEvent event(QPointF(120, 80), view.mapToGlobal(QPointF(120, 80)), pixelDelta, pixelDelta * 8,
            Qt::NoButton, Qt::NoModifier, phase, false);
        QApplication::sendEvent(&view, &event);
    }

    void closeGallery()
    {
        if (view.galleryPopover())
            view.galleryPopover()->close();
    }

    // With no theme selected this is the name of a default-made style, so a comparison fails
    // cleanly instead of reading an empty optional.
    QString shown() const { return view.selectedStyle().value_or(ProjectStyle()).name; }
    QString nameAt(int index) const { return view.availableStyles().at(index).name; }

    ThemePreviewView view;
    RecordingThemePreviewDelegate delegate;
    double clock = 100.0;
};

}

// The strip slides left by one view width per theme, so theme 6 stands at x = -240 * 6 = -1440. A
// step from 23 to 0 would have to slide across all the others, so it sets overflow() and jumps; an
// ordinary step animates.
TEST_F(Carousel, StepsWrapAroundAndJumpOnlyWhenTheyWrap)
{
    ASSERT_EQ(view.availableStyles().size(), 24);
    EXPECT_EQ(view.selectedStyleIndex(), 0);
    const ScopedAnimatorEnabled animating(true);
    struct Case {
        int from;
        bool next;
        int to;
        bool wraps;
    };
    for (const Case c : { Case { 23, true, 0, true }, Case { 0, false, 23, true }, Case { 5, true, 6, false },
             Case { 6, false, 5, false } }) {
        SCOPED_TRACE(::testing::Message() << c.from << (c.next ? " next" : " previous"));
        view.setSelectedStyleIndex(c.from);
        {
            // Puts the strip at the starting theme with animation off. An animation found after
            // the step then belongs to the step, as the block ends and turns animation on again
            // before it.
            const ScopedAnimatorEnabled still(false);
            view.updatePreviewLayerFrame();
        }
        if (c.next)
            view.selectNextStyle();
        else
            view.selectPreviousStyle();
        EXPECT_EQ(view.selectedStyleIndex(), c.to);
        EXPECT_EQ(view.overflow(), c.wraps);
        // The selected slot covers the view.
        EXPECT_EQ(view.previewLayer()->position(), QPointF(-240.0 * c.to, 0));
        EXPECT_EQ(view.previewLayer()->bounds(), QRectF(0, 0, 24 * 240, 160));
        EXPECT_EQ(view.previewLayer()->isAnimating(LayerKey::position), !c.wraps);
        // Clears the finished case's animation so that it cannot be taken for one of the next
        // case.
        view.previewLayer()->removeAllAnimations();
    }
    // The stepping operations tell no one; the input does.
    EXPECT_TRUE(delegate.selected.isEmpty());
}

TEST_F(Carousel, AnIndexSetByTheOwnerJumpsUntilTheNextOrdinaryStep)
{
    const ScopedAnimatorEnabled animating(true);
    view.setSelectedStyleIndex(23);
    // Wraps from 23 to 0 and so leaves the overflow state set. The index set next must jump too,
    // and the step from 7 to 8 has to clear that state and animate again.
    view.selectNextStyle();
    view.previewLayer()->removeAllAnimations();
    view.setSelectedStyleIndex(7);
    view.updatePreviewLayerFrame();
    view.updateIndicator();
    EXPECT_FALSE(view.previewLayer()->isAnimating(LayerKey::position));
    view.selectNextStyle();
    EXPECT_FALSE(view.overflow());
    EXPECT_TRUE(view.previewLayer()->isAnimating(LayerKey::position));
}

// Of the 240 points, the first 32 step back and the last 32, from 240 - 32 = 208 on, step forward;
// between them a click toggles the gallery.
TEST_F(Carousel, EdgeClicksStepAndTellAndTheMiddleTogglesTheGallery)
{
    show();
    // From theme 0 a step back wraps to 23; the two clicks on the right then lead to 0 and 1, and
    // each step is told.
    click(31.9);
    EXPECT_EQ(view.selectedStyleIndex(), 23);
    click(208);
    click(239);
    EXPECT_EQ(view.selectedStyleIndex(), 1);
    EXPECT_EQ(delegate.selected, QStringList({ nameAt(23), nameAt(0), nameAt(1) }));

    delegate.selected.clear();
    click(32);
    ASSERT_NE(view.galleryPopover(), nullptr);
    EXPECT_TRUE(view.galleryPopover()->isShown());
    EXPECT_EQ(view.galleryController()->owner(), &view);
    // The press outside the open gallery closes it and goes no further.
    click(120);
    EXPECT_FALSE(view.galleryPopover()->isShown());
    // Kept to show that the next opening reuses this popover instead of making another.
    Popover* const popover = view.galleryPopover();
    // In the middle the right button opens the gallery just as the left one does.
    click(150, Qt::RightButton);
    EXPECT_TRUE(view.galleryPopover()->isShown());
    EXPECT_EQ(view.galleryPopover(), popover);
    view.toggleGallery();
    EXPECT_FALSE(view.galleryPopover()->isShown());
    EXPECT_TRUE(delegate.selected.isEmpty());
    EXPECT_EQ(view.selectedStyleIndex(), 1);
}

// An event steps when more than a third of a second has passed since the last one that counted.
// Ignored events must not move that time forward, or a steady stream would step once and then
// never again.
TEST_F(Carousel, ScrollsCountOnlyMoreThanAThirdOfASecondApart)
{
    // A steady stream of events 0.2 seconds apart steps at every other one.
    for (int i = 0; i < 5; ++i) {
        scroll(QPoint(0, 3));
        clock += 0.2;
    }
    // Events come at 100.0, 100.2, 100.4, 100.6 and 100.8. Those at 100.0, 100.4 and 100.8 count,
    // which makes three steps from theme 0.
    EXPECT_EQ(view.selectedStyleIndex(), 3);
    EXPECT_DOUBLE_EQ(view.lastScrollTime(), 100.8);

    clock += 1.0;
    scroll(QPoint(0, -3));
    EXPECT_EQ(view.selectedStyleIndex(), 2);

    // Opposite signs step back, then forward: the same theme, told twice.
    delegate.selected.clear();
    clock += 1.0;
    // The horizontal part is handled first: -2 steps back to 1, then +3 steps forward to 2. Both
    // steps belong to one event, so the interval does not hold back the second.
    scroll(QPoint(-2, 3));
    EXPECT_EQ(view.selectedStyleIndex(), 2);
    EXPECT_EQ(delegate.selected, QStringList({ nameAt(1), nameAt(2) }));

    // Of a momentum run only the first event counts.
    delegate.selected.clear();
    for (int i = 0; i < 3; ++i) {
        // A full second between events satisfies the interval, so it is the momentum phase that
        // stops the second and third.
        clock += 1.0;
        scroll(QPoint(0, 3), Qt::ScrollMomentum);
    }
    EXPECT_EQ(delegate.selected, QStringList({ nameAt(3) }));

    // Events without movement (a gesture's begin and end) neither step nor use up the interval.
    clock += 1.0;
    const double before = view.lastScrollTime();
    scroll(QPoint(0, 0), Qt::ScrollBegin);
    EXPECT_EQ(view.lastScrollTime(), before);
    // The clock has not moved since the empty event. Had that event been counted, this one would
    // be 0 seconds after it and would be ignored.
    scroll(QPoint(0, 3), Qt::ScrollUpdate);
    EXPECT_EQ(view.selectedStyleIndex(), 4);
}

// Starts at theme 0: left wraps to 23, left again gives 22, and right returns to 23.
TEST_F(Carousel, ArrowKeysStepAndTell)
{
    show();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_EQ(view.selectedStyleIndex(), 23);
    EXPECT_EQ(delegate.selected, QStringList({ nameAt(23), nameAt(22), nameAt(23) }));
}

// The first flag decides whether the delegate is told: the first call passes false and records
// nothing, the second passes true and records the fallback theme.
TEST_F(Carousel, SelectingByNameIgnoresCaseAndFallsBackToTheFirstTheme)
{
    view.selectStyle(QStringLiteral("omaha light"), false, true);
    EXPECT_EQ(shown(), QStringLiteral("Omaha Light"));
    EXPECT_TRUE(delegate.selected.isEmpty());
    view.selectStyle(QStringLiteral("No Such Theme"), true, false);
    EXPECT_EQ(view.selectedStyleIndex(), 0);
    EXPECT_EQ(delegate.selected, QStringList({ nameAt(0) }));
}

TEST_F(Carousel, DotsShowTheCountAndTheThemeShown)
{
    // The position of Cyber is asked from the view, so the test holds if the built-in themes
    // change their order.
    view.selectStyle(QStringLiteral("Cyber"), false, false);
    const int selected = view.selectedStyleIndex();
    // A band of W/2 x 8 whose lower edge stands 8 points above the bottom, centred.
    EXPECT_EQ(view.indicatorLayer()->frame(), QRectF(60, 144, 120, 8));
    const QList<ShapeLayer*> dots = view.dotLayers();
    ASSERT_EQ(dots.size(), 24);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        // Slots of (120 / 24) = 5 points; the centres lie 12 points above the view's bottom.
        EXPECT_EQ(dots[i]->position(), QPointF((i + 0.5) * 5.0, 4.0));
        EXPECT_EQ(dots[i]->bounds(), QRectF(0, 0, 5, 5));
        EXPECT_EQ(dots[i]->fillColor(), i == selected ? Color::white() : Color::black());
        EXPECT_EQ(dots[i]->strokeColor(), i == selected ? Color::black() : Color::white());
    }

    // The same number of themes keeps the dots; another number makes new ones.
    QList<ProjectStyle> reversed = builtInStyles();
    std::reverse(reversed.begin(), reversed.end());
    view.setAvailableStyles(reversed);
    view.updateIndicator();
    // Compares pointers: the same layer object must still be in use after the list was replaced by
    // one of equal length.
    EXPECT_EQ(view.dotLayers().first(), dots.first());
    view.setAvailableStyles(reversed.mid(0, 3));
    // The dots follow the list when updateIndicator() runs, not when the themes are set, so the
    // old 24 are still there.
    EXPECT_EQ(view.dotLayers().size(), 24);
    view.updateIndicator();
    EXPECT_EQ(view.dotLayers().size(), 3);
    // Three themes share the 120 points in slots of 40, so the middle dot stands at (1 + 0.5) * 40
    // = 60.
    EXPECT_EQ(view.dotLayers().at(1)->position(), QPointF(60, 4));
}

TEST_F(Carousel, TheStripHoldsEveryThemeSideBySide)
{
    // The strip is ready before the view is ever shown; setting the themes at a known size is
    // enough.
    const QList<Layer*> strip = view.slotLayers();
    ASSERT_EQ(strip.size(), 24);
    for (int i = 0; i < 24; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(strip[i]->frame(), QRectF(240.0 * i, 0, 240, 160));
        // The kept picture itself, shared, not a copy.
        EXPECT_EQ(strip[i]->contents().cacheKey(),
            cachedThemePreview(view.availableStyles().at(i), QSizeF(240, 160)).cacheKey());
    }
    keepPicture(view.grab().toImage(), QStringLiteral("carousel"));

    // The strip is drawn again only for a new size.
    view.setFixedSize(300, 160);
    // Qt holds back the resize event of a hidden widget until it is shown, so the strip can be
    // checked at its new size after this and a turn of the event loop.
    show();
    QTest::qWait(20);
    ASSERT_EQ(view.slotLayers().size(), 24);
    EXPECT_EQ(view.slotLayers().at(1)->frame(), QRectF(300, 0, 300, 160));
    EXPECT_EQ(view.slotLayers().at(1)->contents().size(), QSize(600, 320));
    EXPECT_EQ(view.previewLayer()->bounds(), QRectF(0, 0, 24 * 300, 160));
}

// Wrapping with a count of zero has no valid result, so each way of stepping has to stop before
// it. The index stays 0 although no theme has it, which is why selectedStyle() is the one to ask
// whether there is a theme.
TEST_F(Carousel, AnEmptyListStepsNowhereAndTellsNoOne)
{
    view.setAvailableStyles({});
    view.updateIndicator();
    view.selectNextStyle();
    view.selectPreviousStyle();
    view.moveLeft();
    view.moveRight();
    // Asks for telling as well, but the usual fallback to the first theme has nothing to fall back
    // on, so no name may be recorded.
    view.selectStyle(QStringLiteral("Omaha"), true, true);
    clock += 1.0;
    scroll(QPoint(0, 3));
    EXPECT_EQ(view.selectedStyleIndex(), 0);
    EXPECT_FALSE(view.selectedStyle());
    EXPECT_TRUE(view.dotLayers().isEmpty());
    EXPECT_TRUE(view.slotLayers().isEmpty());
    EXPECT_TRUE(delegate.selected.isEmpty());
}

// Input normally steps and then tells, so the step must be complete without anyone to tell.
TEST_F(Carousel, WithoutADelegateStepsStillMove)
{
    view.setDelegate(nullptr);
    view.moveRight();
    EXPECT_EQ(view.selectedStyleIndex(), 1);
}

TEST(CarouselInAWindow, DrawsWhollyAwayFromItsWindowsCorner)
{
    // A widget's painter is redirected into the window's picture at the widget's offset; that
    // offset must not cut off the far side of the carousel.
    QWidget window;
    window.resize(400, 300);
    ThemePreviewView view(&window);
    view.setGeometry(100, 120, 240, 160);
    view.setAvailableStyles(builtInStyles());
    view.selectStyle(QStringLiteral("Cyber"), false, false);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Grabs the window, not the carousel: grabbed alone, the carousel would be painted at offset
    // (0, 0) and the case tested here would not arise.
    const QImage picture = window.grab().toImage();
    keepPicture(picture, QStringLiteral("carousel-in-window"));
    const int selected = view.selectedStyleIndex();
    // The selected dot's white middle, 12 points above the carousel's bottom.
    EXPECT_TRUE(hasColor(picture, 100 + 60 + 2 + 5 * selected, 120 + 148, Qt::white, 60));
    // The strip reaches into the carousel's bottom right corner.
    const QColor background = view.availableStyles().at(selected).current.backgroundColor.toQColor();
    EXPECT_TRUE(hasColor(picture, 100 + 230, 120 + 150, background, 8));
}
