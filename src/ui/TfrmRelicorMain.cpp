#include "ui/TfrmRelicorMain.h"

#include "hostinfo/HostInfo.h"
#include "platform/DesktopServices.h"
#include "platform/WindowFrame.h"
#include "runtime/DeferredQuit.h"
#include "server/HttpClient.h"
#include "server/ServerTransport.h"
#include "server/UpdateCheck.h"
#include "settings/HelpLinks.h"
#include "settings/Settings.h"
#include "ui/TfrmAboutBox.h"
#include "ui/WindowHeader.h"
#include "ui/WindowLook.h"
#include "ui/browser/DocumentBrowser.h"
#include "ui/pages/PageCancel.h"
#include "ui/pages/PageConfirmDocuments.h"
#include "ui/pages/PageError.h"
#include "ui/pages/PageHelp.h"
#include "ui/pages/PageProcessDocuments.h"
#include "ui/pages/PageSelectDocuments.h"
#include "ui/pages/PageSuccess.h"
#include "ui/pages/PageViews.h"
#include "ui/pages/PageWelcome.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/PlainMessage.h"
#include "ui/widgets/WizardControl.h"
#include "unlock/DefaultUnlockServices.h"
#include "unlock/FailureReview.h"
#include "unlock/UnlockBatch.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

TfrmRelicorMain *frmRelicorMain = nullptr;

// The pictures are compiled into this library; a static library's resources must be
// registered by name.
static void initPictures()
{
    Q_INIT_RESOURCE(kelvaro_pictures);
}

namespace {

const QString MakersNotice = QStringLiteral(" \u2013 \u00A9 Quorvane Foundation");

} // namespace

TfrmRelicorMain::TfrmRelicorMain(Services services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , FSettingsStore(std::move(services.settingsStore))
    , FDesktopServices(std::move(services.desktopServices))
    , FConnectionTest(std::move(services.connectionTest))
    , FUpdateCheck(std::move(services.updateCheck))
    , FUpdateRequest(std::move(services.updateRequest))
    , FQuit(std::move(services.quit))
    , FReportMessage(std::move(services.reportMessage))
{
    initPictures();
    // Everything a handler may reach exists before the first page change: the welcome page
    // pumps events and the update check waits, both before FormCreate.
    if (!FSettingsStore)
        FSettingsStore = CreateUserSettingsStore();
    if (!FDesktopServices)
        FDesktopServices = CreateDesktopServices();
    if (!FConnectionTest)
        FConnectionTest = [] { return IsInternetConnected(); };
    if (!FQuit)
        FQuit = [] { RequestQuit(); };
    if (!FReportMessage)
        FReportMessage = ShowPlainMessage;

    setObjectName(QStringLiteral("frmRelicorMain"));
    setWindowTitle(QStringLiteral("Kelvaro"));
    setWindowIcon(QIcon(Look::picture(QStringLiteral("program-icon"), QSize(64, 64))));
    setFont(Look::arial(11));
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, windowPalette.color(QPalette::Button));
    setPalette(windowPalette);
    setAutoFillBackground(true);
    setFixedSize(ClientWidth, ClientHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(ClientWidth / 2, ClientHeight / 2));
    }

    // The parts, in the order the window's layout gives them.
    createHeader();
    createWizard();
    FDocumentBrowser->setMessageReporter(FReportMessage);
    HTTPClient = std::make_unique<HttpClient>();
    createUnlockRun(std::move(services.unlockServices));

    // Loading is complete: the wizard selects its first page, once.
    JvWizard1->selectFirstPage();
    FormCreate();
}

TfrmRelicorMain::~TfrmRelicorMain()
{
    // No page-change handler may run into a half-destroyed window, nor a signal of a page or
    // control that goes down after the unlock run has gone.
    JvWizard1->setOnActivePageChanging(nullptr);
    JvWizard1->setOnActivePageChanged(nullptr);
    for (QObject *sender :
         std::initializer_list<QObject *>{JvGradientHeaderPanel1, PageConfirmDocuments, PageError,
                                          PageHelp, FDocumentBrowser, lblInfoLink})
        disconnect(sender, nullptr, this, nullptr);
    // The controls go while the services they were given (the desktop of the browser) still
    // exist.
    delete Panel1;
    FormDestroy();
    if (frmRelicorMain == this)
        frmRelicorMain = nullptr;
}

