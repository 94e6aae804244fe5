#include "runtime/WorkerTask.h"
#include "support/Gate.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace {

// How long a test's work waits at its gate at most, so that a test that fails before it opens
// the gate leaves no worker waiting for ever.
constexpr std::chrono::seconds WorkLimit{60};

TEST(WorkerTask, WorkRunsElsewhereWhileThisThreadHandlesItsEventsThenDoneRunsHere)
{
    const QThread *here = QThread::currentThread();
    auto gate = std::make_shared<Gate>();
    auto workThread = std::make_shared<std::atomic<const QThread *>>(nullptr);
    const QThread *doneThread = nullptr;
    int doneRuns = 0;

    WorkerTask task(
        [gate, workThread] {
            *workThread = QThread::currentThread();
            // Only a timer of the calling thread opens the gate: the work ends only if that
            // thread keeps handling its events meanwhile.
            (void)gate->waitFor(WorkLimit);
        },
        [&] {
            doneThread = QThread::currentThread();
            ++doneRuns;
        });
    QTimer::singleShot(20, [gate] { gate->release(); });
    EXPECT_TRUE(task.isRunning());

    ASSERT_TRUE(QTest::qWaitFor([&] { return doneRuns > 0; }, 10000));
    EXPECT_NE(workThread->load(), here);
    EXPECT_EQ(doneThread, here);
    EXPECT_FALSE(task.isRunning());
    // Once only.
    QCoreApplication::processEvents();
    EXPECT_EQ(doneRuns, 1);
}

// Work that throws has failed: the program goes on, and done runs, once, as for any work that
// ended, finding the outcome the work never filled in.
TEST(WorkerTask, WorkThatThrowsEndsAsFailedAndDoneStillRuns)
{
    const struct
    {
        const char *name;
        std::function<void()> fail;
    } cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }},
        {"system_error",
         [] { throw std::system_error(std::make_error_code(std::errc::connection_reset)); }},
        {"not an exception class", [] { throw 42; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = std::make_shared<std::optional<int>>();
        int doneRuns = 0;
        std::optional<int> seen = -1;
        WorkerTask task(
            [outcome, fail = c.fail] {
                fail();
                *outcome = 1;
            },
            [&, outcome] {
                ++doneRuns;
                seen = *outcome;
            });
        ASSERT_TRUE(QTest::qWaitFor([&] { return doneRuns > 0; }, 10000));
        EXPECT_EQ(seen, std::nullopt);
        EXPECT_FALSE(task.isRunning());
        QCoreApplication::processEvents();
        EXPECT_EQ(doneRuns, 1);
    }
}

TEST(WorkerTask, AbandonInterruptsTheWorkAndDoneNeverRuns)
{
    auto gate = std::make_shared<Gate>();
    auto workEnded = std::make_shared<std::atomic<bool>>(false);
    int interrupts = 0;
    bool doneRan = false;
    {
        WorkerTask task(
            [gate, workEnded] {
                (void)gate->waitFor(WorkLimit);
                *workEnded = true;
            },
            [&] { doneRan = true; },
            [&, gate] {
                ++interrupts;
                // As closing a socket ends a read under way.
                gate->release();
            });
        task.abandon();
        EXPECT_FALSE(task.isRunning());
        task.abandon();
        EXPECT_EQ(interrupts, 1);
    }
    // The end of the task waited for the interrupted work, which ended at once.
    EXPECT_TRUE(*workEnded);
    QCoreApplication::processEvents();
    EXPECT_FALSE(doneRan);
}

TEST(WorkerTask, AbandonedAfterTheWorkEndedButBeforeDoneRanDoneNeverRuns)
{
    auto workEnded = std::make_shared<std::atomic<bool>>(false);
    bool doneRan = false;
    bool interrupted = false;
    WorkerTask task([workEnded] { *workEnded = true; }, [&] { doneRan = true; },
                    [&] { interrupted = true; });
    // The report is posted, not yet handled: this thread has not run its events. The worker
    // counts until it has posted it.
    ASSERT_TRUE(WaitForWorkers(std::chrono::seconds(10)));
    ASSERT_TRUE(*workEnded);
    task.abandon();
    QCoreApplication::processEvents();
    EXPECT_FALSE(doneRan);
    EXPECT_FALSE(interrupted);
}

