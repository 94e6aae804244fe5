#pragma once

#include "ui/ListWidgetCheckList.h"
#include "ui/widgets/WizardPage.h"

class QListWidget;

// The confirmation page: the check list of the documents chosen for the batch.
class PageConfirmDocuments : public WizardPage
{
    Q_OBJECT
public:
    explicit PageConfirmDocuments(QWidget *parent = nullptr);
    ~PageConfirmDocuments() override;

    // chlSelectedFiles as the batch fills and reads it.
    CheckList &checkList() { return FCheckList; }

    // chlSelectedFilesClickCheck: Back, Next, Cancel, Help while an entry is checked; Back,
    // Cancel, Help when none is.
    void applyCheckRule();

signals:
    // A user toggled a check box; filling the list from code says nothing.
    void checkClicked();

private:
    QListWidget *chlSelectedFiles = nullptr;
    ListWidgetCheckList FCheckList;
};
