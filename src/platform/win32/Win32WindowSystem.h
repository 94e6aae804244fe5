#pragma once

#include "platform/WindowSystem.h"

#include <windows.h>

// The window of root's program that was active last: GetLastActivePopup, followed down the
// chain of owned windows. A hidden window (an application window) stands for the visible window
// it owns, as where the system keeps the last active popup per direct owner rather than per
// root owner. root itself when there is nothing else to show.
HWND LastActiveWindowOf(HWND root);

// The desktop's top-level windows through the window manager's own calls: EnumWindows,
// GetClassNameW and GetWindowTextW into 256-character buffers, GetLastActivePopup (through
// LastActiveWindowOf),
// BringWindowToTop, IsIconic, ShowWindow with SW_RESTORE and SetForegroundWindow. This copy's
// application window is the Win32ApplicationWindow that exists, if any.
class Win32WindowSystem : public WindowSystem
{
public:
    void enumerateWindows(const std::function<bool(WindowHandle)> &visit) override;
    QString className(WindowHandle window) override;
    QString title(WindowHandle window) override;
    WindowHandle lastActivePopup(WindowHandle window) override;
    void bringToTop(WindowHandle window) override;
    bool isMinimised(WindowHandle window) override;
    void restore(WindowHandle window) override;
    void makeForeground(WindowHandle window) override;
    WindowHandle ownApplicationWindow() override;
};
