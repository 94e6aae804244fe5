#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A picture that acts as a button: it draws its picture and nothing else, so it looks as a
// plain picture does. Every mouse button pressed on it stays with it (nothing under it sees the
// press); a left click clicks it. The keyboard reaches it with Tab, never with a click, and a
// focus frame marks it while it has the focus from the keys; Space, Enter and Return click it.
// Assistive technology reads it as a push button named by its accessible name.
class PictureButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit PictureButton(const QPixmap &picture, QWidget *parent = nullptr);

    QPixmap picture() const { return m_picture; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    QPixmap m_picture;
    bool m_framed = false; // the focus came from the keys
};
