// The main window with its real modules: the document browser on real folders, the help page,
// the update notice and the unlock run, with fakes only at the edges (settings, desktop,
// server exchange, unlock services).
#include "ui/TfrmRelicorMain.h"

#include "WizardTestHelpers.h"

#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeUnlockServices.h"
#include "runtime/DeferredQuit.h"
#include "server/HttpClient.h"
#include "server/PermissionProtocol.h"
#include "server/ServerTransport.h"
#include "server/UpdateCheck.h"
#include "settings/HelpLinks.h"
#include "settings/Settings.h"
#include "support/Gate.h"
#include "support/HangLimit.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnvironmentVariable.h"
#include "support/ScriptedServer.h"
#include "ui/TfrmAboutBox.h"
#include "ui/browser/DocumentBrowser.h"
#include "ui/browser/DocumentListModel.h"
#include "ui/browser/DocumentListView.h"
#include "ui/widgets/CaptionPanel.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/WaitingGradient.h"
#include "ui/widgets/WizardControl.h"
#include "ui/widgets/WizardPage.h"
#include "unlock/FailureMessage.h"
#include "unlock/FailureReview.h"

#include "SamplePdf.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

namespace {

QString resourcesDir()
{
    return qEnvironmentVariable("KELVARO_SOURCE_DIR") + QStringLiteral("/resources");
}

// Counts how often a widget is hidden and shown again.
class ShowHideCounter : public QObject
{
public:
    int hides = 0;
    int shows = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++hides;
        else if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

class WiringTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CheckForUpdates = true;
        ASSERT_TRUE(root.isValid());
        home = root.path() + "/home";
        docs = root.path() + "/docs";
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_TRUE(QDir().mkpath(docs));
        home = QFileInfo(home).canonicalFilePath();
        docs = QFileInfo(docs).canonicalFilePath();
        qputenv("HOME", QFile::encodeName(home));
        initialSettings.insert(LastDirectoryValueName, docs);
        initialSettings.insert(SupportMailAddressValueName, "help@quorvane.example");
    }

    void TearDown() override
    {
        // A request held at the gate returns, so the window's end need not wait for it.
        if (updateGate)
            updateGate->release();
        window.reset();
        QDir::setCurrent(previousDir);
    }

    // A document's path as the window shows and hands it on: with the system's separators.
    QString docPath(const QString &name) const
    {
        return QDir::toNativeSeparators(docs + "/" + name);
    }

    void writeDocument(const QString &name, bool marked = true)
    {
        SamplePdfRecipe recipe;
        recipe.fileOpenMarker = marked;
        recipe.documentId = "DOC1";
        recipe.serviceId = "SV1";
        ASSERT_TRUE(WriteSamplePdf(docs + "/" + name, recipe)) << name.toStdString();
    }

    // Builds the window in `textsDir` (the folder its text files are read from) and waits for
    // the first listing of the saved folder.
    void create(const QString &textsDir = resourcesDir())
    {
        construct(textsDir);
        // The listing starts once the window has been drawn and is published from the event
        // loop.
        QSignalSpy listed(browser, &DocumentBrowser::listingFinished);
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return listed.count() > 0; }, kHangLimitMs));
        // The update check's reply comes from the event loop too, unless a test holds it back.
        if (!updateGate) {
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return !window->UpdateCheckRunning(); }, kHangLimitMs));
        }
    }

    // The window as its creation leaves it, not yet shown.
    void construct(const QString &textsDir = resourcesDir())
    {
        auto store = std::make_unique<FakeSettingsStore>();
        settings = store.get();
        for (auto it = initialSettings.cbegin(); it != initialSettings.cend(); ++it)
            settings->setTextValue(it.key(), it.value());
        auto desktopFake = std::make_unique<FakeDesktopServices>();
        desktop = desktopFake.get();
        auto unlockFake = std::make_unique<FakeUnlockServices>();
        unlock = unlockFake.get();
        configureUnlock(*unlock);

        TfrmRelicorMain::Services services;
        services.settingsStore = std::move(store);
        services.desktopServices = std::move(desktopFake);
        services.unlockServices = std::move(unlockFake);
        services.connectionTest = [] { return true; };
        // The check asks on a worker thread: it takes copies, and waits at the gate if a
        // test holds the server's reply back.
        services.updateRequest = [this, reply = updateReply,
                                  gate = updateGate](const QString &request) {
            {
                const std::lock_guard lock(updateRequestsMutex);
                updateRequests.append(request);
            }
            if (gate)
                gate->wait();
            return reply;
        };
        services.quit = [this] { ++quits; };
        services.reportMessage = [this](QWidget *, const QString &text) {
            messages.append(text);
            if (!window || !window->windowHandle() || !window->windowHandle()->isExposed())
                ++reportsBeforeDrawn;
        };

        ASSERT_TRUE(QDir::setCurrent(textsDir));
        window = std::make_unique<TfrmRelicorMain>(std::move(services));
        QDir::setCurrent(previousDir);
        wizard = window->wizard();
        browser = window->documentBrowser();
        ASSERT_NE(browser, nullptr);
    }

    virtual void configureUnlock(FakeUnlockServices &) {}

    template<class T = QWidget>
    T *child(const char *name) const
    {
        T *found = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString active() const { return ActivePageName(*wizard); }
    WizardButtons shownButtons() const { return ShownButtons(*wizard); }
    void click(WizardButtonKind kind) { ClickWizardButton(*wizard, kind); }
    QAbstractItemView *listView() const { return browser->listView()->activeView(); }
    QStringList listedNames() const
    {
        QStringList names;
        for (const DocumentEntry &e : browser->listModel()->entries())
            names.append(QFileInfo(e.path).fileName());
        return names;
    }
    void clickListRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QRect rect = listView()->visualRect(browser->listModel()->index(row, 0));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(listView()->viewport(), Qt::LeftButton, mods, rect.center());
    }
    // Selects every listed document with the mouse, as a user would.
    void selectAllListed()
    {
        const int rows = browser->listModel()->rowCount();
        ASSERT_GT(rows, 0);
        for (int row = 0; row < rows; ++row)
            clickListRow(row, row == 0 ? Qt::NoModifier : Qt::ControlModifier);
    }
    void clickLink(LinkLabel *label, int LinkNumber, Qt::MouseButton button = Qt::LeftButton)
    {
        const QList<QRect> rects = label->linkRects(LinkNumber);
        ASSERT_FALSE(rects.isEmpty()) << "link " << LinkNumber;
        QTest::mouseClick(label, button, Qt::NoModifier, rects.first().center());
    }
    QStringList itemTexts(QListWidget *list) const
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts.append(list->item(i)->text());
        return texts;
    }
    QList<bool> itemChecks(QListWidget *list) const
    {
        QList<bool> checks;
        for (int i = 0; i < list->count(); ++i)
            checks.append(list->item(i)->checkState() == Qt::Checked);
        return checks;
    }

    QTemporaryDir root;
    QString home;
    QString docs;
    const QString previousDir = QDir::currentPath();
    QHash<QString, QString> initialSettings;
    int reportsBeforeDrawn = 0; // messages reported while the window was not on the screen
    FakeSettingsStore *settings = nullptr;
    FakeDesktopServices *desktop = nullptr;
    FakeUnlockServices *unlock = nullptr;
    QString updateReply;
    std::shared_ptr<Gate> updateGate; // set: the update check's reply waits for its release
    std::mutex updateRequestsMutex;
    QStringList updateRequests;
    QStringList messages;
    int quits = 0;
    std::unique_ptr<TfrmRelicorMain> window;
    WizardControl *wizard = nullptr;
    DocumentBrowser *browser = nullptr;
};

