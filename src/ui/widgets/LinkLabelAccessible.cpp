/*
 * Exposes a LinkLabel to assistive technology. LinkLabelAccessible presents the label as static
 * text whose parts are its links: it counts them with linkCount, hit-tests with linkAt and makes
 * one LinkAccessible per link index. Each LinkAccessible reads its name, focus and pressed state
 * from the label whenever it is asked, and acts through activateLink and setFocusedLink. The two
 * static notify functions are for the label to call after it rereads its markup or moves its
 * keyboard link, so that clients refresh the children and follow the focus.
 */
#include "ui/widgets/LinkLabelAccessible.h"

#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/WidgetAccessibility.h"

namespace {

class LinkAccessible : public WidgetPartAccessible, public QAccessibleActionInterface
{
public:
    LinkAccessible(LinkLabel *label, int link)
        : WidgetPartAccessible(label, link)
    {}

    QString text(QAccessible::Text t) const override
    {
        // Only the name is given, and only while the part is valid; every other text kind comes
        // back empty.
        return t == QAccessible::Name && isValid() ? label()->linkText(index()) : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Link; }

    QAccessible::State state() const override
    {
        QAccessible::State s = WidgetPartAccessible::state();
        if (s.invalid)
            return s;
        s.focusable = true;
        s.linked = true;
        // focusedLink keeps its value after the label loses the focus, so the link counts as
        // focused only while the label itself holds the widget focus.
        s.focused = label()->hasFocus() && label()->focusedLink() == index();
        s.pressed = label()->pressedLink() == index();
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Only the action interface is offered; any other interface kind yields nullptr.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &actionName) override
    {
        if (!isValid())
            return;
        if (actionName == pressAction()) {
            // Later, from the event loop, as a click comes: the link may open a modal box, and
            // the assistive technology that asked must get its answer first.
            QMetaObject::invokeMethod(
                label(), [label = label(), link = index()] { label->activateLink(link); },
                Qt::QueuedConnection);
        } else if (actionName == setFocusAction()) {
            // The link is chosen before the focus is given, so the keyboard's link is already this
            // one when the label gets the focus; an out-of-range index leaves the choice as it
            // was.
            label()->setFocusedLink(index());
            label()->setFocus(Qt::OtherFocusReason);
        }
    }

protected:
    QRect localRect() const override
    {
        // A link wrapped over several lines gives the bounding box of all its pieces, which can
        // also cover text between them; with no pieces the result is a null rectangle.
        QRect united;
        for (const QRect &piece : label()->linkRects(index()))
            united |= piece;
        return united;
    }

private:
    LinkLabel *label() const { return static_cast<LinkLabel *>(owner()); }
};

} // namespace

LinkLabelAccessible::LinkLabelAccessible(LinkLabel *label)
    : PartedWidgetAccessible(label, QAccessible::StaticText)
{}

LinkLabel *LinkLabelAccessible::label() const
{
    return static_cast<LinkLabel *>(widget());
}

QString LinkLabelAccessible::text(QAccessible::Text t) const
{
    // Without an explicit accessible name, the plain text serves, with every run of whitespace
    // collapsed, so "a<p>b" reads "a\n\nb" and is announced as "a b".
    if (t == QAccessible::Name && label()->accessibleName().isEmpty())
        return label()->plainText().simplified();
    return PartedWidgetAccessible::text(t);
}

QAccessibleInterface *LinkLabelAccessible::focusChild() const
{
    // While the label has the focus and a link is chosen, the focused child is that link.
    if (label()->hasFocus() && label()->focusedLink() >= 0)
        return child(label()->focusedLink());
    return PartedWidgetAccessible::focusChild();
}

int LinkLabelAccessible::partCount() const
{
    return label()->linkCount();
}

int LinkLabelAccessible::partAt(const QPoint &pos) const
{
    return label()->linkAt(pos);
}

WidgetPartAccessible *LinkLabelAccessible::createPart(int index) const
{
    return new LinkAccessible(label(), index);
}

void LinkLabelAccessible::notifyLinksChanged(LinkLabel *label)
{
    // The number of children may have changed, and the default name comes from the text, so both
    // events are sent.
    NotifyAccessibility(label, QAccessible::ObjectReorder);
    NotifyAccessibility(label, QAccessible::NameChanged);
}

void LinkLabelAccessible::notifyFocusMoved(LinkLabel *label)
{
    if (label->hasFocus())
        NotifyAccessibleChild(label, label->focusedLink(), QAccessible::Focus);
}