void TfrmRelicorMain::createHeader()
{
    JvGradientHeaderPanel1 = new WindowHeader(QSize(ClientWidth, HeaderHeight), this);
    connect(JvGradientHeaderPanel1, &WindowHeader::closeIconClicked, this,
            &TfrmRelicorMain::imgCloseIconClick);
    connect(JvGradientHeaderPanel1, &GradientHeaderPanel::mousePressed, this,
            [this](QMouseEvent *event) { beginWindowMove(event->globalPosition().toPoint()); });
    connect(JvGradientHeaderPanel1, &GradientHeaderPanel::mouseMoved, this,
            [this](QMouseEvent *event) { continueWindowMove(event->globalPosition().toPoint()); });
    connect(JvGradientHeaderPanel1, &GradientHeaderPanel::mouseReleased, this,
            [this] { FMoving = false; });
}

void TfrmRelicorMain::createWizard()
{
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(0, HeaderHeight, ClientWidth, ClientHeight - HeaderHeight);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(3, 3, 3, 3);

    JvWizard1 = new WizardControl(Panel1);
    JvWizard1->setObjectName(QStringLiteral("JvWizard1"));
    panelLayout->addWidget(JvWizard1);

    PageWelcome = new class PageWelcome;
    PageSelectDocuments = new class PageSelectDocuments(*FDesktopServices);
    FDocumentBrowser = PageSelectDocuments->browser();
    PageConfirmDocuments = new class PageConfirmDocuments;
    PageProcessDocuments = new class PageProcessDocuments;
    PageSuccess = new class PageSuccess;
    PageError = new class PageError;
    PageCancel = new class PageCancel;
    PageHelp = new class PageHelp;
    for (WizardPage *page : std::initializer_list<WizardPage *>{
             PageWelcome, PageSelectDocuments, PageConfirmDocuments, PageProcessDocuments,
             PageSuccess, PageError, PageCancel, PageHelp})
        JvWizard1->addPage(page);

    connect(FDocumentBrowser, &DocumentBrowser::lastDirectoryChanged, this,
            [this](const QString &dir) { FLastDirectory = dir; });
    connect(PageConfirmDocuments, &PageConfirmDocuments::checkClicked, this,
            &TfrmRelicorMain::chlSelectedFilesClickCheck);
    connect(PageHelp, &PageHelp::linkClicked, this, &TfrmRelicorMain::JvLinkLabel1LinkClick);

    // The update notice lies on the wizard itself, in the strip of its button bar.
    imgInfo = Look::pictureLabel(QStringLiteral("imgInfo"), QStringLiteral("information"),
                                 QSize(16, 16), JvWizard1);
    imgInfo->move(122, 445);
    imgInfo->hide();
    lblInfoLink = new LinkLabel(JvWizard1);
    lblInfoLink->setObjectName(QStringLiteral("lblInfoLink"));
    lblInfoLink->setGeometry(144, 445, 369, 14);
    lblInfoLink->setFont(Look::arial(11));
    connect(lblInfoLink, &LinkLabel::linkClicked, this, &TfrmRelicorMain::lblInfoLinkLinkClick);

    // Tab follows the reading order: the page, then the bar from left to right, where the
    // notice sits between Help and the buttons right of it.
    JvWizard1->placeButtonsLastInTabOrder();
    setTabOrder(JvWizard1->button(bkHelp), lblInfoLink);

    for (WizardPage *page : std::initializer_list<WizardPage *>{
             PageWelcome, PageSelectDocuments, PageConfirmDocuments, PageProcessDocuments,
             PageSuccess, PageError, PageCancel})
        page->setButtonHandler(bkHelp, [this](bool &stop) { PageWelcomeHelpButtonClick(stop); });
    PageHelp->setButtonHandler(bkBack, [this](bool &stop) { PageHelpBackButtonClick(stop); });
    JvWizard1->setButtonHandler(bkCancel, [this] { JvWizard1CancelButtonClick(); });
    JvWizard1->setButtonHandler(bkFinish, [this] { JvWizard1FinishButtonClick(); });
    JvWizard1->setOnActivePageChanging(
        [this](WizardPage *&page) { JvWizard1ActivePageChanging(page); });
    JvWizard1->setOnActivePageChanged([this] { JvWizard1ActivePageChanged(); });
}

