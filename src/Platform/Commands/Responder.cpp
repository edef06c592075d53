/*
 * Answers selectors from a hash of actions that subclasses fill through addAction, with permissive
 * defaults for validation.
 */
#include "Platform/Commands/Responder.h"

#include "Platform/Commands/ResponderRegistry.h"

namespace kiteline {

Responder::~Responder()
{
    // The flag is set on first registration and never cleared, so responders that were never
    // registered skip the search through every owner's list.
    if (m_registered)
        ResponderRegistry::removeResponder(this);
}

bool Responder::respondsToSelector(const QString& selector) const { return m_actions.contains(selector); }

void Responder::perform(const QString& selector, const Sender& sender)
{
    const auto action = m_actions.constFind(selector);
    if (action != m_actions.cend())
        (*action)(sender);
}

bool Responder::validateMenuItem(UserInterfaceItem& item)
{
    Q_UNUSED(item);
    return true;
}

bool Responder::validateToolbarItem(UserInterfaceItem& item)
{
    Q_UNUSED(item);
    return true;
}

std::optional<UserInterfaceItem::State> Responder::validateToolbarItemState(const UserInterfaceItem& item)
{
    Q_UNUSED(item);
    return std::nullopt;
}

// Adding a selector again replaces its earlier action.
void Responder::addAction(const QString& selector, Action action) { m_actions.insert(selector, std::move(action)); }

}
