/*
 * Maps class names of this folder's widgets to accessibility interfaces through one factory
 * installed with QAccessible. Panels and wizard pages are named by their captions. The status
 * lines are a read-only list with one item per line, and the menu label is static text with a
 * show-menu action. The waiting bar is a progress bar that is busy while its timer runs. The two
 * notify helpers send nothing unless accessibility is active; the child helper goes through the
 * widget's interface, so its event names the part object that PartedWidgetAccessible keeps.
 */
#include "ui/widgets/WidgetAccessibility.h"

#include "ui/widgets/CaptionPanel.h"
#include "ui/widgets/GradientHeaderPanel.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/LinkLabelAccessible.h"
#include "ui/widgets/MenuLabel.h"
#include "ui/widgets/StatusLinesView.h"
#include "ui/widgets/WaitingGradient.h"
#include "ui/widgets/WidgetPartsAccessible.h"
#include "ui/widgets/WizardPage.h"

#include <QAccessibleWidget>

namespace {

// A widget that shows a caption of its own is named, and perhaps described, by what it shows,
// unless its owner gave it an accessible name or description.
class CaptionedAccessible : public QAccessibleWidget
{
public:
    using Reader = QString (*)(const QWidget *);

    CaptionedAccessible(QWidget *widget, QAccessible::Role role, Reader name,
                        Reader description = nullptr)
        : QAccessibleWidget(widget, role)
        , m_name(name)
        , m_description(description)
    {}

    QString text(QAccessible::Text t) const override
    {
        // An explicit accessible name wins; only an empty one falls back to the reader, so a
        // CaptionPanel captioned "Options" with no name is read as "Options".
        if (t == QAccessible::Name && m_name && widget()->accessibleName().isEmpty())
            return m_name(widget());
        if (t == QAccessible::Description && m_description &&
            widget()->accessibleDescription().isEmpty())
            return m_description(widget());
        return QAccessibleWidget::text(t);
    }

private:
    Reader m_name;
    Reader m_description;
};

// A progress bar that never says how far it got: busy while it runs.
class WaitingGradientAccessible : public QAccessibleWidget
{
public:
    explicit WaitingGradientAccessible(WaitingGradient *bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Follows the timer, matching the busy-state event that start and stop send.
        s.busy = static_cast<const WaitingGradient *>(widget())->isActive();
        return s;
    }
};

// The status lines as a list, one entry per line.
class StatusLinesAccessible : public PartedWidgetAccessible
{
public:
    explicit StatusLinesAccessible(StatusLinesView *view)
        : PartedWidgetAccessible(view, QAccessible::List)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State s = PartedWidgetAccessible::state();
        s.readOnly = true;
        return s;
    }
    int partCount() const override { return view()->lineCount(); }

protected:
    // Returns the first line whose rect holds the point; returns -1, which child() turns into
    // null, when none does.
    int partAt(const QPoint &pos) const override
    {
        for (int i = 0; i < view()->lineCount(); ++i) {
            if (view()->lineRect(i).contains(pos))
                return i;
        }
        return -1;
    }
    WidgetPartAccessible *createPart(int index) const override;

private:
    StatusLinesView *view() const { return static_cast<StatusLinesView *>(widget()); }
};

class StatusLineAccessible : public WidgetPartAccessible
{
public:
    using WidgetPartAccessible::WidgetPartAccessible;

    QString text(QAccessible::Text t) const override
    {
        // A part past the current line count reads as empty.
        return t == QAccessible::Name && isValid() ? view()->line(index()) : QString();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s = WidgetPartAccessible::state();
        // Read-only only while valid; an invalid part reports invalid alone.
        s.readOnly = !s.invalid;
        return s;
    }

protected:
    // lineRect gives an empty rect for an index past the lines, which rect() passes on as empty.
    QRect localRect() const override { return view()->lineRect(index()); }

private:
    StatusLinesView *view() const { return static_cast<StatusLinesView *>(owner()); }
};

