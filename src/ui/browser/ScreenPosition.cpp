/*
 * Maps the toolkit's logical positions to the system's physical pixels using each screen's own
 * origin and scale. The screen is the one containing the point, else the nearest by squared
 * distance, and a menu position prefers the input message's own point when it agrees within
 * rounding.
 */
#include "ui/browser/ScreenPosition.h"

#include <limits>

namespace {

// The screen that holds `logical`, else the nearest; null without screens.
const ScreenLayout *screenOf(const QPoint &logical, const QList<ScreenLayout> &screens)
{
    const ScreenLayout *nearest = nullptr;
    qint64 nearestDistance = std::numeric_limits<qint64>::max();
    for (const ScreenLayout &screen : screens) {
        if (screen.logical.contains(logical))
            return &screen;
        // Zero when x lies within the screen's span, else the gap to the nearer edge: with left 0
        // and right 1919, x = 2000 gives dx = 81; qint64 keeps the squares from overflowing.
        const qint64 dx = qMax(qMax(screen.logical.left() - logical.x(), 0),
                               logical.x() - screen.logical.right());
        const qint64 dy = qMax(qMax(screen.logical.top() - logical.y(), 0),
                               logical.y() - screen.logical.bottom());
        const qint64 distance = dx * dx + dy * dy;
        // Strictly less, so on equal distances the screen listed first wins.
        if (distance < nearestDistance) {
            nearestDistance = distance;
            nearest = &screen;
        }
    }
    return nearest;
}

} // namespace

QPoint NativeScreenPosition(const QPoint &logical, const QList<ScreenLayout> &screens)
{
    const ScreenLayout *screen = screenOf(logical, screens);
    if (!screen)
        return logical;
    // For a screen at logical (1920,0), native origin (2880,0) and ratio 1.5, point (2020,100) has
    // offset (100,100) and maps to (3030,150).
    const QPoint offset = logical - screen->logical.topLeft();
    return screen->nativeOrigin +
           QPoint(qRound(offset.x() * screen->ratio), qRound(offset.y() * screen->ratio));
}

QPoint MenuScreenPosition(const QPoint &logical, const QPoint &messagePosition,
                          const QList<ScreenLayout> &screens)
{
    const QPoint converted = NativeScreenPosition(logical, screens);
    const ScreenLayout *screen = screenOf(logical, screens);
    // Two logical pixels: what rounding at a fractional scale may move a position by.
    const qreal tolerance = 2 * (screen ? screen->ratio : 1.0);
    const QPoint apart = messagePosition - converted;
    if (qAbs(apart.x()) <= tolerance && qAbs(apart.y()) <= tolerance)
        return messagePosition;
    return converted;
}