// --- Document browser -------------------------------------------------------------------------

TEST_F(WiringTest, BrowserSelectionShowsNextAndReachesTheConfirmationPage)
{
    writeDocument("b.pdf");
    writeDocument("a.pdf");
    writeDocument("plain.pdf", false);
    create();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(window->LastDirectory(), QDir::toNativeSeparators(docs));
    ASSERT_EQ(listedNames(), (QStringList{"a.pdf", "b.pdf"}));

    click(bkNext);
    ASSERT_EQ(active(), "PageSelectDocuments");
    EXPECT_EQ(shownButtons(), bkBack | bkCancel | bkHelp);
    EXPECT_FALSE(browser->wizardShowsNext());

    clickListRow(0);
    EXPECT_EQ(shownButtons(), bkBack | bkNext | bkCancel | bkHelp);
    EXPECT_TRUE(browser->wizardShowsNext());
    clickListRow(1, Qt::ControlModifier);
    EXPECT_EQ(window->GetNoOfSelectedFiles(), 2);
    EXPECT_EQ(window->SelectedFiles(), (QStringList{docPath("a.pdf"), docPath("b.pdf")}));

    // Enter in the list goes up to the wizard while Next shows.
    listView()->setFocus();
    QTest::keyClick(listView(), Qt::Key_Return);
    ASSERT_EQ(active(), "PageConfirmDocuments");
    EXPECT_TRUE(desktop->openedPaths.isEmpty()) << "Enter opened a document";
    auto *confirm = child<QListWidget>("chlSelectedFiles");
    EXPECT_EQ(itemTexts(confirm), (QStringList{docPath("a.pdf"), docPath("b.pdf")}));
    EXPECT_EQ(itemChecks(confirm), (QList<bool>{true, true}));
    EXPECT_EQ(confirm->currentRow(), 0);
    EXPECT_EQ(window->SelectedFileList(), (QStringList{docPath("a.pdf"), docPath("b.pdf")}));
    EXPECT_EQ(shownButtons(), bkBack | bkNext | bkCancel | bkHelp);

    // Back keeps the selection and Next.
    click(bkBack);
    EXPECT_EQ(active(), "PageSelectDocuments");
    EXPECT_EQ(shownButtons(), bkBack | bkNext | bkCancel | bkHelp);
    EXPECT_EQ(window->GetNoOfSelectedFiles(), 2);
}

TEST_F(WiringTest, EnteringTheSelectionPageTellsTheBrowserWhetherNextShows)
{
    writeDocument("a.pdf");
    create();
    click(bkNext);
    clickListRow(0);
    ASSERT_TRUE(browser->wizardShowsNext());
    click(bkBack);
    // A selection that goes away off the page (no click reports it) ...
    listView()->selectionModel()->clearSelection();
    click(bkNext);
    // ... is counted again on entry: no Next, and Enter belongs to the list again.
    EXPECT_EQ(shownButtons(), bkBack | bkCancel | bkHelp);
    EXPECT_FALSE(browser->wizardShowsNext());
}

TEST_F(WiringTest, TheFolderShownInTheTreeIsTheLastFolderSavedOnFinish)
{
    const QString other = root.path() + "/other";
    ASSERT_TRUE(QDir().mkpath(other));
    create();
    const QString folder = QFileInfo(other).canonicalFilePath();
    browser->setLastDirectory(folder);
    const QString saved = QDir::toNativeSeparators(folder);
    EXPECT_EQ(window->LastDirectory(), saved);
    click(bkCancel);
    click(bkFinish);
    EXPECT_EQ(settings->values.value("LastDirectory").text, saved);
}

TEST_F(WiringTest, ASavedFolderThatIsGoneIsReportedAndTheHomeFolderOpens)
{
    initialSettings.insert(LastDirectoryValueName, root.path() + "/gone");
    create();
    EXPECT_EQ(messages, QStringList{"Error setting path: \"" + root.path() + "/gone\""});
    // The user's home as the system names it (Windows takes it from the profile, not HOME).
    EXPECT_EQ(window->LastDirectory(), QDir::toNativeSeparators(QDir::homePath()));
    // The rest of the creation ran after the report.
    EXPECT_FALSE(child<QPlainTextEdit>("memEULA")->toPlainText().isEmpty());
    EXPECT_GT(child<LinkLabel>("JvLinkLabel1")->linkCount(), 0);
}

// The saved folder waits for the window to be drawn: nothing is listed or reported before, and
// what is reported comes over the drawn window.
TEST_F(WiringTest, TheSavedFolderOpensOnceTheWindowHasBeenDrawn)
{
    initialSettings.insert(LastDirectoryValueName, root.path() + "/gone");
    construct();
    QApplication::processEvents();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(browser->listedFolder().isEmpty());
    QSignalSpy listed(browser, &DocumentBrowser::listingFinished);
    window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.count() > 0; }, kHangLimitMs));
    EXPECT_EQ(messages, QStringList{"Error setting path: \"" + root.path() + "/gone\""});
    EXPECT_EQ(reportsBeforeDrawn, 0);
    EXPECT_EQ(browser->listedFolder(), QDir::toNativeSeparators(QDir::homePath()));
}

// A window that has not been drawn yet opens the saved folder when the selection page comes.
TEST_F(WiringTest, TheSelectionPageOpensTheSavedFolderWhenItComesFirst)
{
    writeDocument("a.pdf");
    construct();
    ASSERT_TRUE(browser->listedFolder().isEmpty());
    QSignalSpy listed(browser, &DocumentBrowser::listingFinished);
    wizard->setActivePage(window->findChild<WizardPage *>("PageSelectDocuments"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return listed.count() > 0; }, kHangLimitMs));
    EXPECT_EQ(browser->listedFolder(), QDir::toNativeSeparators(docs));
    EXPECT_EQ(listedNames(), QStringList{"a.pdf"});
}

// --- Welcome page -----------------------------------------------------------------------------

