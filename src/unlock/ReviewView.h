#pragma once

#include <QString>
#include <QtGui/qwindowdefs.h>

class CheckList;

// What the failure review needs of the error page.
class ReviewView
{
public:
    virtual ~ReviewView() = default;
    virtual CheckList &failedFiles() = 0; // chlFailedFiles

    virtual QString messageLine() const = 0; // Label5's text
    virtual void setMessageLine(const QString &text) = 0;
    virtual void setMessageLineVisible(bool visible) = 0;

    virtual bool isShowErrorMsgChecked() const = 0;      // chbShowErrorMsg
    virtual void setErrorPanelVisible(bool visible) = 0; // JvCaptionPanel1

    // BalloonHint1 at the place the window computes (from lblInfoLink's bounds),
    // hiding itself after `hideAfterMsec`.
    virtual void showBalloonHint(const QString &text, int hideAfterMsec) = 0;
    // PopupMenu2 with its top-left corner at the mouse cursor.
    virtual void popupMessageMenu() = 0;

    virtual QString supportEmailAddress() const = 0; // FSupportEmailAddress
    // The window the support mail's hand-over belongs to: the main window.
    virtual WId ownerWindow() const = 0;

    // A message the user reads and closes, shown as plain text that can be copied.
    virtual void showMessage(const QString &text) = 0;
};
