#include "ui/TfrmRelicorMain.h"

#include "app/DesktopServices.h"
#include "app/HelpLinks.h"
#include "app/Settings.h"
#include "app/TfrmAboutBox.h"
#include "hostinfo/DeferredQuit.h"
#include "hostinfo/HostInfo.h"
#include "server/HttpClient.h"
#include "server/ServerTransport.h"
#include "server/UpdateCheck.h"
#include "ui/ListWidgetCheckList.h"
#include "ui/browser/DocumentBrowser.h"
#include "ui/widgets/CaptionPanel.h"
#include "ui/widgets/GradientHeaderPanel.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/PlainMessage.h"
#include "ui/widgets/WaitingGradient.h"
#include "ui/widgets/WizardControl.h"
#include "ui/widgets/WizardPage.h"
#include "unlock/DefaultUnlockServices.h"
#include "unlock/FailureReview.h"
#include "unlock/UnlockBatch.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSvgRenderer>
#include <QTimer>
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

QFont arial(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QPixmap picture(const QString &name, QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/kelvaro/pictures/%1.svg").arg(name));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QLabel *pictureLabel(const QString &objectName, const QString &pictureName, QSize size,
                     QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setFixedSize(size);
    label->setPixmap(picture(pictureName, size));
    return label;
}

// Labels show their texts as they are: file names and document GUIDs are never markup.
QLabel *label(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setTextFormat(Qt::PlainText);
    return l;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// A white panel filling a page's body with one centred bold label, as the result pages show.
QLabel *centredMessage(WizardPage *page, const QString &objectName, const QString &text)
{
    auto *panel = new QWidget(page->body());
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    auto *message = label(objectName, text, panel);
    message->setFont(arial(16, true));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(message);
    auto *bodyLayout = new QVBoxLayout(page->body());
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addWidget(panel);
    return message;
}

WizardPage *newPage(WizardControl *wizard, const QString &objectName, WizardPage::Layout layout,
                    const QString &title, const QString &subtitle)
{
    auto *page = new WizardPage(layout);
    page->setObjectName(objectName);
    page->setTitle(title);
    page->setSubtitle(subtitle);
    wizard->addPage(page);
    return page;
}

bool anyChecked(const QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            return true;
    return false;
}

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
    setWindowIcon(QIcon(picture(QStringLiteral("program-icon"), QSize(64, 64))));
    setFont(arial(11));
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
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *Copymessagetoclipboard1 = PopupMenu2->addAction(CopyMessageMenuCaption);
    Copymessagetoclipboard1->setObjectName(QStringLiteral("Copymessagetoclipboard1"));
    connect(Copymessagetoclipboard1, &QAction::triggered, this,
            [this] { Copymessagetoclipboard1Click(); });
    QAction *Sendmailtosupport1 = PopupMenu2->addAction(SendMailMenuCaption);
    Sendmailtosupport1->setObjectName(QStringLiteral("Sendmailtosupport1"));
    connect(Sendmailtosupport1, &QAction::triggered, this, [this] { Sendmailtosupport1Click(); });
    PopupMenu2->addSeparator();
    // Choosing it only closes the menu.
    PopupMenu2->addAction(CancelMenuCaption)->setObjectName(QStringLiteral("Cancelmenu1"));

    // Loading is complete: the wizard selects its first page, once.
    JvWizard1->selectFirstPage();
    FormCreate();
}

TfrmRelicorMain::~TfrmRelicorMain()
{
    // No page-change handler may run into a half-destroyed window, nor a signal of a control
    // that goes down after the unlock run has gone.
    JvWizard1->setOnActivePageChanging(nullptr);
    JvWizard1->setOnActivePageChanged(nullptr);
    for (QObject *sender : std::initializer_list<QObject *>{
             chlSelectedFiles, chlFailedFiles, chbShowErrorMsg, Label5, FDocumentBrowser,
             JvLinkLabel1, lblInfoLink, FBalloonHintTimer})
        disconnect(sender, nullptr, this, nullptr);
    chlFailedFiles->removeEventFilter(this);
    Label5->removeEventFilter(this);
    // The controls go while the services they were given (the desktop of the browser) still
    // exist.
    delete Panel1;
    FormDestroy();
    if (frmRelicorMain == this)
        frmRelicorMain = nullptr;
}

void TfrmRelicorMain::createHeader()
{
    JvGradientHeaderPanel1 = new GradientHeaderPanel(this);
    JvGradientHeaderPanel1->setObjectName(QStringLiteral("JvGradientHeaderPanel1"));
    JvGradientHeaderPanel1->setGeometry(0, 0, ClientWidth, HeaderHeight);
    JvGradientHeaderPanel1->captionLabel()->move(50, 15);

    imgServerIcon = pictureLabel(QStringLiteral("imgServerIcon"), QStringLiteral("program-icon"),
                                 QSize(32, 32), JvGradientHeaderPanel1);
    imgServerIcon->move(8, 8);
    imgServerIcon->installEventFilter(this);

    imgCloseIcon = pictureLabel(QStringLiteral("imgCloseIcon"), QStringLiteral("close-icon"),
                                QSize(32, 30), JvGradientHeaderPanel1);
    imgCloseIcon->move(ClientWidth - 37, 10);
    imgCloseIcon->setToolTip(QStringLiteral("Terminate the application"));
    imgCloseIcon->setCursor(Qt::PointingHandCursor);
    imgCloseIcon->installEventFilter(this);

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

    createPageWelcome();
    createPageSelectDocuments();
    createPageConfirmDocuments();
    createPageProcessDocuments();
    createPageSuccess();
    createPageError();
    createPageCancel();
    createPageHelp();

    // The update notice lies on the wizard itself, in the strip of its button bar.
    imgInfo = pictureLabel(QStringLiteral("imgInfo"), QStringLiteral("information"), QSize(16, 16),
                           JvWizard1);
    imgInfo->move(122, 445);
    imgInfo->hide();
    lblInfoLink = new LinkLabel(JvWizard1);
    lblInfoLink->setObjectName(QStringLiteral("lblInfoLink"));
    lblInfoLink->setGeometry(144, 445, 369, 14);
    lblInfoLink->setFont(arial(11));
    connect(lblInfoLink, &LinkLabel::linkClicked, this, &TfrmRelicorMain::lblInfoLinkLinkClick);

    for (WizardPage *page : {PageWelcome, PageSelectDocuments, PageConfirmDocuments,
                             PageProcessDocuments, PageSuccess, PageError, PageCancel})
        page->setButtonHandler(bkHelp, [this](bool &stop) { PageWelcomeHelpButtonClick(stop); });
    PageHelp->setButtonHandler(bkBack, [this](bool &stop) { PageHelpBackButtonClick(stop); });
    JvWizard1->setButtonHandler(bkCancel, [this] { JvWizard1CancelButtonClick(); });
    JvWizard1->setButtonHandler(bkFinish, [this] { JvWizard1FinishButtonClick(); });
    JvWizard1->setOnActivePageChanging(
        [this](WizardPage *&page) { JvWizard1ActivePageChanging(page); });
    JvWizard1->setOnActivePageChanged([this] { JvWizard1ActivePageChanged(); });
}

void TfrmRelicorMain::createPageWelcome()
{
    PageWelcome =
        newPage(JvWizard1, QStringLiteral("PageWelcome"), WizardPage::Layout::Welcome,
                QStringLiteral("Welcome to the \"Kelvaro\" program"),
                QStringLiteral("This program will unlock the license for documents obtained from "
                               "Quorvane Foundation."));
    PageWelcome->setBandPicture(picture(QStringLiteral("welcome-band"), QSize(150, 150)));
    PageWelcome->setVisibleButtons(bkNext | bkCancel | bkHelp);

    QWidget *body = PageWelcome->body();
    bvlWarning = new QFrame(body);
    bvlWarning->setObjectName(QStringLiteral("bvlWarning"));
    bvlWarning->setFrameShape(QFrame::Box);
    bvlWarning->setFrameShadow(QFrame::Sunken);
    imgWarning = pictureLabel(QStringLiteral("imgWarning"), QStringLiteral("warning"),
                              QSize(32, 32), bvlWarning);
    lblWarning = label(QStringLiteral("lblWarning"), QString(), bvlWarning);
    lblWarning->setFont(arial(13, true));
    lblWarning->setAlignment(Qt::AlignCenter);
    setTextColour(lblWarning, Qt::red);
    auto *warningRow = new QHBoxLayout(bvlWarning);
    warningRow->setContentsMargins(8, 6, 8, 6);
    warningRow->addWidget(imgWarning);
    warningRow->addWidget(lblWarning, 1);

    memEULA = new QPlainTextEdit(body);
    memEULA->setObjectName(QStringLiteral("memEULA"));
    memEULA->setFrameShape(QFrame::NoFrame);
    // Read-only but enabled, so the whole agreement can be scrolled and read, by the keys too
    // once Tab has brought the focus here. A read-only memo leaves Enter alone, so Enter still
    // presses Next.
    memEULA->setReadOnly(true);
    memEULA->setFocusPolicy(Qt::StrongFocus);
    memEULA->setFont(arial(11, true));

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 4, 16, 8);
    column->addWidget(bvlWarning);
    column->addWidget(memEULA, 1);
}

