#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// One screen as the toolkit lays it out and as the system does: the toolkit's logical rectangle,
// where the screen's top left lies in the system's physical pixels, and the screen's scale.
struct ScreenLayout
{
    QRect logical;
    QPoint nativeOrigin;
    qreal ratio = 1.0;
};

// The system's physical position of the toolkit's logical position `logical`, screen by screen:
// each screen has a scale of its own, so no one factor serves all. A position on no screen is
// taken on the nearest one; with no screens it stays as it is.
QPoint NativeScreenPosition(const QPoint &logical, const QList<ScreenLayout> &screens);

// Where a menu the system draws opens, in physical pixels. `messagePosition` is where the input
// message that opened it happened (GetMessagePos): for a menu opened with the mouse that is the
// click itself, exact on any screen, and it is taken when it lies within a logical pixel or two
// of `logical` (rounding of fractional scales); a menu opened from the keyboard opens at an item,
// away from the pointer, and there `logical` is converted screen by screen.
QPoint MenuScreenPosition(const QPoint &logical, const QPoint &messagePosition,
                          const QList<ScreenLayout> &screens);
