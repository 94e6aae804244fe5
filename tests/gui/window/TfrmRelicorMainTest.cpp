/*
 * Tests the main window's wizard flow through TestWindow, which scripts the batch, the list
 * loading and the error-message handler. WindowTest injects fake settings and desktop services and
 * a scripted connection test, update check, quit and message report, and counts their calls. Each
 * test sets fixture fields such as initialSettings, connectionAnswers and the hooks before
 * create() builds the window. It then clicks wizard buttons or sends keys and mouse events, and
 * checks the active page, the shown buttons, the settings written and the counters. Parameterised
 * suites cover queued clicks during the welcome page's arrival and help round trips.
 * DanishWindowTest checks every visible text against the Danish catalogue in the source tree.
 */
#include "ui/TfrmRelicorMain.h"

#include "WizardTestHelpers.h"

#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeSettingsStore.h"
#include "i18n/InterfaceLanguage.h"
#include "runtime/DeferredQuit.h"
#include "server/UpdateCheck.h"
#include "settings/HelpLinks.h"
#include "settings/Settings.h"
#include "ui/browser/DocumentBrowser.h"
#include "ui/browser/DocumentListView.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/WizardControl.h"
#include "ui/widgets/WizardPage.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace {

// The window with the calls into the unlock run and the browser replaced by scripted answers.
class TestWindow : public TfrmRelicorMain
{
public:
    using TfrmRelicorMain::TfrmRelicorMain;

    // Returned by GetNoOfSelectedFiles, and the number of entries LoadCheckListBox makes: 2 gives
    // "/docs/0.pdf" and "/docs/1.pdf".
    int selectedInBrowser = 0;
    // Indexed by the count of batches run so far; once past the end, every batch is "ok". With
    // {"/docs/0.pdf|/docs/1.pdf", "ok"}, the first batch fails with two entries and the second
    // succeeds.
    QStringList batchResults;  // one entry a batch: "ok", or failed paths joined by '|'
    QStringList failedChecked; // which failed entries stay checked ("" = all)
    // Runs inside ProcessFiles after the page and the busy flag are recorded, so a test can act
    // while the batch is in progress.
    std::function<void()> duringBatch;
    int batches = 0;
    int loadCheckListBoxCalls = 0;
    int loadErrorFilesCalls = 0;
    int showErrorMsgCalls = 0;
    // Both are snapshots taken when the batch starts; tests use them to check that the processing
    // page was active and the program was busy.
    WizardPage *pageDuringBatch = nullptr;
    bool busyDuringBatch = false;

