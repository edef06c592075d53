/*
 * Checks when and where posted tasks run: later, in posting order, on the main thread and also
 * inside nested event loops. Most tests post, then drain, then look at what the tasks recorded.
 */
#include "Platform/Document/RunLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using namespace kiteline;

TEST(RunLoop, TasksRunLaterInPostingOrder)
{
    QStringList ran;
    // The inner post happens during the drain, so its task goes behind "b", and the same drain
    // still runs it.
    RunLoop::post([&] {
        ran << "a";
        RunLoop::post([&] { ran << "c (posted by a)"; });
    });
    RunLoop::post([&] { ran << "b"; });
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(RunLoop::pendingCount(), 2);
    RunLoop::drain();
    EXPECT_EQ(ran, (QStringList { "a", "b", "c (posted by a)" }));
    EXPECT_EQ(RunLoop::pendingCount(), 0);
}

TEST(RunLoop, ATaskWhoseContextIsGoneIsDropped)
{
    int runs = 0;
    auto context = std::make_unique<QObject>();
    RunLoop::post(context.get(), [&] { ++runs; });
    // Destroyed after posting but before the drain, so only the second task may count.
    context.reset();
    auto kept = std::make_unique<QObject>();
    RunLoop::post(kept.get(), [&] { ++runs; });
    RunLoop::drain();
    EXPECT_EQ(runs, 1);
}

TEST(RunLoop, TasksFromOtherThreadsRunOnTheMainThread)
{
    QThread* ranOn = nullptr;
    QThread* worker = QThread::create([&] { RunLoop::post([&] { ranOn = QThread::currentThread(); }); });
    worker->start();
    // Waiting ensures that the task is posted before the drain starts.
    worker->wait();
    delete worker;
    RunLoop::drain();
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_TRUE(RunLoop::isMainThread());
}

TEST(RunLoop, TasksRunInsideANestedEventLoop)
{
    // A modal dialog or a drag spins its own loop; deferred steps must go on running inside it.
    QStringList ran;
    RunLoop::post([&] {
        QEventLoop modal;
        RunLoop::post([&] {
            ran << "inside";
            modal.quit();
        });
        // A fallback that ends the loop if the inner task never runs, so the test fails instead of
        // hanging.
        QTimer::singleShot(2000, &modal, &QEventLoop::quit);
        modal.exec();
        ran << "after modal";
    });
    RunLoop::drain();
    EXPECT_EQ(ran, (QStringList { "inside", "after modal" }));
}
