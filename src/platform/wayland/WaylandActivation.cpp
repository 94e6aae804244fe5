/*
 * Finds the compositor's xdg-activation global and sends it the token for the window's surface.
 * The registry and its announcements go to a private event queue through a display wrapper, while
 * the toolkit's own connection is left alone. AnnouncedGlobal writes into the caller's
 * activationName through the listener's data pointer. A roundtrip must finish before the binding
 * is made.
 */
#include "platform/wayland/WaylandActivation.h"

#include "xdg-activation-v1-client-protocol.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include <cstring>

namespace {
// The registry's name of the compositor's activation global; 0 while none was announced.
void AnnouncedGlobal(void *data, wl_registry *, uint32_t name, const char *interface, uint32_t)
{
    // Any global with another interface leaves the recorded name as it is.
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        *static_cast<uint32_t *>(data) = name;
}

void RemovedGlobal(void *, wl_registry *, uint32_t) {}

const wl_registry_listener RegistryListener = {AnnouncedGlobal, RemovedGlobal};
} // namespace

bool WaylandActivateWithToken(QWindow *window, const QString &token)
{
    if (window == nullptr || token.isEmpty() ||
        !QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return false;
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (native == nullptr)
        return false;
    auto *display = static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display"));
    auto *surface = static_cast<wl_surface *>(native->nativeResourceForWindow("surface", window));
    if (display == nullptr || surface == nullptr)
        return false;

    // A queue of this call's own, so that none of the toolkit's events is handled here.
    wl_event_queue *queue = wl_display_create_queue(display);
    // The wrapper moves only the proxies made through it onto the private queue; the toolkit's
    // display stays on its own.
    auto *ownDisplay = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(ownDisplay), queue);
    wl_registry *registry = wl_display_get_registry(ownDisplay);
    uint32_t activationName = 0;
    wl_registry_add_listener(registry, &RegistryListener, &activationName);
    bool handed = false;
    // The roundtrip delivers the announced globals to AnnouncedGlobal before activationName is
    // read.
    if (wl_display_roundtrip_queue(display, queue) >= 0 && activationName != 0) {
        auto *activation = static_cast<xdg_activation_v1 *>(
            wl_registry_bind(registry, activationName, &xdg_activation_v1_interface, 1));
        xdg_activation_v1_activate(activation, token.toUtf8().constData(), surface);
        xdg_activation_v1_destroy(activation);
        // Flushing only sends the request; nothing waits for the compositor's answer.
        handed = wl_display_flush(display) >= 0;
    }
    // The proxies go before the queue they use.
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(ownDisplay);
    wl_event_queue_destroy(queue);
    return handed;
}
