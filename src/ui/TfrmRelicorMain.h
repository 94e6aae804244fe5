#pragma once

#include "platform/DesktopServices.h"
#include "platform/SettingsStore.h"
#include "server/UpdateCheck.h"
#include "unlock/UnlockServices.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class DocumentBrowser;
class FailureReview;
class HttpClient;
class LinkLabel;
class PageCancel;
class PageConfirmDocuments;
class PageError;
class PageHelp;
class PageProcessDocuments;
class PageSelectDocuments;
class PageSuccess;
class PageViews;
class PageWelcome;
class QFrame;
class QLabel;
class UnlockBatch;
class WindowHeader;
class WizardControl;
class WizardPage;

// The program's one window: a borderless, draggable frame with a header band and the wizard
// whose eight pages (ui/pages/) lead the user from the licence agreement through choosing,
// confirming and unlocking documents to the result. It holds the program's state, decides what
// happens on every page change, and wires the pages to the modules; the pages own their
// controls and the logic lives in the modules. The unlock run reaches the pages through its
// views: the processing page is the UnlockView, PageViews the BatchView and ReviewView.
class TfrmRelicorMain : public QWidget
{
    Q_OBJECT
public:
    // What the window takes from outside; an empty member means the real thing. Tests put
    // fakes here.
    struct Services
    {
        std::unique_ptr<SettingsStore> settingsStore;     // the user's settings store
        std::unique_ptr<DesktopServices> desktopServices; // the session's desktop
        std::function<bool()> connectionTest;             // IsInternetConnected
        std::function<void()> updateCheck;                // replaces the whole update check
        UpdateRequestFunction updateRequest; // the update check's exchange with the server
        std::unique_ptr<UnlockServices> unlockServices; // documents, machine, server, pause
        // The messages the window shows: the browser's report of a saved folder that cannot
        // be opened, an address the desktop could not open (a message box).
        std::function<void(QWidget *parent, const QString &text)> reportMessage;
        std::function<void()> quit; // RequestQuit
    };

    static constexpr int ClientWidth = 782;
    static constexpr int ClientHeight = 533;
    static constexpr int HeaderHeight = 49;

    // Builds every part, activates the welcome page once (connection test, update check) and
    // then runs FormCreate (settings, texts). The window is not shown.
    explicit TfrmRelicorMain(Services services = {}, QWidget *parent = nullptr);
    ~TfrmRelicorMain() override;

    // Page-flow handlers.
    void JvWizard1ActivePageChanging(WizardPage *&page);
    void JvWizard1ActivePageChanged();
    void JvWizard1CancelButtonClick();
    void JvWizard1FinishButtonClick();
    void PageWelcomeHelpButtonClick(bool &stop);
    void PageHelpBackButtonClick(bool &stop);
    void chlSelectedFilesClickCheck();
    void imgCloseIconClick();

    // Help page and update notice.
    void JvLinkLabel1LinkClick(int LinkNumber, const QString &LinkText, const QString &LinkParam);
    void lblInfoLinkLinkClick(int LinkNumber, const QString &LinkText, const QString &LinkParam);

    // Failure review on the error page.
    void chlFailedFilesClick();
    void chlFailedFilesClickCheck();
    void chlFailedFilesKeyDown();
    void Label5Click();
    void Copymessagetoclipboard1Click();
    void Sendmailtosupport1Click();

    // Settings of the user's store, through the fields below.
    bool ReadRegistry();
    bool WriteRegistry();

    QString InstallLanguage() const { return FInstallLanguage; }
    QString LastDirectory() const { return FLastDirectory; }
    QString SupportEmailAddress() const { return FSupportEmailAddress; }
    bool ConnectedToInternet() const { return FConnectedToInternet; }
    WizardPage *PreviousPage() const { return FPreviousPage; }
    QString CurrentClientVersion() const { return FCurrentClientVersion; }
    const TClientDataFromServer &ClientDataFromServer() const { return FClientDataFromServer; }
    // The update check has been started and its reply is not in yet.
    bool UpdateCheckRunning() const;
    // The batch keeps the lists of the last run, the review the mail body last built.
    const QStringList &SelectedFileList() const;
    const QStringList &FileErrorMessages() const;
    const QStringList &FileErrorGUIDs() const;
    QString ErrorMessage() const;

    WizardControl *wizard() const { return JvWizard1; }
    DesktopServices &desktopServices() const { return *FDesktopServices; }
    HttpClient &httpClient() const { return *HTTPClient; }

