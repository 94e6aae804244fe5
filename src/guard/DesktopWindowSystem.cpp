/*
 * Picks the window system for guarding against a second copy: X11 when built with xcb and Qt is
 * connected to X11, otherwise one without windows.
 */
#include "guard/DesktopWindowSystem.h"

#include "guard/ApplicationWindow.h"
#include "platform/EmptyWindowSystem.h"

#include <QGuiApplication>

#ifdef KELVARO_HAVE_XCB
#include "platform/x11/X11Properties.h"
#include "platform/x11/X11WindowSystem.h"
#endif

std::unique_ptr<WindowSystem> CreateDesktopWindowSystem()
{
#ifdef KELVARO_HAVE_XCB
    if (xcb_connection_t *connection = X11QtConnection()) {
        const ApplicationWindow *own = ApplicationWindow::instance();
        // The handle is 0 when no application window exists yet.
        return std::make_unique<X11WindowSystem>(
            connection, own != nullptr ? static_cast<xcb_window_t>(own->winId()) : 0);
    }
#endif
    return std::make_unique<EmptyWindowSystem>();
}
