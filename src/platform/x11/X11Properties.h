#pragma once

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

// Client message by which one copy asks another, through its application window, to come to
// the front.
inline constexpr char X11ActivateAtomName[] = "_KELVARO_ACTIVATE";

// The connection of the program's windows when Qt runs on X11 (the xcb platform), else nullptr:
// the offscreen and Wayland platforms show no window list.
xcb_connection_t *X11QtConnection();

// XCB_ATOM_NONE when the server cannot be asked.
xcb_atom_t X11InternAtom(xcb_connection_t *connection, const char *name);

// The property's bytes, at most maxBytes of them; type receives its type (XCB_ATOM_NONE when
// the window has no such property or is gone).
QByteArray X11ReadProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                           xcb_atom_t *type = nullptr, quint32 maxBytes = 4096);

// The root window of window's screen; the first screen's when window is 0 or gone.
xcb_window_t X11RootOf(xcb_connection_t *connection, xcb_window_t window);

// Whether a window manager that follows the freedesktop window-manager hints runs on the screen
// of root (a stale check window left by one that ended does not count).
bool X11WindowManagerRunning(xcb_connection_t *connection, xcb_window_t root);

// Raises window and gives it the input focus at once, as one does without a window manager.
// Errors (the window is not viewable, say) are dropped.
void X11RaiseAndFocus(xcb_connection_t *connection, xcb_window_t window);

// WM_CLASS: instance and class name.
void X11SetWindowClass(xcb_connection_t *connection, xcb_window_t window,
                       const QByteArray &instanceName, const QByteArray &className);
// _NET_WM_NAME and WM_NAME, exactly as given.
void X11SetWindowTitle(xcb_connection_t *connection, xcb_window_t window, const QString &title);
