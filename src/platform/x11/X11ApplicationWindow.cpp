#include "platform/x11/X11ApplicationWindow.h"

#include "platform/EmptyWindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QTimer>

#ifdef KELVARO_HAVE_WAYLAND
#include "platform/wayland/WaylandActivation.h"
#endif

#ifdef KELVARO_HAVE_XCB
#include "platform/x11/X11ActivationFilter.h"
#include "platform/x11/X11Properties.h"
#include "platform/x11/X11WindowSystem.h"
#endif

namespace {
X11ApplicationWindow *currentInstance = nullptr;

X11ApplicationWindow::TokenHandOver PlatformTokenHandOver()
{
#ifdef KELVARO_HAVE_WAYLAND
    return WaylandActivateWithToken;
#else
    return [](QWindow *, const QString &) { return false; };
#endif
}

// The program's main window: a visible top-level window that is neither a dialog nor a popup.
QWindow *findMainWindow(const QWindow *exclude)
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window == exclude || !window->isVisible() || window->transientParent() != nullptr)
            continue;
        if (window->type() == Qt::Window)
            return window;
    }
    return nullptr;
}
} // namespace

X11ApplicationWindow::X11ApplicationWindow(const QString &title, TokenHandOver handOver)
    : m_handOver(handOver ? std::move(handOver) : PlatformTokenHandOver())
{
    setTitle(title);
    // A hidden window has no native window until one is made; other copies must see it now.
    create();
#ifdef KELVARO_HAVE_XCB
    if (xcb_connection_t *connection = X11QtConnection()) {
        const auto window = static_cast<xcb_window_t>(winId());
        // Qt gives every window of the program one class, and may decorate titles with the
        // display name: set both here, so this is the one window that matches.
        X11SetWindowClass(connection, window, QByteArrayLiteral("kelvaro"),
                          QByteArray(ApplicationWindowClass));
        X11SetWindowTitle(connection, window, title);
        m_activationFilter = std::make_unique<X11ActivationFilter>(
            window, X11InternAtom(connection, X11ActivateAtomName), [this] {
                // Leave the native event dispatch before touching windows.
                QMetaObject::invokeMethod(
                    this, [this] { activateCopy(); }, Qt::QueuedConnection);
            });
        qGuiApp->installNativeEventFilter(m_activationFilter.get());
        xcb_flush(connection);
    }
#endif
    currentInstance = this;
}

X11ApplicationWindow::~X11ApplicationWindow()
{
    if (currentInstance == this)
        currentInstance = nullptr;
    if (m_activationFilter && qGuiApp)
        qGuiApp->removeNativeEventFilter(m_activationFilter.get());
}

X11ApplicationWindow *X11ApplicationWindow::instance()
{
    return currentInstance;
}

void X11ApplicationWindow::activateCopy(const QString &activationToken)
{
    emit activationRequested();
    QWindow *mainWindow = findMainWindow(this);
    QWindow *popup = QGuiApplication::modalWindow();
    if (popup == nullptr)
        popup = mainWindow;
    if (popup == nullptr)
        return;
    if (popup->windowStates() & Qt::WindowMinimized) {
        popup->showNormal();
        return;
    }
    // A modal window comes with the main window it belongs to, which goes just below it.
    if (mainWindow != nullptr && mainWindow != popup) {
        if (mainWindow->windowStates() & Qt::WindowMinimized)
            mainWindow->showNormal();
        mainWindow->raise();
    }
    popup->raise();
    // Straight to the desktop: a token put into the environment for the toolkit to find would
    // change it under workers that read it (a name lookup does).
    if (!activationToken.isEmpty())
        m_handOver(popup, activationToken);
    popup->requestActivate();
    QTimer::singleShot(ActivationGraceMs, popup, [popup] {
        if (!popup->isActive())
            popup->alert(0);
    });
#ifdef KELVARO_HAVE_XCB
    // Without a window manager the toolkit asks for the focus with the time of the last event
    // it saw, which loses to any focus change since; ask with the current time instead.
    if (xcb_connection_t *connection = X11QtConnection()) {
        const auto window = static_cast<xcb_window_t>(popup->winId());
        if (!X11WindowManagerRunning(connection, X11RootOf(connection, window)))
            X11RaiseAndFocus(connection, window);
    }
#endif
}

std::unique_ptr<ApplicationWindow> CreateApplicationWindow(const QString &title)
{
    return std::make_unique<X11ApplicationWindow>(title);
}

std::unique_ptr<WindowSystem> CreateWindowSystem()
{
#ifdef KELVARO_HAVE_XCB
    if (xcb_connection_t *connection = X11QtConnection()) {
        const X11ApplicationWindow *own = X11ApplicationWindow::instance();
        return std::make_unique<X11WindowSystem>(
            connection, own != nullptr ? static_cast<xcb_window_t>(own->winId()) : 0);
    }
#endif
    return std::make_unique<EmptyWindowSystem>();
}
