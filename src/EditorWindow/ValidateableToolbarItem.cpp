/*
 * Looks up who would answer the item's action in its window and lets that receiver decide whether
 * the button is enabled.
 */
#include "EditorWindow/ValidateableToolbarItem.h"

#include "Platform/Commands/Responder.h"
#include "Platform/Widgets/WindowCommandRouter.h"

#include <QAbstractButton>

namespace kiteline {

void ValidateableToolbarItem::validate()
{
    auto* control = qobject_cast<QAbstractButton*>(view());
    CommandRouter* router = WindowCommandRouter::of(view());
    Responder* receiver = control && !selector().isEmpty() && router ? router->targetForAction(selector()) : nullptr;
    if (!receiver) {
        // Nothing in the window answers the action: a click would do nothing.
        setEnabled(false);
        return;
    }
    setEnabled(receiver->validateToolbarItem(*this));
    // The control is not null here, since a receiver is only looked up with one. An empty answer
    // leaves the state unchanged.
    if (control->isCheckable())
        if (const auto state = receiver->validateToolbarItemState(*this))
            setState(*state);
}

}
