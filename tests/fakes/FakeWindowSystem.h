/*
 * Answers window queries from the test's `windows` list: each lookup by handle walks the list, and
 * an unknown handle gives an empty string, false, or the handle itself. Activation calls change
 * nothing and are only written to `calls` as text.
 */
#pragma once

#include "platform/WindowSystem.h"

#include <QList>
#include <QStringList>

// A desktop of windows given by the test; records the activation calls made on it as
// "bringToTop 3", "restore 4", "makeForeground 4".
class FakeWindowSystem : public WindowSystem
{
public:
    struct Window
    {
        WindowHandle handle = NoWindow;
        QString className;
        QString title;
        WindowHandle popup = NoWindow; // last active pop-up; NoWindow: the window itself
        bool minimised = false;
    };

    QList<Window> windows; // in enumeration order
    WindowHandle own = NoWindow;
    QStringList calls;
    int visited = 0;

    // Visits windows in list order and stops as soon as the visitor returns false; `visited`
    // counts each window handed over, including the one that stopped the walk, and is never reset,
    // so it adds up over calls.
    void enumerateWindows(const std::function<bool(WindowHandle)> &visit) override
    {
        for (const Window &window : std::as_const(windows)) {
            ++visited;
            if (!visit(window.handle))
                return;
        }
    }
    QString className(WindowHandle handle) override
    {
        const Window *w = find(handle);
        return w ? w->className : QString();
    }
    QString title(WindowHandle handle) override
    {
        const Window *w = find(handle);
        return w ? w->title : QString();
    }
    WindowHandle lastActivePopup(WindowHandle handle) override
    {
        const Window *w = find(handle);
        // With no pop-up set, or an unknown handle, the window is its own last active pop-up.
        return w && w->popup != NoWindow ? w->popup : handle;
    }
    void bringToTop(WindowHandle handle) override { record("bringToTop", handle); }
    bool isMinimised(WindowHandle handle) override
    {
        const Window *w = find(handle);
        return w && w->minimised;
    }
    void restore(WindowHandle handle) override { record("restore", handle); }
    void makeForeground(WindowHandle handle) override { record("makeForeground", handle); }
    WindowHandle ownApplicationWindow() override { return own; }

private:
    // With duplicate handles, the first window in the list is the one every query sees.
    const Window *find(WindowHandle handle) const
    {
        for (const Window &window : windows) {
            if (window.handle == handle)
                return &window;
        }
        return nullptr;
    }
    void record(const char *call, WindowHandle handle)
    {
        // For example record("restore", 4) appends "restore 4".
        calls << QStringLiteral("%1 %2").arg(QLatin1String(call)).arg(handle);
    }
};