TEST_F(WiringTest, TheAgreementCanBeScrolledAndLeavesEnterToNext)
{
    create();
    auto *memo = child<QPlainTextEdit>("memEULA");
    EXPECT_TRUE(memo->isEnabled());
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->frameShape(), QFrame::NoFrame);
    EXPECT_TRUE(memo->font().bold());
    QScrollBar *bar = memo->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the shipped agreement fits on one screen";
    QWheelEvent wheel(QPointF(20, 20), memo->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(memo->viewport(), &wheel);
    EXPECT_GT(bar->value(), 0);

    // Tab brings the focus to the agreement, whose keys scroll it; an agreement of many pages
    // shows how far each key goes.
    QTemporaryDir texts;
    QFile eula(texts.filePath("EULA_english.txt"));
    ASSERT_TRUE(eula.open(QIODevice::WriteOnly));
    for (int line = 0; line < 300; ++line)
        eula.write(QByteArray::number(line) + "\r\n");
    eula.close();
    window.reset();
    create(texts.path());
    memo = child<QPlainTextEdit>("memEULA");
    bar = memo->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, kHangLimitMs));
    for (int tabs = 0; tabs < 10 && QApplication::focusWidget() != memo; ++tabs)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(),
                        Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), memo);
    QTest::keyClick(memo, Qt::Key_Down);
    const int afterDown = bar->value();
    EXPECT_GT(afterDown, 0);
    QTest::keyClick(memo, Qt::Key_PageDown);
    EXPECT_GT(bar->value(), afterDown + 1);
    QTest::keyClick(memo, Qt::Key_PageUp);
    QTest::keyClick(memo, Qt::Key_Up);
    EXPECT_EQ(bar->value(), 0);

    // Enter with the agreement focused still presses Next.
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_EQ(active(), "PageSelectDocuments");
}

// --- Help page --------------------------------------------------------------------------------

struct HelpLanguage
{
    const char *language;
    friend void PrintTo(const HelpLanguage &l, std::ostream *os) { *os << l.language; }
};

class HelpLinks : public WiringTest, public ::testing::WithParamInterface<HelpLanguage>
{};

TEST_P(HelpLinks, FirstFourOpenTheirPagesTheFifthShowsTheAboutBox)
{
    initialSettings.insert(InstallLanguageValueName, GetParam().language);
    create();
    click(bkHelp);
    ASSERT_EQ(active(), "PageHelp");
    auto *label = child<LinkLabel>("JvLinkLabel1");
    ASSERT_EQ(label->linkCount(), 5);
    EXPECT_EQ(label->font().pixelSize(), 13);
    EXPECT_EQ(label->margins(), QMargins(10, 10, 10, 10));
    ShowHideCounter counter;
    label->installEventFilter(&counter);

    const THelpLinkRecord links = HelpLinksFor(GetParam().language);
    const QStringList expected{links.Link_DRM, links.Link_KVR_FAQ, links.Link_FileOpen_FAQ,
                               links.Link_Company};
    for (int n = 0; n < 4; ++n)
        clickLink(label, n);
    EXPECT_EQ(desktop->openedLinks, expected);
    // The help pages belong to no window.
    EXPECT_EQ(desktop->linkOwners, QList<WId>(4, DesktopServices::NoOwner));
    EXPECT_EQ(counter.hides, 4);
    EXPECT_EQ(counter.shows, 4);

    // The about box is modal: close it from inside its own event loop.
    QString shown;
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = QString::fromLatin1(modal->metaObject()->className());
            modal->close();
        }
    });
    clickLink(label, 4, Qt::RightButton); // the right button acts as the left one
    EXPECT_EQ(shown, "TfrmAboutBox");
    EXPECT_EQ(frmAboutBox, nullptr);
    EXPECT_EQ(desktop->openedLinks.size(), 4);
    EXPECT_EQ(counter.hides, 5);
    EXPECT_EQ(counter.shows, 5);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(active(), "PageHelp");
}

INSTANTIATE_TEST_SUITE_P(Shipped, HelpLinks,
                         ::testing::Values(HelpLanguage{"english"}, HelpLanguage{"danish"}));

TEST_F(WiringTest, ASixthLinkOnlyRepaintsAndAddressesThatAreNotWebPagesStayClosed)
{
    QTemporaryDir texts;
    QFile help(texts.filePath("HelpLink_english.txt"));
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.write("<link>a</link><br><link>b</link><br><link>c</link><br><link>d</link><br>"
               "<link>e</link><br><link>f</link>\r\n");
    help.close();
    create(texts.path());
    click(bkHelp);
    auto *label = child<LinkLabel>("JvLinkLabel1");
    ASSERT_EQ(label->linkCount(), 6);
    ShowHideCounter counter;
    label->installEventFilter(&counter);
    clickLink(label, 5);
    EXPECT_TRUE(desktop->openedLinks.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(counter.hides, 1);
    EXPECT_EQ(counter.shows, 1);

    // A help address that would run or open something on this machine is not handed over.
    const THelpLinkRecord saved = HelpLinkRec;
    HelpLinkRec.Link_DRM = "file:///bin/sh";
    HelpLinkRec.Link_KVR_FAQ = "javascript:alert(1)";
    clickLink(label, 0);
    clickLink(label, 1);
    HelpLinkRec = saved;
    EXPECT_TRUE(desktop->openedLinks.isEmpty());
}

// --- Update notice ----------------------------------------------------------------------------

TEST_F(WiringTest, ANewerVersionShowsTheNoticeOnTheWelcomePageOnly)
{
    updateReply = "Version=2.0.0.1066&DownloadInfoURL=https://www.quorvane.example/new&"
                  "DownloadSetupURL=https://www.quorvane.example/setup.exe";
    create();
    ASSERT_EQ(updateRequests, QStringList{BuildCheckUpdateRequest()});
    EXPECT_EQ(window->CurrentClientVersion(), "2.0.0.1065");
    EXPECT_EQ(window->ClientDataFromServer().Version, "2.0.0.1066");
    EXPECT_EQ(window->ClientDataFromServer().DownloadSetupURL,
              "https://www.quorvane.example/setup.exe");
    auto *notice = child<LinkLabel>("lblInfoLink");
    QWidget *icon = child("imgInfo");
    EXPECT_EQ(notice->caption(),
              "A new program version (2.0.0.1066) is available. Download it <link>here</link>");
    EXPECT_EQ(notice->parentWidget(), wizard);
    EXPECT_EQ(notice->geometry(), QRect(144, 445, 369, 14));
    EXPECT_EQ(notice->font().pixelSize(), 11);
    EXPECT_EQ(icon->geometry(), QRect(122, 445, 16, 16));
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(icon->isVisible());

    click(bkNext);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(icon->isVisible());
    click(bkHelp);
    EXPECT_FALSE(notice->isVisible());
    click(bkBack);
    click(bkBack);
    ASSERT_EQ(active(), "PageWelcome");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(notice->caption(),
              "A new program version (2.0.0.1066) is available. Download it <link>here</link>");

    clickLink(notice, 0);
    EXPECT_EQ(desktop->openedLinks, QStringList{"https://www.quorvane.example/new"});
    // The update link belongs to the main window.
    EXPECT_EQ(desktop->linkOwners, QList<WId>{window->winId()});
    // One request in the whole run, however often the page is entered or a window is built.
    EXPECT_EQ(updateRequests.size(), 1);
    window.reset();
    create();
    EXPECT_EQ(updateRequests.size(), 1);
}

TEST_F(WiringTest, NoNoticeWithoutANewerVersionAndNoOpeningOfOtherAddresses)
{
    struct Case
    {
        const char *reply;
        bool notice;
    } cases[] = {
        {"Version=2.0.0.1065&DownloadInfoURL=https://www.quorvane.example/new", false},
        {"", false},
        {"Version=2.0.0.999&DownloadInfoURL=file:///usr/bin/xterm", true},
        {"Version=3.0&DownloadInfoURL=", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply);
        CheckForUpdates = true;
        updateReply = c.reply;
        window.reset();
        create();
        auto *notice = child<LinkLabel>("lblInfoLink");
        EXPECT_EQ(!notice->caption().isEmpty(), c.notice);
        EXPECT_EQ(child("imgInfo")->isVisible(), c.notice);
        // With nothing to show the label is there, empty.
        EXPECT_TRUE(notice->isVisible());
        if (c.notice) {
            clickLink(notice, 0);
            EXPECT_TRUE(desktop->openedLinks.isEmpty());
        }
    }
}

// The window does not wait for the check: it is up while the server keeps the reply back, and
// a reply that comes after the welcome page was left shows only on the return there.
TEST_F(WiringTest, ANoticeArrivingOnAnotherPageWaitsForTheReturnToTheWelcomePage)
{
    updateReply = "Version=2.0.0.1066&DownloadInfoURL=https://www.quorvane.example/new";
    updateGate = std::make_shared<Gate>();
    create();
    ASSERT_TRUE(window->UpdateCheckRunning());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->CurrentClientVersion(), "2.0.0.1065");
    auto *notice = child<LinkLabel>("lblInfoLink");
    QWidget *icon = child("imgInfo");
    EXPECT_TRUE(notice->caption().isEmpty());

    click(bkNext);
    ASSERT_EQ(active(), "PageSelectDocuments");
    updateGate->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->UpdateCheckRunning(); }, kHangLimitMs));
    EXPECT_EQ(notice->caption(),
              "A new program version (2.0.0.1066) is available. Download it <link>here</link>");
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(icon->isVisible());
    // Nor on the pages after it.
    click(bkCancel);
    EXPECT_FALSE(notice->isVisible());
    EXPECT_FALSE(icon->isVisible());

    click(bkStart);
    ASSERT_EQ(active(), "PageWelcome");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(window->ClientDataFromServer().DownloadInfoURL, "https://www.quorvane.example/new");
    EXPECT_EQ(updateRequests.size(), 1);
}

