#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// A top-level window as the desktop's window system names it; NoWindow stands for none.
using WindowHandle = quint64;
inline constexpr WindowHandle NoWindow = 0;

// Longest class name or window text the guard compares (a 256-character buffer with its null).
inline constexpr int MaxWindowNameLength = 255;

// What the single-instance guard needs of the desktop: the top-level windows, their names,
// and a way to bring another copy's window to the front.
class WindowSystem
{
public:
    virtual ~WindowSystem() = default;

    // Calls visit for every top-level window in the desktop's order until it returns false.
    virtual void enumerateWindows(const std::function<bool(WindowHandle)> &visit) = 0;
    // Window-class name and window text; "" when the window has none or is gone. Either may be
    // longer than MaxWindowNameLength: the reader cuts it.
    virtual QString className(WindowHandle window) = 0;
    virtual QString title(WindowHandle window) = 0;
    // The window of w's program that was active last, or w itself when there is none.
    virtual WindowHandle lastActivePopup(WindowHandle window) = 0;
    virtual void bringToTop(WindowHandle window) = 0;
    virtual bool isMinimised(WindowHandle window) = 0;
    virtual void restore(WindowHandle window) = 0;
    virtual void makeForeground(WindowHandle window) = 0;
    // This copy's application window, or NoWindow when it has none the desktop can see.
    virtual WindowHandle ownApplicationWindow() = 0;
};

// The window system of the display the program runs on, with this copy's application window,
// once it exists, as its own. A display that offers no window list (Wayland, the offscreen
// platform) shows no windows. Needs a QGuiApplication.
std::unique_ptr<WindowSystem> CreateWindowSystem();
