#pragma once

#include <QString>

class InstanceLock;
class WindowSystem;

// From a copy that did not get the lock: brings the copy that holds it to the front. Where the
// desktop lists windows (X11) the guard's window search finds the holder's application window
// and activates it; where it finds none (Wayland, or a holder that has no window yet) the holder
// is asked over the lock's socket and raises itself, using activationToken (the desktop's
// XDG activation token for this start, may be empty).
//
// This copy makes no application window of its own, so copies that start together never find
// each other instead of the holder: the search compares with the names its window would have.
// Returns true when either way reached the holder.
bool BringRunningCopyForward(InstanceLock &lock, WindowSystem &desktop, const QString &title,
                             const QString &activationToken);
