#pragma once

#include <QString>

class ApplicationWindow;
class InstanceLock;
class WindowSystem;

// In the copy that runs: every request to come forward that reaches its lock brings it to the
// front through its application window, with the requesting start's activation token. The
// window must outlive the lock.
void ComeForwardWhenAsked(InstanceLock &lock, ApplicationWindow &window);

// The start's decision, before this copy makes its application window: true when it must end
// because another copy runs, which it has then brought to the front.
// - The lock is held here: this copy runs.
// - Another copy holds it: BringRunningCopyForward, and this copy ends.
// - The lock cannot be had: the window search alone decides. A copy it finds is brought forward
//   and this one ends; when it finds none, this one runs.
bool YieldToRunningCopy(InstanceLock &lock, WindowSystem &desktop, const QString &title,
                        const QString &activationToken);

// From a copy that did not get the lock: brings the copy that holds it to the front. Where the
// desktop lists windows (X11) the guard's window search finds the holder's application window
// and activates it; where it finds none (Wayland, or a holder that has no window yet) the holder
// is asked over the lock's socket and raises itself, using activationToken (the desktop's
// XDG activation token for this start, may be empty).
//
// This copy makes no application window of its own, so copies that start together never find
// each other instead of the holder: the search compares with the names its window would have.
// (Without a lock, copies that start at the same moment may then both run; none ends for a copy
// that ends too.)
// Returns true when either way reached the holder.
bool BringRunningCopyForward(InstanceLock &lock, WindowSystem &desktop, const QString &title,
                             const QString &activationToken);
