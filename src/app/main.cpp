#include "guard/RunningCopy.h"
#include "hostinfo/TSystemInformation.h"
#include "platform/ApplicationWindow.h"
#include "platform/InstanceLock.h"
#include "platform/WindowSystem.h"
#include "ui/TfrmRelicorMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The host-information module starts before anything else.
    CreateSystemInfo();

    QApplication app(argc, argv);
    const QString title = QStringLiteral("Kelvaro");
    QApplication::setApplicationName(title);
    // The window decides when the program ends (Finish, the close icon, Esc), and a quit asked
    // for during a batch waits for it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One copy per user and session: the copy that takes the lock runs (where no lock can be
    // had, the window search decides). Any other brings it to the front and ends, before it
    // makes a window, reads a setting or touches the network.
    const std::unique_ptr<InstanceLock> lock = CreateInstanceLock(QStringLiteral("kelvaro"));
    if (lock->state() != InstanceLock::State::Held) {
        const std::unique_ptr<WindowSystem> desktop = CreateWindowSystem();
        if (YieldToRunningCopy(*lock, *desktop, title,
                               qEnvironmentVariable("XDG_ACTIVATION_TOKEN")))
            return 0;
    }

    // The hidden window that stands for this copy of the program; the window search of later
    // copies finds it.
    const std::unique_ptr<ApplicationWindow> applicationWindow = CreateApplicationWindow(title);
    QObject::connect(
        lock.get(), &InstanceLock::activationRequested, lock.get(),
        [window = applicationWindow.get()](const QString &token) { window->activateCopy(token); });

    TfrmRelicorMain window;
    frmRelicorMain = &window;
    window.show();
    const int exitCode = QApplication::exec();
    frmRelicorMain = nullptr;
    return exitCode;
}
