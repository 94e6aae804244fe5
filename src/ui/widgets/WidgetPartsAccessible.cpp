/*
 * PartedWidgetAccessible creates part interfaces lazily in child(), registers each with
 * QAccessible and keeps its id per index, then deletes them all when it is destroyed. A part finds
 * its whole by querying its owner's interface. It counts as valid while its index is below the
 * whole's child count, and it maps the owner's local rect to screen coordinates.
 */
#include "ui/widgets/WidgetPartsAccessible.h"

#include <QWidget>
#include <QWindow>

PartedWidgetAccessible::~PartedWidgetAccessible()
{
    // Deleting by id also unregisters the interface.
    for (const QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface *PartedWidgetAccessible::child(int index) const
{
    if (index < 0 || index >= partCount())
        return nullptr;
    if (const auto found = m_parts.constFind(index); found != m_parts.cend())
        return QAccessible::accessibleInterface(*found);
    WidgetPartAccessible *part = createPart(index);
    m_parts.insert(index, QAccessible::registerAccessibleInterface(part));
    return part;
}

int PartedWidgetAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    const auto *part = dynamic_cast<const WidgetPartAccessible *>(child);
    // A part of another widget, or one past the current count, is not a child.
    if (!part || part->owner() != widget() || part->index() >= partCount())
        return -1;
    return part->index();
}

QAccessibleInterface *PartedWidgetAccessible::childAt(int x, int y) const
{
    // Maps the screen point to widget coordinates; a miss gives -1 and so null.
    return child(partAt(widget()->mapFromGlobal(QPoint(x, y))));
}

WidgetPartAccessible::WidgetPartAccessible(QWidget *owner, int index)
    : m_owner(owner)
    , m_index(index)
{}

bool WidgetPartAccessible::isValid() const
{
    const QAccessibleInterface *whole = parent();
    // With parts 0 to 4 made and the text cut to 3 lines, parts 3 and 4 stay alive but invalid.
    return whole && m_index < whole->childCount();
}

QWindow *WidgetPartAccessible::window() const
{
    return m_owner ? m_owner->window()->windowHandle() : nullptr;
}

QAccessibleInterface *WidgetPartAccessible::parent() const
{
    return m_owner ? QAccessible::queryAccessibleInterface(m_owner) : nullptr;
}

QRect WidgetPartAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect local = localRect();
    return local.isEmpty() ? QRect() : local.translated(m_owner->mapToGlobal(QPoint(0, 0)));
}

QAccessible::State WidgetPartAccessible::state() const
{
    QAccessible::State s;
    if (!isValid()) {
        s.invalid = true;
        return s;
    }
    s.invisible = !m_owner->isVisible();
    // A line scrolled above the viewport lies outside contentsRect and reads as offscreen.
    s.offscreen = s.invisible || !localRect().intersects(m_owner->contentsRect());
    return s;
}