void TfrmRelicorMain::createPageSelectDocuments()
{
    PageSelectDocuments = newPage(
        JvWizard1, QStringLiteral("PageSelectDocuments"), WizardPage::Layout::Interior,
        QStringLiteral("Select documents to unlock"),
        QStringLiteral("Please note - you will be able to select documents sold and encrypted by "
                       "Quorvane Foundation only."));
    PageSelectDocuments->setVisibleButtons(bkBack | bkCancel | bkHelp);
    pnlDocumentBrowser = new QWidget(PageSelectDocuments->body());
    pnlDocumentBrowser->setObjectName(QStringLiteral("pnlDocumentBrowser"));
    auto *column = new QVBoxLayout(PageSelectDocuments->body());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pnlDocumentBrowser);

    FDocumentBrowser = new DocumentBrowser(*FDesktopServices, pnlDocumentBrowser);
    FDocumentBrowser->setObjectName(QStringLiteral("DocumentBrowser"));
    auto *browserLayout = new QVBoxLayout(pnlDocumentBrowser);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    browserLayout->addWidget(FDocumentBrowser);
    connect(FDocumentBrowser, &DocumentBrowser::selectionButtonsChanged, this,
            &TfrmRelicorMain::setSelectionPageButtons);
    connect(FDocumentBrowser, &DocumentBrowser::lastDirectoryChanged, this,
            [this](const QString &dir) { FLastDirectory = dir; });
}