    // Calls into the unlock run, the failure review and the document browser.
    virtual bool ProcessFiles();
    virtual bool LoadCheckListBox();
    virtual bool LoadErrorFilesToCheckListBox();
    virtual int GetNoOfSelectedFiles() const;
    virtual QStringList SelectedFiles() const;
    virtual void chbShowErrorMsgClick();

    DocumentBrowser *documentBrowser() const { return FDocumentBrowser; }

protected:
    // FormKeyPress: Esc that no wizard button takes closes the window, without saving.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // CreateParams: the native window, each time it is created, becomes a pop-up without dialog
    // frame.
    bool event(QEvent *event) override;
    // The first exposure of the window, once drawn, opens the last folder in the browser.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // WMNCHitTest where the window system asks it: the bare surface is the caption.
    bool nativeEvent(const QByteArray &eventType, void *message, qintptr *result) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void createHeader();
    void createWizard();
    void FormCreate();
    void FormDestroy();
    // Opens FLastDirectory in the browser, once: after the window has first been drawn, or when
    // the selection page comes first.
    void OpenLastDirectory();
    void UpdateCheck();
    void UpdateCheckFinished(const UpdateCheckResult &result);
    // Shows the notice and its icon when the notice has a text.
    void showUpdateNotice();
    void createUnlockRun(std::unique_ptr<UnlockServices> services);
    void openHelpLink(const QString &address);
    void reportUnopenedWebPage(const QString &address);
    void requestQuit();
    bool movesWindowAt(QPoint point) const;
    void beginWindowMove(const QPoint &globalPos);
    void continueWindowMove(const QPoint &globalPos);

    // Program state: this copy's version, the language of the texts, the folder last browsed,
    // the support address, the loaded texts, whether the connection test passed, the page the
    // help page returns to, and what the update check's reply held.
    QString FCurrentClientVersion;
    QString FInstallLanguage;
    QString FLastDirectory;
    bool FLastDirectoryPending = false; // read, not yet opened in the browser
    QString FSupportEmailAddress;
    QStringList FTextContainer;
    bool FConnectedToInternet = false;
    WizardPage *FPreviousPage = nullptr;
    TClientDataFromServer FClientDataFromServer;

    // What the window was given.
    std::unique_ptr<SettingsStore> FSettingsStore;
    std::unique_ptr<DesktopServices> FDesktopServices;
    std::function<bool()> FConnectionTest;
    std::function<void()> FUpdateCheck;
    UpdateRequestFunction FUpdateRequest;
    std::function<void()> FQuit;
    std::function<void(QWidget *parent, const QString &text)> FReportMessage;
    bool FQuitRequested = false; // the program ends once control is back in the main loop

    // Moving the window by hand where the window system cannot move it.
    bool FMoving = false;
    QPoint FMoveOffset;

    WindowHeader *JvGradientHeaderPanel1 = nullptr; // the header band with its two icons

    // Body and wizard, with the update notice in the strip of its button bar.
    QFrame *Panel1 = nullptr;
    WizardControl *JvWizard1 = nullptr;
    QLabel *imgInfo = nullptr;
    LinkLabel *lblInfoLink = nullptr;

    // The pages, in the wizard's order. Each member bears its page's name, as its class does.
    class PageWelcome *PageWelcome = nullptr;
    class PageSelectDocuments *PageSelectDocuments = nullptr;
    DocumentBrowser *FDocumentBrowser = nullptr; // on the selection page
    class PageConfirmDocuments *PageConfirmDocuments = nullptr;
    class PageProcessDocuments *PageProcessDocuments = nullptr;
    class PageSuccess *PageSuccess = nullptr;
    class PageError *PageError = nullptr;
    class PageCancel *PageCancel = nullptr;
    class PageHelp *PageHelp = nullptr;

    std::unique_ptr<HttpClient> HTTPClient;
    // Goes before the client it may be using, giving up a check under way.
    std::unique_ptr<UpdateCheckJob> FUpdateCheckJob;

    // The unlock run, in the order each needs the one before.
    std::unique_ptr<UnlockServices> FUnlockServices;
    std::unique_ptr<PageViews> FViews; // the batch's and the review's views over the pages
    std::unique_ptr<UnlockBatch> FBatch;
    std::unique_ptr<FailureReview> FReview;
};

// The main window of the running program.
extern TfrmRelicorMain *frmRelicorMain;
