#pragma once

#include "ui/widgets/WizardPage.h"

class QLabel;

// The success page, reached when a batch had no failure. Disabled until then.
class PageSuccess : public WizardPage
{
    Q_OBJECT
public:
    explicit PageSuccess(QWidget *parent = nullptr);

private:
    QLabel *lblSuccess = nullptr;
};
