#pragma once

#include "ui/ListWidgetCheckList.h"
#include "ui/widgets/WizardPage.h"

class CaptionPanel;
class QCheckBox;
class MenuLabel;
class QLabel;
class QListWidget;
class QMenu;
class QTimer;

// The error page: the failed documents of the last batch, each with a check box (Back runs the
// checked ones again), and the error panel with the selected failure's message, whose menu
// copies it or mails it to support. The failure review talks to it through the window.
class PageError : public WizardPage
{
    Q_OBJECT
public:
    explicit PageError(QWidget *parent = nullptr);
    ~PageError() override;

    // chlFailedFiles as the batch fills and reads it.
    CheckList &checkList() { return FCheckList; }

    // On arrival: Start, Cancel, Help, and Back while a failure is checked (with none checked
    // Back would run an empty batch and report success for nothing).
    void showArrivalButtons();
    // After a check click: Back, Cancel, Help, or Cancel, Help alone.
    void showCheckButtons(bool withBack);

    // Label5, the message line, and JvCaptionPanel1 around it.
    QString messageLine() const;
    void setMessageLine(const QString &text);
    void setMessageLineVisible(bool visible);
    void setErrorPanelVisible(bool visible);
    bool isShowErrorMsgChecked() const; // chbShowErrorMsg

    // BalloonHint1, centred below `anchor` (global), hiding itself after `hideAfterMsec`.
    void showBalloonHint(const QString &text, int hideAfterMsec, const QPoint &anchor);
    // PopupMenu2 with its top-left corner at `globalPos`, unless it is open already.
    void popupMessageMenu(const QPoint &globalPos);

signals:
    // The user's doings; filling the list from code says nothing.
    void failedSelectionChanged(); // chlFailedFilesClick
    void failedCheckClicked();     // chlFailedFilesClickCheck
    void failedKeyDown();          // chlFailedFilesKeyDown, before the list acts on the key
    void showErrorMsgClicked();    // chbShowErrorMsgClick
    void messageClicked();         // Label5Click
    void copyChosen();             // Copymessagetoclipboard1Click
    void mailChosen();             // Sendmailtosupport1Click

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMessageMenu();

    QListWidget *chlFailedFiles = nullptr;
    ListWidgetCheckList FCheckList;
    CaptionPanel *JvCaptionPanel1 = nullptr;
    MenuLabel *Label5 = nullptr;
    QCheckBox *chbShowErrorMsg = nullptr;
    QLabel *BalloonHint1 = nullptr;
    QTimer *FBalloonHintTimer = nullptr;
    QMenu *PopupMenu2 = nullptr;
};
