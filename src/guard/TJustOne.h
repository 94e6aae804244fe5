#pragma once

#include "platform/WindowSystem.h"

#include <QObject>

// State of the single-instance guard, written only by it (for the last guard that ran).
extern QString MyAppName;      // window text of this copy's application window
extern QString MyClassName;    // window-class name of this copy's application window
extern qint32 NumFound;        // top-level windows that match both
extern WindowHandle LastFound; // the last match that is not this copy's application window
extern WindowHandle MyPopup;   // the window of the other copy that was activated

// Enumeration callback: counts Handle when its class name and text are this copy's. Temp is
// not used. Returns true, so that every window is visited.
bool LookAtAllWindows(WindowSystem &windows, WindowHandle Handle, qint32 Temp);

// The single-instance guard the main window holds. Constructing it looks for another running
// copy of the program and, when it finds one, brings that copy's window to the front. The
// owner then stops building itself and the program ends with exit code 0: ending the process
// here would tear down globals under a half-built window, so the verdict goes back instead.
class TJustOne : public QObject
{
    Q_OBJECT
public:
    // Uses the desktop the program runs on.
    explicit TJustOne(QObject *AOwner);
    TJustOne(QObject *AOwner, WindowSystem &windows);

    // True when another copy was found and activated: this copy must end now.
    bool AnotherCopyRunning() const;

private:
    void run(WindowSystem &windows);
};
