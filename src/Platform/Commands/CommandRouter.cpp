/*
 * Routes a command by building an ordered list of responders and taking the first that answers the
 * selector. Validation, toolbar state and sending go through the same lookup, so they agree on the
 * target as long as focus and responders stay the same. The list is built anew for each lookup and
 * nothing is cached. The application's tail is shared by all routers, while the other sources
 * belong to one router.
 */
#include "Platform/Commands/CommandRouter.h"

#include "Platform/Commands/Responder.h"
#include "Platform/Commands/ResponderRegistry.h"

#include <QSet>

namespace kiteline {

namespace {

// The static lives inside the function, so it is constructed on first use, whatever the order of
// static initialisation.
CommandRouter::ResponderList& applicationTail()
{
    static CommandRouter::ResponderList tail;
    return tail;
}

bool isEnabledBy(Responder& target, UserInterfaceItem& item)
{
    return item.itemKind() == UserInterfaceItem::Kind::toolbarItem ? target.validateToolbarItem(item)
                                                                   : target.validateMenuItem(item);
}

}

CommandRouter::CommandRouter(QObject* window, QObject* parent)
    : QObject(parent)
    , m_window(window)
{
}

CommandRouter::~CommandRouter() = default;

void CommandRouter::setApplicationTail(ResponderList tail) { applicationTail() = std::move(tail); }

QList<Responder*> CommandRouter::responderChain() const
{
    QList<Responder*> chain;
    QSet<const Responder*> seen;
    // A responder found twice keeps its earliest place, which gives it the higher priority; null
    // entries are skipped.
    const auto append = [&](Responder* responder) {
        if (responder && !seen.contains(responder)) {
            seen.insert(responder);
            chain.append(responder);
        }
    };

    if (m_firstResponders)
        for (Responder* responder : m_firstResponders())
            append(responder);

    QObject* start = m_focusObject ? m_focusObject() : nullptr;
    // m_window is a QPointer: once the window is destroyed and nothing has the focus, start is
    // null and the walk goes straight on to the tails.
    if (!start)
        start = m_window;
    // Parent links form a tree, but a walk that meets an object twice stops rather than trusting that.
    QSet<const QObject*> visited;
    for (QObject* owner = start; owner && !visited.contains(owner); owner = owner->parent()) {
        visited.insert(owner);
        for (Responder* responder : ResponderRegistry::responders(owner))
            append(responder);
    }

    if (m_tail)
        for (Responder* responder : m_tail())
            append(responder);
    if (applicationTail())
        for (Responder* responder : applicationTail()())
            append(responder);
    return chain;
}

Responder* CommandRouter::targetForAction(const QString& selector) const
{
    if (selector.isEmpty())
        return nullptr;
    // The whole chain is collected before the first responder is asked, so the providers run even
    // when an early responder answers.
    for (Responder* responder : responderChain())
        if (responder->respondsToSelector(selector))
            return responder;
    return nullptr;
}

bool CommandRouter::validate(UserInterfaceItem& item) const
{
    Responder* target = targetForAction(item.selector());
    return target && isEnabledBy(*target, item);
}

UserInterfaceItem::State CommandRouter::validateToolbarItemState(const UserInterfaceItem& item) const
{
    Responder* target = targetForAction(item.selector());
    if (!target)
        return UserInterfaceItem::State::off;
    // A missing answer and a missing target both read as off; whether the item is enabled plays no
    // part here.
    return target->validateToolbarItemState(item).value_or(UserInterfaceItem::State::off);
}

bool CommandRouter::sendAction(const QString& selector, const Sender& sender) const
{
    Responder* target = targetForAction(selector);
    if (!target)
        return false;
    target->perform(selector, sender);
    return true;
}

bool CommandRouter::performItem(UserInterfaceItem& item, const Sender& sender) const
{
    // One lookup serves both the check and the call, so the responder that enabled the item is the
    // one that performs it.
    Responder* target = targetForAction(item.selector());
    if (!target || !isEnabledBy(*target, item))
        return false;
    // The item may be gone once the command has run (closing a window takes its menus along).
    const QString selector = item.selector();
    target->perform(selector, sender);
    return true;
}

}