WidgetPartAccessible *StatusLinesAccessible::createPart(int index) const
{
    // PartedWidgetAccessible::child registers the new part and keeps its id.
    return new StatusLineAccessible(view(), index);
}

// A label with a menu: read by its text, and its menu opens as the keyboard opens it.
class MenuLabelAccessible : public QAccessibleWidget
{
public:
    explicit MenuLabelAccessible(MenuLabel *label)
        : QAccessibleWidget(label, QAccessible::StaticText)
    {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override
    {
        // showMenuAction is QAccessibleActionInterface's standard action name.
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    // The queued call uses the label as its context object, so it is dropped if the label is
    // destroyed before the event loop runs it.
    void doAction(const QString &actionName) override
    {
        if (actionName != showMenuAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // From the event loop, so that the assistive technology that asked gets its answer
        // before the menu takes the input.
        QMetaObject::invokeMethod(
            label(), [label = label()] { label->requestMenu(); }, Qt::QueuedConnection);
    }

private:
    MenuLabel *label() const { return static_cast<MenuLabel *>(widget()); }
};

template<typename T>
const T *as(const QWidget *widget)
{
    // Relies on createWidgetAccessible having matched the class name before the cast.
    return static_cast<const T *>(widget);
}

QAccessibleInterface *createWidgetAccessible(const QString &className, QObject *object)
{
    // Non-widgets get null, so Qt falls back to other factories and its own interfaces.
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    // Qt asks with each class name from the object's own up to QObject.
    if (className == QLatin1String("LinkLabel"))
        return new LinkLabelAccessible(static_cast<LinkLabel *>(widget));
    // A lambda that captures nothing converts to the Reader function pointer.
    if (className == QLatin1String("CaptionPanel"))
        return new CaptionedAccessible(widget, QAccessible::Grouping, [](const QWidget *w) {
            return as<CaptionPanel>(w)->caption();
        });
    if (className == QLatin1String("GradientHeaderPanel"))
        return new CaptionedAccessible(widget, QAccessible::Grouping, [](const QWidget *w) {
            return as<GradientHeaderPanel>(w)->caption();
        });
    // A page is named by its title and described by its subtitle.
    if (className == QLatin1String("WizardPage"))
        return new CaptionedAccessible(
            widget, QAccessible::Pane, [](const QWidget *w) { return as<WizardPage>(w)->title(); },
            [](const QWidget *w) { return as<WizardPage>(w)->subtitle(); });
    if (className == QLatin1String("StatusLinesView"))
        return new StatusLinesAccessible(static_cast<StatusLinesView *>(widget));
    if (className == QLatin1String("MenuLabel"))
        return new MenuLabelAccessible(static_cast<MenuLabel *>(widget));
    if (className == QLatin1String("WaitingGradient"))
        return new WaitingGradientAccessible(static_cast<WaitingGradient *>(widget));
    // Any other class gets null, leaving it to Qt's own interfaces.
    return nullptr;
}

} // namespace

void InstallWidgetAccessibility()
{
    // A function-local static is initialised once, even across threads, so the factory is
    // installed once however many widgets call this.
    static const bool installed = [] {
        QAccessible::installFactory(createWidgetAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void NotifyAccessibility(QWidget *widget, QAccessible::Event change)
{
    // With no listener, nothing is built or sent.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, change);
    QAccessible::updateAccessibility(&event);
}

void NotifyAccessibleChild(QWidget *widget, int index, QAccessible::Event change)
{
    if (!QAccessible::isActive())
        return;
    // Querying builds the interface through the factory if needed. child() on a
    // PartedWidgetAccessible creates and registers the part, so the event names the same object
    // that later queries return.
    QAccessibleInterface *whole = QAccessible::queryAccessibleInterface(widget);
    // An index outside the child count yields null, and nothing is sent.
    if (QAccessibleInterface *part = whole ? whole->child(index) : nullptr) {
        QAccessibleEvent event(part, change);
        QAccessible::updateAccessibility(&event);
    }
}
