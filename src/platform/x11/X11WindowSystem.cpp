/*
 * Implements WindowSystem for X11 over an xcb connection. The constructor interns every atom once,
 * and each query is then a property read on the window in question. Enumeration merges the root's
 * children with the window manager's client list. Restoring and bringing a window forward first
 * send a client message to the window's own copy. When a window manager runs, they also send
 * freedesktop requests to the root; without one, the window is raised and focused directly.
 * Requests whose outcome does not matter go through discard, and the methods that change state
 * flush the connection before returning.
 */
#include "platform/x11/X11WindowSystem.h"

#include "platform/x11/X11Properties.h"

#include <QList>

#include <cstdlib>
#include <cstring>

namespace {
// ICCCM WM_STATE values.
constexpr quint32 IconicState = 3;
// _NET_WM_STATE actions.
constexpr quint32 NetWmStateRemove = 0;
// _NET_ACTIVE_WINDOW source: a pager or task list, which window managers follow.
constexpr quint32 SourcePager = 2;

// Names are read whole up to here; MaxWindowNameLength characters fit in it in any encoding.
constexpr quint32 NameBytes = 4 * (MaxWindowNameLength + 1);

// Splits format-32 property bytes into host-order values and drops a trailing partial value: 10
// bytes give 2 values. Empty input gives an empty list and copies nothing.
QList<quint32> toLongs(const QByteArray &value)
{
    QList<quint32> longs(value.size() / 4);
    std::memcpy(longs.data(), value.constData(), static_cast<size_t>(longs.size()) * 4);
    return longs;
}
} // namespace

X11WindowSystem::X11WindowSystem(xcb_connection_t *connection, xcb_window_t ownApplicationWindow,
                                 xcb_window_t root)
    : m_connection(connection)
    , m_own(ownApplicationWindow)
    , m_root(root)
{
    // The root comes from the own window's tree, or from the first screen when that window is 0 or
    // gone.
    if (m_root == 0)
        m_root = X11RootOf(m_connection, m_own);
    // An atom that fails to intern is NONE, which makes X11ReadProperty return nothing for it. For
    // m_activate, NONE turns the activation message off.
    m_utf8String = X11InternAtom(m_connection, "UTF8_STRING");
    m_netWmName = X11InternAtom(m_connection, "_NET_WM_NAME");
    m_netClientList = X11InternAtom(m_connection, "_NET_CLIENT_LIST");
    m_netActiveWindow = X11InternAtom(m_connection, "_NET_ACTIVE_WINDOW");
    m_netWmState = X11InternAtom(m_connection, "_NET_WM_STATE");
    m_netWmStateHidden = X11InternAtom(m_connection, "_NET_WM_STATE_HIDDEN");
    m_wmState = X11InternAtom(m_connection, "WM_STATE");
    m_activate = X11InternAtom(m_connection, X11ActivateAtomName);
}

void X11WindowSystem::enumerateWindows(const std::function<bool(WindowHandle)> &visit)
{
    QList<xcb_window_t> windows;
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, m_root), nullptr);
    // A failed tree query leaves the list empty, and the client list below is still merged in.
    if (tree != nullptr) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        windows = QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree));
        std::free(tree);
    }
    if (windowManagerRunning()) {
        // Clients a window manager has put into frames are no longer the root's children.
        const QByteArray clients =
            X11ReadProperty(m_connection, m_root, m_netClientList, nullptr, 1 << 20);
        for (quint32 client : toLongs(clients)) {
            // A client that is still a direct child of the root is visited only once.
            if (!windows.contains(client))
                windows.append(client);
        }
    }
    for (xcb_window_t window : std::as_const(windows)) {
        // Returning false from visit ends the walk early.
        if (!visit(window))
            return;
    }
}

QString X11WindowSystem::className(WindowHandle window)
{
    // "instance\0class\0"; the class is the part that names the program's kind of window.
    const QByteArray value = X11ReadProperty(m_connection, static_cast<xcb_window_t>(window),
                                             XCB_ATOM_WM_CLASS, nullptr, NameBytes * 2);
    // "app\0App\0" splits at 3, mid gives "App\0", and the truncation leaves "App". A value
    // without a NUL has no class and yields an empty string.
    const qsizetype split = value.indexOf('\0');
    if (split < 0)
        return {};
    QByteArray cls = value.mid(split + 1);
    const qsizetype end = cls.indexOf('\0');
    if (end >= 0)
        cls.truncate(end);
    return QString::fromLatin1(cls).left(MaxWindowNameLength);
}

