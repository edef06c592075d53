/*
 * Translates Qt mouse, wheel, key and gesture events into one common structure, with convert()
 * choosing the translator by event type. Mouse translation depends on order: the adapter keeps the
 * last global position and the click count of the last left press, so it needs each event once and
 * in sequence, or deltas and release counts come out wrong. The other translators keep nothing
 * between calls.
 */
#include "Platform/Widgets/InputEvent.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>
#include <QWidget>

namespace kiteline {

namespace {

// `position` is relative to the receiver and is mapped up to its window: (5, 5) in a child placed
// at (30, 40) gives (35, 45). Without a receiver the event's own scene position has to do.
QPointF windowLocation(const QWidget* receiver, QPointF position, QPointF scenePosition)
{
    if (!receiver)
        return scenePosition;
    const QWidget* window = receiver->window();
    return window == receiver ? position : receiver->mapTo(window, position);
}

// One notch of a wheel in angle units, and the pixels of one line of scrolling.
constexpr double notch = 120.0;
constexpr double lineStep = 20.0;

}

// The names cross over: Qt's Control sets commandKey, and Meta sets controlKey. Bits add up, so
// Ctrl with Shift gives 0x120000.
quint32 InputEventAdapter::modifierFlags(Qt::KeyboardModifiers modifiers)
{
    quint32 flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= InputEvent::shiftKey;
    if (modifiers & Qt::ControlModifier)
        flags |= InputEvent::commandKey;
    if (modifiers & Qt::AltModifier)
        flags |= InputEvent::optionKey;
    if (modifiers & Qt::MetaModifier)
        flags |= InputEvent::controlKey;
    return flags;
}

int InputEventAdapter::keyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return InputEvent::returnKey;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; here it is the same key, told apart by the shift flag.
    case Qt::Key_Backtab: return InputEvent::tabKey;
    case Qt::Key_Space: return InputEvent::spaceKey;
    case Qt::Key_Backspace: return InputEvent::deleteKey;
    case Qt::Key_Escape: return InputEvent::escapeKey;
    case Qt::Key_Home: return InputEvent::homeKey;
    case Qt::Key_Delete: return InputEvent::forwardDeleteKey;
    case Qt::Key_End: return InputEvent::endKey;
    case Qt::Key_Left: return InputEvent::leftArrowKey;
    case Qt::Key_Right: return InputEvent::rightArrowKey;
    case Qt::Key_Down: return InputEvent::downArrowKey;
    case Qt::Key_Up: return InputEvent::upArrowKey;
    // Letters and digits end here too; they are read from `characters` or `qtKey`.
    default: return InputEvent::noKey;
    }
}

InputEvent InputEventAdapter::mouse(const QMouseEvent& event, const QWidget* receiver)
{
    InputEvent result;
    result.locationInWindow = windowLocation(receiver, event.position(), event.scenePosition());
    result.globalPosition = event.globalPosition();
    result.modifierFlags = modifierFlags(event.modifiers());
    // The first event has no predecessor and keeps deltas of zero. Global positions are compared,
    // so the deltas hold when the receiver changes: from x 100 to x 130 gives 30.
    if (m_hasLast) {
        result.deltaX = result.globalPosition.x() - m_lastGlobal.x();
        result.deltaY = result.globalPosition.y() - m_lastGlobal.y();
    }
    // Presses and releases update this too, so the first delta of a drag counts from the press.
    m_lastGlobal = result.globalPosition;
    m_hasLast = true;

    const bool right = event.button() == Qt::RightButton;
    switch (event.type()) {
    case QEvent::MouseButtonPress:
        result.type = right ? InputEvent::Type::rightMouseDown : InputEvent::Type::leftMouseDown;
        result.clickCount = 1;
        // Kept for the release, whose own event carries no count. A double click thus reads press
        // 1, release 1, press 2, release 2.
        if (!right)
            m_releaseClickCount = 1;
        break;
    case QEvent::MouseButtonDblClick:
        // Qt sends the second press of a double click as its own event.
        result.type = right ? InputEvent::Type::rightMouseDown : InputEvent::Type::leftMouseDown;
        result.clickCount = 2;
        if (!right)
            m_releaseClickCount = 2;
        break;
    case QEvent::MouseButtonRelease:
        result.type = right ? InputEvent::Type::rightMouseUp : InputEvent::Type::leftMouseUp;
        result.clickCount = right ? 1 : m_releaseClickCount;
        if (!right)
            m_releaseClickCount = 1;
        break;
    case QEvent::MouseMove:
        // A move has no button() of its own, so the held buttons decide; left wins when both are
        // down.
        if (event.buttons() & Qt::LeftButton)
            result.type = InputEvent::Type::leftMouseDragged;
        else if (event.buttons() & Qt::RightButton)
            result.type = InputEvent::Type::rightMouseDragged;
        else
            result.type = InputEvent::Type::mouseMoved;
        break;
    default:
        break;
    }
    return result;
}

