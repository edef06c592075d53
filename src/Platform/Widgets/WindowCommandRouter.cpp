/*
 * Gives the base router two callbacks, so the focus and the text editor are looked up when asked
 * for, not fixed at construction.
 */
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QWidget>

namespace kiteline {

WindowCommandRouter::WindowCommandRouter(QWidget* window)
    : CommandRouter(window, window)
    , m_textEditor(window)
{
    QPointer<QWidget> guarded(window);
    setFocusObject([guarded]() -> QObject* {
        if (!guarded)
            return nullptr;
        QWidget* focus = guarded->focusWidget();
        // With no focused child the window itself stands in.
        return focus ? focus : guarded.data();
    });
    setFirstResponders(
        [this] { return m_textEditor.editor() ? QList<Responder*> { &m_textEditor } : QList<Responder*> {}; });
}

WindowCommandRouter* WindowCommandRouter::of(const QWidget* widget)
{
    const QWidget* window = widget ? widget->window() : nullptr;
    // Searching direct children only keeps out routers of nested windows.
    return window ? window->findChild<WindowCommandRouter*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

}
