// A copy of a program guarded as Kelvaro is, without the rest of it: the per-user lock, the
// start's decision, the application window and a main window titled "Kelvaro". With
// --ask-holder a copy that finds the lock held asks the holder to come forward instead of
// searching the windows itself (the road of a copy that started before the holder's window).
#include "guard/RunningCopy.h"
#include "platform/ApplicationWindow.h"
#include "platform/InstanceLock.h"
#include "platform/WindowSystem.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString title = QStringLiteral("Kelvaro");
    QApplication::setApplicationName(title);
    std::unique_ptr<InstanceLock> lock = CreateInstanceLock(QStringLiteral("kelvaro"));
    if (lock->state() == InstanceLock::State::HeldElsewhere &&
        QApplication::arguments().contains(QStringLiteral("--ask-holder")))
        return lock->requestActivation(QString()) ? 0 : 3;
    if (lock->state() != InstanceLock::State::Held) {
        const std::unique_ptr<WindowSystem> desktop = CreateWindowSystem();
        if (YieldToRunningCopy(*lock, *desktop, title, QString()))
            return 0;
    }
    std::unique_ptr<ApplicationWindow> applicationWindow = CreateApplicationWindow(title);
    ComeForwardWhenAsked(*lock, *applicationWindow);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setWindowTitle(title);
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
