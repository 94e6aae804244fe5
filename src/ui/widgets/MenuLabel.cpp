#include "ui/widgets/MenuLabel.h"

#include "ui/widgets/FocusFrame.h"
#include "ui/widgets/WidgetAccessibility.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>

MenuLabel::MenuLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{
    InstallWidgetAccessibility();
    setTextFormat(Qt::PlainText);
    // Tab only: a click must not move the focus here, or the mouse would see a focus frame.
    setFocusPolicy(Qt::TabFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void MenuLabel::requestMenu()
{
    emit menuRequested(mapToGlobal(QPoint(contentsRect().left(), rect().center().y())));
}

void MenuLabel::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (!hasFocus() || !m_framed)
        return;
    QPainter painter(this);
    DrawFocusFrame(this, painter, rect());
}

void MenuLabel::focusInEvent(QFocusEvent *event)
{
    m_framed = ShowsFocusFrame(m_framed, event->reason());
    QLabel::focusInEvent(event);
}

void MenuLabel::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool menuKey = event->key() == Qt::Key_Menu && modifiers == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        event->accept();
        if (!event->isAutoRepeat())
            requestMenu();
        return;
    }
    QLabel::keyPressEvent(event);
}

void MenuLabel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // Some window systems turn the Menu key into a context-menu request of their own as well; it
    // asks where the keyboard would, not at the pointer.
    if (event->reason() == QContextMenuEvent::Keyboard)
        requestMenu();
    else
        emit menuRequested(event->globalPos());
}
