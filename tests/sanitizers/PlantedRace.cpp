// kelvaro-planted-race [--synchronized | --posted]: a worker thread writes a value that the main
// thread's event loop then reads, as a worker's result reaches the window.
//
// - Without an argument a timer reads it and nothing orders the two: a data race ThreadSanitizer
//   must report, however many of Qt's frames lie below the timer's read.
// - --synchronized: a mutex orders them; no report.
// - --posted: the worker hands the value over with PostCall, whose queued call orders them; no
//   report, although the order lies inside Qt, which the checker cannot see into.

#include "runtime/PostCall.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

enum class Order { None, Mutex, PostedCall };

int PlantedValue = 0;
std::mutex PlantedMutex;
// Relaxed: tells the timer that the write is done without ordering anything for the checker.
std::atomic<bool> Written{false};
int Seen = 0;

__attribute__((noinline)) void workerWritesPlantedValue(Order order)
{
    if (order == Order::Mutex) {
        const std::lock_guard lock(PlantedMutex);
        PlantedValue = 42;
    } else {
        PlantedValue = 42;
    }
}

__attribute__((noinline)) int timerReadsPlantedValue(Order order)
{
    if (order == Order::Mutex) {
        const std::lock_guard lock(PlantedMutex);
        return PlantedValue;
    }
    return PlantedValue;
}

void readAndQuit(Order order)
{
    Seen = timerReadsPlantedValue(order);
    QCoreApplication::quit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Order order = Order::None;
    if (argc > 1 && std::strcmp(argv[1], "--synchronized") == 0)
        order = Order::Mutex;
    else if (argc > 1 && std::strcmp(argv[1], "--posted") == 0)
        order = Order::PostedCall;

    std::thread worker([order] {
        workerWritesPlantedValue(order);
        if (order == Order::PostedCall)
            PostCall(qApp, [order] { readAndQuit(order); });
        else
            Written.store(true, std::memory_order_relaxed);
    });
    QTimer timer;
    if (order != Order::PostedCall) {
        QObject::connect(&timer, &QTimer::timeout, [&timer, order] {
            if (!Written.load(std::memory_order_relaxed))
                return;
            timer.stop();
            readAndQuit(order);
        });
        timer.start(1);
    }
    const int status = app.exec();
    worker.join();
    return status == 0 && Seen == 42 ? 0 : 1;
}
