#include "hostinfo/WorkerTask.h"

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

} // namespace

struct WorkerTask::State
{
    std::mutex mutex;
    std::condition_variable ended;
    bool workEnded = false; // guarded by mutex
    bool abandoned = false; // guarded by mutex; set on the calling thread only
    bool doneRan = false;   // calling thread only
    std::function<void()> interrupt;
    std::thread worker;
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
    d->worker = std::thread(
        [state = d, receiver, work = std::move(work), done = std::move(done)]() mutable {
            work();
            std::lock_guard lock(state->mutex);
            state->workEnded = true;
            state->ended.notify_all();
            if (state->abandoned)
                return;
            // Posted under the lock: abandon() takes it before the receiver can go.
            QMetaObject::invokeMethod(
                receiver,
                [weak = std::weak_ptr<State>(state), done = std::move(done)] {
                    const std::shared_ptr<State> s = weak.lock();
                    if (!s || s->abandoned)
                        return;
                    s->doneRan = true;
                    done();
                },
                Qt::QueuedConnection);
        });
}

WorkerTask::~WorkerTask()
{
    abandon();
    std::unique_lock lock(d->mutex);
    const bool ended = d->ended.wait_for(lock, JoinLimit, [this] { return d->workEnded; });
    lock.unlock();
    if (ended)
        d->worker.join();
    else
        d->worker.detach();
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
