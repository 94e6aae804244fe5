#pragma once

#include <QAccessibleWidget>
#include <QMap>

class LinkLabel;

// The link label as assistive technology sees it: a text whose links are its children, each of
// role link, named by its text, with a press action that reports the link as a click does and a
// focus action that makes it the link the keyboard acts on.
class LinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit LinkLabelAccessible(LinkLabel *label);
    ~LinkLabelAccessible() override;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // For the label to call when its links were read afresh, and when the keyboard's link moved.
    static void notifyLinksChanged(LinkLabel *label);
    static void notifyFocusMoved(LinkLabel *label);

private:
    LinkLabel *label() const;

    // A link's interface lives as long as the label's; a link number that no longer exists
    // answers as invalid.
    mutable QMap<int, QAccessible::Id> m_links;
};
