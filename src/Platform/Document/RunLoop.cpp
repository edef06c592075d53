/*
 * Wraps each deferred function in an event posted to one receiver on the application's thread, so
 * Qt's event queue supplies both the order and the change of thread. Each event counts itself in
 * an atomic counter while it exists, and draining repeats until that counter is zero.
 */
#include "Platform/Document/RunLoop.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>
#include <atomic>

namespace kiteline::RunLoop {

namespace {

std::atomic<int> s_pending { 0 };

const QEvent::Type taskEventType = static_cast<QEvent::Type>(QEvent::registerEventType());

class TaskEvent final : public QEvent
{
public:
    TaskEvent(QPointer<QObject> context, bool hasContext, std::function<void()> task)
        : QEvent(taskEventType)
        , m_context(std::move(context))
        , m_hasContext(hasContext)
        , m_task(std::move(task))
    {
        ++s_pending;
    }
    // Counting down here covers tasks that ran and tasks that were dropped alike. A task still
    // counts as pending while it runs.
    ~TaskEvent() override { --s_pending; }

    void run()
    {
        // A null pointer alone could mean "no context given" or "context destroyed"; the flag
        // tells them apart, and only the second drops the task.
        if (m_hasContext && !m_context)
            return;
        if (m_task)
            m_task();
    }

private:
    QPointer<QObject> m_context;
    bool m_hasContext;
    std::function<void()> m_task;
};

// Lives on the main thread; posted events to one receiver are delivered in posting order.
class Dispatcher final : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == taskEventType) {
            static_cast<TaskEvent*>(event)->run();
            return true;
        }
        return QObject::event(event);
    }
};

Dispatcher* dispatcher()
{
    static Dispatcher* instance = [] {
        auto* d = new Dispatcher;
        // The first post may come from a worker thread, which would otherwise own the dispatcher
        // and receive its events.
        if (auto* app = QCoreApplication::instance())
            d->moveToThread(app->thread());
        return d;
    }();
    return instance;
}

void postEvent(QPointer<QObject> context, bool hasContext, std::function<void()> task)
{
    QCoreApplication::postEvent(
        dispatcher(), new TaskEvent(std::move(context), hasContext, std::move(task)), Qt::NormalEventPriority);
}

}

void post(std::function<void()> task) { postEvent(nullptr, false, std::move(task)); }

void post(QObject* context, std::function<void()> task)
{
    postEvent(QPointer<QObject>(context), true, std::move(task));
}

bool isMainThread()
{
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

int pendingCount() { return s_pending.load(); }

void drain()
{
    // Only task events are delivered here; other posted events stay queued for the normal loop.
    while (s_pending.load() > 0)
        QCoreApplication::sendPostedEvents(dispatcher(), taskEventType);
}

}
