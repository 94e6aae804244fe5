/*
 * Each setter stores its text in a public field named after a page label, and the three counts
 * start as "N/A" so a test can tell a count that was never set. setCurrentDocument also keeps
 * every text it gets, in order, in currentDocuments. The waiting bar, repaints and error-page
 * buttons are kept as flags and counters that a test reads after the batch.
 */
#pragma once

#include "fakes/FakeCheckList.h"
#include "unlock/BatchView.h"

#include <QStringList>

#include <functional>

// The processing and error pages as plain fields. `onRepaintAndPump` lets a test
// act in the middle of a batch, as a pending window event would.
class FakeBatchView : public BatchView
{
public:
    CheckList &selectedFiles() override { return chlSelectedFiles; }
    CheckList &failedFiles() override { return chlFailedFiles; }

    void setDocumentCount(const QString &text) override { Label11 = text; }
    void setSuccessCount(const QString &text) override { Label7 = text; }
    void setFailureCount(const QString &text) override { Label9 = text; }
    void setCurrentDocument(const QString &text) override
    {
        Label3 = text;
        currentDocuments.append(text);
    }
    // Each restart is counted and leaves the bar running until stopWaitingBar clears the flag.
    void restartWaitingBar() override
    {
        ++waitingBarRestarts;
        waitingBarRunning = true;
    }
    void stopWaitingBar() override { waitingBarRunning = false; }
    void setWaitingBarVisible(bool visible) override { waitingBarVisible = visible; }
    // The repaint is counted before the hook runs, so a hook that reads repaints sees its own call
    // included.
    void repaintAndPump() override
    {
        ++repaints;
        if (onRepaintAndPump)
            onRepaintAndPump();
    }
    // Every call is counted, even one that leaves backVisible unchanged.
    void setErrorPageButtons(bool withBack) override
    {
        backVisible = withBack;
        ++buttonUpdates;
    }

    FakeCheckList chlSelectedFiles;
    FakeCheckList chlFailedFiles;
    QString Label3;
    QString Label7 = QStringLiteral("N/A");
    QString Label9 = QStringLiteral("N/A");
    QString Label11 = QStringLiteral("N/A");
    QStringList currentDocuments;
    int waitingBarRestarts = 0;
    bool waitingBarRunning = false;
    bool waitingBarVisible = false;
    int repaints = 0;
    // Starts true, so a test sees false only after setErrorPageButtons(false).
    bool backVisible = true;
    int buttonUpdates = 0;
    std::function<void()> onRepaintAndPump;
};
