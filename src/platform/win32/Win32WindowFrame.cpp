#include "platform/WindowFrame.h"

#include <QWindow>

#include <windows.h>
#include <windowsx.h>

namespace {

HWND handleOf(QWindow &window)
{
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
    replaceStyle(hwnd, (::GetWindowLongPtrW(hwnd, GWL_STYLE) | WS_POPUP) & ~LONG_PTR(WS_DLGFRAME));
}

void SetPopupWithBorderStyle(QWindow &window)
{
    replaceStyle(handleOf(window), WS_POPUP | WS_BORDER);
}

bool SystemDrawsPopupBorder()
{
    return true;
}

bool StartSystemMove(QWindow &window)
{
    // The system's move loop takes the mouse from here until the button is released.
    ::ReleaseCapture();
    ::SendMessageW(handleOf(window), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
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
