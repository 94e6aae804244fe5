#pragma once

#include <QPoint>
#include <QtGlobal>

#include <functional>

class QWindow;

// How the window system frames and moves the program's own borderless windows: the main window
// (a pop-up without border or caption, moved by its header and its bare surface) and the about
// box (a pop-up with a thin border). One backend per platform; each call takes the native window
// as it exists, so call it once the window has been created (and again if it is created anew).
namespace WindowFrame {

// The main window: a pop-up without dialog frame.
void SetMainWindowStyle(QWindow &window);

// The about box: a pop-up with a thin border and nothing else.
void SetPopupWithBorderStyle(QWindow &window);
// Whether the window system draws that border around the window's client area; when it does
// not, the window draws the border itself, inside.
bool SystemDrawsPopupBorder();

// Starts a move of `window` by the window system while the mouse button is held, as a drag of
// its caption would. False when the system offers none: the window then follows the mouse
// itself.
bool StartSystemMove(QWindow &window);

// A native message for `window`, before the toolkit sees it (QWidget::nativeEvent). The hit test
// of the window's bare surface, where isBareSurface(point in the window's logical coordinates)
// holds, answers "caption", so that the system moves the window when it is dragged there. True
// when the message is answered, with *result set; always false where the window system sends no
// such messages.
bool HandleFrameMessage(QWindow &window, void *message, qintptr *result,
                        const std::function<bool(QPoint)> &isBareSurface);

} // namespace WindowFrame
