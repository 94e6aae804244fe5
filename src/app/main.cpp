#include "guard/ApplicationWindow.h"
#include "guard/DesktopWindowSystem.h"
#include "guard/InstanceLock.h"
#include "guard/RunningCopy.h"
#include "hostinfo/TSystemInformation.h"
#include "ui/TfrmRelicorMain.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // The host-information module starts before anything else.
    CreateSystemInfo();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kelvaro"));
    // The window decides when the program ends (Finish, the close icon, Esc), and a quit asked
    // for during a batch waits for it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One copy per user and session: the copy that takes the lock runs. Any other brings it to
    // the front and ends, before it makes a window, reads a setting or touches the network.
    InstanceLock lock(InstanceLock::NameForThisUser(QStringLiteral("kelvaro")));
    if (lock.anotherCopyRuns()) {
        const std::unique_ptr<WindowSystem> desktop = CreateDesktopWindowSystem();
        BringRunningCopyForward(lock, *desktop, QStringLiteral("Kelvaro"),
                                qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
        return 0;
    }

    // The hidden window that stands for this copy of the program; the window search of later
    // copies finds it.
    ApplicationWindow applicationWindow(QStringLiteral("Kelvaro"));
    QObject::connect(&lock, &InstanceLock::activationRequested, &applicationWindow,
                     &ApplicationWindow::activateCopy);

    TfrmRelicorMain window;
    frmRelicorMain = &window;
    window.show();
    const int exitCode = QApplication::exec();
    frmRelicorMain = nullptr;
    return exitCode;
}
