#include "ui/pages/PageCancel.h"

#include "ui/WindowLook.h"

#include <QLabel>

PageCancel::PageCancel(QWidget *parent)
    : WizardPage(Layout::Interior, parent)
{
    setObjectName(QStringLiteral("PageCancel"));
    setTitle(tr("You pressed the \"Cancel\" key"));
    setSubtitle(QString());
    setVisibleButtons(bkStart | bkFinish | bkHelp);
    Label2 = Look::centredMessage(
        this, QStringLiteral("Label2"),
        tr("Confirm you want to close the application by pressing \"Finish\""));
}

void PageCancel::setMessage(const QString &text)
{
    Label2->setText(text);
}