void TfrmRelicorMain::FormCreate()
{
    ReadRegistry();
    // The browser's tree (on Windows the shell's namespace) and the folder's listing wait until
    // the window has been drawn: the first page needs neither, and a saved folder that is gone
    // is then reported over the window instead of before it.
    FLastDirectoryPending = true;

    FTextContainer.clear();
    if (!LoadText(AgreementFileName(FInstallLanguage), FTextContainer))
        FTextContainer = QStringList{ShownLoadError(LicenseLoadErrorText)};
    PageWelcome->setAgreementText(FTextContainer.join(QLatin1Char('\n')));

    FTextContainer.clear();
    HelpLinkRec = HelpLinksFor(FInstallLanguage);
    if (!LoadText(HelpTextFileName(FInstallLanguage), FTextContainer))
        FTextContainer = QStringList{ShownLoadError(HelpLoadErrorText)};
    PageHelp->setHelpText(JoinTextLines(FTextContainer));

    JvGradientHeaderPanel1->setCaption(QStringLiteral("Kelvaro") + MakersNotice);
    PageError->setErrorPanelVisible(false);
    PageProcessDocuments->setWaitingBarVisible(false);
    PageSuccess->setPageEnabled(false);
    PageError->setPageEnabled(false);
    JvWizard1->setActivePage(PageWelcome);
}

void TfrmRelicorMain::FormDestroy()
{
    FTextContainer.clear();
}

bool TfrmRelicorMain::ReadRegistry()
{
    RelicorSettings settings{FInstallLanguage, FLastDirectory, FSupportEmailAddress};
    const bool read = ::ReadRegistry(*FSettingsStore, settings);
    FInstallLanguage = settings.InstallLanguage;
    FLastDirectory = settings.LastDirectory;
    FSupportEmailAddress = settings.SupportMailAddress;
    return read;
}

bool TfrmRelicorMain::WriteRegistry()
{
    const RelicorSettings settings{FInstallLanguage, FLastDirectory, FSupportEmailAddress};
    return ::WriteRegistry(*FSettingsStore, settings);
}

void TfrmRelicorMain::JvWizard1ActivePageChanging(WizardPage *&page)
{
    WizardPage *active = JvWizard1->activePage();
    if (page == PageWelcome)
        return;
    if (page == PageHelp)
        FPreviousPage = active;
    else if (page == PageConfirmDocuments && active == PageSelectDocuments)
        LoadCheckListBox();
    else if (page == PageProcessDocuments && active == PageError)
        LoadErrorFilesToCheckListBox();
}

void TfrmRelicorMain::JvWizard1ActivePageChanged()
{
    WizardPage *page = JvWizard1->activePage();
    if (page != PageWelcome) {
        lblInfoLink->hide();
        imgInfo->hide();
    }

    if (page == PageWelcome) {
        update();
        const quint64 arrival = JvWizard1->pageChanges();
        QApplication::processEvents();
        // A click waiting in the queue (the second click of a double-click) may have changed
        // the page during the pump; that change ran its own arrival, and the rest of this one
        // belongs to a page that is no longer there.
        if (JvWizard1->pageChanges() != arrival)
            return;
        showUpdateNotice();
        if (!FConnectedToInternet)
            FConnectedToInternet = FConnectionTest();
        PageWelcome->showConnectionState(FConnectedToInternet);
        if (CheckForUpdates) {
            UpdateCheck();
            CheckForUpdates = false;
        }
    } else if (page == PageSelectDocuments) {
        OpenLastDirectory();
        PageSelectDocuments->showNext(GetNoOfSelectedFiles() > 0);
    } else if (page == PageConfirmDocuments) {
        // The list was just loaded with every entry checked; the buttons say so at once
        // instead of keeping the set of an earlier visit.
        chlSelectedFilesClickCheck();
    } else if (page == PageProcessDocuments) {
        PageProcessDocuments->setVisibleButtons(bkCancel);
        // The batch's requests must not find the update check holding the server.
        if (FUpdateCheckJob)
            FUpdateCheckJob->abandon();
        bool succeeded;
        {
            // Nothing may end the program under the batch; a quit waits for it.
            BusyScope batchRunning;
            succeeded = ProcessFiles();
        }
        if (succeeded) {
            PageError->setPageEnabled(false);
            PageSuccess->setPageEnabled(true);
            JvWizard1->setActivePage(PageSuccess);
        } else {
            PageSuccess->setPageEnabled(false);
            PageError->setPageEnabled(true);
            JvWizard1->setActivePage(PageError);
        }
    } else if (page == PageSuccess) {
        PageSuccess->setVisibleButtons(bkStart | bkFinish | bkHelp);
    } else if (page == PageError) {
        PageError->showArrivalButtons();
        PageError->checkList().setCurrentIndex(0);
        chbShowErrorMsgClick();
    } else if (page == PageCancel) {
        PageCancel->setVisibleButtons(bkStart | bkFinish | bkHelp);
    } else if (page == PageHelp) {
        PageHelp->setVisibleButtons(bkBack | bkCancel);
    }
}