void TfrmRelicorMain::createPageConfirmDocuments()
{
    PageConfirmDocuments =
        newPage(JvWizard1, QStringLiteral("PageConfirmDocuments"), WizardPage::Layout::Interior,
                QStringLiteral("Confirm unlock of the license on the selected documents"),
                QStringLiteral("The following documents have been marked for removal of the "
                               "license. Please confirm your selection by pressing the \"Next\" "
                               "key."));
    PageConfirmDocuments->setVisibleButtons(bkBack | bkNext | bkCancel | bkHelp);
    chlSelectedFiles = new QListWidget(PageConfirmDocuments->body());
    chlSelectedFiles->setObjectName(QStringLiteral("chlSelectedFiles"));
    chlSelectedFiles->setFont(arial(13));
    // Only a user's click reports here; whoever fills the list blocks the signal.
    connect(chlSelectedFiles, &QListWidget::itemChanged, this,
            [this] { chlSelectedFilesClickCheck(); });
    auto *column = new QVBoxLayout(PageConfirmDocuments->body());
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(chlSelectedFiles);
}

void TfrmRelicorMain::createPageProcessDocuments()
{
    PageProcessDocuments = newPage(
        JvWizard1, QStringLiteral("PageProcessDocuments"), WizardPage::Layout::Interior,
        QStringLiteral("Processing the selected documents."),
        QStringLiteral("The program will attempt to remove the license locks on the selected "
                       "documents. PLEASE NOTE: it is not possible to cancel this process."));
    PageProcessDocuments->setVisibleButtons(bkCancel);
    PageProcessDocuments->setEnabledButtons(AllWizardButtons & ~WizardButtons(bkCancel));
    QWidget *body = PageProcessDocuments->body();

    memProcessStatus = new QPlainTextEdit(body);
    memProcessStatus->setObjectName(QStringLiteral("memProcessStatus"));
    memProcessStatus->setReadOnly(true);

    // The indicator shows one of two pictures held, hidden, beside it.
    imgOnline =
        pictureLabel(QStringLiteral("imgOnline"), QStringLiteral("online"), QSize(32, 32), body);
    imgOnline->hide();
    imgOffline =
        pictureLabel(QStringLiteral("imgOffline"), QStringLiteral("offline"), QSize(32, 32), body);
    imgOffline->hide();
    imgOnlineStatus = new QLabel(body);
    imgOnlineStatus->setObjectName(QStringLiteral("imgOnlineStatus"));
    imgOnlineStatus->setFixedSize(32, 32);
    imgOnlineStatus->setPixmap(imgOffline->pixmap()); // at rest: offline

    auto *statusPanel = new QFrame(body);
    statusPanel->setObjectName(QStringLiteral("pnlStatus"));
    statusPanel->setFrameShape(QFrame::StyledPanel);
    Label11 = label(QStringLiteral("Label11"), QStringLiteral("N/A"), statusPanel);
    Label7 = label(QStringLiteral("Label7"), QStringLiteral("N/A"), statusPanel);
    Label9 = label(QStringLiteral("Label9"), QStringLiteral("N/A"), statusPanel);
    auto *counters = new QGridLayout(statusPanel);
    counters->addWidget(new QLabel(QStringLiteral("Documents:"), statusPanel), 0, 0);
    counters->addWidget(Label11, 0, 1);
    counters->addWidget(new QLabel(QStringLiteral("Succes:"), statusPanel), 1, 0);
    counters->addWidget(Label7, 1, 1);
    counters->addWidget(new QLabel(QStringLiteral("Fail:"), statusPanel), 2, 0);
    counters->addWidget(Label9, 2, 1);
    counters->setColumnStretch(1, 1);

    Label3 = label(QStringLiteral("Label3"), QString(), body);
    JvWaitingGradient1 = new WaitingGradient(body);
    JvWaitingGradient1->setObjectName(QStringLiteral("JvWaitingGradient1"));
    JvWaitingGradient1->setFixedHeight(14);

    auto *side = new QVBoxLayout;
    side->addWidget(imgOnlineStatus, 0, Qt::AlignHCenter);
    side->addWidget(statusPanel);
    side->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addWidget(memProcessStatus, 1);
    row->addLayout(side);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->addLayout(row, 1);
    column->addWidget(Label3);
    column->addWidget(JvWaitingGradient1);
    JvWaitingGradient1->hide();
}