// The notice shows, text and icon together, exactly while the welcome page is active, whichever
// page the reply arrives on and however often the welcome page was left before it.
struct NoticeOrder
{
    friend void PrintTo(const NoticeOrder &o, std::ostream *os) { *os << o.what; }
    const char *what;
    std::vector<WizardButtonKind> beforeReply;
    std::vector<WizardButtonKind> afterReply;
};

class NoticeOrders : public WiringTest, public ::testing::WithParamInterface<NoticeOrder>
{};

TEST_P(NoticeOrders, TheNoticeShowsWithItsTextWheneverTheWelcomePageIsActive)
{
    updateReply = "Version=2.0.0.1066&DownloadInfoURL=https://www.quorvane.example/new";
    updateGate = std::make_shared<Gate>();
    create();
    ASSERT_TRUE(window->UpdateCheckRunning());
    auto *notice = child<LinkLabel>("lblInfoLink");
    QWidget *icon = child("imgInfo");
    auto expectNoticeFollowsThePage = [&](const char *when) {
        SCOPED_TRACE(when);
        const bool onWelcome = active() == "PageWelcome";
        EXPECT_EQ(notice->isVisible(), onWelcome) << active().toStdString();
        EXPECT_EQ(icon->isVisible(), onWelcome) << active().toStdString();
    };
    for (WizardButtonKind kind : GetParam().beforeReply)
        click(kind);

    updateGate->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->UpdateCheckRunning(); }, kHangLimitMs));
    EXPECT_EQ(notice->caption(),
              "A new program version (2.0.0.1066) is available. Download it <link>here</link>");
    expectNoticeFollowsThePage("on the reply");

    for (WizardButtonKind kind : GetParam().afterReply)
        click(kind);
    ASSERT_EQ(active(), "PageWelcome");
    expectNoticeFollowsThePage("at the end");
    clickLink(notice, 0);
    EXPECT_EQ(desktop->openedLinks, QStringList{"https://www.quorvane.example/new"});
}

INSTANTIATE_TEST_SUITE_P(
    Orders, NoticeOrders,
    ::testing::Values(
        NoticeOrder{"reply on the welcome page", {}, {}},
        NoticeOrder{"reply on the welcome page after Next and Back", {bkNext, bkBack}, {}},
        NoticeOrder{"reply on the welcome page after Help and Back", {bkHelp, bkBack}, {}},
        NoticeOrder{"reply on the selection page, then Back", {bkNext}, {bkBack}},
        NoticeOrder{"reply on the help page, then Back", {bkHelp}, {bkBack}}));

// Finish while the check waits: the program may end at once (no busy scope holds the quit
// back), and the check is abandoned, so its late reply changes nothing.
TEST_F(WiringTest, FinishWhileTheCheckWaitsEndsWithoutIt)
{
    updateReply = "Version=9.0.0.0&DownloadInfoURL=https://www.quorvane.example/new";
    updateGate = std::make_shared<Gate>();
    create();
    ASSERT_TRUE(window->UpdateCheckRunning());
    EXPECT_FALSE(IsBusy());
    click(bkCancel);
    click(bkFinish);
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(window->UpdateCheckRunning());
    EXPECT_FALSE(InProcess);

    updateGate->release();
    QTest::qWait(50);
    EXPECT_TRUE(child<LinkLabel>("lblInfoLink")->caption().isEmpty());
    EXPECT_FALSE(child("imgInfo")->isVisible());
}

// The batch's requests go through the real transport to a scripted server: while the check
// held the server the transport would refuse them, and every document would fail with code 5.
TEST_F(WiringTest, ABatchStartedWhileTheCheckWaitsReachesTheServer)
{
    ScriptedServer server;
    ASSERT_TRUE(server.isListening());
    server.setDefaultScript(
        ScriptedServer::reply("HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\nRetVal=0&Msg=ok"));
    const ScopedEnvironmentVariable serverAddress("KELVARO_PERMISSION_SERVER",
                                                  server.address().toUtf8().constData());
    HttpClient client;
    updateReply = "Version=9.0.0.0";
    updateGate = std::make_shared<Gate>();
    writeDocument("a.pdf");
    writeDocument("b.pdf");
    create();
    unlock->ReplyFor = [&client](const QString &request) {
        return SendServerRequest(client, request);
    };
    ASSERT_TRUE(window->UpdateCheckRunning());
    click(bkNext);
    selectAllListed();
    click(bkNext);
    ASSERT_EQ(active(), "PageConfirmDocuments");
    click(bkNext);

    EXPECT_EQ(active(), "PageSuccess");
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_TRUE(window->FileErrorMessages().isEmpty());
    // The check was given up for the batch: its reply, when it comes, is not shown.
    EXPECT_FALSE(window->UpdateCheckRunning());
    updateGate->release();
    QTest::qWait(50);
    EXPECT_TRUE(child<LinkLabel>("lblInfoLink")->caption().isEmpty());
}

