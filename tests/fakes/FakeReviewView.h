/*
 * Implements the error page as public fields: each setter stores into a field, each getter answers
 * from one, and the hint, pop-up and message calls are recorded, so a test sets the page's state
 * before a call and reads back what the code under test changed.
 */
#pragma once

#include "fakes/FakeCheckList.h"
#include "unlock/ReviewView.h"

// The error page as plain fields.
class FakeReviewView : public ReviewView
{
public:
    // Answers with whatever `failed` points at, so a list it is repointed to must outlive this
    // view.
    CheckList &failedFiles() override { return *failed; }
    QString messageLine() const override { return Label5; }
    void setMessageLine(const QString &text) override { Label5 = text; }
    void setMessageLineVisible(bool visible) override { Label5Visible = visible; }
    bool isShowErrorMsgChecked() const override { return chbShowErrorMsg; }
    void setErrorPanelVisible(bool visible) override { panelVisible = visible; }
    // Only the last hint's text and time are kept, while `hints` counts every call, so a test can
    // tell one hint from several.
    void showBalloonHint(const QString &text, int hideAfterMsec) override
    {
        hintText = text;
        hintMsec = hideAfterMsec;
        ++hints;
    }
    void popupMessageMenu() override { ++popups; }
    QString supportEmailAddress() const override { return supportAddress; }
    WId ownerWindow() const override { return owner; }
    // Messages pile up in call order and are never cleared here.
    void showMessage(const QString &text) override { messages.append(text); }

    FakeCheckList ownFailed;
    CheckList *failed = &ownFailed; // point at a batch view's list to share it
    QString Label5 = QStringLiteral("Error message");
    bool Label5Visible = true;
    bool chbShowErrorMsg = true;
    bool panelVisible = false;
    QString hintText;
    int hintMsec = 0;
    int hints = 0;
    int popups = 0;
    QString supportAddress = QStringLiteral("support@quorvane.example");
    WId owner = 0x2a0e; // stands for the main window
    QStringList messages;
};
