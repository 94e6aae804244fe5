/*
 * Maps the WindowSystem interface onto Win32 top-level window calls, converting WindowHandle
 * values to HWND and back through quintptr. Enumeration passes the caller's std::function to
 * visitWindow through EnumWindows' LPARAM. LastActiveWindowOf walks from a root owner down to the
 * window last used, falling back to a visible owned window where the current one is hidden. The
 * remaining methods are thin wrappers that pass the converted handle straight to one system call.
 */
#include "platform/win32/Win32WindowSystem.h"

#include "platform/win32/Win32ApplicationWindow.h"

namespace {

HWND hwnd(WindowHandle window)
{
    return reinterpret_cast<HWND>(static_cast<quintptr>(window));
}

WindowHandle handle(HWND window)
{
    return static_cast<WindowHandle>(reinterpret_cast<quintptr>(window));
}

BOOL CALLBACK visitWindow(HWND window, LPARAM context)
{
    // context is the address of enumerateWindows' visit argument, valid only during that
    // EnumWindows call; visit returning false stops the enumeration.
    const auto &visit = *reinterpret_cast<const std::function<bool(WindowHandle)> *>(context);
    return visit(handle(window)) ? TRUE : FALSE;
}

struct OwnedSearch
{
    HWND owner;
    HWND found;
};

BOOL CALLBACK findVisibleOwned(HWND window, LPARAM context)
{
    auto *search = reinterpret_cast<OwnedSearch *>(context);
    // The first owned visible window in EnumWindows' order is kept, and FALSE ends the walk there.
    if (::GetWindow(window, GW_OWNER) == search->owner && ::IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

// The topmost visible window that owner owns, or none.
HWND visibleOwnedBy(HWND owner)
{
    OwnedSearch search{owner, nullptr};
    ::EnumWindows(findVisibleOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

} // namespace

HWND LastActiveWindowOf(HWND root)
{
    HWND window = root;
    // Owner chains are short (application window, main window, dialog); the bound guards against
    // a chain that changes while it is followed.
    for (int depth = 0; depth < 8; ++depth) {
        const HWND popup = ::GetLastActivePopup(window);
        // A popup that is the window itself or hidden is not followed. For a hidden application
        // window whose last popup is itself, the visible main window it owns is taken next, then
        // that window's open dialog on the following round.
        if (popup && popup != window && ::IsWindowVisible(popup)) {
            window = popup;
            continue;
        }
        if (!::IsWindowVisible(window)) {
            if (const HWND owned = visibleOwnedBy(window)) {
                window = owned;
                continue;
            }
        }
        break;
    }
    return window;
}

void Win32WindowSystem::enumerateWindows(const std::function<bool(WindowHandle)> &visit)
{
    ::EnumWindows(visitWindow, reinterpret_cast<LPARAM>(&visit));
}

QString Win32WindowSystem::className(WindowHandle window)
{
    wchar_t buffer[MaxWindowNameLength + 1] = {};
    // The call copies at most the buffer's length and returns the number of characters copied;
    // zero, on failure or with no text, gives an empty QString.
    const int length = ::GetClassNameW(hwnd(window), buffer, MaxWindowNameLength + 1);
    return length > 0 ? QString::fromWCharArray(buffer, length) : QString();
}

QString Win32WindowSystem::title(WindowHandle window)
{
    wchar_t buffer[MaxWindowNameLength + 1] = {};
    const int length = ::GetWindowTextW(hwnd(window), buffer, MaxWindowNameLength + 1);
    return length > 0 ? QString::fromWCharArray(buffer, length) : QString();
}

WindowHandle Win32WindowSystem::lastActivePopup(WindowHandle window)
{
    return handle(LastActiveWindowOf(hwnd(window)));
}

void Win32WindowSystem::bringToTop(WindowHandle window)
{
    ::BringWindowToTop(hwnd(window));
}

bool Win32WindowSystem::isMinimised(WindowHandle window)
{
    return ::IsIconic(hwnd(window));
}

void Win32WindowSystem::restore(WindowHandle window)
{
    ::ShowWindow(hwnd(window), SW_RESTORE);
}

void Win32WindowSystem::makeForeground(WindowHandle window)
{
    ::SetForegroundWindow(hwnd(window));
}

WindowHandle Win32WindowSystem::ownApplicationWindow()
{
    const Win32ApplicationWindow *own = Win32ApplicationWindow::instance();
    // NoWindow while no Win32ApplicationWindow exists.
    return own ? handle(own->handle()) : NoWindow;
}

std::unique_ptr<WindowSystem> CreateWindowSystem()
{
    return std::make_unique<Win32WindowSystem>();
}
