// kelvaro-planted-race [--synchronized]: a worker thread writes a value that a timer of the main
// thread's event loop then reads, as a worker's result reaches the window. Without
// --synchronized nothing orders the two, a data race ThreadSanitizer must report, however
// many of Qt's frames lie below the timer's read. With it a mutex orders them: no report.

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

int PlantedValue = 0;
std::mutex PlantedMutex;
// Relaxed: tells the timer that the write is done without ordering anything for the checker.
std::atomic<bool> Written{false};

__attribute__((noinline)) void workerWritesPlantedValue(bool synchronized)
{
    if (synchronized) {
        const std::lock_guard lock(PlantedMutex);
        PlantedValue = 42;
    } else {
        PlantedValue = 42;
    }
    Written.store(true, std::memory_order_relaxed);
}

__attribute__((noinline)) int timerReadsPlantedValue(bool synchronized)
{
    if (synchronized) {
        const std::lock_guard lock(PlantedMutex);
        return PlantedValue;
    }
    return PlantedValue;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool synchronized = argc > 1 && std::strcmp(argv[1], "--synchronized") == 0;
    std::thread worker([synchronized] { workerWritesPlantedValue(synchronized); });
    int seen = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!Written.load(std::memory_order_relaxed))
            return;
        seen = timerReadsPlantedValue(synchronized);
        timer.stop();
        QCoreApplication::quit();
    });
    timer.start(1);
    const int status = app.exec();
    worker.join();
    return status == 0 && seen == 42 ? 0 : 1;
}