// The close icon and Esc while the window waits for the server: the window stays up and keeps
// handling events, the quit waits for the batch (a busy scope holds it), and the batch's
// next document is still asked for.
TEST_F(WiringTest, ClosingWhileAnExchangeWaitsLetsTheBatchGoOn)
{
    ScriptedServer server;
    ASSERT_TRUE(server.isListening());
    server.setDefaultScript(ScriptedServer::Script().delay(200).send(
        "HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\nRetVal=0&Msg=ok"));
    const ScopedEnvironmentVariable serverAddress("KELVARO_PERMISSION_SERVER",
                                                  server.address().toUtf8().constData());
    HttpClient client;
    writeDocument("a.pdf");
    writeDocument("b.pdf");
    create();
    unlock->ReplyFor = [&client](const QString &request) {
        return SendServerRequest(client, request);
    };
    int waits = 0;
    // Runs from the window's event loop while the first exchange waits for its reply.
    client.setRequestSentHook([&] {
        if (waits++ > 0)
            return;
        EXPECT_TRUE(InProcess);
        QTest::mouseClick(child("imgCloseIcon"), Qt::LeftButton);
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(wizard->activePage(), &escape);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(IsBusy());
        EXPECT_EQ(active(), "PageProcessDocuments");
    });
    click(bkNext);
    selectAllListed();
    click(bkNext);
    click(bkNext);

    EXPECT_EQ(waits, 2);
    EXPECT_GE(quits, 2);
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_EQ(active(), "PageSuccess");
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(IsBusy());
}

// --- Unlock run -------------------------------------------------------------------------------

// A, B and C through the identifier path; the server unlocks A and C and refuses B (code 6)
// until `refuseB` is cleared. B carries a GUID, so its message names it.
class UnlockRunTest : public WiringTest
{
protected:
    void configureUnlock(FakeUnlockServices &fake) override
    {
        fake.DocumentIDFor = [](const QString &file) {
            return std::optional<QString>("ID-" + QFileInfo(file).baseName());
        };
        fake.ServiceIDFor = [](const QString &file) {
            return std::optional<QString>(QFileInfo(file).baseName() == "b" ? "QV12_GUID-B" : "");
        };
        fake.ReplyFor = [this](const QString &request) {
            if (onRequest)
                onRequest(request);
            return request.contains("GUID-B") && refuseB ? QString("RetVal=6&Msg=no")
                                                         : QString("RetVal=0&Msg=ok");
        };
    }

    void runToTheEnd()
    {
        writeDocument("a.pdf");
        writeDocument("b.pdf");
        writeDocument("c.pdf");
        create();
        click(bkNext);
        selectAllListed();
        click(bkNext);
        ASSERT_EQ(active(), "PageConfirmDocuments");
        click(bkNext);
    }

    bool refuseB = true;
    std::function<void(const QString &)> onRequest;
};

TEST_F(UnlockRunTest, AFailureEndsOnTheErrorPageAndTheRetrySucceeds)
{
    QStringList duringRequests;
    onRequest = [&](const QString &) {
        // The processing page while a document is at the server.
        duringRequests.append(window->findChild<QLabel *>("Label3")->text());
        EXPECT_EQ(window->wizard()->activePage()->objectName(), "PageProcessDocuments");
        EXPECT_TRUE(window->findChild<QWidget *>("JvWaitingGradient1")->isVisible());
        EXPECT_EQ(window->findChild<QLabel *>("imgOnlineStatus")->pixmap().toImage(),
                  window->findChild<QLabel *>("imgOnline")->pixmap().toImage());
    };
    runToTheEnd();
    EXPECT_EQ(duringRequests,
              (QStringList{"Now processing document \"a.pdf\"", "Now processing document \"b.pdf\"",
                           "Now processing document \"c.pdf\""}));

    ASSERT_EQ(active(), "PageError");
    EXPECT_EQ(child<QLabel>("Label11")->text(), "3");
    EXPECT_EQ(child<QLabel>("Label7")->text(), "2");
    EXPECT_EQ(child<QLabel>("Label9")->text(), "1");
    EXPECT_FALSE(child("JvWaitingGradient1")->isVisible());
    EXPECT_EQ(child<QLabel>("imgOnlineStatus")->pixmap().toImage(),
              child<QLabel>("imgOffline")->pixmap().toImage());
    EXPECT_FALSE(child<QPlainTextEdit>("memProcessStatus")->toPlainText().isEmpty());

    auto *failed = child<QListWidget>("chlFailedFiles");
    EXPECT_EQ(itemTexts(failed), QStringList{docPath("b.pdf")});
    EXPECT_EQ(itemChecks(failed), QList<bool>{true});
    EXPECT_EQ(window->FileErrorMessages(), QStringList{"6"});
    EXPECT_EQ(window->FileErrorGUIDs(), QStringList{"GUID-B"});
    EXPECT_EQ(shownButtons(), bkStart | bkBack | bkCancel | bkHelp);

    // The first failure's message is shown at once.
    auto *panel = child<CaptionPanel>("JvCaptionPanel1");
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->caption(), "Error message");
    auto *line = child<QLabel>("Label5");
    EXPECT_TRUE(line->isVisible());
    EXPECT_EQ(line->text(), ERRORMESSAGE(6) + "    Document ID: GUID-B");
    EXPECT_EQ(window->ErrorMessage(),
              "Error message:  [6]  " + ERRORMESSAGE(6) + "%0D%0ADocument GUID: GUID-B%0D%0A");

    // Copy and mail through the message menu.
    auto *menu = child<QMenu>("PopupMenu2");
    child<QAction>("Copymessagetoclipboard1")->trigger();
    EXPECT_EQ(desktop->clipboard, line->text());
    child<QAction>("Sendmailtosupport1")->trigger();
    // The link exactly as written, owned by the main window.
    EXPECT_EQ(desktop->openedLinks,
              QStringList{"mailto:help@quorvane.example?subject=Support issue: Kelvaro&body=" +
                          window->ErrorMessage()});
    EXPECT_EQ(desktop->linkOwners, QList<WId>{window->winId()});
    menu->hide();

    // Back retries the checked failure, which now succeeds.
    refuseB = false;
    duringRequests.clear();
    click(bkBack);
    EXPECT_EQ(duringRequests, QStringList{"Now processing document \"b.pdf\""});
    EXPECT_EQ(active(), "PageSuccess");
    EXPECT_EQ(child<QLabel>("Label11")->text(), "1");
    EXPECT_EQ(child<QLabel>("Label7")->text(), "1");
    EXPECT_EQ(child<QLabel>("Label9")->text(), "0");
    EXPECT_EQ(itemTexts(child<QListWidget>("chlSelectedFiles")), QStringList{docPath("b.pdf")});
    EXPECT_EQ(shownButtons(), bkStart | bkFinish | bkHelp);
}

