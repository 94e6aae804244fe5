#include "ui/WindowHeader.h"

#include "ui/WindowLook.h"
#include "ui/widgets/PictureButton.h"

#include <QEvent>
#include <QLabel>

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

    // A picture that the keyboard reaches too (Tab, then Space or Enter) and a screen reader
    // reads as a button named by its hint.
    imgCloseIcon =
        new PictureButton(Look::picture(QStringLiteral("close-icon"), QSize(32, 30)), this);
    imgCloseIcon->setObjectName(QStringLiteral("imgCloseIcon"));
    imgCloseIcon->setGeometry(size.width() - 37, 10, 32, 30);
    imgCloseIcon->setToolTip(tr("Terminate the application"));
    imgCloseIcon->setAccessibleName(imgCloseIcon->toolTip());
    imgCloseIcon->setCursor(Qt::PointingHandCursor);
    connect(imgCloseIcon, &QAbstractButton::clicked, this, &WindowHeader::closeIconClicked);
}

// The icons go down with the band's children, after this part of the band is gone.
WindowHeader::~WindowHeader()
{
    imgServerIcon->removeEventFilter(this);
    disconnect(imgCloseIcon, nullptr, this, nullptr);
}

bool WindowHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != imgServerIcon)
        return GradientHeaderPanel::eventFilter(watched, event);
    return event->type() == QEvent::MouseButtonPress ||
           event->type() == QEvent::MouseButtonDblClick ||
           event->type() == QEvent::MouseButtonRelease;
}
