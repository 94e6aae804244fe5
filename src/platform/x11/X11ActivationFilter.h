#pragma once

#include <QAbstractNativeEventFilter>

#include <xcb/xcb.h>

#include <functional>

// Watches for another copy's request, sent to this copy's application window, to come to the
// front, and hands it on.
class X11ActivationFilter : public QAbstractNativeEventFilter
{
public:
    X11ActivationFilter(xcb_window_t applicationWindow, xcb_atom_t activateAtom,
                        std::function<void()> onActivate);

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    xcb_window_t m_applicationWindow;
    xcb_atom_t m_activateAtom;
    std::function<void()> m_onActivate;
};
