/*
 * Thin helpers over xcb requests on a given connection: interning atoms, reading and writing
 * window properties, checking for a window manager, raising and focusing a window, and finding a
 * root window. Each query sends a request and waits for its reply. Replies and errors come back as
 * heap blocks that the caller must free, and they are released here with std::free. The functions
 * share no state. X11SetWindowTitle and X11WindowManagerRunning build on X11InternAtom and
 * X11ReadProperty, and X11QtConnection supplies the connection when Qt runs on X11.
 */
#include "platform/x11/X11Properties.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>

xcb_connection_t *X11QtConnection()
{
    // Other platforms may offer the X11 interface too (offscreen does, without a connection).
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    // nativeInterface yields nullptr when the platform plugin offers no X11 interface, and that
    // nullptr is passed on.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_atom_t X11InternAtom(xcb_connection_t *connection, const char *name)
{
    // only_if_exists is 0, so the server creates an unknown name rather than answering NONE. NONE
    // therefore comes back only when no reply arrives.
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

QByteArray X11ReadProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                           xcb_atom_t *type, quint32 maxBytes)
{
    if (type != nullptr)
        *type = XCB_ATOM_NONE;
    if (property == XCB_ATOM_NONE)
        return {};
    // The length is counted in 32-bit units and rounded up: maxBytes 4096 asks for 1024 units,
    // maxBytes 5 asks for 2 units (8 bytes). The 0 before the window keeps the property in place.
    const xcb_get_property_cookie_t cookie = xcb_get_property(
        connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, (maxBytes + 3) / 4);
    // A window that went away answers with an error, which lands here and is dropped.
    xcb_generic_error_t *error = nullptr;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, &error);
    std::free(error);
    if (reply == nullptr)
        return {};
    QByteArray value;
    // In bytes, whatever the property's format.
    const int length = xcb_get_property_value_length(reply);
    if (length > 0)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                           qMin<qsizetype>(length, maxBytes));
    // Set from any reply, even an empty value; for a missing property the reply's type is NONE.
    if (type != nullptr)
        *type = reply->type;
    std::free(reply);
    return value;
}

void X11SetWindowClass(xcb_connection_t *connection, xcb_window_t window,
                       const QByteArray &instanceName, const QByteArray &className)
{
    // Two NUL-terminated strings back to back: "app" and "App" give the 8 bytes "app\0App\0".
    QByteArray value = instanceName;
    value += '\0';
    value += className;
    value += '\0';
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(value.size()), value.constData());
}

void X11SetWindowTitle(xcb_connection_t *connection, xcb_window_t window, const QString &title)
{
    const QByteArray utf8 = title.toUtf8();
    // Both properties are written with type UTF8_STRING, which is the type the title readers look
    // for.
    const xcb_atom_t utf8String = X11InternAtom(connection, "UTF8_STRING");
    const xcb_atom_t netWmName = X11InternAtom(connection, "_NET_WM_NAME");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8String, 8,
                        static_cast<uint32_t>(utf8.size()), utf8.constData());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, utf8String, 8,
                        static_cast<uint32_t>(utf8.size()), utf8.constData());
}

bool X11WindowManagerRunning(xcb_connection_t *connection, xcb_window_t root)
{
    // The root's property names a check window, which must carry the same property naming itself.
    // If the manager has ended, that window is gone, the second read is empty, and the comparison
    // fails.
    const xcb_atom_t check = X11InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const QByteArray rootValue = X11ReadProperty(connection, root, check, nullptr, 4);
    if (rootValue.size() < 4)
        return false;
    xcb_window_t checkWindow = 0;
    // Format-32 values arrive in the client's byte order, so a plain copy gives the window id.
    std::memcpy(&checkWindow, rootValue.constData(), 4);
    if (checkWindow == 0)
        return false;
    const QByteArray ownValue = X11ReadProperty(connection, checkWindow, check, nullptr, 4);
    return ownValue == rootValue;
}

void X11RaiseAndFocus(xcb_connection_t *connection, xcb_window_t window)
{
    // Checked requests with xcb_request_check flush, wait, and collect any error here, so errors
    // never reach the event queue the toolkit reads.
    const quint32 above = XCB_STACK_MODE_ABOVE;
    std::free(xcb_request_check(
        connection,
        xcb_configure_window_checked(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above)));
    // The current time, not an event's: a focus change by another client since then would
    // make an older time fail.
    std::free(xcb_request_check(
        connection,
        xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME)));
}

xcb_window_t X11RootOf(xcb_connection_t *connection, xcb_window_t window)
{
    if (window != 0) {
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (tree != nullptr) {
            const xcb_window_t root = tree->root;
            std::free(tree);
            return root;
        }
    }
    // Fallback to the first screen, or 0 when the setup lists no screens.
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : 0;
}