QString X11WindowSystem::title(WindowHandle window)
{
    const auto w = static_cast<xcb_window_t>(window);
    xcb_atom_t type = XCB_ATOM_NONE;
    // The UTF-8 _NET_WM_NAME is preferred; WM_NAME is read when that is empty or has another type.
    QByteArray value = X11ReadProperty(m_connection, w, m_netWmName, &type, NameBytes);
    if (value.isEmpty() || type != m_utf8String)
        value = X11ReadProperty(m_connection, w, XCB_ATOM_WM_NAME, &type, NameBytes);
    // NameBytes allows 4 bytes per character, so the first MaxWindowNameLength characters arrive
    // whole even when the read cuts the last one.
    const QString text =
        type == m_utf8String ? QString::fromUtf8(value) : QString::fromLatin1(value);
    return text.left(MaxWindowNameLength);
}

WindowHandle X11WindowSystem::lastActivePopup(WindowHandle window)
{
    return window;
}

void X11WindowSystem::bringToTop(WindowHandle window)
{
    const quint32 above = XCB_STACK_MODE_ABOVE;
    // Changes only the stacking order, not the focus.
    discard(xcb_configure_window_checked(m_connection, static_cast<xcb_window_t>(window),
                                         XCB_CONFIG_WINDOW_STACK_MODE, &above));
    xcb_flush(m_connection);
}

bool X11WindowSystem::isMinimised(WindowHandle window)
{
    const auto w = static_cast<xcb_window_t>(window);
    // The first WM_STATE value is the ICCCM state, and 3 means iconic.
    const QList<quint32> wmState = toLongs(X11ReadProperty(m_connection, w, m_wmState));
    if (!wmState.isEmpty() && wmState.first() == IconicState)
        return true;
    return toLongs(X11ReadProperty(m_connection, w, m_netWmState)).contains(m_netWmStateHidden);
}

void X11WindowSystem::restore(WindowHandle window)
{
    const auto w = static_cast<xcb_window_t>(window);
    // Sent first, so that the owning copy can bring forward its own active window.
    sendActivationRequest(w);
    // Mapping an iconic window makes it normal again; a withdrawn window (an application
    // window, say) is left as it is.
    const QList<quint32> wmState = toLongs(X11ReadProperty(m_connection, w, m_wmState));
    if (!wmState.isEmpty() && wmState.first() == IconicState)
        discard(xcb_map_window_checked(m_connection, w));
    if (windowManagerRunning())
        sendToRoot(w, m_netWmState, NetWmStateRemove, m_netWmStateHidden, 0);
    xcb_flush(m_connection);
}

void X11WindowSystem::makeForeground(WindowHandle window)
{
    const auto w = static_cast<xcb_window_t>(window);
    sendActivationRequest(w);
    // Unmapped windows, such as other copies' application windows, get only the client message;
    // focus cannot go to a window that is not viewable.
    if (isViewable(w)) {
        if (windowManagerRunning()) {
            // _NET_ACTIVE_WINDOW data: source pager, the current time, and 0 for the requester's
            // active window.
            sendToRoot(w, m_netActiveWindow, SourcePager, XCB_CURRENT_TIME, 0);
        } else {
            // Without a window manager focus is ours to set.
            X11RaiseAndFocus(m_connection, w);
        }
    }
    xcb_flush(m_connection);
}

WindowHandle X11WindowSystem::ownApplicationWindow()
{
    return m_own;
}

bool X11WindowSystem::windowManagerRunning()
{
    return X11WindowManagerRunning(m_connection, m_root);
}

bool X11WindowSystem::isViewable(xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
    // A failed reply, for example when the window is gone, counts as not viewable.
    const bool viewable = attributes != nullptr && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    return viewable;
}

void X11WindowSystem::sendActivationRequest(xcb_window_t window)
{
    if (m_activate == XCB_ATOM_NONE)
        return;
    // No event mask: the event goes to the client that created the window.
    sendClientMessage(window, window, XCB_EVENT_MASK_NO_EVENT, m_activate,
                      {XCB_CURRENT_TIME, m_own, 0});
}

void X11WindowSystem::sendToRoot(xcb_window_t window, xcb_atom_t type, quint32 d0, quint32 d1,
                                 quint32 d2)
{
    // A window manager selects substructure redirect on the root, so this mask delivers the
    // message to it.
    sendClientMessage(m_root, window,
                      XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                      type, {d0, d1, d2});
}

void X11WindowSystem::sendClientMessage(xcb_window_t destination, xcb_window_t window,
                                        quint32 eventMask, xcb_atom_t type,
                                        std::array<quint32, 3> data)
{
    // Zeroed, so the unused fourth and fifth data longs and the padding are sent as 0.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (size_t i = 0; i < data.size(); ++i)
        event.data.data32[i] = data[i];
    discard(xcb_send_event_checked(m_connection, 0, destination, eventMask,
                                   reinterpret_cast<const char *>(&event)));
}

void X11WindowSystem::discard(xcb_void_cookie_t cookie)
{
    // The results of the activation calls don't matter; their errors are not worth a warning
    // from the toolkit that shares the connection.
    std::free(xcb_request_check(m_connection, cookie));
}
