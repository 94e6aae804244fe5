/*
 * Follows the wizard through one event filter on the whole application. The constructor opens the
 * file for appending and, only when that works, installs the filter and writes "started".
 * eventFilter turns a WizardPage's Show and a wizard bar button's Show or Hide into lines. write
 * flushes each line at once, and no event is ever consumed.
 */
#include "PageTrace.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// The nearest WizardControl or WizardPage ancestor decides. A button in a page inside the control
// meets the page first, so it gives false.
bool insideWizard(const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w->inherits("WizardControl"))
            return true;
        // A page's own buttons are not the bar's.
        if (w->inherits("WizardPage"))
            return false;
    }
    return false;
}

} // namespace

PageTrace::PageTrace(const QString &fileName, QObject *parent)
    : QObject(parent)
    , m_file(fileName)
{
    // When the open fails nothing is installed, and isOpen reports false.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Widgets created later are seen through the application's filter.
    QCoreApplication::instance()->installEventFilter(this);
    write("started");
}

bool PageTrace::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    if (type == QEvent::Show && widget->inherits("WizardPage")) {
        write("page " + widget->objectName().toUtf8());
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
               button && insideWizard(button)) {
        QString caption = button->text();
        // Mnemonic marks are dropped: "&Next" is written as "Next".
        caption.remove(QLatin1Char('&'));
        write(QByteArray("button ") + (type == QEvent::Show ? '+' : '-') + caption.toUtf8());
    }
    return false;
}

void PageTrace::write(const QByteArray &line)
{
    m_file.write(line + '\n');
    // Flushed each time, so the trace holds every line even if the program is killed.
    m_file.flush();
}
