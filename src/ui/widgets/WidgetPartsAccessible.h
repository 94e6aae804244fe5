#pragma once

#include <QAccessibleWidget>
#include <QMap>
#include <QPointer>

class WidgetPartAccessible;

// A widget that draws parts of its own (a label's links, a text box's lines) which assistive
// technology should meet as children: the parts are numbered from 0, and the interface of part n
// stays the same object as long as the widget's does, so a screen reader's handle to it stays
// good. A number past the current count answers as invalid.
class PartedWidgetAccessible : public QAccessibleWidget
{
public:
    using QAccessibleWidget::QAccessibleWidget;
    ~PartedWidgetAccessible() override;

    int childCount() const override { return partCount(); }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    virtual int partCount() const = 0;

protected:
    // The part drawn at a point in the widget's coordinates, or -1.
    virtual int partAt(const QPoint &pos) const = 0;
    virtual WidgetPartAccessible *createPart(int index) const = 0;

private:
    mutable QMap<int, QAccessible::Id> m_parts;
};

// Part number index of a widget whose interface is a PartedWidgetAccessible.
class WidgetPartAccessible : public QAccessibleInterface
{
public:
    WidgetPartAccessible(QWidget *owner, int index);

    QWidget *owner() const { return m_owner; }
    int index() const { return m_index; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}
    // Where the part is drawn, in screen coordinates; empty when it is not laid out.
    QRect rect() const override;
    // Invalid, hidden with its widget, or off the screen when drawn outside the widget's
    // contents (cut off, or scrolled away).
    QAccessible::State state() const override;

protected:
    // Where the part is drawn, in the widget's coordinates.
    virtual QRect localRect() const = 0;

private:
    QPointer<QWidget> m_owner;
    int m_index;
};
