#pragma once

#include <QLabel>

// A plain-text label that offers a menu. The keyboard reaches it with Tab (a click does not take
// the focus, so nothing changes for the mouse), a focus frame marks it while it has the focus,
// and the Menu key or Shift+F10 asks for its menu at the label. The mouse's context menu asks
// for it at the pointer. The owner shows the menu; it is asked once per request.
class MenuLabel : public QLabel
{
    Q_OBJECT
public:
    explicit MenuLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // Asks for the menu where the keyboard would open it: at the left end of the label.
    void requestMenu();

signals:
    void menuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    bool m_framed = false; // the focus came from the keys
};
