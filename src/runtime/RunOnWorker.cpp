#include "runtime/RunOnWorker.h"

#include "runtime/DeferredQuit.h"
#include "runtime/PostCall.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <exception>
#include <thread>

void detail::RunOnWorkerAndWait(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }

    const BusyScope busy;
    QEventLoop loop;
    std::atomic<bool> done = false;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done = true;
        // Ends the wait below; a call still queued when the loop goes is dropped with it.
        PostCall(&loop, [&loop] { loop.quit(); });
    });
    // A loop that refuses to run (-1: the application is exiting) cannot wait here, as
    // it would spin; the join below waits instead.
    while (!done && loop.exec() != -1) {
    }
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
}
