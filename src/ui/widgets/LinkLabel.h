#pragma once

#include "ui/widgets/LinkMarkup.h"

#include <QList>
#include <QMargins>
#include <QRect>
#include <QWidget>

class QPainter;

// Shows a caption in the link markup (see LinkMarkup.h), wrapped to the
// label's width inside its margins. Links are drawn bold, italic and
// underlined; the pointer turns into a hand over them. Pressing a mouse button
// over a link marks it pressed; releasing any button over a link reports it.
// The label keeps the height it is given, whatever the length of its text.
//
// From the keyboard the label is one stop of the Tab chain holding all its
// links: Tab and Shift+Tab move between them (and leave the label after the
// last or before the first), a focus frame marks the focused link, and Enter or
// Space reports it as a click does. A mouse click does not take the focus, so
// nothing changes for the mouse. A label without links takes no focus at all.
class LinkLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)

public:
    explicit LinkLabel(QWidget *parent = nullptr);

    QString caption() const { return m_caption; }
    // Reads the markup afresh; the links are numbered from 0 again.
    void setCaption(const QString &caption);
    void setText(const QString &text) { setCaption(text); }

    QMargins margins() const { return contentsMargins(); }
    void setMargins(const QMargins &margins);

    int linkCount() const { return int(m_document.links.size()); }
    QString linkText(int LinkNumber) const;
    QString linkParam(int LinkNumber) const;

    // The link drawn at pos, or -1.
    int linkAt(const QPoint &pos) const;
    // Where link LinkNumber is drawn: one rectangle per piece of it.
    QList<QRect> linkRects(int LinkNumber) const;
    // The link a mouse button is held down on, or -1.
    int pressedLink() const { return m_pressedLink; }
    // The caption's text without markup, as read.
    QString plainText() const { return LinkMarkupPlainText(m_document); }

    // The link the keyboard acts on while the label has the focus, or -1 when there is no link.
    int focusedLink() const { return m_focusedLink; }
    // Out of range is ignored.
    void setFocusedLink(int LinkNumber);
    // Reports the link as a click on it does; out of range does nothing.
    void activateLink(int LinkNumber);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void linkClicked(int LinkNumber, const QString &LinkText, const QString &LinkParam);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Fragment
    {
        QRect rect;
        int baseline = 0;
        QString text;
        QFont font;
        QColor color; // invalid: the palette decides
        int link = -1;
    };

    void invalidateLayout();
    void ensureLayout() const;
    void layoutFragments() const;
    QFont fontFor(const LinkMarkupRun &run) const;
    void updatePointer(const QPoint &pos);
    void paintFocusFrame(QPainter &painter) const;

    QString m_caption;
    LinkMarkupDocument m_document;
    int m_pressedLink = -1;
    int m_focusedLink = -1;
    mutable bool m_layoutValid = false;
    mutable QList<Fragment> m_fragments;
};
