/*
 * Helpers for widgets that draw their own focus frame. One paints the style's focus frame, and the
 * other decides from the focus reason whether that frame should show.
 */
#include "ui/widgets/FocusFrame.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QWidget>

void DrawFocusFrame(const QWidget *widget, QPainter &painter, const QRect &rect)
{
    QStyleOptionFocusRect option;
    option.initFrom(widget);
    // Both flags are forced, so the style draws the frame even if the widget has no focus or the
    // focus came by mouse.
    option.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
    option.backgroundColor = widget->palette().color(widget->backgroundRole());
    option.rect = rect;
    widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, widget);
}

bool ShowsFocusFrame(bool shownBefore, Qt::FocusReason reason)
{
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::ShortcutFocusReason ||
           (shownBefore && reason == Qt::ActiveWindowFocusReason);
}
