/*
 * Checks RunOnWorker, which runs a callable on another thread while the calling thread goes on
 * handling its events, then hands back the callable's result or rethrows what it threw. Most tests
 * block the work on a Gate that only a timer of the calling thread opens, so the work ends only if
 * events kept flowing during the wait. IsBusy and IsQuitPending show that a busy scope is held for
 * the wait and that a quit arriving inside it is put off until the handler returns.
 */
#include "runtime/RunOnWorker.h"
#include "runtime/DeferredQuit.h"
#include "support/Gate.h"
#include "support/MainLoop.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

TEST(RunOnWorker, WorkRunsOnAnotherThreadWhileEventsAreHandled)
{
    // Released only from this thread's timer: waitFor returns true only if the caller handled
    // events while the work was blocked.
    Gate gate;
    bool busyInside = false;
    QTimer::singleShot(20, [&] {
        busyInside = IsBusy();
        gate.release();
    });
    const QThread *uiThread = QThread::currentThread();
    const QThread *workThread = nullptr;

    const bool opened = RunOnWorker([&] {
        workThread = QThread::currentThread();
        return gate.waitFor(std::chrono::seconds(10));
    });

    EXPECT_TRUE(opened); // the timer ran during the wait
    EXPECT_NE(workThread, uiThread);
    EXPECT_TRUE(busyInside);
    // The busy scope ends as RunOnWorker returns.
    EXPECT_FALSE(IsBusy());
}

TEST(RunOnWorker, GivesTheResultAndThrowsWhatTheWorkThrew)
{
    EXPECT_EQ(RunOnWorker([] { return QStringLiteral("read"); }), QStringLiteral("read"));
    int ran = 0;
    RunOnWorker([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    // The exception crosses back to the caller with its own type.
    EXPECT_THROW(RunOnWorker([]() -> int { throw std::runtime_error("disk gone"); }),
                 std::runtime_error);
}

TEST(RunOnWorker, OffTheApplicationThreadTheWorkRunsInPlace)
{
    std::thread::id caller;
    std::thread::id worker;
    // On a plain std::thread the thread ids match, so the work ran on the caller's own thread.
    std::thread other([&] {
        caller = std::this_thread::get_id();
        RunOnWorker([&] { worker = std::this_thread::get_id(); });
    });
    other.join();
    EXPECT_EQ(worker, caller);
}

// A quit asked for while the work runs waits for it, and for the rest of the handler,
// then ends the main loop.
TEST(RunOnWorker, QuitDuringTheWaitIsCarriedOutAfterIt)
{
    bool finished = false;
    bool handlerWentOn = false;
    const int rc = RunInMainLoop([&] {
        Gate gate;
        // The quit comes at 10 ms, inside the wait, and the gate opens at 40 ms; rc 0 together
        // with handlerWentOn shows the quit was held until the whole handler had returned.
        QTimer::singleShot(10, [] { QCoreApplication::quit(); });
        QTimer::singleShot(40, [&] { gate.release(); });
        finished = RunOnWorker([&] { return gate.waitFor(std::chrono::seconds(10)); });
        handlerWentOn = true;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(finished);
    EXPECT_TRUE(handlerWentOn);
    EXPECT_FALSE(IsQuitPending());
}

// A second wait started from an event inside the first: each ends when its own work has.
TEST(RunOnWorker, NestedWaitsEachGetTheirOwnResult)
{
    Gate outerGate;
    int inner = 0;
    // This inner wait starts inside the outer one, whose work stays blocked until the inner result
    // is in and the gate is released; the outer then returns 1 rather than the timeout's -1.
    QTimer::singleShot(10, [&] {
        inner = RunOnWorker([] { return 2; });
        outerGate.release();
    });
    const int outer =
        RunOnWorker([&] { return outerGate.waitFor(std::chrono::seconds(10)) ? 1 : -1; });
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 2);
}

} // namespace
