/*
 * Draws its pixmap at the top-left and nothing else, hints the pixmap's device-independent size,
 * and paints a focus frame only while focused with m_framed set. focusInEvent decides m_framed
 * from the focus reason. Enter and Return without Ctrl, Alt or Meta click it. The mouse handlers
 * let only left-button events reach QAbstractButton and accept every mouse event, so none reaches
 * the parent.
 */
#include "ui/widgets/PictureButton.h"

#include "ui/widgets/FocusFrame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(const QPixmap &picture, QWidget *parent)
    : QAbstractButton(parent)
    , m_picture(picture)
{
    // Tab only: a click must not move the focus here, or the mouse would see a focus frame.
    setFocusPolicy(Qt::TabFocus);
}

QSize PictureButton::sizeHint() const
{
    // A 200×100 pixmap with device pixel ratio 2 hints 100×50.
    return m_picture.deviceIndependentSize().toSize();
}

void PictureButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
    if (hasFocus() && m_framed)
        DrawFocusFrame(this, painter, rect());
}

void PictureButton::focusInEvent(QFocusEvent *event)
{
    // Set before the base handler runs, so the repaint it asks for already draws or drops the
    // frame.
    m_framed = ShowsFocusFrame(m_framed, event->reason());
    QAbstractButton::focusInEvent(event);
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        // Holding Enter clicks once; the repeats are still accepted, so they go no further.
        if (!event->isAutoRepeat())
            click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// A picture takes its own mouse input: a press of any button ends here.
void PictureButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QAbstractButton::mousePressEvent(event);
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QAbstractButton::mouseReleaseEvent(event);
    event->accept();
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        QAbstractButton::mouseDoubleClickEvent(event);
    event->accept();
}

void PictureButton::mouseMoveEvent(QMouseEvent *event)
{
    QAbstractButton::mouseMoveEvent(event);
    event->accept();
}
