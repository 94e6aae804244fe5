/*
 * Sends each BatchView and ReviewView call to the page that owns the control. The confirm page
 * answers for the selected files, the processing page for the counters and the waiting bar, and
 * the error page for the failed files and its message controls. Everything else goes to the
 * WindowSide callbacks. The pages are held by reference, so they must outlive this object. Each
 * WindowSide callback is called without a check, so every one must be set.
 */
#include "ui/pages/PageViews.h"

#include "ui/pages/PageConfirmDocuments.h"
#include "ui/pages/PageError.h"
#include "ui/pages/PageProcessDocuments.h"

#include <QCursor>

PageViews::PageViews(PageConfirmDocuments &confirm, PageProcessDocuments &process, PageError &error,
                     WindowSide window)
    : FConfirm(confirm)
    , FProcess(process)
    , FError(error)
    , FWindow(std::move(window))
{}

CheckList &PageViews::selectedFiles()
{
    return FConfirm.checkList();
}

CheckList &PageViews::failedFiles()
{
    return FError.checkList();
}

void PageViews::setDocumentCount(const QString &text)
{
    FProcess.setDocumentCount(text);
}

void PageViews::setSuccessCount(const QString &text)
{
    FProcess.setSuccessCount(text);
}

void PageViews::setFailureCount(const QString &text)
{
    FProcess.setFailureCount(text);
}

void PageViews::setCurrentDocument(const QString &text)
{
    FProcess.setCurrentDocument(text);
}

void PageViews::restartWaitingBar()
{
    FProcess.restartWaitingBar();
}

void PageViews::stopWaitingBar()
{
    FProcess.stopWaitingBar();
}

void PageViews::setWaitingBarVisible(bool visible)
{
    FProcess.setWaitingBarVisible(visible);
}

void PageViews::repaintAndPump()
{
    FWindow.repaintAndPump();
}

void PageViews::setErrorPageButtons(bool withBack)
{
    FError.showCheckButtons(withBack);
}

QString PageViews::messageLine() const
{
    return FError.messageLine();
}

void PageViews::setMessageLine(const QString &text)
{
    FError.setMessageLine(text);
}

void PageViews::setMessageLineVisible(bool visible)
{
    FError.setMessageLineVisible(visible);
}

bool PageViews::isShowErrorMsgChecked() const
{
    return FError.isShowErrorMsgChecked();
}

void PageViews::setErrorPanelVisible(bool visible)
{
    FError.setErrorPanelVisible(visible);
}

// The anchor is asked for again on each call. When it gives none the hint is skipped, and the
// error page is never called.
void PageViews::showBalloonHint(const QString &text, int hideAfterMsec)
{
    if (const std::optional<QPoint> anchor = FWindow.hintAnchor())
        FError.showBalloonHint(text, hideAfterMsec, *anchor);
}

void PageViews::popupMessageMenu()
{
    // The menu opens at the mouse pointer's current global position, whichever code asked for it.
    FError.popupMessageMenu(QCursor::pos());
}

QString PageViews::supportEmailAddress() const
{
    return FWindow.supportEmailAddress();
}

WId PageViews::ownerWindow() const
{
    return FWindow.ownerWindow();
}

void PageViews::showMessage(const QString &text)
{
    FWindow.showMessage(text);
}