TEST(WorkerTask, WorkThatCannotBeInterruptedIsLeftToEndByItself)
{
    auto gate = std::make_shared<Gate>();
    auto workEnded = std::make_shared<std::atomic<bool>>(false);
    bool doneRan = false;
    {
        WorkerTask task(
            [gate, workEnded] {
                (void)gate->waitFor(WorkLimit);
                *workEnded = true;
            },
            [&] { doneRan = true; });
    }
    // The task has gone although its work is still held at the gate.
    EXPECT_FALSE(*workEnded);
    gate->release();
    ASSERT_TRUE(WaitForWorkers(std::chrono::seconds(10)));
    EXPECT_TRUE(*workEnded);
    QCoreApplication::processEvents();
    EXPECT_FALSE(doneRan);
}

// A worker counts until it has ended and what it held has gone: once none counts, nothing of
// theirs is left to run into the program's end.
TEST(Workers, CountUntilEndedAndWhatTheyHeldHasGone)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(WaitForWorkers(10s)) << "workers of earlier tests still run";
    EXPECT_EQ(RunningWorkers(), 0);
    auto gate = std::make_shared<Gate>();
    auto held = std::make_shared<int>(1);
    const std::weak_ptr<int> heldByWorker = held;
    StartWorker([gate, held = std::move(held)] { (void)gate->waitFor(WorkLimit); });
    StartWorker([gate] { (void)gate->waitFor(WorkLimit); });
    EXPECT_EQ(RunningWorkers(), 2);
    EXPECT_FALSE(WaitForWorkers(0ms));
    EXPECT_FALSE(heldByWorker.expired());

    gate->release();
    EXPECT_TRUE(WaitForWorkers(10s));
    EXPECT_EQ(RunningWorkers(), 0);
    EXPECT_TRUE(heldByWorker.expired());
}

// A worker whose body throws ends there as a failure: the program goes on, the failure is heard
// by its `failed` (when given) and the worker no longer counts.
TEST(Workers, ABodyThatThrowsIsAReportedFailure)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(WaitForWorkers(10s)) << "workers of earlier tests still run";
    const struct
    {
        const char *name;
        std::function<void()> fail;
        QString heard;
    } cases[] = {
        {"runtime_error", [] { throw std::runtime_error("the lookup broke"); },
         u"the lookup broke"_qs},
        {"bad_alloc", [] { throw std::bad_alloc(); }, u"std::bad_alloc"_qs},
        {"not an exception class", [] { throw 42; }, u"an exception of no known type"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto heard = std::make_shared<std::optional<QString>>();
        auto reported = std::make_shared<Gate>();
        StartWorker(c.fail, [heard, reported](const QString &thrown) {
            *heard = thrown;
            reported->release();
        });
        ASSERT_TRUE(reported->waitFor(10s));
        EXPECT_EQ(*heard, c.heard);
        EXPECT_TRUE(WaitForWorkers(10s));
        // Without a `failed`, the failure is only logged.
        StartWorker(c.fail);
        EXPECT_TRUE(WaitForWorkers(10s));
    }
}

// An abandoned task whose work cannot be interrupted is one of them until the work ends.
TEST(Workers, AbandonedTaskCountsUntilItsWorkEnds)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(WaitForWorkers(10s)) << "workers of earlier tests still run";
    auto gate = std::make_shared<Gate>();
    {
        WorkerTask task([gate] { (void)gate->waitFor(WorkLimit); }, [] {});
        EXPECT_EQ(RunningWorkers(), 1);
    }
    EXPECT_EQ(RunningWorkers(), 1);
    gate->release();
    EXPECT_TRUE(WaitForWorkers(10s));
}

} // namespace