InputEvent InputEventAdapter::wheel(const QWheelEvent& event, const QWidget* receiver)
{
    InputEvent result;
    result.type = InputEvent::Type::scrollWheel;
    result.locationInWindow = windowLocation(receiver, event.position(), event.scenePosition());
    result.globalPosition = event.globalPosition();
    result.modifierFlags = modifierFlags(event.modifiers());
    // One full notch of 120 units becomes 1.0, and a finer device sending 30 gives 0.25.
    const QPointF angle = QPointF(event.angleDelta()) / notch;
    result.deltaX = angle.x();
    result.deltaY = angle.y();
    // Without pixels from the device they are worked out from notches: one notch at 3 lines gives
    // 1 × 3 × 20 = 60.
    const QPointF pixels = event.pixelDelta().isNull() ? angle * double(QApplication::wheelScrollLines()) * lineStep
                                                       : QPointF(event.pixelDelta());
    // Flips just the pixel distances; the notch deltas keep Qt's sign.
    const double direction = event.inverted() ? -1.0 : 1.0;
    result.scrollingDeltaX = direction * pixels.x();
    result.scrollingDeltaY = direction * pixels.y();
    // Qt turns a vertical wheel sideways while Alt is held.
    if ((event.modifiers() & Qt::AltModifier) && result.deltaY == 0.0) {
        // One notch arriving as (1, 0) becomes (0, 1). The pixel distances stay on the axis Qt
        // gave them.
        result.deltaY = result.deltaX;
        result.deltaX = 0.0;
    }
    if (event.modifiers() & Qt::ControlModifier)
        result.modifierFlags |= InputEvent::optionKey;
    switch (event.phase()) {
    case Qt::ScrollBegin: result.phase = InputEvent::Phase::began; break;
    case Qt::ScrollUpdate:
    // Momentum after the fingers lift still counts as a change; a plain wheel without phases stays
    // at none.
    case Qt::ScrollMomentum: result.phase = InputEvent::Phase::changed; break;
    case Qt::ScrollEnd: result.phase = InputEvent::Phase::ended; break;
    default: break;
    }
    return result;
}

InputEvent InputEventAdapter::key(const QKeyEvent& event)
{
    InputEvent result;
    result.type = event.type() == QEvent::KeyRelease ? InputEvent::Type::keyUp : InputEvent::Type::keyDown;
    result.modifierFlags = modifierFlags(event.modifiers());
    result.qtKey = event.key();
    result.keyCode = keyCode(event.key());
    result.characters = event.text();
    return result;
}

InputEvent InputEventAdapter::gesture(const QNativeGestureEvent& event, const QWidget* receiver)
{
    InputEvent result;
    // Assumed first and taken back to none below for gestures that are not part of a zoom.
    result.type = InputEvent::Type::magnify;
    result.locationInWindow = windowLocation(receiver, event.position(), event.scenePosition());
    result.globalPosition = event.globalPosition();
    result.modifierFlags = modifierFlags(event.modifiers());
    switch (event.gestureType()) {
    case Qt::BeginNativeGesture: result.phase = InputEvent::Phase::began; break;
    case Qt::EndNativeGesture: result.phase = InputEvent::Phase::ended; break;
    case Qt::ZoomNativeGesture:
        result.phase = InputEvent::Phase::changed;
        // Begin and end events leave the magnification at 0, so adding up the values of a pinch
        // counts just its zoom steps.
        result.magnification = event.value();
        break;
    default: result.type = InputEvent::Type::none; break;
    }
    return result;
}

// The casts rely on type() telling the event's class, so a new case must be paired with the
// matching class. Other types give a default event of type none.
InputEvent InputEventAdapter::convert(const QEvent& event, const QWidget* receiver)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: return mouse(static_cast<const QMouseEvent&>(event), receiver);
    case QEvent::Wheel: return wheel(static_cast<const QWheelEvent&>(event), receiver);
    case QEvent::KeyPress:
    case QEvent::KeyRelease: return key(static_cast<const QKeyEvent&>(event));
    case QEvent::NativeGesture: return gesture(static_cast<const QNativeGestureEvent&>(event), receiver);
    default: return {};
    }
}

}
