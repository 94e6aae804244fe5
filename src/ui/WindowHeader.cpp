#include "ui/WindowHeader.h"

#include "ui/WindowLook.h"

#include <QLabel>
#include <QMouseEvent>

WindowHeader::WindowHeader(QSize size, QWidget *parent)
    : GradientHeaderPanel(parent)
{
    setObjectName(QStringLiteral("JvGradientHeaderPanel1"));
    setGeometry(QRect(QPoint(0, 0), size));
    captionLabel()->move(50, 15);

    imgServerIcon = Look::pictureLabel(QStringLiteral("imgServerIcon"),
                                       QStringLiteral("program-icon"), QSize(32, 32), this);
    imgServerIcon->move(8, 8);
    imgServerIcon->installEventFilter(this);

    imgCloseIcon = Look::pictureLabel(QStringLiteral("imgCloseIcon"), QStringLiteral("close-icon"),
                                      QSize(32, 30), this);
    imgCloseIcon->move(size.width() - 37, 10);
    imgCloseIcon->setToolTip(QStringLiteral("Terminate the application"));
    imgCloseIcon->setCursor(Qt::PointingHandCursor);
    imgCloseIcon->installEventFilter(this);
}

// The icons go down with the band's children, after this part of the band is gone.
WindowHeader::~WindowHeader()
{
    imgServerIcon->removeEventFilter(this);
    imgCloseIcon->removeEventFilter(this);
}

bool WindowHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != imgCloseIcon && watched != imgServerIcon)
        return GradientHeaderPanel::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        return true;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (watched == imgCloseIcon && mouse->button() == Qt::LeftButton &&
            imgCloseIcon->rect().contains(mouse->position().toPoint()))
            emit closeIconClicked();
        return true;
    }
    return false;
}
