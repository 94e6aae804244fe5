#include "runtime/Delay.h"

#include "runtime/DeferredQuit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

void Delay(int msec)
{
    if (msec <= 0)
        return;
    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(msec));
        return;
    }
    BusyScope busy;
    QElapsedTimer clock; // monotonic
    clock.start();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // A timer may fire a little early; wait again for what is left. A loop that
    // refuses to run (-1: the application is already exiting) ends the wait, as
    // otherwise this would spin.
    for (qint64 left = msec; left > 0; left = msec - clock.elapsed()) {
        timer.start(static_cast<int>(left));
        if (loop.exec() == -1)
            break;
    }
}
