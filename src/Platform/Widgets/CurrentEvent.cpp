/*
 * Watches the application's events and keeps the latest input event, already converted, for static
 * callers to read. install() takes effect once the application object exists; an earlier call does
 * nothing and can be repeated later. The filter just observes and lets events go on to their
 * receivers.
 */
#include "Platform/Widgets/CurrentEvent.h"

#include <QCoreApplication>
#include <QInputEvent>
#include <QWidget>

namespace kiteline {

CurrentEvent& CurrentEvent::shared()
{
    static CurrentEvent* instance = new CurrentEvent;
    return *instance;
}

void CurrentEvent::install()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(&shared());
}

std::optional<InputEvent> CurrentEvent::current() { return shared().m_current; }

void CurrentEvent::setCurrent(std::optional<InputEvent> event) { shared().m_current = std::move(event); }

bool CurrentEvent::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::NativeGesture: {
        // Widgets only (their windows see the same input first), and each event once as it
        // travels up to the parents.
        if (!watched->isWidgetType())
            break;
        const quint64 timestamp = static_cast<QInputEvent*>(event)->timestamp();
        // A later event may reuse the same address, so type and timestamp are compared too; the
        // old pointer is never dereferenced. Converting one move twice would give a second delta
        // of zero.
        if (event == m_lastSeen && int(event->type()) == m_lastType && timestamp == m_lastTimestamp)
            break;
        m_lastSeen = event;
        m_lastType = int(event->type());
        m_lastTimestamp = timestamp;
        InputEvent input = m_adapter.convert(*event, static_cast<QWidget*>(watched));
        // A gesture other than a zoom or its begin and end converts to none and leaves the
        // previous event in place.
        if (input.type != InputEvent::Type::none)
            m_current = input;
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}
