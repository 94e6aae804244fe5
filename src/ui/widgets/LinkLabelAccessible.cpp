#include "ui/widgets/LinkLabelAccessible.h"

#include "ui/widgets/LinkLabel.h"

#include <QPointer>
#include <QWindow>

namespace {

class LinkAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    LinkAccessible(LinkLabel *label, int link)
        : m_label(label)
        , m_link(link)
    {}

    LinkLabel *label() const { return m_label; }
    int link() const { return m_link; }

    bool isValid() const override { return m_label && m_link < m_label->linkCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        return m_label ? m_label->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return m_label ? QAccessible::queryAccessibleInterface(m_label) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_label ? m_label->linkText(m_link) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QAccessible::Role role() const override { return QAccessible::Link; }

    // Where the link is drawn, in screen coordinates; empty when it is not laid out.
    QRect rect() const override
    {
        const QRect local = localRect();
        return local.isEmpty() ? QRect() : local.translated(m_label->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.linked = true;
        s.focused = m_label->hasFocus() && m_label->focusedLink() == m_link;
        s.pressed = m_label->pressedLink() == m_link;
        s.invisible = !m_label->isVisible();
        // The label keeps its height, so a link past its bottom is cut off.
        s.offscreen = s.invisible || !localRect().intersects(m_label->contentsRect());
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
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
            const int link = m_link;
            QMetaObject::invokeMethod(
                m_label.data(), [label = m_label, link] { label->activateLink(link); },
                Qt::QueuedConnection);
        } else if (actionName == setFocusAction()) {
            m_label->setFocusedLink(m_link);
            m_label->setFocus(Qt::OtherFocusReason);
        }
    }

private:
    QRect localRect() const
    {
        QRect united;
        if (m_label) {
            for (const QRect &piece : m_label->linkRects(m_link))
                united |= piece;
        }
        return united;
    }

    QPointer<LinkLabel> m_label;
    int m_link;
};

} // namespace

LinkLabelAccessible::LinkLabelAccessible(LinkLabel *label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{}

LinkLabelAccessible::~LinkLabelAccessible()
{
    for (const QAccessible::Id id : std::as_const(m_links))
        QAccessible::deleteAccessibleInterface(id);
}

LinkLabel *LinkLabelAccessible::label() const
{
    return static_cast<LinkLabel *>(widget());
}

QString LinkLabelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && label()->accessibleName().isEmpty())
        return label()->plainText().simplified();
    return QAccessibleWidget::text(t);
}

int LinkLabelAccessible::childCount() const
{
    return label()->linkCount();
}

QAccessibleInterface *LinkLabelAccessible::child(int index) const
{
    if (index < 0 || index >= label()->linkCount())
        return nullptr;
    if (const auto found = m_links.constFind(index); found != m_links.cend())
        return QAccessible::accessibleInterface(*found);
    auto *link = new LinkAccessible(label(), index);
    m_links.insert(index, QAccessible::registerAccessibleInterface(link));
    return link;
}

int LinkLabelAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *link = dynamic_cast<const LinkAccessible *>(child);
    if (!link || link->label() != label() || link->link() >= label()->linkCount())
        return -1;
    return link->link();
}

QAccessibleInterface *LinkLabelAccessible::childAt(int x, int y) const
{
    return child(label()->linkAt(label()->mapFromGlobal(QPoint(x, y))));
}

QAccessibleInterface *LinkLabelAccessible::focusChild() const
{
    if (label()->hasFocus() && label()->focusedLink() >= 0)
        return child(label()->focusedLink());
    return QAccessibleWidget::focusChild();
}

void LinkLabelAccessible::notifyLinksChanged(LinkLabel *label)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent reorder(label, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    QAccessibleEvent renamed(label, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
}

void LinkLabelAccessible::notifyFocusMoved(LinkLabel *label)
{
    if (!QAccessible::isActive() || !label->hasFocus())
        return;
    QAccessibleInterface *labelInterface = QAccessible::queryAccessibleInterface(label);
    if (QAccessibleInterface *link =
            labelInterface ? labelInterface->child(label->focusedLink()) : nullptr) {
        QAccessibleEvent event(link, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}
