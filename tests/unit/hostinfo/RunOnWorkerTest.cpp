#include "hostinfo/RunOnWorker.h"
#include "hostinfo/DeferredQuit.h"
#include "support/MainLoop.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Opened by the calling thread, waited for by the work: the work can only finish when
// the calling thread handles events while it waits. A wait that is never opened ends
// after a while instead of hanging the test.
class Gate
{
public:
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    bool waitOpen()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

TEST(RunOnWorker, WorkRunsOnAnotherThreadWhileEventsAreHandled)
{
    Gate gate;
    bool busyInside = false;
    QTimer::singleShot(20, [&] {
        busyInside = IsBusy();
        gate.open();
    });
    const QThread *uiThread = QThread::currentThread();
    const QThread *workThread = nullptr;

    const bool opened = RunOnWorker([&] {
        workThread = QThread::currentThread();
        return gate.waitOpen();
    });

    EXPECT_TRUE(opened); // the timer ran during the wait
    EXPECT_NE(workThread, uiThread);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(IsBusy());
}

TEST(RunOnWorker, GivesTheResultAndThrowsWhatTheWorkThrew)
{
    EXPECT_EQ(RunOnWorker([] { return QStringLiteral("read"); }), QStringLiteral("read"));
    int ran = 0;
    RunOnWorker([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_THROW(RunOnWorker([]() -> int { throw std::runtime_error("disk gone"); }),
                 std::runtime_error);
}

TEST(RunOnWorker, OffTheApplicationThreadTheWorkRunsInPlace)
{
    std::thread::id caller;
    std::thread::id worker;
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
        QTimer::singleShot(10, [] { QCoreApplication::quit(); });
        QTimer::singleShot(40, [&] { gate.open(); });
        finished = RunOnWorker([&] { return gate.waitOpen(); });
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
    QTimer::singleShot(10, [&] {
        inner = RunOnWorker([] { return 2; });
        outerGate.open();
    });
    const int outer = RunOnWorker([&] { return outerGate.waitOpen() ? 1 : -1; });
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(inner, 2);
}

} // namespace
