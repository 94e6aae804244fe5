#include "guard/RunningCopy.h"
#include "hostinfo/TSystemInformation.h"
#include "logging/ProgramLog.h"
#include "platform/ApplicationWindow.h"
#include "platform/InstanceLock.h"
#include "platform/StartActivation.h"
#include "platform/WindowSystem.h"
#include "runtime/WorkerTask.h"
#include "settings/Settings.h"
#include "ui/TfrmRelicorMain.h"

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {
// How long the end of the program waits for workers still under way once the window has gone:
// a name lookup the system cannot interrupt ends within the resolver's own limits (a few
// seconds per try and server), far below this.
constexpr std::chrono::seconds WorkerEndLimit{60};
} // namespace

int main(int argc, char **argv)
{
    // Taken out of the environment before any thread starts (see StartActivation.h); handed to
    // the running copy, or to this copy's first window.
    const QString activationToken = TakeStartActivationToken();

    // The host-information module starts before anything else.
    CreateSystemInfo();

    QApplication app(argc, argv);
    const QString title = QStringLiteral("Kelvaro");
    QApplication::setApplicationName(title);
    // Why something failed goes into the user's log, for support; the screen shows the same.
    ProgramLog log(QStringLiteral("kelvaro"));
    // The window decides when the program ends (Finish, the close icon, Esc), and a quit asked
    // for during a batch waits for it.
    QApplication::setQuitOnLastWindowClosed(false);

    // One copy per user and session: the copy that takes the lock runs (where no lock can be
    // had, the window search decides). Any other brings it to the front and ends, before it
    // makes a window, reads a setting or touches the network.
    std::unique_ptr<InstanceLock> lock = CreateInstanceLock(QStringLiteral("kelvaro"));
    if (lock->state() != InstanceLock::State::Held) {
        const std::unique_ptr<WindowSystem> desktop = CreateWindowSystem();
        if (YieldToRunningCopy(*lock, *desktop, title, activationToken))
            return 0;
    }

    // The hidden window that stands for this copy of the program; the window search of later
    // copies finds it.
    std::unique_ptr<ApplicationWindow> applicationWindow = CreateApplicationWindow(title);
    ComeForwardWhenAsked(*lock, *applicationWindow);

    // The installation's language is the interface's: its catalogues are in place before the
    // window makes its first text.
    InstallInterfaceLanguage(InstallationInterfaceLanguage(*CreateUserSettingsStore()));

    int exitCode = 0;
    {
        TfrmRelicorMain window;
        frmRelicorMain = &window;
        window.show();
        ActivateFirstWindow(window.windowHandle(), activationToken);
        exitCode = QApplication::exec();

        // The run is over: the window leaves the screen and a new start may take over at once,
        // whatever is still under way behind it.
        window.hide();
        lock.reset();
        QGuiApplication::sync();
        frmRelicorMain = nullptr;
    }
    // The application window owns the main window on Windows, and goes only after it.
    applicationWindow.reset();
    QGuiApplication::sync();
    // The window has gone and with it every exchange it started; what the system cannot
    // interrupt (a name lookup) runs out before the program's globals go. Should one still not
    // have ended, the process ends without them.
    if (!WaitForWorkers(WorkerEndLimit)) {
        // Nothing of the program's end runs: the log's lines are written first.
        log.flush();
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }
    return exitCode;
}
