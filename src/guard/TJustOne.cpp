/*
 * Implements the window search of the single-instance guard, with its state in globals. run reads
 * the names of this copy's application window, then enumerates every top-level window through
 * LookAtAllWindows, which counts matches and remembers the last that is not this copy's own. Two
 * or more matches mean another copy runs: its last active popup, or its main window, is restored
 * or brought to the front. Each run resets the globals, so they describe the last guard only.
 */
#include "guard/TJustOne.h"

QString MyAppName;
QString MyClassName;
qint32 NumFound = 0;
WindowHandle LastFound = NoWindow;
WindowHandle MyPopup = NoWindow;

bool LookAtAllWindows(WindowSystem &windows, WindowHandle Handle, qint32 Temp)
{
    Q_UNUSED(Temp);
    // Empty names never match: a copy whose own names could not be read runs.
    const QString className = windows.className(Handle).left(MaxWindowNameLength);
    if (className.isEmpty() || className != MyClassName)
        return true;
    const QString text = windows.title(Handle).left(MaxWindowNameLength);
    if (text.isEmpty() || text != MyAppName)
        return true;
    // This copy's own window counts too, so one match alone is itself.
    ++NumFound;
    if (Handle != windows.ownApplicationWindow())
        LastFound = Handle;
    return true;
}

TJustOne::TJustOne(QObject *AOwner)
    : QObject(AOwner)
{
    const std::unique_ptr<WindowSystem> windows = CreateWindowSystem();
    run(*windows);
}

TJustOne::TJustOne(QObject *AOwner, WindowSystem &windows)
    : QObject(AOwner)
{
    run(windows);
}

bool TJustOne::AnotherCopyRunning() const
{
    // Own window plus another gives 2, with LastFound set to the other, so this returns true.
    return NumFound > 1 && LastFound != NoWindow;
}

void TJustOne::run(WindowSystem &windows)
{
    // Cleared first, since the globals outlive every guard.
    NumFound = 0;
    LastFound = NoWindow;
    MyPopup = NoWindow;

    const WindowHandle own = windows.ownApplicationWindow();
    // Without its own window the names stay empty, and empty names match nothing.
    MyAppName = own == NoWindow ? QString() : windows.title(own).left(MaxWindowNameLength);
    MyClassName = own == NoWindow ? QString() : windows.className(own).left(MaxWindowNameLength);

    windows.enumerateWindows(
        [&windows](WindowHandle handle) { return LookAtAllWindows(windows, handle, 0); });

    // Only this copy's own application window matched (or, should the desktop list the same
    // window twice, no other window did).
    if (!AnotherCopyRunning())
        return;

    // The other copy's last active popup is activated in place of its main window when it has one.
    MyPopup = windows.lastActivePopup(LastFound);
    if (MyPopup == NoWindow)
        MyPopup = LastFound;
    windows.bringToTop(LastFound);
    // A minimised window is restored; any other is made the foreground window.
    if (windows.isMinimised(MyPopup))
        windows.restore(MyPopup);
    else
        windows.makeForeground(MyPopup);
}
