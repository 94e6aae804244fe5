/*
 * Builds the selection page, where the document browser fills the page body inside its own panel.
 * The browser's selectionButtonsChanged signal drives showNext, which turns Next on or off and
 * tells the browser which of the two it is.
 */
#include "ui/pages/PageSelectDocuments.h"

#include "ui/browser/DocumentBrowser.h"

#include <QVBoxLayout>

PageSelectDocuments::PageSelectDocuments(DesktopServices &desktop, QWidget *parent)
    : WizardPage(Layout::Interior, parent)
{
    setObjectName(QStringLiteral("PageSelectDocuments"));
    setTitle(tr("Select documents to unlock"));
    setSubtitle(tr("Please note - you will be able to select documents sold and "
                   "encrypted by Quorvane Foundation only."));
    // The page starts without Next, and Next appears only when the browser reports a selection
    // that allows it.
    setVisibleButtons(bkBack | bkCancel | bkHelp);
    pnlDocumentBrowser = new QWidget(body());
    pnlDocumentBrowser->setObjectName(QStringLiteral("pnlDocumentBrowser"));
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pnlDocumentBrowser);

    FDocumentBrowser = new DocumentBrowser(desktop, pnlDocumentBrowser);
    FDocumentBrowser->setObjectName(QStringLiteral("DocumentBrowser"));
    auto *browserLayout = new QVBoxLayout(pnlDocumentBrowser);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->addWidget(FDocumentBrowser);
    connect(FDocumentBrowser, &DocumentBrowser::selectionButtonsChanged, this,
            &PageSelectDocuments::showNext);
}

// The browser goes down with the page's children, after this part of the page is gone.
PageSelectDocuments::~PageSelectDocuments()
{
    // The connections are cut before the base class destroys the children. A
    // selectionButtonsChanged emitted while the browser is torn down then cannot call showNext on
    // this page.
    disconnect(FDocumentBrowser, nullptr, this, nullptr);
}

void PageSelectDocuments::showNext(bool shown)
{
    setVisibleButtons(shown ? bkBack | bkNext | bkCancel | bkHelp : bkBack | bkCancel | bkHelp);
    FDocumentBrowser->setWizardShowsNext(shown);
}
