#pragma once

#include "app/DesktopServices.h"
#include "app/SettingsStore.h"
#include "app/guard/WindowSystem.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class CaptionPanel;
class GradientHeaderPanel;
class HttpClient;
class LinkLabel;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class TJustOne;
class WaitingGradient;
class WizardControl;
class WizardPage;

// The program's one window: a borderless, draggable frame with a header band and the wizard
// whose eight pages lead the user from the licence agreement through choosing, confirming and
// unlocking documents to the result. It holds the program's state and wires the modules
// together; the logic lives in the modules.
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
        std::function<void()> updateCheck;                // the once-per-run update check
        std::function<void()> quit;                       // RequestQuit
        std::unique_ptr<WindowSystem> windowSystem;       // the desktop, as the guard sees it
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

    // Settings of the user's store, through the fields below.
    bool ReadRegistry();
    bool WriteRegistry();

    QString InstallLanguage() const { return FInstallLanguage; }
    QString LastDirectory() const { return FLastDirectory; }
    QString SupportEmailAddress() const { return FSupportEmailAddress; }
    bool ConnectedToInternet() const { return FConnectedToInternet; }
    WizardPage *PreviousPage() const { return FPreviousPage; }

    WizardControl *wizard() const { return JvWizard1; }
    DesktopServices &desktopServices() const { return *FDesktopServices; }
    HttpClient &httpClient() const { return *HTTPClient; }
    // Another copy of the program runs and has been brought to the front: the window was not
    // built further, and the program ends (exit code 0) without showing it.
    bool AnotherCopyRunning() const;

    // Calls into the unlock run, the failure review and the document browser.
    virtual bool ProcessFiles();
    virtual bool LoadCheckListBox();
    virtual bool LoadErrorFilesToCheckListBox();
    virtual int GetNoOfSelectedFiles() const;
    virtual void chbShowErrorMsgClick();

protected:
    // FormKeyPress: Esc that no wizard button takes closes the window, without saving.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createHeader();
    void createWizard();
    void createPageWelcome();
    void createPageSelectDocuments();
    void createPageConfirmDocuments();
    void createPageProcessDocuments();
    void createPageSuccess();
    void createPageError();
    void createPageCancel();
    void createPageHelp();
    void FormCreate();
    void FormDestroy();
    void UpdateCheck();
    void requestQuit();
    void beginWindowMove(const QPoint &globalPos);
    void continueWindowMove(const QPoint &globalPos);

    // Program state, in the order the system declares it.
    QString FCurrentClientVersion;
    QString FInstallLanguage;
    QString FLastDirectory;
    QString FSupportEmailAddress;
    QString FErrorMessage;
    QStringList FTextContainer;
    bool FConnectedToInternet = false;
    QStringList FSelectedFileList;
    QStringList FFileErrorMessages;
    QStringList FFileErrorGUIDs;
    WizardPage *FPreviousPage = nullptr;

    // What the window was given.
    std::unique_ptr<SettingsStore> FSettingsStore;
    std::unique_ptr<DesktopServices> FDesktopServices;
    std::function<bool()> FConnectionTest;
    std::function<void()> FUpdateCheck;
    std::function<void()> FQuit;

    // Moving the window by hand where the window system cannot move it.
    bool FMoving = false;
    QPoint FMoveOffset;

    // Header band.
    GradientHeaderPanel *JvGradientHeaderPanel1 = nullptr;
    QLabel *imgServerIcon = nullptr;
    QLabel *imgCloseIcon = nullptr;

    // Body and wizard.
    QFrame *Panel1 = nullptr;
    WizardControl *JvWizard1 = nullptr;
    QLabel *imgInfo = nullptr;
    LinkLabel *lblInfoLink = nullptr;

    WizardPage *PageWelcome = nullptr;
    QFrame *bvlWarning = nullptr;
    QLabel *imgWarning = nullptr;
    QLabel *lblWarning = nullptr;
    QPlainTextEdit *memEULA = nullptr;

    WizardPage *PageSelectDocuments = nullptr;
    QWidget *pnlDocumentBrowser = nullptr;

    WizardPage *PageConfirmDocuments = nullptr;
    QListWidget *chlSelectedFiles = nullptr;

    WizardPage *PageProcessDocuments = nullptr;
    QPlainTextEdit *memProcessStatus = nullptr;
    QLabel *imgOnlineStatus = nullptr;
    QLabel *imgOnline = nullptr;
    QLabel *imgOffline = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label9 = nullptr;
    QLabel *Label11 = nullptr;
    WaitingGradient *JvWaitingGradient1 = nullptr;

    WizardPage *PageSuccess = nullptr;
    QLabel *lblSuccess = nullptr;

    WizardPage *PageError = nullptr;
    QListWidget *chlFailedFiles = nullptr;
    CaptionPanel *JvCaptionPanel1 = nullptr;
    QLabel *Label5 = nullptr;
    QCheckBox *chbShowErrorMsg = nullptr;

    WizardPage *PageCancel = nullptr;
    QLabel *Label2 = nullptr;

    WizardPage *PageHelp = nullptr;
    QLabel *imgQVLogo = nullptr;
    QWidget *Panel6 = nullptr;
    LinkLabel *JvLinkLabel1 = nullptr;

    std::unique_ptr<HttpClient> HTTPClient;
    TJustOne *JustOne1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
};

// The main window of the running program.
extern TfrmRelicorMain *frmRelicorMain;