TEST_F(UnlockRunTest, TheErrorPanelWaitsForTheFirstMessageAndItsMenuIsFixed)
{
    writeDocument("a.pdf");
    create();
    auto *panel = child<CaptionPanel>("JvCaptionPanel1");
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(panel->caption(), "Error message");
    auto *line = child<QLabel>("Label5");
    EXPECT_EQ(line->text(), "Error message");
    EXPECT_EQ(line->toolTip(), "Click on the error message for options");
    EXPECT_TRUE(child<QCheckBox>("chbShowErrorMsg")->isChecked());
    EXPECT_TRUE(child("chbShowErrorMsg")->isHidden());
    EXPECT_EQ(child<QLabel>("Label7")->text(), "N/A");
    EXPECT_TRUE(child("JvWaitingGradient1")->isHidden());

    QStringList captions;
    for (const QAction *action : child<QMenu>("PopupMenu2")->actions())
        captions.append(action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(captions, (QStringList{"&Copy error message to clipboard",
                                     "&Send mail to support at Quorvane ", "-", "Cancel menu"}));
}

TEST_F(UnlockRunTest, TheMessageMenuOpensOnAClickAndTheContextMenuOfTheMessage)
{
    runToTheEnd();
    ASSERT_EQ(active(), "PageError");
    auto *line = child<QLabel>("Label5");
    auto *menu = child<QMenu>("PopupMenu2");
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    QTest::mouseDClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
    QContextMenuEvent context(QContextMenuEvent::Mouse, QPoint(5, 5),
                              line->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(line, &context);
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
}

TEST_F(UnlockRunTest, TheBalloonHintPointsAtTheMessageMenuAndComesBackOnAnyKey)
{
    runToTheEnd();
    ASSERT_EQ(active(), "PageError");
    auto *hint = child<QLabel>("BalloonHint1");
    auto *timer = child<QTimer>("BalloonHint1Timer");
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Click on the error message for options");
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 5000);
    // Placed from the information line's bounds in the wizard, read as the window's own
    // coordinates: centred below (144, 445, 369, 14).
    const QPoint anchor = window->mapToGlobal(QPoint(144 + 369 / 2, 445 + 13));
    EXPECT_EQ(hint->geometry().top(), anchor.y());
    EXPECT_NEAR(hint->geometry().center().x(), anchor.x(), 1);

    // It goes by itself when its time is up.
    timer->start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hint->isVisible(); }, kHangLimitMs));
    auto *failed = child<QListWidget>("chlFailedFiles");
    failed->setFocus();
    QTest::keyClick(failed, Qt::Key_Down);
    EXPECT_TRUE(hint->isVisible());

    // Space toggles the failure's check box as a user's click: no Back without a checked entry.
    timer->start(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !hint->isVisible(); }, kHangLimitMs));
    QTest::keyClick(failed, Qt::Key_Space);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(itemChecks(failed), QList<bool>{false});
    EXPECT_EQ(shownButtons(), bkCancel | bkHelp);
    QTest::keyClick(failed, Qt::Key_Space);
    EXPECT_EQ(shownButtons(), bkBack | bkCancel | bkHelp);
}

TEST_F(UnlockRunTest, SelectingAnotherFailureShowsItsMessageAndNothingSelectedHidesTheLine)
{
    writeDocument("a.pdf");
    writeDocument("b.pdf");
    create();
    unlock->ReplyFor = [](const QString &request) {
        return request.contains("GUID-B") ? QString("RetVal=6&Msg=no")
                                          : QString("RetVal=77&Msg=no");
    };
    click(bkNext);
    selectAllListed();
    click(bkNext);
    click(bkNext);
    ASSERT_EQ(active(), "PageError");
    auto *failed = child<QListWidget>("chlFailedFiles");
    auto *line = child<QLabel>("Label5");
    ASSERT_EQ(failed->count(), 2);
    EXPECT_EQ(line->text(), "Unknown error (code 77)");

    const QRect second = failed->visualItemRect(failed->item(1));
    QTest::mouseClick(failed->viewport(), Qt::LeftButton, Qt::NoModifier,
                      second.center() + QPoint(second.width() / 4, 0));
    EXPECT_EQ(failed->currentRow(), 1);
    EXPECT_EQ(line->text(), ERRORMESSAGE(6) + "    Document ID: GUID-B");
    const QString body = window->ErrorMessage();

    failed->clearSelection();
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(window->ErrorMessage(), body);
}

// File names, document GUIDs and server texts are shown as text: markup in them neither styles
// a line nor loads a picture.
TEST_F(UnlockRunTest, TextFromFilesAndDocumentsIsShownAsText)
{
    const QString name = "<b>bold<img src=pic.png>.pdf";
    const QString guid = "<img src=pic.png><b>G</b>";
    writeDocument(name);
    create();
    unlock->ServiceIDFor = [&](const QString &) { return std::optional<QString>("QV12_" + guid); };
    QString during;
    unlock->ReplyFor = [&](const QString &) {
        during = child<QLabel>("Label3")->text();
        return QString("RetVal=6&Msg=no");
    };
    click(bkNext);
    selectAllListed();
    click(bkNext);
    click(bkNext);
    ASSERT_EQ(active(), "PageError");
    EXPECT_EQ(during, "Now processing document \"" + name + "\"");
    EXPECT_EQ(itemTexts(child<QListWidget>("chlFailedFiles")), QStringList{docPath(name)});
    auto *line = child<QLabel>("Label5");
    EXPECT_EQ(line->text(), ERRORMESSAGE(6) + "    Document ID: " + guid);
    // Every label of the window that can show such a text takes it as plain text.
    for (const char *labelName : {"Label2", "Label3", "Label5", "Label7", "Label9", "Label11",
                                  "lblWarning", "lblSuccess", "BalloonHint1"})
        EXPECT_EQ(child<QLabel>(labelName)->textFormat(), Qt::PlainText) << labelName;
}

TEST_F(WiringTest, TheServersVersionTextCannotAddLinksToTheNotice)
{
    updateReply =
        "Version=9<b>x</b><link=y>y</link>&DownloadInfoURL=https://www.quorvane.example/new";
    create();
    auto *notice = child<LinkLabel>("lblInfoLink");
    EXPECT_EQ(notice->caption(), "A new program version (9&lt;b&gt;x&lt;/b&gt;&lt;link=y&gt;y&lt;/"
                                 "link&gt;) is available. Download it <link>here</link>");
    EXPECT_EQ(notice->plainText(),
              "A new program version (9<b>x</b><link=y>y</link>) is available. Download it here");
    ASSERT_EQ(notice->linkCount(), 1);
    EXPECT_EQ(notice->linkText(0), "here");
}

// Without a browser or a mail program the desktop cannot open an address: the user is told,
// with the address to copy.
TEST_F(UnlockRunTest, AnAddressTheDesktopCannotOpenIsShownToTheUser)
{
    updateReply = "Version=9&DownloadInfoURL=https://www.quorvane.example/new";
    runToTheEnd();
    ASSERT_EQ(active(), "PageError");
    desktop->openSucceeds = false;

    child<QAction>("Sendmailtosupport1")->trigger();
    ASSERT_EQ(desktop->openedLinks.size(), 1);
    const QString link = "mailto:help@quorvane.example?subject=Support issue: Kelvaro&body=" +
                         window->ErrorMessage();
    ASSERT_EQ(messages, QStringList{MailNotOpenedMessage("help@quorvane.example", link)});
    EXPECT_TRUE(messages.last().contains("help@quorvane.example"));

    click(bkHelp);
    clickLink(child<LinkLabel>("JvLinkLabel1"), 0);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(), WebPageNotOpenedMessage(HelpLinkRec.Link_DRM));
    EXPECT_TRUE(messages.last().contains(HelpLinkRec.Link_DRM));

    click(bkBack);
    click(bkStart);
    ASSERT_EQ(active(), "PageWelcome");
    clickLink(child<LinkLabel>("lblInfoLink"), 0);
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages.last(), WebPageNotOpenedMessage("https://www.quorvane.example/new"));

    // An address that is not handed over is not reported either; one the desktop opens neither.
    const THelpLinkRecord saved = HelpLinkRec;
    HelpLinkRec.Link_KVR_FAQ = "file:///bin/sh";
    click(bkHelp);
    clickLink(child<LinkLabel>("JvLinkLabel1"), 1);
    HelpLinkRec = saved;
    desktop->openSucceeds = true;
    clickLink(child<LinkLabel>("JvLinkLabel1"), 2);
    EXPECT_EQ(messages.size(), 3);
}

