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
                responder->perform(selector, sender);
                return true;
            }
        return false;
    }
    const auto* widget = qobject_cast<const QWidget*>(sender.object.data());
    CommandRouter* router = WindowCommandRouter::of(widget);
    return router && router->sendAction(selector, sender);
}

}
