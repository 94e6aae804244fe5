#pragma once

#include "ui/widgets/WizardPage.h"

class QFrame;
class QLabel;
class QPlainTextEdit;

// The welcome page: the licence agreement, and above it the warning shown while the computer
// is not connected to the internet.
class PageWelcome : public WizardPage
{
    Q_OBJECT
public:
    explicit PageWelcome(QWidget *parent = nullptr);

    void setAgreementText(const QString &text);

    // Connected: no warning, and Next, Cancel, Help. Not connected: the two-line warning, and
    // only Finish and Help.
    void showConnectionState(bool connected);

private:
    QFrame *bvlWarning = nullptr;
    QLabel *imgWarning = nullptr;
    QLabel *lblWarning = nullptr;
    QPlainTextEdit *memEULA = nullptr;
};
