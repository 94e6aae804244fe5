#include "runtime/DeferredQuit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

namespace {

int busyDepth = 0;
bool quitPending = false;

// Takes quit events addressed to the application away while work is under way.
class QuitInterceptor : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (busyDepth > 0 && event->type() == QEvent::Quit &&
            watched == QCoreApplication::instance()) {
            quitPending = true;
            return true;
        }
        return false;
    }
};

QPointer<QuitInterceptor> interceptor;

void ensureInterceptor()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || interceptor)
        return;
    interceptor = new QuitInterceptor(app); // goes with the application
    app->installEventFilter(interceptor);
}

} // namespace

BusyScope::BusyScope()
{
    ensureInterceptor();
    ++busyDepth;
}

BusyScope::~BusyScope()
{
    if (--busyDepth > 0 || !quitPending)
        return;
    quitPending = false;
    // Queued: it runs only when an event loop takes posted calls again, that is
    // after the code that held the scope has returned to it.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { RequestQuit(); }, Qt::QueuedConnection);
}

void RequestQuit()
{
    if (busyDepth > 0) {
        quitPending = true;
        return;
    }
    QCoreApplication::quit();
}

bool IsBusy()
{
    return busyDepth > 0;
}

bool IsQuitPending()
{
    return quitPending;
}