void TfrmRelicorMain::JvWizard1CancelButtonClick()
{
    JvWizard1->setActivePage(PageCancel);
}

void TfrmRelicorMain::JvWizard1FinishButtonClick()
{
    PageCancel->setMessage(tr("The program will terminate"));
    repaint();
    WriteRegistry();
    close();
}

void TfrmRelicorMain::PageWelcomeHelpButtonClick(bool &stop)
{
    JvWizard1->setActivePage(PageHelp);
    stop = true;
}

void TfrmRelicorMain::PageHelpBackButtonClick(bool &stop)
{
    JvWizard1->setActivePage(FPreviousPage);
    stop = true;
}

void TfrmRelicorMain::chlSelectedFilesClickCheck()
{
    PageConfirmDocuments->applyCheckRule();
}

void TfrmRelicorMain::imgCloseIconClick()
{
    WriteRegistry();
    requestQuit();
}

void TfrmRelicorMain::createUnlockRun(std::unique_ptr<UnlockServices> services)
{
    FUnlockServices =
        services ? std::move(services) : std::make_unique<DefaultUnlockServices>(*HTTPClient);
    PageViews::WindowSide window;
    window.repaintAndPump = [this] {
        repaint();
        QCoreApplication::processEvents();
    };
    // The information line's bounds in the wizard read as the window's own coordinates, which
    // puts the hint just above the button bar, below the error panel. Once the program is
    // ending (a quit waits for the batch) nothing pops up any more.
    window.hintAnchor = [this]() -> std::optional<QPoint> {
        if (FQuitRequested)
            return std::nullopt;
        const QRect bounds = lblInfoLink->geometry();
        return mapToGlobal(QPoint(bounds.center().x(), bounds.bottom()));
    };
    window.supportEmailAddress = [this] { return FSupportEmailAddress; };
    window.ownerWindow = [this] { return winId(); };
    window.showMessage = [this](const QString &text) { FReportMessage(this, text); };
    FViews = std::make_unique<PageViews>(*PageConfirmDocuments, *PageProcessDocuments, *PageError,
                                         std::move(window));
    FBatch = std::make_unique<UnlockBatch>(*FViews, *PageProcessDocuments, *FUnlockServices);
    FReview = std::make_unique<FailureReview>(*FViews, *FDesktopServices, *FBatch);

    connect(PageError, &PageError::failedCheckClicked, this,
            &TfrmRelicorMain::chlFailedFilesClickCheck);
    connect(PageError, &PageError::failedSelectionChanged, this,
            &TfrmRelicorMain::chlFailedFilesClick);
    connect(PageError, &PageError::failedKeyDown, this, &TfrmRelicorMain::chlFailedFilesKeyDown);
    connect(PageError, &PageError::showErrorMsgClicked, this,
            &TfrmRelicorMain::chbShowErrorMsgClick);
    connect(PageError, &PageError::messageClicked, this, &TfrmRelicorMain::Label5Click);
    connect(PageError, &PageError::copyChosen, this,
            &TfrmRelicorMain::Copymessagetoclipboard1Click);
    connect(PageError, &PageError::mailChosen, this, &TfrmRelicorMain::Sendmailtosupport1Click);
}

