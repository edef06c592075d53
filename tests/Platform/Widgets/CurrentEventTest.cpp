// test-label: canvas
// test-widgets
#include "Platform/Widgets/CurrentEvent.h"
#include "Platform/Widgets/Sound.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace kiteline {
namespace {

// Checks two pieces of application-wide state: the last input event, read back after simulated
// mouse and key input on a child widget, and the running count of beeps.
TEST(CurrentEvent, RemembersTheLastInputEventOfTheApplication)
{
    CurrentEvent::install();
    // Installing twice has to be harmless.
    CurrentEvent::install();
    QWidget window;
    window.resize(200, 100);
    QWidget child(&window);
    child.setGeometry(50, 20, 100, 50);
    window.show();
    // Clears whatever earlier input left behind, so the press below is what gets read.
    CurrentEvent::setCurrent(std::nullopt);

    QTest::mousePress(&child, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 5));
    std::optional<InputEvent> current = CurrentEvent::current();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->type, InputEvent::Type::leftMouseDown);
    // The child sits at (50, 20) in the window and is pressed at (10, 5), which gives (60, 25).
    EXPECT_EQ(current->locationInWindow, QPointF(60, 25));
    EXPECT_TRUE(current->has(InputEvent::shiftKey));
    QTest::mouseMove(&child, QPoint(20, 5));
    QTest::mouseRelease(&child, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_EQ(CurrentEvent::current()->type, InputEvent::Type::leftMouseUp);
    QTest::keyClick(&child, Qt::Key_Escape);
    // `keyClick` sends a press and then a release, so the release is the last event.
    EXPECT_EQ(CurrentEvent::current()->type, InputEvent::Type::keyUp);
    EXPECT_EQ(CurrentEvent::current()->keyCode, InputEvent::escapeKey);
}

TEST(Sound, BeepsAreCounted)
{
    Sound::setMuted(true);
    // The count is shared by the whole process, so the test compares a difference.
    const int before = Sound::beepCount();
    Sound::beep();
    Sound::beep();
    EXPECT_EQ(Sound::beepCount(), before + 2);
}

}
}
