/*
 * Registers three window commands by selector, each checking the guarded window pointer before
 * acting on it.
 */
#include "Platform/Widgets/WindowResponder.h"

#include <QWidget>

namespace kiteline {

WindowResponder::WindowResponder(QWidget* window)
    : m_window(window)
{
    addAction(QStringLiteral("performClose:"), [this](const Sender&) {
        if (m_window)
            m_window->close();
    });
    addAction(QStringLiteral("performMiniaturize:"), [this](const Sender&) {
        if (m_window)
            m_window->showMinimized();
    });
    addAction(QStringLiteral("performZoom:"), [this](const Sender&) {
        if (!m_window)
            return;
        if (m_window->isMaximized())
            m_window->showNormal();
        else
            m_window->showMaximized();
    });
}

// One answer serves all three selectors: they are enabled while the window exists, so zoom stays
// enabled in both its states.
bool WindowResponder::validateMenuItem(UserInterfaceItem& item)
{
    Q_UNUSED(item);
    return m_window != nullptr;
}

}
