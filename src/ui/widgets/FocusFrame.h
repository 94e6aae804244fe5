#pragma once

#include <QFocusEvent>

class QPainter;
class QRect;
class QWidget;

// Draws the style's focus frame around rect of widget, as the keyboard's focus shows it.
void DrawFocusFrame(const QWidget *widget, QPainter &painter, const QRect &rect);

// Whether a widget that takes the focus by Tab alone shows its frame once the focus arrived for
// this reason: when the keys that walk the window's controls brought it, and when the window
// hands back on activation a focus that showed it. So a window activated by the mouse shows no
// frame the mouse did not ask for.
bool ShowsFocusFrame(bool shownBefore, Qt::FocusReason reason);
