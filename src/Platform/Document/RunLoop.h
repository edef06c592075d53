#pragma once

#include <QPointer>
#include <functional>

class QObject;

namespace kiteline::RunLoop {

// Runs `task` on the main thread on a later turn of its event loop (a zero-second deferral).
// Every deferred step of the program goes through here, so all of them run in one FIFO order,
// also inside modal dialogs, menus and drags (they spin nested event loops). Callable from any thread.
void post(std::function<void()> task);

// As post, but the task is dropped when `context` is destroyed before its turn comes.
void post(QObject* context, std::function<void()> task);

bool isMainThread();

// Deferred tasks posted and not yet run.
int pendingCount();

// Runs the main loop until no deferred task is left, including those that running tasks post.
// For tests and for shutdown; main thread only.
void drain();

}
