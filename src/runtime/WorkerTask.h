#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

// The program's workers that nobody waits for: each runs on a thread of its own and counts from
// its start until it has ended and everything it held has gone. The program waits for the last
// of them before its globals go (WaitForWorkers), so that none outlives main.
//
// Starts body as such a worker. An exception body throws ends the worker there, as a failure:
// `failed`, when given, hears what was thrown (on the worker; it must not throw), and the failure
// is logged (kelvaro.runtime) either way.
void StartWorker(std::function<void()> body,
                 std::function<void(const QString &thrown)> failed = {});
// How many workers run now (WorkerTask's among them).
int RunningWorkers();
// Waits until no worker runs, or limit has passed; true when none runs.
bool WaitForWorkers(std::chrono::milliseconds limit);

// Blocking work (a server exchange) run on a thread of its own while the calling thread goes
// on with its events; nothing waits for it. Once the work has returned, `done` runs on the
// calling thread, from its event loop. A task can be abandoned at any time: `done` then never
// runs and the work is told to stop.
//
// - `work` runs on the worker and must touch only what it owns (capture it by shared
//   pointer): an abandoned worker may outlive the task object and everything around it.
//   An exception it throws (std::bad_alloc, a std::system_error from the I/O) ends the
//   work there; `done` still runs, and finds the outcome the work never filled in, that is,
//   a failure.
// - `interrupt` is abandon()'s way to make `work` return soon (closing its socket, say). It
//   is called on the calling thread while `work` may be running, or may just have returned,
//   so it must be safe to call from there at any time.
// - The calling thread must run an event loop for `done` to run; the task must be created and
//   abandoned on that thread.
class WorkerTask
{
public:
    WorkerTask(std::function<void()> work, std::function<void()> done,
               std::function<void()> interrupt = {});
    // Abandons the task, then waits a moment for the worker to end (which an interrupted
    // worker does at once) and otherwise leaves it to end by itself, counted among the workers.
    ~WorkerTask();
    WorkerTask(const WorkerTask &) = delete;
    WorkerTask &operator=(const WorkerTask &) = delete;

    // Until `done` has run or the task was abandoned.
    bool isRunning() const;
    // `done` will not run; `work`, if it still runs, is interrupted. Returns at once.
    void abandon();

private:
    struct State;
    std::shared_ptr<State> d;
};
