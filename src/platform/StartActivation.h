#pragma once

#include <QString>

class QWindow;

// The activation token the launcher gave this start (XDG_ACTIVATION_TOKEN, on Wayland), taken out
// of the environment: read, then unset so that no child process inherits it. Call it at the top of
// main, before any thread starts: left there, the toolkit's Wayland plugin would unset it while a
// worker may be reading the environment (a name lookup does). DESKTOP_STARTUP_ID (X11) stays
// where it is: the toolkit's X11 plugin reads it in QApplication's constructor, before any worker
// starts, and ends the launcher's busy feedback with it.
QString TakeStartActivationToken();

// Hands the start's token to the program's first window, so that the compositor may bring it to
// the front (xdg-activation, over the toolkit's own connection). False where that cannot be done:
// no token, not on Wayland, no surface, or a compositor that offers no activation.
bool ActivateFirstWindow(QWindow *window, const QString &token);