    bool ProcessFiles() override
    {
        pageDuringBatch = wizard()->activePage();
        busyDuringBatch = IsBusy();
        if (duringBatch)
            duringBatch();
        // Reads the script entry for this batch, then advances the count, so each batch uses the
        // next entry.
        const QString result = batches < batchResults.size() ? batchResults.at(batches) : "ok";
        ++batches;
        auto *failed = findChild<QListWidget *>("chlFailedFiles");
        // Cleared on every batch: a success leaves the failed list empty, and a failure replaces
        // the entries of any earlier run.
        failed->clear();
        if (result == "ok")
            return true;
        // Each '|'-separated path becomes a checked, checkable entry, as the error page expects
        // after a failed run.
        for (const QString &path : result.split('|')) {
            auto *item = new QListWidgetItem(path, failed);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        return false;
    }
    bool LoadCheckListBox() override
    {
        ++loadCheckListBoxCalls;
        auto *list = findChild<QListWidget *>("chlSelectedFiles");
        // Blocks the list's signals while it is rebuilt, so the window reacts to no half-built
        // state; the check rule is seen only once the list is complete.
        const QSignalBlocker quiet(list);
        list->clear();
        for (int i = 0; i < selectedInBrowser; ++i) {
            auto *item = new QListWidgetItem(QStringLiteral("/docs/%1.pdf").arg(i), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
        return true;
    }
    bool LoadErrorFilesToCheckListBox() override
    {
        ++loadErrorFilesCalls;
        return true;
    }
    int GetNoOfSelectedFiles() const override { return selectedInBrowser; }
    // Counted instead of running; the failed-batch test expects exactly one call when the error
    // page is reached.
    void chbShowErrorMsgClick() override { ++showErrorMsgCalls; }
};

class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The global flag is set anew for each test, because the first activation clears it after
        // running the update check once.
        CheckForUpdates = true;
        // The browser opens an empty home folder of the test's own, and the saved folders the
        // tests name exist.
        ASSERT_TRUE(root.isValid());
        // home lies inside the temporary root. papers is still empty at this point, so it becomes
        // the root's path itself.
        home = root.path() + "/home";
        papers = root.path() + papers;
        ASSERT_TRUE(QDir().mkpath(papers));
        // Sets HOME for the whole process, so the browser's idea of home points into this test's
        // folder.
        qputenv("HOME", QFile::encodeName(home));
    }

    // Shows the window and lets it be drawn, after which it opens the saved folder in the
    // browser.
    void showDrawn()
    {
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Waits up to 10 s for the browser to report a last directory, which it does only after
        // the drawn window has opened the saved folder.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !window->documentBrowser()->lastDirectory().isEmpty(); }, 10000));
    }

    void create()
    {
        // The raw pointers are kept before the fakes are moved into the services. The window then
        // owns the fakes, so the pointers stay valid only while window lives.
        auto store = std::make_unique<FakeSettingsStore>();
        settings = store.get();
        // Written before construction, so the window finds these values when it reads its
        // settings.
        for (auto it = initialSettings.cbegin(); it != initialSettings.cend(); ++it)
            settings->setTextValue(it.key(), it.value());
        auto desktopFake = std::make_unique<FakeDesktopServices>();
        desktop = desktopFake.get();
        TfrmRelicorMain::Services services;
        services.settingsStore = std::move(store);
        services.desktopServices = std::move(desktopFake);
        // With realConnectionTest set, connectionTest stays empty and the window uses its own
        // test; NetworkStateVariableDecidesTheWelcomePage drives that test through an environment
        // variable.
        if (!realConnectionTest)
            services.connectionTest = [this] {
                ++connectionTests;
                if (onConnectionTest)
                    onConnectionTest();
                // The answers are used up in order, and once none are left every test reports a
                // connection. For {false, false, true}, the third test connects.
                return connectionAnswers.isEmpty() ? true : connectionAnswers.takeFirst();
            };
        services.updateCheck = [this] {
            ++updateChecks;
            if (onUpdateCheck)
                onUpdateCheck();
        };
        services.quit = [this] { ++quits; };
        services.reportMessage = [this](QWidget *, const QString &text) { messages.append(text); };
        // The first activation runs inside this constructor, so the connection and update hooks
        // fire here, while window is still null; hooks must therefore be set before create().
        window = std::make_unique<TestWindow>(std::move(services));
        wizard = window->wizard();
    }

    // The window being built, as a handler that runs during construction finds it.
    static TfrmRelicorMain *windowUnderConstruction()
    {
        // During construction the fixture's window pointer is not set yet, so the window is found
        // among the top-level widgets, where it already is while hidden. The first match is
        // returned; each test builds at most one window at a time.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *w = qobject_cast<TfrmRelicorMain *>(widget))
                return w;
        return nullptr;
    }

    template<class T = QWidget>
    T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        // A missing child is a non-fatal failure that names it, and nullptr is returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    WizardPage *page(const char *name) const { return child<WizardPage>(name); }
    QString active() const { return ActivePageName(*wizard); }
    WizardButtons shownButtons() const { return ShownButtons(*wizard); }
    void click(WizardButtonKind kind) { ClickWizardButton(*wizard, kind); }
    void key(QWidget *target, int k)
    {
        // Sent synchronously, with no release event; the target or its ancestors handle it before
        // key returns.
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    void setChecked(QListWidget *list, int row, bool checked)
    {
        list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }

    QTemporaryDir root;
    QString home;
    QString papers;
    QStringList messages;
    bool realConnectionTest = false;
    QHash<QString, QString> initialSettings;
    FakeSettingsStore *settings = nullptr;
    FakeDesktopServices *desktop = nullptr;
    QList<bool> connectionAnswers;
    std::function<void()> onConnectionTest;
    std::function<void()> onUpdateCheck;
    int connectionTests = 0;
    int updateChecks = 0;
    int quits = 0;
    std::unique_ptr<TestWindow> window;
    WizardControl *wizard = nullptr;
};

// Every object that must already exist when the first activation's connection test runs.
const char *const AllParts[] = {"JvGradientHeaderPanel1",
                                "imgServerIcon",
                                "imgCloseIcon",
                                "Panel1",
                                "JvWizard1",
                                "imgInfo",
                                "lblInfoLink",
                                "PageWelcome",
                                "bvlWarning",
                                "imgWarning",
                                "lblWarning",
                                "memEULA",
                                "PageSelectDocuments",
                                "PageConfirmDocuments",
                                "chlSelectedFiles",
                                "PageProcessDocuments",
                                "memProcessStatus",
                                "imgOnlineStatus",
                                "imgOnline",
                                "imgOffline",
                                "Label3",
                                "Label7",
                                "Label9",
                                "Label11",
                                "JvWaitingGradient1",
                                "PageSuccess",
                                "PageError",
                                "chlFailedFiles",
                                "JvCaptionPanel1",
                                "Label5",
                                "chbShowErrorMsg",
                                "PageCancel",
                                "Label2",
                                "PageHelp",
                                "imgQVLogo",
                                "Panel6",
                                "JvLinkLabel1",
                                "PopupMenu1",
                                "PopupMenu2"};

TEST_F(WindowTest, FirstActivationRunsOnceAfterEveryPartExistsAndBeforeSettingsAreRead)
{
    initialSettings.insert(LastDirectoryValueName, papers);
    bool checked = false;
    // Runs inside construction. It shows that the first activation comes after every part is built
    // but before any setting, the folder or the agreement text is read, while the window is hidden
    // and on the welcome page.
    onConnectionTest = [&] {
        TfrmRelicorMain *w = windowUnderConstruction();
        ASSERT_NE(w, nullptr);
        for (const char *name : AllParts)
            EXPECT_NE(w->findChild<QObject *>(QString::fromLatin1(name)), nullptr) << name;
        EXPECT_NE(&w->httpClient(), nullptr);
        EXPECT_TRUE(settings->valueNamesRead.isEmpty());
        EXPECT_TRUE(w->LastDirectory().isEmpty());
        EXPECT_TRUE(w->findChild<QPlainTextEdit *>("memEULA")->toPlainText().isEmpty());
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(w->wizard()->activePage()->objectName(), "PageWelcome");
        checked = true;
    };
    // The update check also runs before any setting is read.
    onUpdateCheck = [&] { EXPECT_TRUE(settings->valueNamesRead.isEmpty()); };
    create();
    EXPECT_TRUE(checked);
    EXPECT_EQ(connectionTests, 1);
    EXPECT_EQ(updateChecks, 1);
    // The first activation cleared the global flag, which is why updateChecks stays at 1 for the
    // rest of the window's life.
    EXPECT_FALSE(CheckForUpdates);
    // FormCreate ran afterwards and its re-activation of the welcome page changed nothing.
    EXPECT_EQ(window->LastDirectory(), papers);
    EXPECT_EQ(active(), "PageWelcome");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(page("PageSuccess")->pageEnabled());
    EXPECT_FALSE(page("PageError")->pageEnabled());
    EXPECT_TRUE(child("JvCaptionPanel1")->isHidden());
    EXPECT_TRUE(child("JvWaitingGradient1")->isHidden());
    EXPECT_TRUE(child<QCheckBox>("chbShowErrorMsg")->isChecked());
    EXPECT_TRUE(child("chbShowErrorMsg")->isHidden());
    // Label11 starts as "N/A" until a run gives it a value.
    EXPECT_EQ(child<QLabel>("Label11")->text(), "N/A");
    // The caption is the product name followed by the maker's notice.
    const QString caption = window->findChild<QLabel *>("headerCaption")->text();
    EXPECT_TRUE(caption.startsWith("Kelvaro ")) << caption.toStdString();
    EXPECT_TRUE(caption.contains("Quorvane")) << caption.toStdString();
    // Once drawn, the window opens the folder, which the browser names as the system does.
    showDrawn();
    // Once the browser has opened the folder, the path is reported with native separators; on
    // Windows, '/' turns into '\'.
    EXPECT_EQ(window->LastDirectory(), QDir::toNativeSeparators(papers));
}

TEST_F(WindowTest, WindowIsFramelessFixedAndCarriesThePagesInOrder)
{
    create();
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    // Equal minimum and maximum sizes fix the window at 782 by 533.
    EXPECT_EQ(window->size(), QSize(782, 533));
    EXPECT_EQ(window->minimumSize(), QSize(782, 533));
    EXPECT_EQ(window->maximumSize(), QSize(782, 533));
    EXPECT_EQ(window->font().pixelSize(), 11);
    EXPECT_EQ(child("JvGradientHeaderPanel1")->height(), 49);
    EXPECT_EQ(child("imgCloseIcon")->toolTip(), "Terminate the application");
    const QStringList order{
        "PageWelcome", "PageSelectDocuments", "PageConfirmDocuments", "PageProcessDocuments",
        "PageSuccess", "PageError",           "PageCancel",           "PageHelp"};
    ASSERT_EQ(wizard->pageCount(), order.size());
    for (int i = 0; i < order.size(); ++i)
        EXPECT_EQ(wizard->page(i)->objectName(), order.at(i));
    EXPECT_FALSE(page("PageHelp")->enableJumpToPage());
    // Cancel is not enabled on the processing page; the batch test checks that it is shown
    // disabled there.
    EXPECT_FALSE(page("PageProcessDocuments")->enabledButtons().testFlag(bkCancel));
    EXPECT_EQ(page("PageWelcome")->title(), "Welcome to the \"Kelvaro\" program");
    EXPECT_EQ(page("PageCancel")->title(), "You pressed the \"Cancel\" key");
    EXPECT_TRUE(page("PageCancel")->subtitle().isEmpty());
    EXPECT_EQ(child<QLabel>("Label2")->text(),
              "Confirm you want to close the application by pressing \"Finish\"");
}

TEST_F(WindowTest, WelcomeWithoutConnectionWarnsAndOffersOnlyFinishAndHelp)
{
    // Only the construction's test is scripted, and it fails.
    connectionAnswers = {false};
    create();
    EXPECT_FALSE(window->ConnectedToInternet());
    // Offline, the welcome page offers no Next and no Cancel.
    EXPECT_EQ(shownButtons(), bkFinish | bkHelp);
    EXPECT_FALSE(child("lblWarning")->isHidden());
    EXPECT_FALSE(child("imgWarning")->isHidden());
    EXPECT_FALSE(child("bvlWarning")->isHidden());
    EXPECT_EQ(child<QLabel>("lblWarning")->text(),
              "Your computer is not connected to the internet at the moment.\n"
              "The program requires an internet connection to continue.");
    // The update check runs whether or not the test succeeded.
    EXPECT_EQ(updateChecks, 1);
}

TEST_F(WindowTest, NetworkStateVariableDecidesTheWelcomePage)
{
    realConnectionTest = true;
    // The window's own connection test reads KELVARO_NETWORK_STATE: "offline" gives the offline
    // welcome and "online" the connected one.
    qputenv("KELVARO_NETWORK_STATE", "offline");
    create();
    EXPECT_EQ(shownButtons(), bkFinish | bkHelp);
    // The first window is destroyed before the second is built, so only one window exists at a
    // time.
    window.reset();
    qputenv("KELVARO_NETWORK_STATE", "online");
    create();
    EXPECT_EQ(shownButtons(), bkNext | bkCancel | bkHelp);
    // Unset, so later tests do not inherit the forced state.
    qunsetenv("KELVARO_NETWORK_STATE");
}

TEST_F(WindowTest, ConnectionTestRepeatsOnTheWelcomePageUntilItSucceeds)
{
    // The first answer is used during construction, and the next two on returns to the welcome
    // page.
    connectionAnswers = {false, false, true};
    create();
    EXPECT_EQ(connectionTests, 1);
    // Help then Back brings the welcome page back, and its arrival tests the connection again
    // while it is still offline.
    click(bkHelp);
    click(bkBack);
    EXPECT_EQ(active(), "PageWelcome");
    EXPECT_EQ(connectionTests, 2);
    EXPECT_EQ(shownButtons(), bkFinish | bkHelp);
    click(bkHelp);
    click(bkBack);
    EXPECT_EQ(connectionTests, 3);
    EXPECT_TRUE(window->ConnectedToInternet());
    EXPECT_EQ(shownButtons(), bkNext | bkCancel | bkHelp);
    EXPECT_TRUE(child("lblWarning")->isHidden());
    EXPECT_TRUE(child("bvlWarning")->isHidden());

    // Once connected, later visits test no more.
    click(bkNext);
    click(bkBack);
    click(bkHelp);
    click(bkBack);
    EXPECT_EQ(active(), "PageWelcome");
    EXPECT_EQ(connectionTests, 3);
    // Nor does the update check run again.
    EXPECT_EQ(updateChecks, 1);
}

TEST_F(WindowTest, UpdateNoticeShowsOnlyOnTheWelcomePage)
{
    // Shows the notice during construction, as an update check that found a newer version would.
    onUpdateCheck = [] {
        windowUnderConstruction()
            ->findChild<LinkLabel *>("lblInfoLink")
            ->setCaption("A new program version (9) is available. Download it <link>here</link>");
        windowUnderConstruction()->findChild<QLabel *>("imgInfo")->show();
    };
    create();
    EXPECT_FALSE(child("lblInfoLink")->isHidden());
    // Leaving the welcome page hides both the notice and its icon; coming back shows them again
    // without a new check.
    click(bkNext);
    EXPECT_TRUE(child("lblInfoLink")->isHidden());
    EXPECT_TRUE(child("imgInfo")->isHidden());
    click(bkBack);
    EXPECT_FALSE(child("lblInfoLink")->isHidden());
    EXPECT_FALSE(child("imgInfo")->isHidden());
    EXPECT_EQ(updateChecks, 1);
}

// Arriving on the welcome page lets waiting events run before its steps. A click already in
// the queue (the second click of a double-click, landing on the button that took the first
// one's place) may change the page there; the rest of the arrival then belongs to a page that
// is gone, and the page changed to has had its own arrival.
struct QueuedClickCase
{
    // Gives gtest the case's description as the parameter's printed name.
    friend void PrintTo(const QueuedClickCase &c, std::ostream *os) { *os << c.what; }
    const char *what;
    QList<bool> connectionAnswers;
    std::vector<WizardButtonKind> before;    // clicked after the window is built
    WizardButtonKind queued;                 // clicked from the queue
    std::optional<WizardButtonKind> arrival; // brings the welcome page; none: the first arrival
    const char *endsOn;
};

class QueuedClickOnArrival : public WindowTest,
                             public ::testing::WithParamInterface<QueuedClickCase>
{};

TEST_P(QueuedClickOnArrival, TheWelcomeStepsRunOnlyOnTheWelcomePage)
{
    const QueuedClickCase &c = GetParam();
    connectionAnswers = c.connectionAnswers;
    QStringList stepsOn; // the page each welcome step found active
    // Gives "-" when no window can be found.
    auto pageNow = [] {
        return windowUnderConstruction() ? ActivePageName(*windowUnderConstruction()->wizard())
                                         : QString("-");
    };
    onConnectionTest = [&] { stepsOn << "connection test on " + pageNow(); };
    // A newer version, shown as the reply shows it on the welcome page.
    onUpdateCheck = [&] {
        stepsOn << "update check on " + pageNow();
        auto *notice = windowUnderConstruction()->findChild<LinkLabel *>("lblInfoLink");
        notice->setCaption("A new program version (9) is available. Download it <link>here</link>");
        notice->show();
        windowUnderConstruction()->findChild<QLabel *>("imgInfo")->show();
    };
    // Posts the click to the event queue, so it runs only when the window next lets events run,
    // which is during the welcome page's arrival.
    auto queueClick = [kind = c.queued] {
        QMetaObject::invokeMethod(
            qApp, [kind] { windowUnderConstruction()->wizard()->button(kind)->click(); },
            Qt::QueuedConnection);
    };

    // For the first arrival, the click is queued before construction, whose arrival then delivers
    // it.
    if (!c.arrival)
        queueClick();
    create();
    for (WizardButtonKind kind : c.before)
        click(kind);
    if (c.arrival) {
        // Steps recorded so far are dropped, so only the steps of the arrival under test are
        // checked.
        stepsOn.clear();
        queueClick();
        click(*c.arrival);
    }

    EXPECT_EQ(active(), c.endsOn);
    for (const QString &step : std::as_const(stepsOn))
        EXPECT_TRUE(step.endsWith(" on PageWelcome")) << step.toStdString();
    const bool onWelcome = active() == "PageWelcome";
    // The notice and its icon show exactly when the flow ends on the welcome page.
    EXPECT_EQ(child("lblInfoLink")->isHidden(), !onWelcome);
    EXPECT_EQ(child("imgInfo")->isHidden(), !onWelcome);
    EXPECT_EQ(updateChecks, 1);
}

// In the first case, Next runs during the first arrival, but creation re-activates the welcome
// page and it stays there. In the second, Back arrives on the welcome page and the queued Next
// leads on to the selection page. In the third, both connection tests fail, and the queued Help
// ends on the help page.
INSTANTIATE_TEST_SUITE_P(
    Orders, QueuedClickOnArrival,
    ::testing::Values(
        // The window's creation brings the welcome page back, whose arrival then runs whole.
        QueuedClickCase{
            "the first arrival, Next waiting", {}, {}, bkNext, std::nullopt, "PageWelcome"},
        QueuedClickCase{"Back from the selection page, Next waiting",
                        {},
                        {bkNext},
                        bkNext,
                        bkBack,
                        "PageSelectDocuments"},
        QueuedClickCase{"Back from help while offline, Help waiting",
                        {false, false},
                        {bkHelp},
                        bkHelp,
                        bkBack,
                        "PageHelp"}));

TEST_F(WindowTest, WithoutANoticeTheInfoIconStaysHiddenOnTheWelcomePage)
{
    create();
    click(bkNext);
    click(bkBack);
    EXPECT_TRUE(child("imgInfo")->isHidden());
}

TEST_F(WindowTest, ButtonSetsFollowThePageAndItsState)
{
    window = nullptr;
    create();
    window->selectedInBrowser = 0;
    // Connected welcome offers Next, Cancel and Help, and no Back.
    EXPECT_EQ(shownButtons(), bkNext | bkCancel | bkHelp); // welcome, connected

    click(bkNext);
    EXPECT_EQ(active(), "PageSelectDocuments");
    // With nothing selected in the browser, Next is hidden on the selection page.
    EXPECT_EQ(shownButtons(), bkBack | bkCancel | bkHelp); // nothing selected

    window->selectedInBrowser = 2;
    // Back and Next make the selection page read the new count of 2.
    click(bkBack);
    click(bkNext);
    EXPECT_EQ(shownButtons(), bkBack | bkNext | bkCancel | bkHelp); // entries selected

    click(bkNext);
    EXPECT_EQ(active(), "PageConfirmDocuments");
    // Entering the confirmation page loads its list once.
    EXPECT_EQ(window->loadCheckListBoxCalls, 1);
    EXPECT_EQ(shownButtons(), bkBack | bkNext | bkCancel | bkHelp);
    auto *selected = child<QListWidget>("chlSelectedFiles");
    ASSERT_EQ(selected->count(), 2);
    // The confirmation page offers Next only while at least one entry is checked; unchecking both
    // hides it, and checking one brings it back.
    setChecked(selected, 0, false);
    EXPECT_EQ(shownButtons(), bkBack | bkNext | bkCancel | bkHelp); // one still checked
    setChecked(selected, 1, false);
    EXPECT_EQ(shownButtons(), bkBack | bkCancel | bkHelp); // none checked
    setChecked(selected, 1, true);
    EXPECT_EQ(shownButtons(), bkBack | bkNext | bkCancel | bkHelp);

    // While the batch runs, only Cancel shows, and it is disabled.
    window->duringBatch = [&] {
        EXPECT_EQ(shownButtons(), WizardButtons(bkCancel));
        EXPECT_FALSE(wizard->button(bkCancel)->isEnabled());
    };
    window->batchResults = {"ok"};
    click(bkNext);
    // The batch ran while the processing page was active, and the flow then moved on to success.
    EXPECT_EQ(window->pageDuringBatch, page("PageProcessDocuments"));
    EXPECT_EQ(active(), "PageSuccess");
    EXPECT_EQ(shownButtons(), bkStart | bkFinish | bkHelp);

    click(bkHelp);
    EXPECT_EQ(active(), "PageHelp");
    // Help offers only Back and Cancel.
    EXPECT_EQ(shownButtons(), bkBack | bkCancel);
    click(bkCancel);
    EXPECT_EQ(active(), "PageCancel");
    EXPECT_EQ(shownButtons(), bkStart | bkFinish | bkHelp);
}

TEST_F(WindowTest, ConfirmationPageAppliesTheCheckRuleOnEveryEntry)
{
    create();
    window->selectedInBrowser = 1;
    click(bkNext);
    click(bkNext);
    setChecked(child<QListWidget>("chlSelectedFiles"), 0, false);
    EXPECT_EQ(shownButtons(), bkBack | bkCancel | bkHelp);
    click(bkBack);
    // Reloaded with every entry checked: Next is offered at once.
    click(bkNext);
    EXPECT_EQ(active(), "PageConfirmDocuments");
    EXPECT_EQ(window->loadCheckListBoxCalls, 2);
    EXPECT_EQ(shownButtons(), bkBack | bkNext | bkCancel | bkHelp);
}

TEST_F(WindowTest, FailedBatchEndsOnTheErrorPageAndBackRetries)
{
    create();
    window->selectedInBrowser = 2;
    // The first batch fails with both entries, and the retry succeeds.
    window->batchResults = {"/docs/0.pdf|/docs/1.pdf", "ok"};
    click(bkNext);
    click(bkNext);
    click(bkNext);
    EXPECT_EQ(active(), "PageError");
    EXPECT_TRUE(page("PageError")->pageEnabled());
    EXPECT_FALSE(page("PageSuccess")->pageEnabled());
    EXPECT_EQ(shownButtons(), bkStart | bkBack | bkCancel | bkHelp);
    // The first failed entry becomes the current row.
    EXPECT_EQ(child<QListWidget>("chlFailedFiles")->currentRow(), 0);
    EXPECT_EQ(window->showErrorMsgCalls, 1);

    // Back passes the disabled success page and reruns the batch.
    click(bkBack);
    EXPECT_EQ(window->loadErrorFilesCalls, 1);
    EXPECT_EQ(window->batches, 2);
    EXPECT_EQ(active(), "PageSuccess");
    EXPECT_TRUE(page("PageSuccess")->pageEnabled());
    EXPECT_FALSE(page("PageError")->pageEnabled());
}

TEST_F(WindowTest, AfterASuccessARunWithFailuresStillRetriesThroughTheProcessingPage)
{
    create();
    window->selectedInBrowser = 1;
    // Three batches: success, then failure, then a successful retry.
    window->batchResults = {"ok", "/docs/0.pdf", "ok"};
    click(bkNext);
    click(bkNext);
    click(bkNext);
    EXPECT_EQ(active(), "PageSuccess");
    click(bkStart);
    EXPECT_EQ(active(), "PageWelcome");
    click(bkNext);
    click(bkNext);
    click(bkNext);
    EXPECT_EQ(active(), "PageError");
    // A later failure disables the success page again, and the retry still goes through
    // processing.
    EXPECT_FALSE(page("PageSuccess")->pageEnabled());
    click(bkBack);
    EXPECT_EQ(window->batches, 3);
    EXPECT_EQ(window->loadErrorFilesCalls, 1);
    EXPECT_EQ(active(), "PageSuccess");
}

TEST_F(WindowTest, ErrorPageOffersBackOnlyWhileAFailedEntryIsChecked)
{
    create();
    window->selectedInBrowser = 1;
    window->batchResults = {"/docs/0.pdf"};
    click(bkNext);
    click(bkNext);
    click(bkNext);
    ASSERT_EQ(active(), "PageError");
    // With no failed entry checked, Back is hidden; a round trip through help keeps that state.
    setChecked(child<QListWidget>("chlFailedFiles"), 0, false);
    click(bkHelp);
    click(bkBack);
    EXPECT_EQ(active(), "PageError");
    EXPECT_EQ(shownButtons(), bkStart | bkCancel | bkHelp);
}

struct HelpCase
{
    const char *page;
    friend void PrintTo(const HelpCase &c, std::ostream *os) { *os << c.page; }
};

class HelpRoundTrip : public WindowTest, public ::testing::WithParamInterface<HelpCase>
{};

TEST_P(HelpRoundTrip, BackFromHelpReturnsToThePageHelpWasPressedOn)
{
    create();
    window->selectedInBrowser = 1;
    const QString target = QString::fromLatin1(GetParam().page);
    // Only the error page needs a failing batch; the other targets are reached through successful
    // runs or none.
    if (target == "PageError")
        window->batchResults = {"/docs/0.pdf"};
    if (target == "PageCancel")
        click(bkCancel);
    else
        for (int i = 0; i < 3 && active() != target; ++i)
            click(bkNext);
    ASSERT_EQ(active(), target);
    // The batch count before the round trip, compared again after Back.
    const int batches = window->batches;

    click(bkHelp);
    EXPECT_EQ(active(), "PageHelp");
    // PreviousPage records the page Help was pressed on, and Back returns there.
    EXPECT_EQ(window->PreviousPage(), page(GetParam().page));
    click(bkBack);
    EXPECT_EQ(active(), target);
    // Returning to a result page runs no batch.
    EXPECT_EQ(window->batches, batches);
}

INSTANTIATE_TEST_SUITE_P(Pages, HelpRoundTrip,
                         ::testing::Values(HelpCase{"PageWelcome"}, HelpCase{"PageSelectDocuments"},
                                           HelpCase{"PageConfirmDocuments"},
                                           HelpCase{"PageSuccess"}, HelpCase{"PageError"},
                                           HelpCase{"PageCancel"}));

TEST_P(HelpRoundTrip, CancelLeadsToTheCancelPageAndStartBackToWelcome)
{
    const QString target = QString::fromLatin1(GetParam().page);
    create();
    window->selectedInBrowser = 1;
    if (target == "PageCancel") {
        click(bkCancel);
    } else {
        // Every target except success gets a failing batch; targets before the processing page
        // never reach it.
        if (target != "PageSuccess")
            window->batchResults = {"/docs/0.pdf"};
        for (int i = 0; i < 3 && active() != target; ++i)
            click(bkNext);
    }
    ASSERT_EQ(active(), target);
    // Success and cancel end the flow, so Cancel is absent there, checked before and after a help
    // round trip.
    if (target == "PageSuccess" || target == "PageCancel") {
        // The end of the road offers no Cancel, before the help page and after it.
        EXPECT_FALSE(shownButtons().testFlag(bkCancel)) << target.toStdString();
        click(bkHelp);
        click(bkBack);
        ASSERT_EQ(active(), target);
        EXPECT_FALSE(shownButtons().testFlag(bkCancel)) << target.toStdString();
        return;
    }
    click(bkCancel);
    EXPECT_EQ(active(), "PageCancel");
    click(bkStart);
    EXPECT_EQ(active(), "PageWelcome");

    // From the help page too.
    click(bkHelp);
    click(bkCancel);
    EXPECT_EQ(active(), "PageCancel");
}

TEST_F(WindowTest, NavigationNeverLandsOnTheHelpPage)
{
    create();
    window->selectedInBrowser = 1;
    click(bkCancel);
    ASSERT_EQ(active(), "PageCancel");
    // From the cancel page, neither next nor last moves on, because the only page after it is
    // help, which navigation skips.
    wizard->selectNextPage();
    EXPECT_EQ(active(), "PageCancel");
    wizard->selectLastPage();
    EXPECT_EQ(active(), "PageCancel");
    // From every page, in both directions, findNextPage never gives the help page.
    for (int i = 0; i < wizard->pageCount(); ++i)
        for (int direction : {-1, +1})
            EXPECT_NE(wizard->page(wizard->findNextPage(i, direction)), page("PageHelp"));
    click(bkHelp);
    ASSERT_EQ(active(), "PageHelp");
    // First page from help goes to welcome.
    wizard->selectFirstPage();
    EXPECT_EQ(active(), "PageWelcome");
}

TEST_F(WindowTest, FinishSavesTheLastFolderAndEndsTheProgram)
{
    initialSettings.insert(LastDirectoryValueName, papers);
    create();
    click(bkCancel);
    // The window must be drawn so the browser has opened the folder that Finish saves.
    showDrawn();
    click(bkFinish);
    // Finish changes Label2's text before the program ends.
    EXPECT_EQ(child<QLabel>("Label2")->text(), "The program will terminate");
    // Only LastDirectory is written, with native separators.
    EXPECT_EQ(settings->valueNamesWritten, QStringList{"LastDirectory"});
    EXPECT_EQ(settings->values.value("LastDirectory").text, QDir::toNativeSeparators(papers));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(quits, 1);
}

TEST_F(WindowTest, FinishWhileOfflineSavesToo)
{
    connectionAnswers = {false};
    initialSettings.insert(LastDirectoryValueName, home);
    create();
    // Offline, Next is not offered, so Enter presses Finish and the folder is saved.
    key(window.get(), Qt::Key_Return); // Enter presses Finish when Next is not offered
    EXPECT_EQ(settings->valueNamesWritten, QStringList{"LastDirectory"});
    EXPECT_EQ(quits, 1);
}

TEST_F(WindowTest, CloseIconSavesTheLastFolderAndEndsTheProgram)
{
    initialSettings.insert(LastDirectoryValueName, papers);
    create();
    showDrawn();
    QWidget *icon = child("imgCloseIcon");
    // The press alone does nothing; the save and quit come on the release.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), icon->mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(icon, &press);
    EXPECT_EQ(quits, 0);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10),
                        icon->mapToGlobal(QPointF(10, 10)), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(icon, &release);
    EXPECT_EQ(settings->valueNamesWritten, QStringList{"LastDirectory"});
    EXPECT_EQ(settings->values.value("LastDirectory").text, QDir::toNativeSeparators(papers));
    EXPECT_EQ(quits, 1);
    // Closing from the icon leaves the active page where it was.
    EXPECT_EQ(active(), "PageWelcome"); // without passing through a page
}

TEST_F(WindowTest, EscThatNoButtonTakesClosesWithoutSaving)
{
    initialSettings.insert(LastDirectoryValueName, papers);
    create();
    window->show();
    // On the welcome page Esc presses Cancel.
    key(window->focusWidget() ? window->focusWidget() : window.get(), Qt::Key_Escape);
    EXPECT_EQ(active(), "PageCancel");
    EXPECT_TRUE(window->isVisible());
    // The cancel page has no Cancel: Esc reaches the window and closes it.
    key(page("PageCancel"), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(settings->valueNamesWritten.isEmpty());
    EXPECT_EQ(quits, 1);
}

TEST_F(WindowTest, EnterPressesNextOnTheWelcomePage)
{
    create();
    key(page("PageWelcome"), Qt::Key_Return);
    EXPECT_EQ(active(), "PageSelectDocuments");
}

TEST_F(WindowTest, ClosingDuringABatchLetsTheBatchFinishFirst)
{
    create();
    window->selectedInBrowser = 1;
    window->show();
    bool stillRunning = false;
    // Runs while the batch is active: keys, Esc and a close request must neither change page nor
    // hide the window.
    window->duringBatch = [&] {
        // Neither Enter nor Esc presses a wizard button here; Esc reaches the window.
        key(page("PageProcessDocuments"), Qt::Key_Return);
        EXPECT_EQ(active(), "PageProcessDocuments");
        key(page("PageProcessDocuments"), Qt::Key_Escape);
        EXPECT_EQ(active(), "PageProcessDocuments");
        // The window stays up and live while the batch runs.
        EXPECT_TRUE(window->isVisible());
        // The window manager may ask as well.
        window->close();
        EXPECT_TRUE(window->isVisible());
        stillRunning = true;
    };
    click(bkNext);
    click(bkNext);
    click(bkNext);
    EXPECT_TRUE(stillRunning);
    EXPECT_TRUE(window->busyDuringBatch);
    // The busy state is over once the batch returns.
    EXPECT_FALSE(IsBusy());
    // The close asked for during the batch leads to at least one quit, with nothing saved, while
    // the flow still goes on to success.
    EXPECT_GE(quits, 1);
    EXPECT_TRUE(settings->valueNamesWritten.isEmpty());
    // The batch ran to its end and the flow went on.
    EXPECT_EQ(active(), "PageSuccess");
    EXPECT_TRUE(window->isVisible());
}

// While the batch runs the bar shows only a disabled Cancel; the other buttons are hidden but
// enabled, and assistive technology's press action looks only at enabled. None of them acts.
TEST_F(WindowTest, NoBarButtonActsDuringTheBatchWhoeverPressesIt)
{
    initialSettings.insert(LastDirectoryValueName, papers);
    create();
    window->selectedInBrowser = 1;
    window->show();
    QStringList pressedDuringBatch;
    bool pressing = false;
    window->duringBatch = [&] {
        // A second batch means a press acted; it is not pressed through again.
        if (pressing) // a second batch, started by a press that acted
            return;
        pressing = true;
        // Each bar button is pressed through its accessible press action, hidden or not.
        for (WizardButtonKind kind : AllWizardButtonKinds) {
            QPushButton *button = wizard->button(kind);
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
            ASSERT_NE(iface, nullptr);
            ASSERT_NE(iface->actionInterface(), nullptr);
            iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            // The press animates a click that comes a moment later, from the events the batch
            // lets run.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !button->isDown(); }));
            // A page change means that press acted; it is recorded and the pressing stops.
            if (active() != "PageProcessDocuments") {
                pressedDuringBatch << button->objectName() + " to " + active();
                return;
            }
        }
    };
    click(bkNext);
    click(bkNext);
    click(bkNext);
    EXPECT_TRUE(pressedDuringBatch.isEmpty()) << pressedDuringBatch.join(", ").toStdString();
    EXPECT_EQ(window->batches, 1);
    EXPECT_EQ(active(), "PageSuccess");
    EXPECT_TRUE(settings->valueNamesWritten.isEmpty());
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowTest, EnterOnAFocusedBarButtonPressesThatButton)
{
    create();
    window->selectedInBrowser = 1;
    window->show();
    click(bkNext);
    click(bkNext);
    ASSERT_EQ(active(), "PageConfirmDocuments");
    // Tab to Back and Enter: back to the selection page, and no batch started.
    QPushButton *back = wizard->button(bkBack);
    // Enter on a focused Back presses Back, not the default Next, so no batch starts.
    back->setFocus();
    key(back, Qt::Key_Return);
    EXPECT_EQ(active(), "PageSelectDocuments");
    EXPECT_EQ(window->batches, 0);
    // On the cancel page Start with the focus is Start, not Finish.
    click(bkCancel);
    ASSERT_EQ(active(), "PageCancel");
    QPushButton *start = wizard->button(bkStart);
    start->setFocus();
    // Key_Enter, the keypad key, also presses the focused Start and not Finish.
    key(start, Qt::Key_Enter);
    EXPECT_EQ(active(), "PageWelcome");
    EXPECT_EQ(quits, 0);
}

TEST_F(WindowTest, TheViewMenuIsTheBrowsersOnly)
{
    create();
    const QList<QMenu *> menus = window->findChildren<QMenu *>("PopupMenu1");
    ASSERT_EQ(menus.size(), 1);
    // Exactly one such menu exists, with four actions, and the browser owns it.
    EXPECT_EQ(menus.first()->actions().size(), 4);
    EXPECT_EQ(menus.first()->parent(), static_cast<QObject *>(window->documentBrowser()));
}

TEST_F(WindowTest, HeaderAndBareSurfaceMoveTheWindowButIconsAndPagesDoNot)
{
    create();
    window->show();
    window->move(100, 100);
    QApplication::processEvents();
    // Sends a press, a move and a release to target in local coordinates, and returns how far the
    // window moved.
    auto drag = [&](QWidget *target, QPoint local, QPoint by) {
        const QPoint start = window->pos();
        const QPointF global = target->mapToGlobal(QPointF(local));
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QMouseEvent move(QEvent::MouseMove, QPointF(local + by), global + QPointF(by), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local + by), global + QPointF(by),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
        return window->pos() - start;
    };
    // The header moves the window by the drag; the icons and the warning label leave it in place.
    EXPECT_EQ(drag(child("JvGradientHeaderPanel1"), QPoint(400, 20), QPoint(30, 15)),
              QPoint(30, 15));
    EXPECT_EQ(drag(child("imgServerIcon"), QPoint(5, 5), QPoint(30, 15)), QPoint(0, 0));
    EXPECT_EQ(drag(child("imgCloseIcon"), QPoint(5, 5), QPoint(30, 15)), QPoint(0, 0));
    EXPECT_EQ(drag(child("lblWarning"), QPoint(5, 5), QPoint(30, 15)), QPoint(0, 0));
}

TEST_F(WindowTest, TextsAndLinksFollowTheLanguageSetting)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // CRLF line ends; the text shown is "Licensaftale\nfor Kelvaro", without the final line break.
    write("EULA_danish.txt", "Licensaftale\r\nfor Kelvaro\r\n");
    // UTF-8 with its mark, as the shipped texts are: without one Windows reads the bytes in its
    // ANSI code page.
    write("HelpLink_danish.txt", "\xEF\xBB\xBF<link>Hj\xc3\xa6lp</link>\r\n");
    const QString previous = QDir::currentPath();
    // The window reads its text files from the working folder during construction, so the folder
    // is switched only around create() and then restored.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    initialSettings.insert(InstallLanguageValueName, "danish");
    create();
    QDir::setCurrent(previous);
    EXPECT_EQ(window->InstallLanguage(), "danish");
    EXPECT_EQ(child<QPlainTextEdit>("memEULA")->toPlainText(), "Licensaftale\nfor Kelvaro");
    EXPECT_EQ(child<LinkLabel>("JvLinkLabel1")->linkCount(), 1);
    EXPECT_EQ(child<LinkLabel>("JvLinkLabel1")->linkText(0), QString::fromUtf8("Hj\xc3\xa6lp"));
    // The help links are set for the installed language.
    EXPECT_EQ(HelpLinkRec.Link_DRM, HelpLinksFor("danish").Link_DRM);
}

TEST_F(WindowTest, MissingTextFilesShowTheFallbackLines)
{
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    create();
    QDir::setCurrent(previous);
    // With no text files in the working folder, the fallback lines show instead.
    EXPECT_EQ(child<QPlainTextEdit>("memEULA")->toPlainText(), LicenseLoadError);
    EXPECT_EQ(child<LinkLabel>("JvLinkLabel1")->plainText().trimmed(), HelpLoadError);
}

// The window in Danish, page by page: every text a page shows is the Danish catalogue's (filled
// with the run's own data where it has place-holders), and none is one of the English sources.
// KELVARO_SCREENSHOT_DIR, when set, receives a picture of each page.
class DanishWindowTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Keeps the current language so TearDown can restore it for later tests.
        previousLanguage = CurrentInterfaceLanguage();
        ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::Danish));
        readCatalogue();
        initialSettings.insert(InstallLanguageValueName, "danish");
    }
    void TearDown() override
    {
        // The window is destroyed before the language is switched back.
        window.reset();
        InstallInterfaceLanguage(previousLanguage);
        WindowTest::TearDown();
    }

    // The catalogue in the source tree: each translation as a pattern (its place-holders match
    // any text), and the English sources that Danish words differently.
    void readCatalogue()
    {
        // The catalogue's path comes from KELVARO_SOURCE_DIR, so a run without it fails the
        // assertion below.
        QFile file(qEnvironmentVariable("KELVARO_SOURCE_DIR") + "/src/i18n/kelvaro_da.ts");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QXmlStreamReader xml(&file);
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"source") {
                source = xml.readElementText();
            } else if (xml.name() == u"translation") {
                const QString translation = xml.readElementText();
                QString pattern = QRegularExpression::escape(translation);
                pattern.replace(QRegularExpression(QStringLiteral("%[1-9]")), QStringLiteral(".*"));
                // Each pattern is anchored to the whole text, and a dot also matches line breaks,
                // so a translation of several lines is matched whole.
                translations.append(
                    QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(pattern),
                                       QRegularExpression::DotMatchesEverythingOption));
                // Only sources whose translation differs count as English, so a text that is the
                // same in both languages is never flagged.
                if (translation != source)
                    englishSources.insert(source);
            }
        }
        ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        // More than 50 translations guards against reading a wrong or nearly empty file.
        ASSERT_GT(translations.size(), 50);
    }

    bool isCatalogueText(const QString &text) const
    {
        for (const QRegularExpression &translation : translations)
            if (translation.match(text).hasMatch())
                return true;
        return false;
    }

    // Every text the active page shows, the bar's buttons and the header included, with where
    // it was found.
    QList<std::pair<QString, QString>> shownTexts() const
    {
        QList<std::pair<QString, QString>> texts;
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // Only widgets visible within the window count, so texts of other pages are skipped.
            if (!widget->isVisibleTo(window.get()))
                continue;
            const QString name = widget->objectName().isEmpty()
                                     ? QString::fromLatin1(widget->metaObject()->className())
                                     : widget->objectName();
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts.append({name, label->text()});
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                texts.append({name, button->text()});
            if (!widget->toolTip().isEmpty())
                texts.append({name + " (hint)", widget->toolTip()});
            if (!widget->accessibleName().isEmpty())
                texts.append({name + " (accessible name)", widget->accessibleName()});
        }
        return texts;
    }

    // Texts that are no words of the interface: the product's and the maker's names, the
    // agreement and help texts of the installation, the documents' names and the counters.
    bool isData(const QString &text) const
    {
        // Matches digits only, including the empty text.
        static const QRegularExpression counters(QStringLiteral("\\A[0-9]*\\z"));
        return text.trimmed().isEmpty() || counters.match(text).hasMatch() ||
               text == QString::fromUtf8("Kelvaro \u2013 \u00A9 Quorvane Foundation") ||
               text.startsWith(QStringLiteral("/docs/")) || extraData.contains(text);
    }

    void expectPageInDanish(const char *shot)
    {
        SCOPED_TRACE(active().toStdString());
        QStringList checked;
        for (const auto &[where, text] : shownTexts()) {
            if (isData(text))
                continue;
            checked.append(text);
            // Each text that is not data must not be a differing English source and must match a
            // catalogue pattern.
            EXPECT_FALSE(englishSources.contains(text))
                << where.toStdString() << " shows the English " << text.toStdString();
            EXPECT_TRUE(isCatalogueText(text))
                << where.toStdString()
                << " shows a text the catalogue does not hold: " << text.toStdString();
        }
        // At least one text was checked, so a page that showed nothing cannot pass.
        EXPECT_FALSE(checked.isEmpty());
        const QString dir = qEnvironmentVariable("KELVARO_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            // A picture is saved only when KELVARO_SCREENSHOT_DIR is set.
            EXPECT_TRUE(window->grab().save(dir + '/' + shot + ".png")) << shot;
        }
    }

    QString da(const char *context, const char *source) const
    {
        // Translates through the translator installed in SetUp, giving the Danish text.
        return QCoreApplication::translate(context, source);
    }

    InterfaceLanguage previousLanguage = InterfaceLanguage::English;
    QList<QRegularExpression> translations;
    QSet<QString> englishSources;
    QStringList extraData;
};