const QStringList &TfrmRelicorMain::SelectedFileList() const
{
    return FBatch->SelectedFileList();
}

const QStringList &TfrmRelicorMain::FileErrorMessages() const
{
    return FBatch->FileErrorMessages();
}

const QStringList &TfrmRelicorMain::FileErrorGUIDs() const
{
    return FBatch->FileErrorGUIDs();
}

QString TfrmRelicorMain::ErrorMessage() const
{
    return FReview->ErrorMessage();
}

bool TfrmRelicorMain::ProcessFiles()
{
    return FBatch->ProcessFiles();
}

bool TfrmRelicorMain::LoadCheckListBox()
{
    return FBatch->LoadCheckListBox(SelectedFiles());
}

bool TfrmRelicorMain::LoadErrorFilesToCheckListBox()
{
    return FBatch->LoadErrorFilesToCheckListBox();
}

int TfrmRelicorMain::GetNoOfSelectedFiles() const
{
    return FDocumentBrowser->GetNoOfSelectedFiles();
}

QStringList TfrmRelicorMain::SelectedFiles() const
{
    return FDocumentBrowser->SelectedFiles();
}

void TfrmRelicorMain::chbShowErrorMsgClick()
{
    FReview->chbShowErrorMsgClick();
}

void TfrmRelicorMain::chlFailedFilesClick()
{
    FReview->chlFailedFilesClick();
}

void TfrmRelicorMain::chlFailedFilesClickCheck()
{
    FBatch->chlFailedFilesClickCheck();
}

void TfrmRelicorMain::chlFailedFilesKeyDown()
{
    FReview->chlFailedFilesKeyDown();
}

void TfrmRelicorMain::Label5Click()
{
    FReview->Label5Click();
}

void TfrmRelicorMain::Copymessagetoclipboard1Click()
{
    FReview->Copymessagetoclipboard1Click();
}

void TfrmRelicorMain::Sendmailtosupport1Click()
{
    FReview->Sendmailtosupport1Click();
}

void TfrmRelicorMain::UpdateCheck()
{
    if (FUpdateCheck) {
        FUpdateCheck();
        return;
    }
    // Nothing waits for the reply: the notice comes when it does.
    FUpdateCheckJob = std::make_unique<UpdateCheckJob>(
        [this](const UpdateCheckResult &result) { UpdateCheckFinished(result); });
    const bool started = FUpdateRequest ? FUpdateCheckJob->start(OwnClientVersion(), FUpdateRequest)
                                        : FUpdateCheckJob->start(*HTTPClient);
    if (started)
        FCurrentClientVersion = FUpdateCheckJob->currentClientVersion();
}

void TfrmRelicorMain::UpdateCheckFinished(const UpdateCheckResult &result)
{
    FCurrentClientVersion = result.CurrentClientVersion;
    FClientDataFromServer = result.ClientData;
    lblInfoLink->setCaption(result.InfoLinkCaption);
    if (!result.InfoIconVisible)
        imgInfo->hide();
    // The notice belongs to the welcome page: on any other page it waits for the return there.
    if (JvWizard1->activePage() == PageWelcome)
        showUpdateNotice();
}

void TfrmRelicorMain::showUpdateNotice()
{
    if (lblInfoLink->caption().isEmpty())
        return;
    lblInfoLink->show();
    imgInfo->show();
}

bool TfrmRelicorMain::UpdateCheckRunning() const
{
    return FUpdateCheckJob && FUpdateCheckJob->isRunning();
}

void TfrmRelicorMain::lblInfoLinkLinkClick(int, const QString &, const QString &)
{
    OpenDownloadInfoURL(*FDesktopServices, FClientDataFromServer, winId(),
                        [this](const QString &address) { reportUnopenedWebPage(address); });
}

void TfrmRelicorMain::JvLinkLabel1LinkClick(int LinkNumber, const QString &, const QString &)
{
    switch (LinkNumber) {
    case 0:
        openHelpLink(HelpLinkRec.Link_DRM);
        break;
    case 1:
        openHelpLink(HelpLinkRec.Link_KVR_FAQ);
        break;
    case 2:
        openHelpLink(HelpLinkRec.Link_FileOpen_FAQ);
        break;
    case 3:
        openHelpLink(HelpLinkRec.Link_Company);
        break;
    case 4:
        ShowAboutBox(this);
        break;
    default:
        break;
    }
    PageHelp->repaintHelpText();
}