void TfrmRelicorMain::createPageSuccess()
{
    PageSuccess =
        newPage(JvWizard1, QStringLiteral("PageSuccess"), WizardPage::Layout::Interior,
                QStringLiteral("Unlock successful"),
                QStringLiteral("The selected documents have been successfully unlocked."));
    PageSuccess->setVisibleButtons(bkStart | bkFinish | bkHelp);
    lblSuccess = centredMessage(PageSuccess, QStringLiteral("lblSuccess"),
                                QStringLiteral("The documents have been successfully unlocked"));
    PageSuccess->setPageEnabled(false);
}

void TfrmRelicorMain::createPageError()
{
    PageError = newPage(
        JvWizard1, QStringLiteral("PageError"), WizardPage::Layout::Interior,
        QStringLiteral("The unlock process was not successful"),
        QStringLiteral("Errors occurred while attempting to unlock the selected documents.  Please "
                       "press the \"Back\" key if you want to retry unlocking these documents or "
                       "press \"Cancel\" to quit."));
    PageError->setVisibleButtons(bkStart | bkBack | bkCancel | bkHelp);
    QWidget *body = PageError->body();
    chlFailedFiles = new QListWidget(body);
    chlFailedFiles->setObjectName(QStringLiteral("chlFailedFiles"));

    JvCaptionPanel1 = new CaptionPanel(body);
    JvCaptionPanel1->setObjectName(QStringLiteral("JvCaptionPanel1"));
    JvCaptionPanel1->setCaption(QStringLiteral("Error message"));
    Label5 =
        label(QStringLiteral("Label5"), QStringLiteral("Error message"), JvCaptionPanel1->body());
    Label5->setToolTip(ErrorMessageHint);
    Label5->setWordWrap(true);
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->installEventFilter(this);
    Label5->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Label5, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (PopupMenu2)
            PopupMenu2->popup(Label5->mapToGlobal(pos));
    });
    auto *panelColumn = new QVBoxLayout(JvCaptionPanel1->body());
    panelColumn->addWidget(Label5);
    JvCaptionPanel1->setFixedHeight(64);
    JvCaptionPanel1->hide();

    chbShowErrorMsg = new QCheckBox(QStringLiteral("Show error messages"), body);
    chbShowErrorMsg->setObjectName(QStringLiteral("chbShowErrorMsg"));
    chbShowErrorMsg->setChecked(true);
    chbShowErrorMsg->hide();

    // The hint pointing at the message menu: a small frameless pop-up that goes by itself.
    BalloonHint1 = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    BalloonHint1->setTextFormat(Qt::PlainText);
    BalloonHint1->setForegroundRole(QPalette::ToolTipText);
    BalloonHint1->setBackgroundRole(QPalette::ToolTipBase);
    BalloonHint1->setAutoFillBackground(true);
    BalloonHint1->setFrameShape(QFrame::Box);
    BalloonHint1->setMargin(6);
    BalloonHint1->hide();
    FBalloonHintTimer = new QTimer(this);
    FBalloonHintTimer->setObjectName(QStringLiteral("BalloonHint1Timer"));
    FBalloonHintTimer->setSingleShot(true);
    connect(FBalloonHintTimer, &QTimer::timeout, BalloonHint1, &QWidget::hide);

    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(chlFailedFiles, 1);
    column->addWidget(JvCaptionPanel1);
    column->addWidget(chbShowErrorMsg);
    PageError->setPageEnabled(false);
}

