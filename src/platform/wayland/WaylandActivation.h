#pragma once

#include <QString>

class QWindow;

// Hands the compositor the activation token of a start (xdg-activation) for window, over the
// toolkit's own Wayland connection, so that it may bring the window to the front. Nothing of the
// process changes on the way (no environment variable is set). False when the program does not
// run on Wayland, the window has no surface, the token is empty or the compositor offers no
// activation.
bool WaylandActivateWithToken(QWindow *window, const QString &token);
