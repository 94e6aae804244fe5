#pragma once

#include "unlock/BatchView.h"
#include "unlock/ReviewView.h"

#include <QPoint>

#include <functional>
#include <optional>

class PageConfirmDocuments;
class PageError;
class PageProcessDocuments;

// The batch's and the failure review's views over the pages that hold their controls: the two
// check lists, the processing page's status panel and waiting bar, the error page's buttons,
// message line, panel, hint and menu. What only the window knows it asks through WindowSide.
class PageViews final : public BatchView, public ReviewView
{
public:
    struct WindowSide
    {
        std::function<void()> repaintAndPump;              // the whole window, then events
        std::function<std::optional<QPoint>()> hintAnchor; // none: nothing pops up any more
        std::function<QString()> supportEmailAddress;      // FSupportEmailAddress
        std::function<WId()> ownerWindow;                  // the main window
        std::function<void(const QString &text)> showMessage;
    };

    PageViews(PageConfirmDocuments &confirm, PageProcessDocuments &process, PageError &error,
              WindowSide window);

    // BatchView
    CheckList &selectedFiles() override;
    CheckList &failedFiles() override;
    void setDocumentCount(const QString &text) override;
    void setSuccessCount(const QString &text) override;
    void setFailureCount(const QString &text) override;
    void setCurrentDocument(const QString &text) override;
    void restartWaitingBar() override;
    void stopWaitingBar() override;
    void setWaitingBarVisible(bool visible) override;
    void repaintAndPump() override;
    void setErrorPageButtons(bool withBack) override;

    // ReviewView (failedFiles above serves both)
    QString messageLine() const override;
    void setMessageLine(const QString &text) override;
    void setMessageLineVisible(bool visible) override;
    bool isShowErrorMsgChecked() const override;
    void setErrorPanelVisible(bool visible) override;
    void showBalloonHint(const QString &text, int hideAfterMsec) override;
    void popupMessageMenu() override;
    QString supportEmailAddress() const override;
    WId ownerWindow() const override;
    void showMessage(const QString &text) override;

private:
    PageConfirmDocuments &FConfirm;
    PageProcessDocuments &FProcess;
    PageError &FError;
    WindowSide FWindow;
};
