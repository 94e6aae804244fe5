/*
 * Drives one window subclass through every page for the page checks, and provides helpers that
 * keep pictures, read the expected pixel ratio and rerun the program at other scales. WalkedWindow
 * replaces the batch and the check lists' loading, so the flow can reach the error and success
 * pages without real documents; makeWindow gives it fake settings and desktop services and a fixed
 * connection answer. WalkPages builds an online window and walks it through every state in a fixed
 * order, then builds an offline window and visits only its welcome page. The processing state is
 * visited from inside ProcessFiles, through duringBatch. RunAtScales starts this same executable
 * again with QT_SCALE_FACTOR set, which ExpectedDevicePixelRatio then reads in the child.
 */
#include "PageWalk.h"

#include "WizardTestHelpers.h"

#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeSettingsStore.h"
#include "ui/TfrmRelicorMain.h"
#include "ui/widgets/WizardControl.h"
#include "ui/widgets/WizardPage.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <QProcess>

#include <memory>

namespace {

// The window with the unlock run and the check lists' loading replaced: the batch fails or
// succeeds as the walk needs, and the lists hold entries as a run leaves them.
class WalkedWindow : public TfrmRelicorMain
{
public:
    using TfrmRelicorMain::TfrmRelicorMain;

    // While false, ProcessFiles fills the failed list and returns false, so the flow ends on the
    // error page. WalkPages sets it to true before the second run, which ends on the success page.
    bool batchSucceeds = false;
    // Called first thing in ProcessFiles, while the processing page is active. WalkPages uses it
    // to visit "processing" during the first run only, and clears it before the second run.
    std::function<void()> duringBatch;

    bool ProcessFiles() override
    {
        if (duringBatch)
            duringBatch();
        if (batchSucceeds)
            return true;
        // The error page shows this list, so it gets its two entries before the failure is
        // reported.
        fill(u"chlFailedFiles"_qs);
        return false;
    }
    bool LoadCheckListBox() override
    {
        // The confirmation page shows chlSelectedFiles, so it is filled with the same two names on
        // every load.
        fill(u"chlSelectedFiles"_qs);
        return true;
    }
    bool LoadErrorFilesToCheckListBox() override { return true; }
    // A nonzero count; the window tests show that a count of 0 hides Next on the selection page,
    // which would stop the walk there.
    int GetNoOfSelectedFiles() const override { return 2; }

private:
    void fill(const QString &listName)
    {
        auto *list = findChild<QListWidget *>(listName);
        // Blocks the list's signals while it is rebuilt, so clearing it and adding items sends no
        // change notifications to the window halfway through.
        const QSignalBlocker quiet(list);
        list->clear();
        for (const QString &name :
             {u"Annual Report 2025.pdf"_qs, u"Atlas of Coastal Maps.pdf"_qs}) {
            // Passing the list to the constructor adds the item to it, and the list owns it from
            // then on.
            auto *item = new QListWidgetItem(name, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
};

std::unique_ptr<WalkedWindow> makeWindow(bool online)
{
    TfrmRelicorMain::Services services;
    services.settingsStore = std::make_unique<FakeSettingsStore>();
    services.desktopServices = std::make_unique<FakeDesktopServices>();
    // The captured flag decides the welcome page: false gives the offline welcome, which ends the
    // walk after its first visit.
    services.connectionTest = [online] { return online; };
    // The update check, quit and message report do nothing, so the walk never leaves the process
    // or opens a message box.
    services.updateCheck = [] {};
    services.quit = [] {};
    services.reportMessage = [](QWidget *, const QString &) {};
    return std::make_unique<WalkedWindow>(std::move(services));
}

} // namespace

void WalkPages(const std::function<void(QWidget &window, const QString &state)> &visit)
{
    // Online first, because only the online window walks past the welcome page; the offline pass
    // stops at the break after its welcome visit.
    for (const bool online : {true, false}) {
        std::unique_ptr<WalkedWindow> window = makeWindow(online);
        window->show();
        // Lets pending show, layout and paint events run, so visit sees the window as drawn.
        QApplication::processEvents();
        visit(*window, online ? u"welcome"_qs : u"welcome offline"_qs);
        if (!online)
            break;
        WizardControl &wizard = *window->wizard();
        // Activates the page `name`; the flow may lead on to the page `arrives`.
        const auto go = [&](const char *name, const char *arrives, const QString &state) {
            // Jumps straight to the page. Its arrival may move the flow on: PageProcessDocuments
            // runs the batch and ends on PageError or PageSuccess, which is why the page arrived
            // at is checked separately.
            wizard.setActivePage(window->findChild<WizardPage *>(QString::fromLatin1(name)));
            QApplication::processEvents();
            EXPECT_EQ(ActivePageName(wizard), QString::fromLatin1(arrives));
            visit(*window, state);
        };
        go("PageHelp", "PageHelp", u"help"_qs);
        go("PageWelcome", "PageWelcome", u"welcome again"_qs);
        go("PageSelectDocuments", "PageSelectDocuments", u"select documents"_qs);
        go("PageConfirmDocuments", "PageConfirmDocuments", u"confirm documents"_qs);
        window->duringBatch = [&] {
            QApplication::processEvents();
            visit(*window, u"processing"_qs);
        };
        // The first processing run fails, because batchSucceeds is still false; "processing" is
        // visited from duringBatch.
        go("PageProcessDocuments", "PageError", u"error"_qs); // the batch fails
        // Cleared so that the second run does not visit "processing" a second time.
        window->duringBatch = nullptr;
        window->batchSucceeds = true;
        go("PageProcessDocuments", "PageSuccess", u"success"_qs);
        go("PageCancel", "PageCancel", u"cancel"_qs);
    }
}

void KeepPagePicture(QWidget &window, const QString &name)
{
    // When the variable is unset or empty, no picture is kept.
    const QString folder = qEnvironmentVariable("KELVARO_TEST_ARTEFACTS");
    if (folder.isEmpty())
        return;
    QString file = name;
    // A state such as "da welcome offline" is saved as "da-welcome-offline.png".
    file.replace(u' ', u'-');
    ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    EXPECT_TRUE(window.grab().save(QDir(folder).filePath(file + u".png"_qs)))
        << "cannot keep the picture of " << name.toStdString();
}

qreal ExpectedDevicePixelRatio()
{
    // QT_SCALE_FACTOR wins over the other variable. A value such as "1.5" gives 1.5, and a value
    // that is not a number gives 0.
    for (const char *variable : {"QT_SCALE_FACTOR", "KELVARO_TEST_DEVICE_PIXEL_RATIO"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value.toDouble();
    }
    return 1.0;
}

void RunAtScales(const QString &filter)
{
    for (const char *scale : {"1.5", "2"}) {
        SCOPED_TRACE(scale);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_SCALE_FACTOR"_qs, QString::fromLatin1(scale));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        // Reruns this executable with only the given filter. A filter such as "PagePictures.*"
        // does not match the "PagePicturesAtScale" suite, so the child does not start further
        // children.
        run.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter="_qs + filter});
        // Waits at most 240000 ms (four minutes) for each child to finish.
        ASSERT_TRUE(run.waitForFinished(240000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        // The exit code is backed up by gtest's own summary lines; a SKIPPED line fails the check,
        // so a skipped child test does not count as passing.
        EXPECT_TRUE(output.contains(u"[  PASSED  ]"_qs)) << output.toStdString();
        EXPECT_FALSE(output.contains(u"[  SKIPPED ]"_qs)) << output.toStdString();
    }
}
