#pragma once

#include "ui/widgets/WizardPage.h"
#include "unlock/UnlockView.h"

class QLabel;
class StatusLinesView;
class WaitingGradient;

// The processing page: the status lines of the document being unlocked, the online indicator,
// the counters, the current document and the waiting bar. Its Cancel is shown but disabled:
// a batch cannot be stopped. The unlock of one document talks to it as its UnlockView.
class PageProcessDocuments : public WizardPage, public UnlockView
{
    Q_OBJECT
public:
    explicit PageProcessDocuments(QWidget *parent = nullptr);

    // UnlockView: memProcessStatus and the indicator.
    void clearStatus() override;
    void addStatusLine(const QString &line) override;
    void setOnline(bool online) override;
    void pump() override;

    // The status panel: Label11, Label7, Label9 after "Documents:", "Succes:", "Fail:", and
    // Label3 under the status lines.
    void setDocumentCount(const QString &text);
    void setSuccessCount(const QString &text);
    void setFailureCount(const QString &text);
    void setCurrentDocument(const QString &text);

    // JvWaitingGradient1.
    void restartWaitingBar();
    void stopWaitingBar();
    void setWaitingBarVisible(bool visible);

private:
    StatusLinesView *memProcessStatus = nullptr;
    QLabel *imgOnlineStatus = nullptr;
    QLabel *imgOnline = nullptr;
    QLabel *imgOffline = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label11 = nullptr;
    WaitingGradient *JvWaitingGradient1 = nullptr;
};
