#pragma once

#include "platform/WindowSystem.h"

// The desktop of a display that offers no window list (Wayland, the offscreen platform):
// there are no windows to see, so the guard finds no other copy and the program runs.
class EmptyWindowSystem : public WindowSystem
{
public:
    void enumerateWindows(const std::function<bool(WindowHandle)> &) override {}
    QString className(WindowHandle) override { return {}; }
    QString title(WindowHandle) override { return {}; }
    WindowHandle lastActivePopup(WindowHandle window) override { return window; }
    void bringToTop(WindowHandle) override {}
    bool isMinimised(WindowHandle) override { return false; }
    void restore(WindowHandle) override {}
    void makeForeground(WindowHandle) override {}
    WindowHandle ownApplicationWindow() override { return NoWindow; }
};
