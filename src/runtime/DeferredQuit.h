#pragma once

// QCoreApplication::quit() ends every running event loop at once, nested ones
// included, and makes later nested loops return at once until the main loop has
// ended. A quit asked for while a Delay or a batch runs would cut their waits
// short, so it is recorded and carried out once control is back in the main loop.
//
// Work that must not be cut short holds a BusyScope. While one is alive:
// - RequestQuit() only records the wish;
// - a QEvent::Quit sent or posted to the application object (QCoreApplication::quit()
//   called by anyone, the last window closing) is taken away and recorded.
// When the outermost scope ends, a recorded quit is posted as a queued call that
// the next running event loop carries out (or records again, if a new scope has
// begun by then). QCoreApplication::exit() called directly is not intercepted.
// User-interface thread only.

class BusyScope
{
public:
    BusyScope();
    ~BusyScope();

    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
};

// Quits the application now when no BusyScope is alive; otherwise records the quit.
void RequestQuit();

// Whether a BusyScope is alive, and whether a quit waits for the last one to end.
bool IsBusy();
bool IsQuitPending();
