/*
 * Decides at start whether this copy should give way to one already running, and raises that copy.
 * InstanceLock gives the first answer; when it cannot be had, or when the holder must be found,
 * TJustOne's window search runs over the desktop wrapped in WithOwnApplicationWindow. That wrapper
 * adds a window that stands for the one this copy would have, so the search counts it as its own
 * and looks for any other match. A copy that finds nothing falls back to asking the lock's holder
 * over its socket.
 */
#include "guard/RunningCopy.h"

#include "guard/TJustOne.h"
#include "platform/ApplicationWindow.h"
#include "platform/InstanceLock.h"

#include <limits>

namespace {
// The desktop with one more window, seen only by this process: the application window this
// copy would have, named as every copy's is.
class WithOwnApplicationWindow : public WindowSystem
{
public:
    // The handle of the window this copy would have; it is reported only by this wrapper.
    static constexpr WindowHandle Own = std::numeric_limits<WindowHandle>::max();

    WithOwnApplicationWindow(WindowSystem &desktop, const QString &title)
        : m_desktop(desktop)
        , m_title(title)
    {}

    void enumerateWindows(const std::function<bool(WindowHandle)> &visit) override
    {
        // The added window comes first; a visitor that returns false stops before the desktop is
        // listed.
        if (visit(Own))
            m_desktop.enumerateWindows(visit);
    }
    QString className(WindowHandle window) override
    {
        // Giving the shared class name and the caller's title makes the added window match exactly
        // as other copies' windows do.
        return window == Own ? QString::fromLatin1(ApplicationWindowClass)
                             : m_desktop.className(window);
    }
    QString title(WindowHandle window) override
    {
        return window == Own ? m_title : m_desktop.title(window);
    }
    WindowHandle lastActivePopup(WindowHandle window) override
    {
        // Actions pass through to the desktop; the guard acts only on LastFound, which never is
        // Own.
        return m_desktop.lastActivePopup(window);
    }
    void bringToTop(WindowHandle window) override { m_desktop.bringToTop(window); }
    bool isMinimised(WindowHandle window) override { return m_desktop.isMinimised(window); }
    void restore(WindowHandle window) override { m_desktop.restore(window); }
    void makeForeground(WindowHandle window) override { m_desktop.makeForeground(window); }
    WindowHandle ownApplicationWindow() override { return Own; }

private:
    WindowSystem &m_desktop;
    QString m_title;
};

// The window search, as if this copy had its application window already; true when it found
// and activated another copy.
bool SearchFindsRunningCopy(WindowSystem &desktop, const QString &title)
{
    WithOwnApplicationWindow windows(desktop, title);
    // Constructing the guard runs the whole search, activating a copy it finds.
    const TJustOne guard(nullptr, windows);
    return guard.AnotherCopyRunning();
}
} // namespace

void ComeForwardWhenAsked(InstanceLock &lock, ApplicationWindow &window)
{
    // With the lock as context, the connection ends when the lock is destroyed.
    QObject::connect(&lock, &InstanceLock::activationRequested, &lock,
                     [&window](const QString &token) { window.activateCopy(token); });
}

bool YieldToRunningCopy(InstanceLock &lock, WindowSystem &desktop, const QString &title,
                        const QString &activationToken)
{
    switch (lock.state()) {
    case InstanceLock::State::Held:
        return false;
    case InstanceLock::State::HeldElsewhere:
        BringRunningCopyForward(lock, desktop, title, activationToken);
        return true;
    case InstanceLock::State::Unavailable:
        break;
    }
    // Only Unavailable reaches here.
    return SearchFindsRunningCopy(desktop, title);
}

bool BringRunningCopyForward(InstanceLock &lock, WindowSystem &desktop, const QString &title,
                             const QString &activationToken)
{
    // The socket request is sent only when the search found no copy.
    return SearchFindsRunningCopy(desktop, title) || lock.requestActivation(activationToken);
}
