#pragma once

#include "platform/WindowSystem.h"

#include <array>

#include <xcb/xcb.h>

// The X11 desktop, over an xcb connection it does not own (Qt's, or a test's).
//
// Top-level windows are the root window's children, which include unmapped windows such as
// the application windows of running copies; a window manager that wraps its clients in
// frames lists them in _NET_CLIENT_LIST, which is walked after the root's children.
//
// Which window of another copy was active last only that copy knows: the last active pop-up of
// a window is the window itself, and bringing it to the front includes asking the copy, by a
// client message to its application window, to bring its own active window forward.
class X11WindowSystem : public WindowSystem
{
public:
    // root 0: the root window of ownApplicationWindow, else of the connection's first screen.
    X11WindowSystem(xcb_connection_t *connection, xcb_window_t ownApplicationWindow,
                    xcb_window_t root = 0);

    void enumerateWindows(const std::function<bool(WindowHandle)> &visit) override;
    QString className(WindowHandle window) override;
    QString title(WindowHandle window) override;
    WindowHandle lastActivePopup(WindowHandle window) override;
    void bringToTop(WindowHandle window) override;
    bool isMinimised(WindowHandle window) override;
    void restore(WindowHandle window) override;
    void makeForeground(WindowHandle window) override;
    WindowHandle ownApplicationWindow() override;

private:
    bool windowManagerRunning();
    bool isViewable(xcb_window_t window);
    void sendActivationRequest(xcb_window_t window);
    void sendToRoot(xcb_window_t window, xcb_atom_t type, quint32 d0, quint32 d1, quint32 d2);
    void sendClientMessage(xcb_window_t destination, xcb_window_t window, quint32 eventMask,
                           xcb_atom_t type, std::array<quint32, 3> data);
    void discard(xcb_void_cookie_t cookie);

    xcb_connection_t *m_connection;
    xcb_window_t m_own;
    xcb_window_t m_root = 0;
    xcb_atom_t m_utf8String;
    xcb_atom_t m_netWmName;
    xcb_atom_t m_netClientList;
    xcb_atom_t m_netActiveWindow;
    xcb_atom_t m_netWmState;
    xcb_atom_t m_netWmStateHidden;
    xcb_atom_t m_wmState;
    xcb_atom_t m_activate;
};