TEST_F(DanishWindowTest, TheRoadToSuccessInDanish)
{
    create();
    window->show();
    EXPECT_EQ(page("PageWelcome")->title(),
              da("PageWelcome", "Welcome to the \"Kelvaro\" program"));
    // The bar's button carries the Danish text with its mnemonic.
    EXPECT_EQ(child<QPushButton>("ButtonNext")->text(), QString::fromUtf8("&Næste"));
    expectPageInDanish("01-welcome");

    window->selectedInBrowser = 2;
    window->batchResults = {"ok"};
    click(bkNext);
    ASSERT_EQ(active(), "PageSelectDocuments");
    expectPageInDanish("02-select-documents");
    auto *browser = child<DocumentBrowser>("DocumentBrowser");
    auto *menu = browser->findChild<QMenu *>("PopupMenu1");
    ASSERT_NE(menu, nullptr);
    // The view menu's actions, separators skipped, must be catalogue texts.
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator()) {
            EXPECT_TRUE(isCatalogueText(action->text())) << action->text().toStdString();
        }
    }

    // The columns of the details view.
    QAbstractItemView *list = browser->listView()->detailsView();
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->model()->columnCount(), 1);
    // The details view's column captions are checked as well, since they are not widgets.
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        const QString caption = list->model()->headerData(column, Qt::Horizontal).toString();
        EXPECT_TRUE(isCatalogueText(caption)) << caption.toStdString();
        EXPECT_FALSE(englishSources.contains(caption)) << caption.toStdString();
    }

    click(bkNext);
    ASSERT_EQ(active(), "PageConfirmDocuments");
    expectPageInDanish("03-confirm-documents");

    // The processing page is checked while the batch runs, the only time it is active.
    window->duringBatch = [this] {
        ASSERT_EQ(active(), "PageProcessDocuments");
        expectPageInDanish("04-process-documents");
    };
    click(bkNext);
    ASSERT_EQ(active(), "PageSuccess");
    expectPageInDanish("05-success");
}