void TfrmRelicorMain::createPageCancel()
{
    PageCancel = newPage(JvWizard1, QStringLiteral("PageCancel"), WizardPage::Layout::Interior,
                         QStringLiteral("You pressed the \"Cancel\" key"), QString());
    PageCancel->setVisibleButtons(bkStart | bkFinish | bkHelp);
    Label2 = centredMessage(
        PageCancel, QStringLiteral("Label2"),
        QStringLiteral("Confirm you want to close the application by pressing \"Finish\""));
}

void TfrmRelicorMain::createPageHelp()
{
    PageHelp = newPage(
        JvWizard1, QStringLiteral("PageHelp"), WizardPage::Layout::Interior,
        QStringLiteral("Help & Information"),
        QStringLiteral("In order to supply you with the most up-to-date information, all help and "
                       "information is available on-line."));
    PageHelp->setVisibleButtons(bkBack | bkCancel);
    PageHelp->setEnableJumpToPage(false);
    imgQVLogo = pictureLabel(QStringLiteral("imgQVLogo"), QStringLiteral("logo"), QSize(89, 57),
                             PageHelp->header());
    PageHelp->setHeaderWidget(imgQVLogo);

    Panel6 = new QWidget(PageHelp->body());
    Panel6->setObjectName(QStringLiteral("Panel6"));
    QPalette palette = Panel6->palette();
    palette.setColor(QPalette::Window, Qt::white);
    Panel6->setPalette(palette);
    Panel6->setAutoFillBackground(true);
    JvLinkLabel1 = new LinkLabel(Panel6);
    JvLinkLabel1->setObjectName(QStringLiteral("JvLinkLabel1"));
    JvLinkLabel1->setFont(arial(13));
    JvLinkLabel1->setMargins(QMargins(10, 10, 10, 10));
    connect(JvLinkLabel1, &LinkLabel::linkClicked, this, &TfrmRelicorMain::JvLinkLabel1LinkClick);
    auto *panelLayout = new QVBoxLayout(Panel6);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(JvLinkLabel1);
    auto *column = new QVBoxLayout(PageHelp->body());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Panel6);
}

