#include "runtime/WorkerTask.h"

#include "runtime/ExceptionBarrier.h"
#include "runtime/PostCall.h"
#include "runtime/RuntimeLog.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// How long the task's end waits for an abandoned worker before leaving it to itself.
constexpr std::chrono::seconds JoinLimit{2};

struct Workers
{
    std::mutex mutex;
    std::condition_variable ended;
    int running = 0; // guarded by mutex
};

Workers &workers()
{
    // Never destroyed: a worker may end after the program's other globals have gone.
    static Workers *const all = new Workers;
    return *all;
}

} // namespace

void StartWorker(std::function<void()> body, std::function<void(const QString &thrown)> failed)
{
    Workers &all = workers();
    {
        const std::lock_guard lock(all.mutex);
        ++all.running;
    }
    try {
        std::thread([body = std::move(body), failed = std::move(failed), &all]() mutable {
            // The thread's one barrier: what body throws is its failure, never the program's end.
            if (const std::optional<QString> thrown = FailureThrownBy(body)) {
                qCWarning(lcRuntime).noquote() << "a worker ended by an exception:" << *thrown;
                if (failed)
                    (void)FailureThrownBy([&] { failed(*thrown); });
            }
            failed = nullptr;
            // What the work held goes here, before the worker counts as ended.
            body = nullptr;
            const std::lock_guard lock(all.mutex);
            --all.running;
            all.ended.notify_all();
        }).detach();
    } catch (...) {
        const std::lock_guard lock(all.mutex);
        --all.running;
        all.ended.notify_all();
        throw;
    }
}

int RunningWorkers()
{
    Workers &all = workers();
    const std::lock_guard lock(all.mutex);
    return all.running;
}

bool WaitForWorkers(std::chrono::milliseconds limit)
{
    Workers &all = workers();
    std::unique_lock lock(all.mutex);
    return all.ended.wait_for(lock, limit, [&all] { return all.running == 0; });
}

struct WorkerTask::State
{
    std::mutex mutex;
    std::condition_variable ended;
    bool workEnded = false; // guarded by mutex
    bool abandoned = false; // guarded by mutex; set on the calling thread only
    bool doneRan = false;   // calling thread only
    std::function<void()> interrupt;
    // Lives on the calling thread; the worker's report is a call posted to it. A call still
    // queued when it goes is dropped with it.
    std::unique_ptr<QObject> receiver = std::make_unique<QObject>();
};

WorkerTask::WorkerTask(std::function<void()> work, std::function<void()> done,
                       std::function<void()> interrupt)
    : d(std::make_shared<State>())
{
    d->interrupt = std::move(interrupt);
    QObject *receiver = d->receiver.get();
    // The worker holds the state, not the task: an abandoned worker may end after the task.
    StartWorker([state = d, receiver, work = std::move(work), done = std::move(done)]() mutable {
        // Work that throws has failed, and is reported as ended like any other.
        if (const std::optional<QString> thrown = FailureThrownBy(work))
            qCWarning(lcRuntime).noquote() << "a worker's work ended by an exception:" << *thrown;
        std::lock_guard lock(state->mutex);
        state->workEnded = true;
        state->ended.notify_all();
        if (state->abandoned)
            return;
        // Posted under the lock: abandon() takes it before the receiver can go.
        PostCall(receiver, [weak = std::weak_ptr<State>(state), done = std::move(done)] {
            const std::shared_ptr<State> s = weak.lock();
            if (!s || s->abandoned)
                return;
            s->doneRan = true;
            done();
        });
    });
}

WorkerTask::~WorkerTask()
{
    abandon();
    std::unique_lock lock(d->mutex);
    d->ended.wait_for(lock, JoinLimit, [this] { return d->workEnded; });
    lock.unlock();
    // The receiver belongs to this thread: it goes here, not with the worker's last reference.
    d->receiver.reset();
}

bool WorkerTask::isRunning() const
{
    std::lock_guard lock(d->mutex);
    return !d->abandoned && !d->doneRan;
}

void WorkerTask::abandon()
{
    std::unique_lock lock(d->mutex);
    if (d->abandoned)
        return;
    d->abandoned = true;
    const bool interrupt = !d->workEnded && !d->doneRan && d->interrupt;
    lock.unlock();
    if (interrupt)
        d->interrupt();
}
