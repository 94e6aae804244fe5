#pragma once

#include "ui/widgets/WidgetPartsAccessible.h"

class LinkLabel;

// The link label as assistive technology sees it: a text whose links are its children, each of
// role link, named by its text, with a press action that reports the link as a click does and a
// focus action that makes it the link the keyboard acts on.
class LinkLabelAccessible : public PartedWidgetAccessible
{
public:
    explicit LinkLabelAccessible(LinkLabel *label);

    QString text(QAccessible::Text t) const override;
    QAccessibleInterface *focusChild() const override;
    int partCount() const override;

    // For the label to call when its links were read afresh, and when the keyboard's link moved.
    static void notifyLinksChanged(LinkLabel *label);
    static void notifyFocusMoved(LinkLabel *label);

protected:
    int partAt(const QPoint &pos) const override;
    WidgetPartAccessible *createPart(int index) const override;

private:
    LinkLabel *label() const;
};
