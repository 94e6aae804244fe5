#include "app/guard/ApplicationWindow.h"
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

    // The hidden window that stands for this copy of the program; other copies look for it.
    ApplicationWindow applicationWindow(QStringLiteral("Kelvaro"));

    TfrmRelicorMain window;
    // Another copy runs and was brought to the front: this one ends without showing anything.
    if (window.AnotherCopyRunning())
        return 0;
    frmRelicorMain = &window;
    window.show();
    const int exitCode = QApplication::exec();
    frmRelicorMain = nullptr;
    return exitCode;
}
