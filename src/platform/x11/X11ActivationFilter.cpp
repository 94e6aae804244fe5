/*
 * Catches the XCB client message that another copy sends to this copy's application window with
 * the activation atom, runs the callback and consumes that event. Every other native event is
 * passed on untouched.
 */
#include "platform/x11/X11ActivationFilter.h"

#include <QByteArray>

X11ActivationFilter::X11ActivationFilter(xcb_window_t applicationWindow, xcb_atom_t activateAtom,
                                         std::function<void()> onActivate)
    : m_applicationWindow(applicationWindow)
    , m_activateAtom(activateAtom)
    , m_onActivate(std::move(onActivate))
{}

bool X11ActivationFilter::nativeEventFilter(const QByteArray &eventType, void *message,
                                            qintptr *result)
{
    Q_UNUSED(result);
    // With no atom (XCB_ATOM_NONE) nothing can match, so every event is passed on.
    if (eventType != QByteArrayLiteral("xcb_generic_event_t") || m_activateAtom == XCB_ATOM_NONE)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The high bit of response_type marks an event sent by another client, so it is masked off and
    // a sent client message still matches.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *clientMessage = static_cast<const xcb_client_message_event_t *>(message);
    if (clientMessage->window != m_applicationWindow || clientMessage->type != m_activateAtom)
        return false;
    m_onActivate();
    return true;
}
