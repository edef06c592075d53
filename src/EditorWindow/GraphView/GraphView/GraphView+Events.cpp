/*
 * Translates Qt's mouse, wheel and key events into InputEvent values through m_events and passes
 * them to the view's own handlers. Mouse and wheel events are accepted whatever the handler did,
 * so Qt does not offer them to the parent widget. Keys differ: the base class gets one only when
 * m_keyPassedOn is set after keyDown.
 */
#include "EditorWindow/GraphView/GraphView/GraphView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace kiteline {

void GraphView::mousePressEvent(QMouseEvent* event)
{
    const InputEvent input = m_events.mouse(*event, this);
    if (event->button() == Qt::LeftButton)
        mouseDown(input);
    else if (event->button() == Qt::RightButton)
        rightMouseDown(input);
    event->accept();
}

// The second press of a double click: a press with click count 2.
void GraphView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void GraphView::mouseMoveEvent(QMouseEvent* event)
{
    const InputEvent input = m_events.mouse(*event, this);
    // Qt sends one kind of move event with or without a button held, so the converted type tells
    // drags apart; any other type counts as a plain move.
    switch (input.type) {
    case InputEvent::Type::leftMouseDragged: mouseDragged(input); break;
    case InputEvent::Type::rightMouseDragged: rightMouseDragged(input); break;
    default: mouseMoved(input); break;
    }
    event->accept();
}

void GraphView::mouseReleaseEvent(QMouseEvent* event)
{
    const InputEvent input = m_events.mouse(*event, this);
    if (event->button() == Qt::LeftButton)
        mouseUp(input);
    else if (event->button() == Qt::RightButton)
        rightMouseUp(input);
    event->accept();
}

void GraphView::wheelEvent(QWheelEvent* event)
{
    scrollWheel(m_events.wheel(*event, this));
    event->accept();
}

void GraphView::keyPressEvent(QKeyEvent* event)
{
    // Cleared first, or a request left by an earlier key would send this one to the base class
    // too.
    m_keyPassedOn = false;
    keyDown(m_events.key(*event));
    if (m_keyPassedOn)
        OVView::keyPressEvent(event);
}

// Tab and Shift+Tab are keys of the canvas, not focus moves.
bool GraphView::focusNextPrevChild(bool next)
{
    Q_UNUSED(next);
    return false;
}

bool GraphView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    case QEvent::ParentChange:
        observeScrollView();
        break;
    default:
        break;
    }
    return OVView::event(event);
}


}
