#pragma once

#include "platform/ApplicationWindow.h"

#include <QWindow>

#include <functional>
#include <memory>

class QAbstractNativeEventFilter;

// The application window as a hidden QWindow. On X11 (the xcb platform) it carries the class
// name ApplicationWindowClass and the title as its own, and other copies ask it to come to the
// front by a client message. On Wayland it stands for the copy without being seen: only the
// compositor moves windows, and the holder of the lock raises its own window when asked, with
// the activation token of the start that asked.
class X11ApplicationWindow : public QWindow, public ApplicationWindow
{
    Q_OBJECT
public:
    // Hands the desktop a start's activation token for the window to bring forward; true when
    // the desktop took it. Called on this thread; must leave the process's environment alone
    // (workers may read it meanwhile).
    using TokenHandOver = std::function<bool(QWindow *window, const QString &token)>;

    // An empty hand-over means the platform's: the compositor's activation on Wayland, none
    // elsewhere.
    explicit X11ApplicationWindow(const QString &title, TokenHandOver handOver = {});
    ~X11ApplicationWindow() override;

    // This copy's application window while it exists, otherwise nullptr.
    static X11ApplicationWindow *instance();

    // How long activation may take before the window asks for attention instead.
    static constexpr int ActivationGraceMs = 500;

    // A non-empty activation token is handed over for the window that comes forward; a window
    // that has not become active soon after asks for attention.
    void activateCopy(const QString &activationToken = {}) override;

signals:
    // Another copy asked for this one to come to the front (emitted before activateCopy acts).
    void activationRequested();

private:
    TokenHandOver m_handOver;
    std::unique_ptr<QAbstractNativeEventFilter> m_activationFilter;
};
