#include "platform/WindowFrame.h"

#include <QWindow>

// X11 and Wayland: the toolkit's window flags give the frameless windows; the compositor draws
// no border, so the about box draws its own, and moves go through the toolkit.
namespace WindowFrame {

void SetMainWindowStyle(QWindow &) {}

void SetPopupWithBorderStyle(QWindow &) {}

bool SystemDrawsPopupBorder()
{
    return false;
}

bool StartSystemMove(QWindow &window)
{
    return window.startSystemMove();
}

bool HandleFrameMessage(QWindow &, void *, qintptr *, const std::function<bool(QPoint)> &)
{
    return false;
}

} // namespace WindowFrame
