/*
 * Delivers a command by selector either to one target's responders or through the router of a
 * window, and reports whether it was taken.
 */
#include "Platform/Widgets/ActionSending.h"

#include "Platform/Commands/Responder.h"
#include "Platform/Commands/ResponderRegistry.h"
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QWidget>

namespace kiteline {

bool sendAction(const QString& selector, QObject* target, const Sender& sender)
{
    if (selector.isEmpty())
        return false;
    if (target) {
        for (Responder* responder : ResponderRegistry::responders(target))
            if (responder->respondsToSelector(selector)) {
                // The first responder that knows the selector gets it; later ones are not asked.
                responder->perform(selector, sender);
                return true;
            }
        // A given target that doesn't respond ends the search, with no fallback to the window.
        return false;
    }
    return sendActionInWindow(selector, qobject_cast<QWidget*>(sender.object.data()), sender);
}

bool sendActionInWindow(const QString& selector, QWidget* window, const Sender& sender)
{
    CommandRouter* router = WindowCommandRouter::of(window);
    return router && router->sendAction(selector, sender);
}

}