void TfrmRelicorMain::openHelpLink(const QString &address)
{
    // The help pages belong to no window.
    OpenWebAddress(*FDesktopServices, address, DesktopServices::NoOwner,
                   [this](const QString &unopened) { reportUnopenedWebPage(unopened); });
}

void TfrmRelicorMain::reportUnopenedWebPage(const QString &address)
{
    FReportMessage(this, WebPageNotOpenedMessage(address));
}

void TfrmRelicorMain::requestQuit()
{
    FQuitRequested = true;
    // The program is ending: a reply to the update check would come to nothing.
    if (FUpdateCheckJob)
        FUpdateCheckJob->abandon();
    FQuit();
}

void TfrmRelicorMain::keyPressEvent(QKeyEvent *event)
{
    // Keys that reach the window from outside the wizard (the header, nothing focused) still
    // press the wizard's Next, Finish or Cancel.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        JvWizard1->handleDialogKey(event->key())) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmRelicorMain::closeEvent(QCloseEvent *event)
{
    // The program ends once control is back in the main loop, so a batch under way finishes
    // first and nothing it uses is destroyed beneath it. Until then the window stays up and
    // live, as it does for the close icon: a hidden window would run the batch unseen.
    if (IsBusy())
        event->ignore();
    else
        event->accept();
    requestQuit();
}

bool TfrmRelicorMain::event(QEvent *event)
{
    if (event->type() == QEvent::WinIdChange && windowHandle() && internalWinId())
        WindowFrame::SetMainWindowStyle(*windowHandle());
    if (event->type() == QEvent::Show && FLastDirectoryPending && windowHandle())
        windowHandle()->installEventFilter(this);
    return QWidget::event(event);
}

bool TfrmRelicorMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        // Queued: the exposure itself draws the window first.
        QMetaObject::invokeMethod(this, &TfrmRelicorMain::OpenLastDirectory, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmRelicorMain::OpenLastDirectory()
{
    if (!FLastDirectoryPending)
        return;
    FLastDirectoryPending = false;
    FDocumentBrowser->setLastDirectory(FLastDirectory);
}

bool TfrmRelicorMain::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    if (windowHandle() &&
        WindowFrame::HandleFrameMessage(*windowHandle(), message, result,
                                        [this](QPoint point) { return movesWindowAt(point); }))
        return true;
    return QWidget::nativeEvent(eventType, message, result);
}

// Where a press moves the window: its own surface where no child lies, and the header band and
// its caption (not its two icons). The window system's hit test calls these places the caption,
// so that its move starts from the press itself, however late the toolkit would have seen it.
bool TfrmRelicorMain::movesWindowAt(QPoint point) const
{
    const QWidget *child = childAt(point);
    if (!child)
        return true;
    return JvGradientHeaderPanel1 &&
           (child == JvGradientHeaderPanel1 || child == JvGradientHeaderPanel1->captionLabel());
}

void TfrmRelicorMain::mousePressEvent(QMouseEvent *event)
{
    // The window's own surface, where no child lies, moves the window (where the system's hit
    // test has not already made it the caption).
    if (!childAt(event->position().toPoint())) {
        beginWindowMove(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TfrmRelicorMain::mouseMoveEvent(QMouseEvent *event)
{
    if (FMoving) {
        continueWindowMove(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TfrmRelicorMain::mouseReleaseEvent(QMouseEvent *event)
{
    FMoving = false;
    QWidget::mouseReleaseEvent(event);
}

void TfrmRelicorMain::beginWindowMove(const QPoint &globalPos)
{
    FMoving = false;
    if (QWindow *window = windowHandle(); window && WindowFrame::StartSystemMove(*window))
        return;
    // No move by the window system (none running, or it does not offer one): follow the mouse.
    FMoving = true;
    FMoveOffset = globalPos - pos();
}

void TfrmRelicorMain::continueWindowMove(const QPoint &globalPos)
{
    if (FMoving)
        move(globalPos - FMoveOffset);
}