TEST_F(DanishWindowTest, TheErrorPageItsMenuAndHintInDanish)
{
    create();
    window->show();
    window->selectedInBrowser = 2;
    window->batchResults = {"/docs/0.pdf|/docs/1.pdf"};
    click(bkNext);
    click(bkNext);
    click(bkNext);
    ASSERT_EQ(active(), "PageError");
    // The caption panel is shown by hand so its texts are checked.
    child("JvCaptionPanel1")->show();
    expectPageInDanish("06-error");
    EXPECT_EQ(child("Label5")->toolTip(),
              da("FailureReview", "Click on the error message for options"));
    auto *menu = child<QMenu>("PopupMenu2");
    QStringList captions;
    for (QAction *action : menu->actions())
        if (!action->isSeparator())
            captions.append(action->text());
    // The error menu's captions, separators skipped, in order.
    EXPECT_EQ(captions,
              QStringList({QString::fromUtf8("&Kopiér fejlmeddelelsen til udklipsholderen"),
                           "&Send e-mail til support hos Quorvane ", "Luk menuen"}));
}

TEST_F(DanishWindowTest, HelpCancelAndTheOfflineWelcomeInDanish)
{
    connectionAnswers = {false};
    // No help text in the working folder: the fallback line is Danish too.
    QTemporaryDir dir;
    const QString previous = QDir::currentPath();
    // An empty working folder gives the fallback texts in Danish.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    create();
    QDir::setCurrent(previous);
    window->show();
    EXPECT_EQ(child<QLabel>("lblWarning")->text(),
              da("PageWelcome", "Your computer is not connected to the internet at the moment.\n"
                                "The program requires an internet connection to continue."));
    // The agreement's fallback line is skipped by the page check and is compared directly below.
    extraData.append(da("TextResources", LicenseLoadErrorText));
    expectPageInDanish("07-welcome-offline");
    EXPECT_EQ(child<QPlainTextEdit>("memEULA")->toPlainText(),
              da("TextResources", LicenseLoadErrorText));

    click(bkHelp);
    ASSERT_EQ(active(), "PageHelp");
    expectPageInDanish("08-help");
    EXPECT_EQ(child<LinkLabel>("JvLinkLabel1")->plainText().trimmed(),
              da("TextResources", HelpLoadErrorText));

    click(bkCancel);
    ASSERT_EQ(active(), "PageCancel");
    expectPageInDanish("09-cancel");
    click(bkFinish);
    // After Finish, Label2 reads "Programmet afsluttes".
    EXPECT_EQ(child<QLabel>("Label2")->text(), "Programmet afsluttes");
}

} // namespace
