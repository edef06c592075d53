/*
 * Keeps observers in one list, in the order they were added, and calls those whose name matches a
 * post. Ids come from a counter that only grows, so an old id can't hit a newer observer. post
 * works from ids, not from references into the list, because a callback may change that list.
 */
#include "Platform/Runtime/NotificationCenter.h"

namespace kiteline {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::ObserverID NotificationCenter::addObserver(const QString& name, Observer observer)
{
    const ObserverID id = m_nextID++;
    m_entries.append({ id, name, false, nullptr, std::move(observer) });
    return id;
}

NotificationCenter::ObserverID NotificationCenter::addObserver(const QString& name, QObject* context, Observer observer)
{
    const ObserverID id = m_nextID++;
    // The flag is needed because a null QPointer alone can't tell "never had a context" from
    // "context destroyed".
    m_entries.append({ id, name, true, QPointer<QObject>(context), std::move(observer) });
    return id;
}

void NotificationCenter::removeObserver(ObserverID id)
{
    m_entries.removeIf([id](const Entry& entry) { return entry.id == id; });
}

void NotificationCenter::post(const QString& name)
{
    m_entries.removeIf([](const Entry& entry) { return entry.hasContext && entry.context.isNull(); });
    // Observers may add or remove observers while they run, so deliver from a list of ids taken
    // now and look each one up again just before calling it.
    QList<ObserverID> ids;
    // An observer added during delivery is not in ids, so it first runs at the next post.
    for (const Entry& entry : m_entries) {
        if (entry.name == name)
            ids.append(entry.id);
    }
    for (ObserverID id : ids) {
        // A copy is called, so the function stays alive even if the callback removes its own
        // entry.
        Observer observer;
        for (const Entry& entry : m_entries) {
            if (entry.id == id) {
                if (!entry.hasContext || !entry.context.isNull())
                    observer = entry.observer;
                break;
            }
        }
        if (observer)
            observer(name);
    }
}

}
