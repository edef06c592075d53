#pragma once

#include <QPointF>
#include <QString>
#include <QtGlobal>

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;
class QWidget;

namespace kiteline {

// An input event as the canvas reads it: its kind, where it happened in its window, the movement
// since the previous event, the modifier keys and the click count, with the numbers of the
// platform the stored documents and the canvas rules began on (event types, modifier bits, key
// codes). Ctrl is the Command key and Alt the Option key.
struct InputEvent {
    enum class Type : quint8 {
        none = 0,
        leftMouseDown = 1,
        leftMouseUp = 2,
        rightMouseDown = 3,
        rightMouseUp = 4,
        mouseMoved = 5,
        leftMouseDragged = 6,
        rightMouseDragged = 7,
        keyDown = 10,
        keyUp = 11,
        scrollWheel = 22,
        magnify = 30,
    };
    enum class Phase : quint8 { none = 0, began = 1, changed = 4, ended = 8, cancelled = 16 };

    static constexpr quint32 shiftKey = 0x20000;
    static constexpr quint32 controlKey = 0x40000;
    static constexpr quint32 optionKey = 0x80000;
    static constexpr quint32 commandKey = 0x100000;

    // Key codes of the keys the canvas handles.
    enum KeyCode : int {
        noKey = -1,
        returnKey = 36,
        tabKey = 48,
        spaceKey = 49,
        deleteKey = 51,
        escapeKey = 53,
        homeKey = 115,
        forwardDeleteKey = 117,
        endKey = 119,
        leftArrowKey = 123,
        rightArrowKey = 124,
        downArrowKey = 125,
        upArrowKey = 126,
    };

    Type type = Type::none;
    QPointF locationInWindow;
    QPointF globalPosition;
    // Pointer movement since the previous event (positive downwards), or wheel notches.
    double deltaX = 0.0;
    double deltaY = 0.0;
    // How far a wheel asks to scroll, in pixels (the device's own, or lines of 20 pixels).
    double scrollingDeltaX = 0.0;
    double scrollingDeltaY = 0.0;
    quint32 modifierFlags = 0;
    int clickCount = 0;
    int keyCode = noKey;
    int qtKey = 0;
    QString characters;
    Phase phase = Phase::none;
    // The magnification change of a pinch.
    double magnification = 0.0;

    bool has(quint32 modifier) const { return (modifierFlags & modifier) != 0; }
};

// Turns Qt's events into input events for one view, keeping what Qt spreads over several events:
// a double click arrives as a second press with click count 2 (its release too), pointer deltas
// are differences of successive positions, and wheel notches are read on the axis Qt swaps while
// Alt is held. A wheel turned with Ctrl counts as turned with Option too, so it zooms.
//
// Locations are worked out from the widget the event is delivered to, when given, since events
// made by hand (tests, re-sent events) may carry no scene position of their own.
class InputEventAdapter
{
public:
    InputEvent mouse(const QMouseEvent& event, const QWidget* receiver = nullptr);
    InputEvent wheel(const QWheelEvent& event, const QWidget* receiver = nullptr);
    InputEvent key(const QKeyEvent& event);
    InputEvent gesture(const QNativeGestureEvent& event, const QWidget* receiver = nullptr);
    // Any input event, or none for other events.
    InputEvent convert(const QEvent& event, const QWidget* receiver = nullptr);

    static quint32 modifierFlags(Qt::KeyboardModifiers modifiers);
    static int keyCode(int qtKey);

private:
    QPointF m_lastGlobal;
    bool m_hasLast = false;
    int m_releaseClickCount = 1;
};

}
