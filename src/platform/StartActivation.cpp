/*
 * Takes the launcher's activation token out of the environment and, in builds with Wayland
 * support, passes it to the first window; in other builds the hand-over returns false.
 */
#include "platform/StartActivation.h"

#include "platform/PlatformLog.h"

#ifdef KELVARO_HAVE_WAYLAND
#include "platform/wayland/WaylandActivation.h"
#endif

#include <QtGlobal>

QString TakeStartActivationToken()
{
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    return token;
}

bool ActivateFirstWindow(QWindow *window, const QString &token)
{
    // An empty token returns false at once, before any call or debug line.
    if (token.isEmpty())
        return false;
#ifdef KELVARO_HAVE_WAYLAND
    const bool handed = WaylandActivateWithToken(window, token);
#else
    Q_UNUSED(window);
    // Without Wayland support the token cannot be passed on, so this falls through to the "could
    // not hand on" debug line.
    const bool handed = false;
#endif
    if (handed)
        qCDebug(lcGuard)
            << "the first window handed the start's activation token to the compositor";
    else
        qCDebug(lcGuard) << "the first window could not hand on the start's activation token (not "
                            "on Wayland, no surface, or no activation offered)";
    return handed;
}
