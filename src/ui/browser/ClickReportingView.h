#pragma once

#include <QAbstractItemView>
#include <QMouseEvent>

#include <functional>

// An item view that reports mouse presses and left clicks after the view has
// applied them to its selection, so a handler that counts the selection sees
// the state the press produced, not the one before it.
template<class View>
class ClickReportingView : public View
{
public:
    using View::View;

    std::function<void(QMouseEvent *)> afterPress;
    std::function<void()> afterClick;

    bool isEditing() const { return View::state() == QAbstractItemView::EditingState; }

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        View::mousePressEvent(event);
        if (afterPress)
            afterPress(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        View::mouseDoubleClickEvent(event);
        if (afterPress)
            afterPress(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        View::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && afterClick)
            afterClick();
    }
};
