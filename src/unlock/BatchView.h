#pragma once

#include <QString>

class CheckList;

// What Label7, Label9 and Label11 show before the first batch.
inline const QString CounterBeforeFirstBatch = QStringLiteral("N/A");

// What the batch and the retry need of the window: the confirmation list, the
// failed list, the status panel of the processing page and the error page's buttons.
class BatchView
{
public:
    virtual ~BatchView() = default;
    virtual CheckList &selectedFiles() = 0; // chlSelectedFiles
    virtual CheckList &failedFiles() = 0;   // chlFailedFiles

    virtual void setDocumentCount(const QString &text) = 0;   // Label11
    virtual void setSuccessCount(const QString &text) = 0;    // Label7
    virtual void setFailureCount(const QString &text) = 0;    // Label9
    virtual void setCurrentDocument(const QString &text) = 0; // Label3

    // JvWaitingGradient1
    virtual void restartWaitingBar() = 0; // animation back to its beginning and running
    virtual void stopWaitingBar() = 0;
    virtual void setWaitingBarVisible(bool visible) = 0;

    virtual void repaintAndPump() = 0; // repaint the window at once, then let pending events run

    // PageError's visible buttons: exactly Back, Cancel and Help when `withBack`,
    // otherwise exactly Cancel and Help.
    virtual void setErrorPageButtons(bool withBack) = 0;
};
