#include "platform/win32/Win32ApplicationWindow.h"

#include "platform/win32/Win32WindowSystem.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace {

Win32ApplicationWindow *currentInstance = nullptr;

UINT activateCopyMessage()
{
    static const UINT message = ::RegisterWindowMessageW(ActivateCopyMessageName);
    return message;
}

const wchar_t *className()
{
    static const std::wstring name = QString::fromLatin1(ApplicationWindowClass).toStdWString();
    return name.c_str();
}

LRESULT CALLBACK applicationWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == activateCopyMessage() && message != 0) {
        if (currentInstance && currentInstance->handle() == window) {
            // Leave the message dispatch before touching windows.
            QMetaObject::invokeMethod(
                currentInstance,
                [] {
                    if (currentInstance)
                        currentInstance->activateCopy();
                },
                Qt::QueuedConnection);
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

bool registerClass()
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = applicationWindowProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className();
    return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The program's main window: a window of type Qt::Window without a transient parent.
bool isMainWindow(const QWindow *window)
{
    return window->type() == Qt::Window && window->transientParent() == nullptr;
}

} // namespace

Win32ApplicationWindow::Win32ApplicationWindow(const QString &title)
{
    if (registerClass()) {
        // A top-level window (not a message-only one), so that other copies' EnumWindows sees
        // it; never shown.
        m_window = ::CreateWindowExW(
            0, className(), reinterpret_cast<const wchar_t *>(title.utf16()), WS_POPUP, 0, 0, 0, 0,
            nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    currentInstance = this;
    if (qGuiApp)
        qGuiApp->installEventFilter(this);
}

Win32ApplicationWindow::~Win32ApplicationWindow()
{
    if (qGuiApp)
        qGuiApp->removeEventFilter(this);
    if (currentInstance == this)
        currentInstance = nullptr;
    if (m_window) {
        // Windows destroys the windows a window owns with it, behind the toolkit's back: a main
        // window still here is let go first and keeps its handle.
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND window, LPARAM owner) -> BOOL {
                if (::GetWindow(window, GW_OWNER) == reinterpret_cast<HWND>(owner))
                    ::SetWindowLongPtrW(window, GWLP_HWNDPARENT, 0);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(m_window));
        ::DestroyWindow(m_window);
    }
}

Win32ApplicationWindow *Win32ApplicationWindow::instance()
{
    return currentInstance;
}

void Win32ApplicationWindow::adopt(HWND mainWindow)
{
    if (!m_window || !mainWindow)
        return;
    if (::GetWindow(mainWindow, GW_OWNER) != m_window)
        ::SetWindowLongPtrW(mainWindow, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(m_window));
    const LONG_PTR exStyle = ::GetWindowLongPtrW(mainWindow, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_APPWINDOW))
        ::SetWindowLongPtrW(mainWindow, GWL_EXSTYLE, exStyle | WS_EX_APPWINDOW);
}

bool Win32ApplicationWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Owned from the moment the native window exists, and again once shown: showing a window
    // lets the toolkit set its owner from its transient parent, which the main window lacks.
    const QEvent::Type type = event->type();
    if (type == QEvent::PlatformSurface || type == QEvent::Show || type == QEvent::Expose) {
        auto *window = qobject_cast<QWindow *>(watched);
        const bool created = type != QEvent::PlatformSurface ||
                             static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
                                 QPlatformSurfaceEvent::SurfaceCreated;
        if (window && created && window->handle() && isMainWindow(window))
            adopt(reinterpret_cast<HWND>(window->winId()));
    }
    return QObject::eventFilter(watched, event);
}

void Win32ApplicationWindow::activateCopy(const QString &activationToken)
{
    Q_UNUSED(activationToken);
    if (!m_window)
        return;
    const HWND popup = LastActiveWindowOf(m_window);
    if (popup == m_window)
        return;
    ::BringWindowToTop(popup);
    if (::IsIconic(popup))
        ::ShowWindow(popup, SW_RESTORE);
    else
        ::SetForegroundWindow(popup);
}

std::unique_ptr<ApplicationWindow> CreateApplicationWindow(const QString &title)
{
    return std::make_unique<Win32ApplicationWindow>(title);
}
