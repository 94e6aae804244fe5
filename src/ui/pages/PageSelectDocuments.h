#pragma once

#include "ui/widgets/WizardPage.h"

class DesktopServices;
class DocumentBrowser;

// The selection page: the document browser, whose selection decides whether Next is offered.
class PageSelectDocuments : public WizardPage
{
    Q_OBJECT
public:
    explicit PageSelectDocuments(DesktopServices &desktop, QWidget *parent = nullptr);
    ~PageSelectDocuments() override;

    DocumentBrowser *browser() const { return FDocumentBrowser; }

    // Back, Next, Cancel, Help with Next; Back, Cancel, Help without. The browser learns which,
    // since Enter in its list is Next's while Next shows and the file's otherwise.
    void showNext(bool shown);

private:
    QWidget *pnlDocumentBrowser = nullptr;
    DocumentBrowser *FDocumentBrowser = nullptr;
};
