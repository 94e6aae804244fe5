/*
 * Builds the success page with its title, subtitle, centred message and the Start, Finish and Help
 * buttons.
 */
#include "ui/pages/PageSuccess.h"

#include "ui/WindowLook.h"

#include <QLabel>

PageSuccess::PageSuccess(QWidget *parent)
    : WizardPage(Layout::Interior, parent)
{
    setObjectName(QStringLiteral("PageSuccess"));
    setTitle(tr("Unlock successful"));
    setSubtitle(tr("The selected documents have been successfully unlocked."));
    setVisibleButtons(bkStart | bkFinish | bkHelp);
    lblSuccess = Look::centredMessage(this, QStringLiteral("lblSuccess"),
                                      tr("The documents have been successfully "
                                         "unlocked"));
    // The page stays disabled after construction, and this file never turns it back on.
    setPageEnabled(false);
}
