#pragma once

#include "ui/widgets/WizardPage.h"

class QLabel;

// The cancel page: Finish there ends the program.
class PageCancel : public WizardPage
{
    Q_OBJECT
public:
    explicit PageCancel(QWidget *parent = nullptr);

    // Label2: "The program will terminate" while Finish ends the program.
    void setMessage(const QString &text);

private:
    QLabel *Label2 = nullptr;
};
