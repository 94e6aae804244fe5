#pragma once

#include <QCoreApplication>
#include <QTimer>

#include <functional>

// Runs body from inside the application's main loop and returns how that loop ended:
// the code of whoever quit it (0 for a quit), 99 when the watchdog had to end it.
inline int RunInMainLoop(const std::function<void()> &body, int watchdogMs = 5000)
{
    QTimer::singleShot(0, body);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(watchdogMs);
    return QCoreApplication::exec();
}
