#include "runtime/Delay.h"
#include "runtime/DeferredQuit.h"
#include "support/MainLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

TEST(Delay, ZeroOrLessHandlesNoEvent)
{
    for (const int msec : {0, -5, std::numeric_limits<int>::min()}) {
        bool ran = false;
        QMetaObject::invokeMethod(
            qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
        Delay(msec);
        EXPECT_FALSE(ran) << msec;
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran) << msec; // it was pending all along
    }
}

TEST(Delay, EventPostedBeforeRunsInside)
{
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    Delay(50);
    EXPECT_TRUE(ran);
}

TEST(Delay, EventsArrivingDuringTheWaitRunBeforeItEnds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 ranAt = -1;
    QTimer::singleShot(30, [&] { ranAt = clock.elapsed(); });
    Delay(120);
    const qint64 total = clock.elapsed();
    ASSERT_GE(ranAt, 0);
    EXPECT_LE(ranAt, total);
    EXPECT_GE(total, 120); // a handler running inside does not end the wait
}

TEST(Delay, HoldsABusyScopeWhileWaiting)
{
    bool busyInside = false;
    QTimer::singleShot(10, [&] { busyInside = IsBusy(); });
    Delay(40);
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(IsBusy());
}

// A quit asked for during the wait, in each way one can arrive.
struct QuitWay
{
    const char *what;
    std::function<void()> quit;
};

void PrintTo(const QuitWay &w, std::ostream *os)
{
    *os << w.what;
}

class QuitDuringDelay : public ::testing::TestWithParam<QuitWay>
{};

TEST_P(QuitDuringDelay, WaitRunsToItsEndThenTheMainLoopEnds)
{
    const std::function<void()> quit = GetParam().quit;
    qint64 waited = -1;
    bool loopEndedInsideDelay = false;
    const int rc = RunInMainLoop([&] {
        QTimer::singleShot(20, quit);
        QElapsedTimer clock;
        clock.start();
        Delay(150);
        waited = clock.elapsed();
        // Later pauses of the same piece of work must not be cut short either.
        clock.restart();
        Delay(60);
        loopEndedInsideDelay = clock.elapsed() < 60;
    });
    EXPECT_EQ(rc, 0);       // the quit reached the main loop
    EXPECT_GE(waited, 150); // ... but only after the wait
    EXPECT_FALSE(loopEndedInsideDelay);
    EXPECT_FALSE(IsQuitPending());
}

INSTANTIATE_TEST_SUITE_P(
    Ways, QuitDuringDelay,
    ::testing::Values(QuitWay{"RequestQuit", [] { RequestQuit(); }},
                      QuitWay{"QCoreApplication::quit", [] { QCoreApplication::quit(); }},
                      QuitWay{"posted quit event", [] {
                                  QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
                              }}));

TEST(DeferredQuit, WaitsForTheOutermostScope)
{
    bool endedWhileBusy = false;
    const int rc = RunInMainLoop([&] {
        BusyScope outer;
        {
            BusyScope inner;
            RequestQuit();
            EXPECT_TRUE(IsQuitPending());
        }
        // The inner scope has ended but the outer one still runs: nothing happens yet.
        bool stillRunning = false;
        QTimer::singleShot(0, [&] { stillRunning = true; });
        Delay(30);
        endedWhileBusy = !stillRunning;
        EXPECT_TRUE(IsQuitPending());
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(endedWhileBusy);
}

TEST(DeferredQuit, AQuitCarriedOutInsideALaterWaitIsRecordedAgain)
{
    // The outermost scope ends and posts its quit, but the same handler goes on to
    // wait again before returning to the main loop: the quit runs inside that wait
    // and must not cut it short.
    qint64 waited = -1;
    const int rc = RunInMainLoop([&] {
        {
            BusyScope step;
            RequestQuit();
        }
        QElapsedTimer clock;
        clock.start();
        Delay(80);
        waited = clock.elapsed();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_GE(waited, 80);
}

TEST(Delay, NestedWaitsEachRunTheirTime)
{
    QElapsedTimer clock;
    clock.start();
    qint64 innerWaited = -1;
    QTimer::singleShot(10, [&] {
        QElapsedTimer inner;
        inner.start();
        Delay(50);
        innerWaited = inner.elapsed();
    });
    Delay(30); // ends after the inner one, which runs inside it
    EXPECT_GE(innerWaited, 50);
    EXPECT_GE(clock.elapsed(), 60);
}

TEST(DeferredQuit, QuitsAtOnceWhenIdle)
{
    const int rc = RunInMainLoop([] { RequestQuit(); });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(IsQuitPending());
}

} // namespace
