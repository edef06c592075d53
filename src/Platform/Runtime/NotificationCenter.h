#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace kiteline {

// Named notifications without object or user info, delivered synchronously: every observer of
// the name has run when `post` returns. Main thread only.
class NotificationCenter {
public:
    using Observer = std::function<void(const QString& name)>;
    using ObserverID = quint64;

    // The process-wide centre the system posts on.
    static NotificationCenter& defaultCenter();

    // Observers run in the order they were added.
    ObserverID addObserver(const QString& name, Observer observer);
    // Held weakly: once `context` is destroyed the observer is skipped and dropped.
    ObserverID addObserver(const QString& name, QObject* context, Observer observer);
    // Unknown and already removed ids are ignored; an observer removed while a notification is
    // being delivered is not called after its removal.
    void removeObserver(ObserverID id);

    void post(const QString& name);

private:
    struct Entry {
        ObserverID id;
        QString name;
        bool hasContext;
        QPointer<QObject> context;
        Observer observer;
    };

    QList<Entry> m_entries;
    ObserverID m_nextID = 1;
};

}
