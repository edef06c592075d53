// test-label: canvas
// test-widgets
#include "Platform/Widgets/InputEvent.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <vector>

namespace kiteline {
namespace {

// Feeds hand-built Qt mouse, wheel and key events to the adapter and checks the input events it
// returns. The mouse helper gives the local, window and global positions different offsets, so a
// test can tell which one was used. Click counts and drag distances depend on earlier events, so
// those tests send a whole sequence through one adapter. The modifier, wheel and key tests take a
// fresh adapter per event, because each result there follows from a single event.
QMouseEvent mouse(QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QMouseEvent(type, global - QPointF(10, 10), global - QPointF(5, 5), global, button, buttons, modifiers);
}

// Angles are in Qt's unit of an eighth of a degree, where one notch of a common wheel is 120. The
// pixel distance stays null unless a test passes one, as with a plain wheel that reports angles
// alone.
QWheelEvent wheel(QPoint angle, Qt::KeyboardModifiers modifiers, QPoint pixels = QPoint())
{
    return QWheelEvent(QPointF(1, 1), QPointF(1, 1), pixels, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
}

TEST(InputEventAdapter, ADoubleClickIsASecondPressAndReleaseWithClickCountTwo)
{
    InputEventAdapter adapter;
    const QPointF at(100, 100);
    struct Step {
        QEvent::Type qt;
        InputEvent::Type type;
        int clickCount;
    };
    // The steps run in this order through one adapter. The release has to repeat the click count
    // of its press, so the adapter must carry the 2 from the double click over to the next
    // release, then go back to 1.
    const Step steps[] = {
        { QEvent::MouseButtonPress, InputEvent::Type::leftMouseDown, 1 },
        { QEvent::MouseButtonRelease, InputEvent::Type::leftMouseUp, 1 },
        { QEvent::MouseButtonDblClick, InputEvent::Type::leftMouseDown, 2 },
        { QEvent::MouseButtonRelease, InputEvent::Type::leftMouseUp, 2 },
        // A third click comes as a plain press.
        { QEvent::MouseButtonPress, InputEvent::Type::leftMouseDown, 1 },
        { QEvent::MouseButtonRelease, InputEvent::Type::leftMouseUp, 1 },
    };
    for (const Step& step : steps) {
        // Qt reports the buttons still held after the event, so a release of the left button
        // leaves none.
        const Qt::MouseButtons held = step.qt == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const InputEvent event = adapter.mouse(mouse(step.qt, at, Qt::LeftButton, held));
        EXPECT_EQ(event.type, step.type);
        EXPECT_EQ(event.clickCount, step.clickCount);
        // The helper puts the window position 5 below the global one, so (100, 100) has to come
        // out as (95, 95); the local position would have given (90, 90).
        EXPECT_EQ(event.locationInWindow, at - QPointF(5, 5));
    }
}

TEST(InputEventAdapter, DragsCarryTheMovementSinceThePreviousEvent)
{
    InputEventAdapter adapter;
    adapter.mouse(mouse(QEvent::MouseButtonPress, { 100, 100 }, Qt::LeftButton, Qt::LeftButton));
    // Qt names no button on a move, so the drag type has to come from the buttons held. The
    // movement is measured from the press: 104 - 100 = 4 and 97 - 100 = -3.
    const InputEvent left = adapter.mouse(mouse(QEvent::MouseMove, { 104, 97 }, Qt::NoButton, Qt::LeftButton));
    EXPECT_EQ(left.type, InputEvent::Type::leftMouseDragged);
    EXPECT_EQ(left.deltaX, 4.0);
    EXPECT_EQ(left.deltaY, -3.0);
    // Measured from the drag just before and not from the press: 107 - 97 = 10.
    const InputEvent right = adapter.mouse(mouse(QEvent::MouseMove, { 104, 107 }, Qt::NoButton, Qt::RightButton));
    EXPECT_EQ(right.type, InputEvent::Type::rightMouseDragged);
    EXPECT_EQ(right.deltaY, 10.0);
    // With no button held, a move is not a drag.
    EXPECT_EQ(adapter.mouse(mouse(QEvent::MouseMove, { 1, 1 }, Qt::NoButton, Qt::NoButton)).type,
        InputEvent::Type::mouseMoved);
    EXPECT_EQ(adapter.mouse(mouse(QEvent::MouseButtonPress, { 1, 1 }, Qt::RightButton, Qt::RightButton)).type,
        InputEvent::Type::rightMouseDown);
}

TEST(InputEventAdapter, ModifiersMapCtrlToCommandAndAltToOption)
{
    // All four modifiers are set at once and the flags compared as a whole, so a missing or extra
    // bit fails. Qt's Control becomes the command flag, while Meta becomes the control flag.
    const InputEvent event = InputEventAdapter().mouse(mouse(QEvent::MouseButtonPress, { 1, 1 }, Qt::LeftButton,
        Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier));
    EXPECT_EQ(event.modifierFlags, InputEvent::commandKey | InputEvent::shiftKey | InputEvent::optionKey | InputEvent::controlKey);
    EXPECT_EQ(InputEventAdapter::modifierFlags(Qt::ControlModifier), 0x100000u);
    EXPECT_EQ(InputEventAdapter::modifierFlags(Qt::ShiftModifier), 0x20000u);
    EXPECT_EQ(InputEventAdapter::modifierFlags(Qt::AltModifier), 0x80000u);
}

TEST(InputEventAdapter, WheelNotchesAreReadOnTheAxisAltSwapsAndCtrlZoomsLikeOption)
{
    struct Case {
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        double deltaX;
        double deltaY;
        bool option;
    };
    // Deltas count notches, so an angle of -360 gives -3. With Alt, the turn is reported on the
    // vertical axis whichever axis Qt used, while a sideways turn without Alt stays horizontal.
    // Control also sets the option flag, so code that zooms on option needs no second check.
    const Case cases[] = {
        { { 0, 120 }, Qt::NoModifier, 0, 1, false },
        { { 0, -360 }, Qt::NoModifier, 0, -3, false },
        // Qt delivers a vertical wheel turned with Alt on the horizontal axis.
        { { 120, 0 }, Qt::AltModifier, 0, 1, true },
        { { 0, -120 }, Qt::AltModifier, 0, -1, true },
        { { 0, 240 }, Qt::ControlModifier, 0, 2, true },
        { { 120, 0 }, Qt::NoModifier, 1, 0, false },
    };
    for (const Case& c : cases) {
        const InputEvent event = InputEventAdapter().wheel(wheel(c.angle, c.modifiers));
        EXPECT_EQ(event.type, InputEvent::Type::scrollWheel);
        EXPECT_EQ(event.deltaX, c.deltaX) << c.angle.x() << ", " << c.angle.y();
        EXPECT_EQ(event.deltaY, c.deltaY) << c.angle.x() << ", " << c.angle.y();
        EXPECT_EQ(event.has(InputEvent::optionKey), c.option);
    }
    // Devices that scroll by pixels say how far.
    const InputEvent pixels = InputEventAdapter().wheel(wheel(QPoint(0, 120), Qt::NoModifier, QPoint(0, 35)));
    EXPECT_EQ(pixels.scrollingDeltaY, 35.0);
}

TEST(InputEventAdapter, KeysGetTheCodesTheCanvasHandles)
{
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int keyCode;
    };
    const Case cases[] = {
        { Qt::Key_Escape, Qt::NoModifier, 53 },
        { Qt::Key_Home, Qt::NoModifier, 115 },
        { Qt::Key_End, Qt::NoModifier, 119 },
        { Qt::Key_Tab, Qt::NoModifier, 48 },
        // Shift+Tab arrives as Backtab; it is the Tab key all the same.
        { Qt::Key_Backtab, Qt::ShiftModifier, 48 },
        { Qt::Key_Left, Qt::NoModifier, 123 },
        { Qt::Key_Right, Qt::NoModifier, 124 },
        { Qt::Key_Down, Qt::NoModifier, 125 },
        { Qt::Key_Up, Qt::NoModifier, 126 },
        { Qt::Key_A, Qt::NoModifier, InputEvent::noKey },
    };
    for (const Case& c : cases) {
        // Only the letter key gets text, as the others in the table type no character.
        const QKeyEvent qt(QEvent::KeyPress, c.qtKey, c.modifiers, c.qtKey == Qt::Key_A ? QStringLiteral("a") : QString());
        const InputEvent event = InputEventAdapter().key(qt);
        EXPECT_EQ(event.type, InputEvent::Type::keyDown);
        // A letter has no code of its own here and gives `noKey`; such a key is told by its
        // characters, checked below.
        EXPECT_EQ(event.keyCode, c.keyCode) << c.qtKey;
        // The Qt key is passed on unchanged, so Backtab can still be told from Tab even though
        // both share code 48.
        EXPECT_EQ(event.qtKey, c.qtKey);
    }
    EXPECT_EQ(InputEventAdapter().key(QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"))).characters,
        QStringLiteral("a"));
}

}
}
