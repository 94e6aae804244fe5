/*
 * Builds the visual pieces the window and its pages share: pixel-sized fonts, pictures drawn from
 * the compiled-in resources at the screen's density, plain-text labels, white panels and a centred
 * message page. Each helper that makes a widget gives it the caller's parent, so Qt's parent
 * ownership deletes it, and no helper keeps state between calls. picture feeds pictureLabel, and
 * whitePanel and plainLabel feed centredMessage.
 */
#include "ui/WindowLook.h"

#include "ui/pictures/Pictures.h"
#include "ui/widgets/WizardPage.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

namespace Look {

QFont arial(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    // A pixel size, not a point size, so the text covers the same pixels whatever the desktop's
    // DPI setting is.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QPixmap picture(const QString &name, QSize size)
{
    // As many pixels as the densest screen shows in that size: a denser screen gets the picture
    // drawn for it, not the plain one enlarged.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    // Rounded up so the picture is never cut off: at ratio 1.25, a 32×30 picture becomes 40×38
    // pixels (37.5 rounds up to 38).
    QPixmap pixmap(QSize(qCeil(size.width() * ratio), qCeil(size.height() * ratio)));
    // With the ratio set, the painter works in logical units, so the rectangle of `size` below
    // covers the whole pixmap.
    pixmap.setDevicePixelRatio(ratio);
    // Parts the picture does not cover stay transparent and show the widget beneath.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    PaintPicture(painter, QStringLiteral(":/kelvaro/pictures/") + name,
                 QRectF(QPointF(), QSizeF(size)));
    return pixmap;
}

QLabel *pictureLabel(const QString &objectName, const QString &pictureName, QSize size,
                     QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    // Fixed at the picture's logical size, so no layout stretches or squeezes the label.
    label->setFixedSize(size);
    label->setPixmap(picture(pictureName, size));
    return label;
}

QLabel *plainLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    return l;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QWidget *whitePanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    // A plain QWidget paints its Window colour only with auto-fill on; without it the white would
    // not show.
    panel->setAutoFillBackground(true);
    return panel;
}

QLabel *centredMessage(WizardPage *page, const QString &objectName, const QString &text)
{
    QWidget *panel = whitePanel(page->body());
    auto *message = plainLabel(objectName, text, panel);
    message->setFont(arial(16, true));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(message);
    auto *bodyLayout = new QVBoxLayout(page->body());
    // Zero margins let the white panel reach every edge of the body.
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(panel);
    return message;
}

} // namespace Look
