#include "platform/WindowFrame.h"

#include <QGuiApplication>
#include <QWindow>

#include <windows.h>
#include <windowsx.h>

namespace {

// The system's window of `window`; null when the toolkit draws it elsewhere (the offscreen
// platform of the tests), where there is no such window to style or move.
HWND handleOf(QWindow &window)
{
    if (QGuiApplication::platformName() != QLatin1String("windows"))
        return nullptr;
    return reinterpret_cast<HWND>(window.winId());
}

// Puts the new style in force: the frame is computed again, the client area keeps its size.
void replaceStyle(HWND hwnd, LONG_PTR style)
{
    RECT client;
    ::GetClientRect(hwnd, &client);
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, style);
    RECT outer = client;
    ::AdjustWindowRectEx(&outer, static_cast<DWORD>(style), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtrW(hwnd, GWL_EXSTYLE)));
    ::SetWindowPos(hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                   SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE |
                       SWP_NOOWNERZORDER);
}

} // namespace

namespace WindowFrame {

void SetMainWindowStyle(QWindow &window)
{
    const HWND hwnd = handleOf(window);
    if (!hwnd)
        return;
    replaceStyle(hwnd, (::GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_POPUP) & ~LONG_PTR(WS_DLGFRAME));
}

void SetPopupWithBorderStyle(QWindow &window)
{
    if (const HWND hwnd = handleOf(window))
        replaceStyle(hwnd, WS_POPUP | WS_BORDER);
}

bool SystemDrawsPopupBorder()
{
    return true;
}

bool StartSystemMove(QWindow &window)
{
    const HWND hwnd = handleOf(window);
    if (!hwnd)
        return false;
    // The system's move loop takes the mouse from here until the button is released.
    ::ReleaseCapture();
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
    return true;
}

bool HandleFrameMessage(QWindow &window, void *message, qintptr *result,
                        const std::function<bool(QPoint)> &isBareSurface)
{
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->message != WM_NCHITTEST)
        return false;
    // The default hit test first; only the client area that no control covers turns into the
    // caption. Everything else is the toolkit's to answer.
    if (!isBareSurface ||
        ::DefWindowProcW(msg->hwnd, msg->message, msg->wParam, msg->lParam) != HTCLIENT)
        return false;
    POINT point{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)};
    ::ScreenToClient(msg->hwnd, &point);
    const qreal ratio = window.devicePixelRatio();
    if (!isBareSurface(QPoint(qRound(point.x / ratio), qRound(point.y / ratio))))
        return false;
    *result = HTCAPTION;
    return true;
}

} // namespace WindowFrame
