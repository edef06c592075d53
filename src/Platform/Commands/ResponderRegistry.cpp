/*
 * Keeps one process-wide table from an owner to its ordered responders. It holds plain pointers,
 * so the owner's destroyed signal and the Responder destructor take entries out.
 */
#include "Platform/Commands/ResponderRegistry.h"

#include "Platform/Commands/Responder.h"

#include <QHash>
#include <QObject>

namespace kiteline {

namespace {

QHash<const QObject*, QList<Responder*>>& table()
{
    static QHash<const QObject*, QList<Responder*>> entries;
    return entries;
}

}

void ResponderRegistry::addResponder(QObject* owner, Responder* responder)
{
    if (!owner || !responder)
        return;
    auto& entries = table();
    auto found = entries.find(owner);
    if (found == entries.end()) {
        found = entries.insert(owner, {});
        // Connected only when the entry is created. Removing responders leaves an empty list
        // behind rather than dropping the entry, so a later addition does not connect a second
        // time.
        QObject::connect(owner, &QObject::destroyed, [owner] { table().remove(owner); });
    }
    if (!found->contains(responder))
        found->append(responder);
    responder->m_registered = true;
}

void ResponderRegistry::removeResponder(QObject* owner, Responder* responder)
{
    const auto found = table().find(owner);
    if (found != table().end())
        found->removeAll(responder);
}

void ResponderRegistry::removeResponder(Responder* responder)
{
    for (auto& list : table())
        list.removeAll(responder);
}

// Returns a copy, empty for an unknown owner.
QList<Responder*> ResponderRegistry::responders(const QObject* owner) { return table().value(owner); }

}