// Esc or the window manager's close during the batch: the window stays up while the batch
// runs, and the quit it waits for brings no hint up afterwards.
TEST_F(UnlockRunTest, ClosingDuringTheBatchKeepsTheWindowAndPopsUpNothing)
{
    int asked = 0;
    onRequest = [&](const QString &) {
        if (asked++ > 0)
            return;
        QTest::keyClick(window.get(), Qt::Key_Escape);
        EXPECT_TRUE(window->isVisible());
        QCloseEvent close;
        QApplication::sendEvent(window.get(), &close);
        EXPECT_FALSE(close.isAccepted());
        EXPECT_TRUE(window->isVisible());
    };
    runToTheEnd();
    EXPECT_EQ(asked, 3); // the batch ran to its end
    EXPECT_EQ(active(), "PageError");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(quits, 2);
    EXPECT_FALSE(child("BalloonHint1")->isVisible());
}

// --- Keyboard alone ----------------------------------------------------------------------------

// Every action of every page, done with the keys alone. Each case reaches its page by keys and
// then does the action by keys; every key goes where a keyboard sends it: the open menu, the
// modal box, or else the focused control.
struct KeyboardCase
{
    const char *page;
    const char *action;
    const char *keys; // blank-separated; "Tab>name" presses Tab until the focus is in `name`
    std::function<void(class KeyboardAlone &)> expect;
    std::function<void(class KeyboardAlone &)> before = nullptr;
    friend void PrintTo(const KeyboardCase &c, std::ostream *os)
    {
        *os << c.page << ": " << c.action;
    }
};

class KeyboardAlone : public UnlockRunTest, public ::testing::WithParamInterface<KeyboardCase>
{
public:
    // What the cases look at and set.
    using UnlockRunTest::child;
    using UnlockRunTest::desktop;
    using UnlockRunTest::docPath;
    using UnlockRunTest::itemChecks;
    using UnlockRunTest::itemTexts;
    using UnlockRunTest::onRequest;
    using UnlockRunTest::quits;
    using UnlockRunTest::refuseB;
    using UnlockRunTest::settings;
    using UnlockRunTest::shownButtons;
    using UnlockRunTest::updateReply;
    using UnlockRunTest::window;

    // The focus is in the widget named `name`, or in one of its children.
    bool focusIn(const QString &name) const
    {
        for (QWidget *w = QApplication::focusWidget(); w; w = w->parentWidget())
            if (w->objectName() == name)
                return true;
        return false;
    }

    void press(const QString &keys)
    {
        for (const QString &step : keys.split(' ', Qt::SkipEmptyParts)) {
            if (step.startsWith("Tab>")) {
                const QString name = step.mid(4);
                for (int tabs = 0; tabs < 40 && !focusIn(name); ++tabs)
                    pressOne(QKeySequence(Qt::Key_Tab));
                ASSERT_TRUE(focusIn(name)) << "Tab never reaches " << name.toStdString();
                continue;
            }
            const QKeySequence key = QKeySequence::fromString(step);
            ASSERT_EQ(key.count(), 1) << step.toStdString();
            pressOne(key);
        }
    }

    // How a page is reached from the start, by keys: select every document, uncheck "b.pdf" for
    // a run without failures.
    static QString way(const QString &page)
    {
        const QString confirm = "Return Tab>ShellListView1 Ctrl+A Return";
        const QMap<QString, QString> ways{
            {"PageWelcome", ""},
            {"PageSelectDocuments", "Return"},
            {"PageConfirmDocuments", confirm},
            {"PageError", confirm + " Return"},
            {"PageSuccess", confirm + " Tab>chlSelectedFiles Down Space Return"},
            {"PageCancel", "Esc"},
            {"PageHelp", "Alt+H"},
        };
        return ways.value(page);
    }

    QTimer modalCloser;
    QString modalSeen;

private:
    void pressOne(const QKeySequence &key)
    {
        QWidget *target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : window.get();
        QTest::keyClick(target, key[0].key(), key[0].keyboardModifiers());
        // A button's letter presses it as a click seen on the screen: down now, clicked a
        // moment later.
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                const QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
                return std::none_of(buttons.cbegin(), buttons.cend(),
                                    [](const QAbstractButton *b) { return b->isDown(); });
            },
            kHangLimitMs));
    }
};

TEST_P(KeyboardAlone, EveryActionOfEveryPageWorksFromTheKeys)
{
    const KeyboardCase &c = GetParam();
    writeDocument("a.pdf");
    writeDocument("b.pdf");
    writeDocument("c.pdf");
    if (c.before)
        c.before(*this);
    create();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, kHangLimitMs));
    press(way(c.page));
    ASSERT_EQ(active(), c.page);
    press(c.keys);
    c.expect(*this);
}

void expectPage(KeyboardAlone &t, const char *page)
{
    EXPECT_EQ(ActivePageName(*t.window->wizard()), page);
}

std::function<void(KeyboardAlone &)> goesTo(const char *page)
{
    return [page](KeyboardAlone &t) { expectPage(t, page); };
}

// The program ends through Finish or the close icon, which save the last folder.
void endsSaving(KeyboardAlone &t)
{
    EXPECT_EQ(t.quits, 1);
    EXPECT_EQ(t.settings->valueNamesWritten, QStringList{"LastDirectory"});
}

std::function<void(KeyboardAlone &)> opens(std::function<QString()> address)
{
    return [address](KeyboardAlone &t) {
        EXPECT_EQ(t.desktop->openedLinks, QStringList{address()});
        expectPage(t, "PageHelp");
    };
}

// The keys are still on help link `link`: the next Enter or Space acts on it again.
void expectTheKeysOnLink(KeyboardAlone &t, int link)
{
    auto *label = t.child<LinkLabel>("JvLinkLabel1");
    EXPECT_EQ(t.window->focusWidget(), label);
    EXPECT_EQ(label->focusedLink(), link);
}

std::function<void(KeyboardAlone &)> opensTwiceStayingOn(int link, std::function<QString()> address)
{
    return [link, address](KeyboardAlone &t) {
        EXPECT_EQ(t.desktop->openedLinks, (QStringList{address(), address()}));
        expectTheKeysOnLink(t, link);
        expectPage(t, "PageHelp");
    };
}