void TfrmRelicorMain::FormCreate()
{
    ReadRegistry();
    FDocumentBrowser->setLastDirectory(FLastDirectory);

    FTextContainer.clear();
    if (!LoadText(AgreementFileName(FInstallLanguage), FTextContainer))
        FTextContainer = QStringList{LicenseLoadError};
    memEULA->setPlainText(FTextContainer.join(QLatin1Char('\n')));

    FTextContainer.clear();
    HelpLinkRec = HelpLinksFor(FInstallLanguage);
    if (!LoadText(HelpTextFileName(FInstallLanguage), FTextContainer))
        FTextContainer = QStringList{HelpLoadError};
    JvLinkLabel1->setCaption(JoinTextLines(FTextContainer));

    JvGradientHeaderPanel1->setCaption(QStringLiteral("Kelvaro") + MakersNotice);
    JvCaptionPanel1->hide();
    JvWaitingGradient1->hide();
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
        QApplication::processEvents();
        if (!lblInfoLink->caption().isEmpty()) {
            lblInfoLink->show();
            imgInfo->show();
        }
        if (!FConnectedToInternet)
            FConnectedToInternet = FConnectionTest();
        if (FConnectedToInternet) {
            lblWarning->hide();
            imgWarning->hide();
            bvlWarning->hide();
            PageWelcome->setVisibleButtons(bkNext | bkCancel | bkHelp);
        } else {
            lblWarning->setText(
                QStringLiteral("Your computer is not connected to the internet at the moment.\n"
                               "The program requires an internet connection to continue."));
            lblWarning->show();
            imgWarning->show();
            bvlWarning->show();
            PageWelcome->setVisibleButtons(bkFinish | bkHelp);
        }
        if (CheckForUpdates) {
            UpdateCheck();
            CheckForUpdates = false;
        }
    } else if (page == PageSelectDocuments) {
        setSelectionPageButtons(GetNoOfSelectedFiles() > 0);
    } else if (page == PageConfirmDocuments) {
        // The list was just loaded with every entry checked; the buttons say so at once
        // instead of keeping the set of an earlier visit.
        chlSelectedFilesClickCheck();
    } else if (page == PageProcessDocuments) {
        PageProcessDocuments->setVisibleButtons(bkCancel);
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
        // Back retries the checked failures; with none checked it would run an empty batch and
        // report success for nothing, so it is offered only when one is checked.
        WizardButtons buttons = bkStart | bkCancel | bkHelp;
        if (anyChecked(chlFailedFiles))
            buttons |= bkBack;
        PageError->setVisibleButtons(buttons);
        FFailedFilesCheckList->setCurrentIndex(0);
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
    Label2->setText(QStringLiteral("The program will terminate"));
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
    PageConfirmDocuments->setVisibleButtons(anyChecked(chlSelectedFiles)
                                                ? bkBack | bkNext | bkCancel | bkHelp
                                                : bkBack | bkCancel | bkHelp);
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
    FSelectedFilesCheckList = std::make_unique<ListWidgetCheckList>(*chlSelectedFiles);
    FFailedFilesCheckList = std::make_unique<ListWidgetCheckList>(*chlFailedFiles);
    FBatch = std::make_unique<UnlockBatch>(static_cast<BatchView &>(*this),
                                           static_cast<UnlockView &>(*this), *FUnlockServices);
    FReview = std::make_unique<FailureReview>(static_cast<ReviewView &>(*this), *FDesktopServices,
                                              *FBatch);

    // Only the user's clicks and keys report here: the lists are filled with their signals
    // blocked.
    connect(chlFailedFiles, &QListWidget::itemChanged, this,
            [this] { chlFailedFilesClickCheck(); });
    connect(chlFailedFiles, &QListWidget::itemSelectionChanged, this,
            [this] { chlFailedFilesClick(); });
    chlFailedFiles->installEventFilter(this);
    connect(chbShowErrorMsg, &QCheckBox::clicked, this, [this] { chbShowErrorMsgClick(); });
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

void TfrmRelicorMain::setSelectionPageButtons(bool showNext)
{
    PageSelectDocuments->setVisibleButtons(showNext ? bkBack | bkNext | bkCancel | bkHelp
                                                    : bkBack | bkCancel | bkHelp);
    // Enter in the file list is Next's while Next shows, the file's otherwise.
    FDocumentBrowser->setWizardShowsNext(showNext);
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
    const std::optional<UpdateCheckResult> result =
        FUpdateRequest ? RunUpdateCheck(GetFileVersion(QCoreApplication::applicationFilePath(),
                                                       QStringLiteral("%d.%d.%d.%d")),
                                        FUpdateRequest)
                       : RunUpdateCheck(*HTTPClient);
    if (!result)
        return;
    FCurrentClientVersion = result->CurrentClientVersion;
    FClientDataFromServer = result->ClientData;
    lblInfoLink->setCaption(result->InfoLinkCaption);
    imgInfo->setVisible(result->InfoIconVisible);
}

void TfrmRelicorMain::lblInfoLinkLinkClick(int, const QString &, const QString &)
{
    OpenDownloadInfoURL(*FDesktopServices, FClientDataFromServer,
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
    JvLinkLabel1->hide();
    JvLinkLabel1->show();
}

void TfrmRelicorMain::openHelpLink(const QString &address)
{
    OpenWebAddress(*FDesktopServices, address,
                   [this](const QString &unopened) { reportUnopenedWebPage(unopened); });
}

void TfrmRelicorMain::reportUnopenedWebPage(const QString &address)
{
    FReportMessage(this, WebPageNotOpenedMessage(address));
}

void TfrmRelicorMain::clearStatus()
{
    memProcessStatus->clear();
}

void TfrmRelicorMain::addStatusLine(const QString &line)
{
    memProcessStatus->appendPlainText(line);
}

void TfrmRelicorMain::setOnline(bool online)
{
    imgOnlineStatus->setPixmap(online ? imgOnline->pixmap() : imgOffline->pixmap());
}

void TfrmRelicorMain::pump()
{
    QCoreApplication::processEvents();
}

CheckList &TfrmRelicorMain::selectedFiles()
{
    return *FSelectedFilesCheckList;
}

CheckList &TfrmRelicorMain::failedFiles()
{
    return *FFailedFilesCheckList;
}

void TfrmRelicorMain::setDocumentCount(const QString &text)
{
    Label11->setText(text);
}

void TfrmRelicorMain::setSuccessCount(const QString &text)
{
    Label7->setText(text);
}

void TfrmRelicorMain::setFailureCount(const QString &text)
{
    Label9->setText(text);
}

void TfrmRelicorMain::setCurrentDocument(const QString &text)
{
    Label3->setText(text);
}

void TfrmRelicorMain::restartWaitingBar()
{
    JvWaitingGradient1->restart();
    JvWaitingGradient1->start();
}

void TfrmRelicorMain::stopWaitingBar()
{
    JvWaitingGradient1->stop();
}

void TfrmRelicorMain::setWaitingBarVisible(bool visible)
{
    JvWaitingGradient1->setVisible(visible);
}

void TfrmRelicorMain::repaintAndPump()
{
    repaint();
    QCoreApplication::processEvents();
}

void TfrmRelicorMain::setErrorPageButtons(bool withBack)
{
    PageError->setVisibleButtons(withBack ? bkBack | bkCancel | bkHelp : bkCancel | bkHelp);
}

QString TfrmRelicorMain::messageLine() const
{
    return Label5->text();
}

void TfrmRelicorMain::setMessageLine(const QString &text)
{
    Label5->setText(text);
}

void TfrmRelicorMain::setMessageLineVisible(bool visible)
{
    Label5->setVisible(visible);
}

bool TfrmRelicorMain::isShowErrorMsgChecked() const
{
    return chbShowErrorMsg->isChecked();
}

void TfrmRelicorMain::setErrorPanelVisible(bool visible)
{
    JvCaptionPanel1->setVisible(visible);
}

void TfrmRelicorMain::showBalloonHint(const QString &text, int hideAfterMsec)
{
    // The program is ending (a quit waits for the batch): nothing pops up any more.
    if (FQuitRequested)
        return;
    // The place is the information line's bounds in the wizard read as the window's own
    // coordinates, which puts the hint just above the button bar, below the error panel.
    const QRect bounds = lblInfoLink->geometry();
    const QPoint anchor = mapToGlobal(QPoint(bounds.center().x(), bounds.bottom()));
    BalloonHint1->setText(text);
    BalloonHint1->adjustSize();
    BalloonHint1->move(anchor - QPoint(BalloonHint1->width() / 2, 0));
    BalloonHint1->show();
    BalloonHint1->raise();
    FBalloonHintTimer->start(hideAfterMsec);
}

void TfrmRelicorMain::popupMessageMenu()
{
    PopupMenu2->popup(QCursor::pos());
}

QString TfrmRelicorMain::supportEmailAddress() const
{
    return FSupportEmailAddress;
}

void TfrmRelicorMain::showMessage(const QString &text)
{
    FReportMessage(this, text);
}

void TfrmRelicorMain::requestQuit()
{
    FQuitRequested = true;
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

void TfrmRelicorMain::mousePressEvent(QMouseEvent *event)
{
    // The window's own surface, where no child lies, moves the window.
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

bool TfrmRelicorMain::eventFilter(QObject *watched, QEvent *event)
{
    // The review sees every key before the list acts on it.
    if (watched == chlFailedFiles && event->type() == QEvent::KeyPress) {
        chlFailedFilesKeyDown();
        return false;
    }
    if (watched == Label5) {
        // Only mouse events are QMouseEvents: look at the button after the type.
        if (event->type() != QEvent::MouseButtonDblClick &&
            event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool left = mouse->button() == Qt::LeftButton;
        if (left && (event->type() == QEvent::MouseButtonDblClick ||
                     Label5->rect().contains(mouse->position().toPoint()))) {
            Label5Click();
            return true;
        }
        return false;
    }
    // The two icons take their own mouse input: neither starts a move.
    if (watched == imgCloseIcon || watched == imgServerIcon) {
        if (event->type() == QEvent::MouseButtonPress ||
            event->type() == QEvent::MouseButtonDblClick)
            return true;
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (watched == imgCloseIcon && mouse->button() == Qt::LeftButton &&
                imgCloseIcon->rect().contains(mouse->position().toPoint()))
                imgCloseIconClick();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmRelicorMain::beginWindowMove(const QPoint &globalPos)
{
    FMoving = false;
    if (QWindow *window = windowHandle(); window && window->startSystemMove())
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
