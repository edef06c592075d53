#pragma once

#include "Platform/Widgets/InputEvent.h"

#include <QObject>

#include <optional>

namespace kiteline {

// The input event the application is handling or handled last, wherever it went: what timers and
// notices that are not events themselves read of the pointer, the modifier keys and gestures.
class CurrentEvent : public QObject
{
    Q_OBJECT
public:
    // Starts watching the application's input; once is enough, more does no harm.
    static void install();
    static std::optional<InputEvent> current();
    // For tests: pretends this event came last (none forgets it).
    static void setCurrent(std::optional<InputEvent> event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CurrentEvent() = default;
    static CurrentEvent& shared();

    InputEventAdapter m_adapter;
    std::optional<InputEvent> m_current;
    const QEvent* m_lastSeen = nullptr;
    int m_lastType = 0;
    quint64 m_lastTimestamp = 0;
};

}