// Closes, with a key as its user would, the modal box that the action opens, noting its kind.
void closeTheModalBoxByKey(KeyboardAlone &t)
{
    QObject::connect(&t.modalCloser, &QTimer::timeout, [&t] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            t.modalSeen = QString::fromLatin1(modal->metaObject()->className());
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        }
    });
    t.modalCloser.start(10);
}

const KeyboardCase KeyboardCases[] = {
    {"PageWelcome", "Next", "Return", goesTo("PageSelectDocuments")},
    {"PageWelcome", "Cancel", "Esc", goesTo("PageCancel")},
    {"PageWelcome", "Help by its letter", "Alt+H", goesTo("PageHelp")},
    {"PageWelcome", "Help by Tab", "Tab>ButtonHelp Space", goesTo("PageHelp")},
    {"PageWelcome", "read the agreement", "Tab>memEULA PgDown",
     [](KeyboardAlone &t) {
         EXPECT_GT(t.child<QPlainTextEdit>("memEULA")->verticalScrollBar()->value(), 0);
         expectPage(t, "PageWelcome");
     }},
    {"PageWelcome", "the update notice", "Tab>lblInfoLink Return",
     [](KeyboardAlone &t) {
         EXPECT_EQ(t.desktop->openedLinks, QStringList{"https://www.quorvane.example/new"});
     },
     [](KeyboardAlone &t) {
         t.updateReply = "Version=9&DownloadInfoURL=https://www.quorvane.example/new";
     }},
    {"PageWelcome", "the close icon", "Tab>imgCloseIcon Space", endsSaving},
    {"PageSelectDocuments", "choose documents and go on", "Tab>ShellListView1 Ctrl+A Return",
     [](KeyboardAlone &t) {
         expectPage(t, "PageConfirmDocuments");
         EXPECT_EQ(t.window->SelectedFileList().size(), 3);
     }},
    {"PageSelectDocuments", "Back", "Alt+B", goesTo("PageWelcome")},
    {"PageSelectDocuments", "Help", "Alt+H", goesTo("PageHelp")},
    {"PageSelectDocuments", "Cancel", "Esc", goesTo("PageCancel")},
    {"PageConfirmDocuments", "uncheck every entry, which hides Next",
     "Tab>chlSelectedFiles Space Down Space Down Space",
     [](KeyboardAlone &t) {
         EXPECT_EQ(t.itemChecks(t.child<QListWidget>("chlSelectedFiles")),
                   (QList<bool>{false, false, false}));
         EXPECT_EQ(t.shownButtons(), bkBack | bkCancel | bkHelp);
     }},
    {"PageConfirmDocuments", "Next runs the batch", "Return", goesTo("PageError")},
    {"PageConfirmDocuments", "Back", "Alt+B", goesTo("PageSelectDocuments")},
    {"PageConfirmDocuments", "Help", "Alt+H", goesTo("PageHelp")},
    {"PageConfirmDocuments", "Cancel", "Esc", goesTo("PageCancel")},
    {"PageError", "uncheck the failure, which hides Back", "Tab>chlFailedFiles Space",
     [](KeyboardAlone &t) {
         EXPECT_EQ(t.itemChecks(t.child<QListWidget>("chlFailedFiles")), QList<bool>{false});
         EXPECT_EQ(t.shownButtons(), bkCancel | bkHelp);
     }},
    {"PageError", "copy the message through the Menu key", "Tab>Label5 Menu Down Return",
     [](KeyboardAlone &t) {
         EXPECT_EQ(t.desktop->clipboard, t.child<QLabel>("Label5")->text());
         EXPECT_FALSE(t.child("PopupMenu2")->isVisible());
     }},
    {"PageError", "mail support through Shift+F10", "Tab>Label5 Shift+F10 Down Down Return",
     [](KeyboardAlone &t) {
         ASSERT_EQ(t.desktop->openedLinks.size(), 1);
         EXPECT_TRUE(t.desktop->openedLinks.first().startsWith("mailto:"));
     }},
    {"PageError", "Esc closes the message menu and nothing else", "Tab>Label5 Menu Esc",
     [](KeyboardAlone &t) {
         EXPECT_FALSE(t.child("PopupMenu2")->isVisible());
         expectPage(t, "PageError");
         EXPECT_EQ(t.desktop->clipboardWrites, 0);
     }},
    {"PageError", "Back retries", "Alt+B",
     [](KeyboardAlone &t) {
         expectPage(t, "PageSuccess");
         EXPECT_EQ(t.itemTexts(t.child<QListWidget>("chlSelectedFiles")),
                   QStringList{t.docPath("b.pdf")});
     },
     [](KeyboardAlone &t) {
         // The server unlocks "b.pdf" when it is asked again.
         t.onRequest = [&t, asked = 0](const QString &request) mutable {
             if (request.contains("GUID-B") && ++asked == 2)
                 t.refuseB = false;
         };
     }},
    {"PageError", "Start", "Alt+S", goesTo("PageWelcome")},
    {"PageError", "Help", "Alt+H", goesTo("PageHelp")},
    {"PageError", "Cancel", "Esc", goesTo("PageCancel")},
    {"PageSuccess", "Finish", "Return", endsSaving},
    {"PageSuccess", "Start", "Alt+S", goesTo("PageWelcome")},
    {"PageSuccess", "Help", "Alt+H", goesTo("PageHelp")},
    {"PageCancel", "Finish", "Return", endsSaving},
    {"PageCancel", "Finish by Tab", "Tab>ButtonFinish Space", endsSaving},
    {"PageCancel", "Start", "Alt+S", goesTo("PageWelcome")},
    {"PageCancel", "Help", "Alt+H", goesTo("PageHelp")},
    {"PageHelp", "the first link", "Tab>JvLinkLabel1 Return",
     opens([] { return HelpLinkRec.Link_DRM; })},
    {"PageHelp", "the fourth link", "Tab>JvLinkLabel1 Tab Tab Tab Space",
     opens([] { return HelpLinkRec.Link_Company; })},
    {"PageHelp", "the first link twice, the keys staying on it", "Tab>JvLinkLabel1 Return Return",
     opensTwiceStayingOn(0, [] { return HelpLinkRec.Link_DRM; })},
    {"PageHelp", "the third link twice, the keys staying on it",
     "Tab>JvLinkLabel1 Tab Tab Space Return",
     opensTwiceStayingOn(2, [] { return HelpLinkRec.Link_FileOpen_FAQ; })},
    {"PageHelp", "the version link opens the about box, which a key closes",
     "Tab>JvLinkLabel1 Tab Tab Tab Tab Return",
     [](KeyboardAlone &t) {
         EXPECT_EQ(t.modalSeen, "TfrmAboutBox");
         EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
         expectPage(t, "PageHelp");
         expectTheKeysOnLink(t, 4);
     },
     closeTheModalBoxByKey},
    {"PageHelp", "Back", "Alt+B", goesTo("PageWelcome")},
    {"PageHelp", "Cancel", "Esc", goesTo("PageCancel")},
};

INSTANTIATE_TEST_SUITE_P(Pages, KeyboardAlone, ::testing::ValuesIn(KeyboardCases));

} // namespace
