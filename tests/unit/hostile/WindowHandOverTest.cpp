// The window's own hand-overs of outside addresses: the download link of the update notice
// (the address comes from the server) and the help page's links open only web addresses.
#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeSettingsStore.h"
#include "server/UpdateCheck.h"
#include "settings/HelpLinks.h"
#include "support/QtPrinters.h"
#include "ui/TfrmRelicorMain.h"
#include "ui/widgets/LinkLabel.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Only the first two entries are plain web addresses. The rest name local files, other schemes,
// paths and shares, and the last hides a file address after a line break inside a web address.
const char *const Addresses[] = {
    "http://www.quorvane.example/download",
    "https://www.quorvane.example/download",
    "file:///etc/passwd",
    "javascript:alert(1)",
    "smb://server/share/setup.exe",
    "/usr/bin/xterm",
    "C:\\Windows\\System32\\cmd.exe",
    "\\\\server\\share\\setup.exe",
    "file:///C:/Windows/System32/cmd.exe",
    "http://www.quorvane.example/\nfile:///etc/passwd",
};

// The expected outcome for each address: true just for the two entries that must open.
bool isWebAddressCase(const QString &address)
{
    return address == u"http://www.quorvane.example/download" ||
           address == u"https://www.quorvane.example/download";
}

// A main window built on fakes, so every hand-over to the desktop is recorded in desktop instead
// of opening anything.
struct Window
{
    explicit Window(const QString &downloadAddress)
    {
        CheckForUpdates = true;
        // The raw pointer is taken before the move, because desktopFake is empty afterwards.
        auto desktopFake = std::make_unique<FakeDesktopServices>();
        desktop = desktopFake.get();
        TfrmRelicorMain::Services services;
        services.settingsStore = std::make_unique<FakeSettingsStore>();
        services.desktopServices = std::move(desktopFake);
        services.connectionTest = [] { return true; };
        // Each update request is answered with the address under test as DownloadInfoURL, with the
        // setup and update-only addresses left empty.
        services.updateRequest = [downloadAddress](const QString &) {
            return QStringLiteral("RetVal=0&Version=999.0.0.0&DownloadInfoURL=") + downloadAddress +
                   QStringLiteral("&DownloadSetupURL=&DownloadUpdateOnlyURL=");
        };
        // A no-op, so nothing in the window can end the test program.
        services.quit = [] {};
        window = std::make_unique<TfrmRelicorMain>(std::move(services));
        // The check's reply comes from the event loop.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->UpdateCheckRunning(); }));
    }

    // Gives null when no LinkLabel has that object name, hence the ASSERT_NE at each use.
    LinkLabel *label(const char *name) const { return window->findChild<LinkLabel *>(name); }

    FakeDesktopServices *desktop = nullptr;
    std::unique_ptr<TfrmRelicorMain> window;
};

} // namespace

TEST(WindowHandOver, DownloadLinkFromTheServerOpensOnlyWebAddresses)
{
    // A new window for each address, so each check starts with an empty record of opened links.
    for (const char *address : Addresses) {
        Window w(QString::fromUtf8(address));
        LinkLabel *link = w.label("lblInfoLink");
        ASSERT_NE(link, nullptr);
        emit link->linkClicked(0, QStringLiteral("here"), QString());
        if (isWebAddressCase(QString::fromUtf8(address))) {
            EXPECT_EQ(w.desktop->openedLinks, QStringList{QString::fromUtf8(address)});
            // The download page is opened on behalf of the window and is recorded under its window
            // id.
            EXPECT_EQ(w.desktop->linkOwners, QList<WId>{w.window->winId()});
        } else {
            EXPECT_TRUE(w.desktop->openedLinks.isEmpty()) << address;
        }
    }
}

TEST(WindowHandOver, HelpLinksOpenOnlyWebAddresses)
{
    Window w(QStringLiteral("http://www.quorvane.example/"));
    LinkLabel *help = w.label("JvLinkLabel1");
    ASSERT_NE(help, nullptr);
    // HelpLinkRec is shared global state. The shipped record is restored at the end so that later
    // tests see it.
    const THelpLinkRecord shipped = HelpLinkRec;
    for (const char *address : Addresses) {
        w.desktop->openedLinks.clear();
        w.desktop->linkOwners.clear();
        const QString text = QString::fromUtf8(address);
        // All four help links get the same address, and the loop below clicks each of the four
        // link indices once.
        HelpLinkRec = THelpLinkRecord{text, text, text, text};
        for (int link = 0; link < 4; ++link)
            emit help->linkClicked(link, QStringLiteral("link"), QString());
        EXPECT_EQ(w.desktop->openedLinks.size(), isWebAddressCase(text) ? 4 : 0) << address;
        // The help pages belong to no window. (Counted, not compared as lists: Qt 6.4 compares
        // two empty lists of numbers with memcmp on a null pointer.)
        EXPECT_EQ(w.desktop->linkOwners.size(), w.desktop->openedLinks.size()) << address;
        EXPECT_EQ(w.desktop->linkOwners.count(DesktopServices::NoOwner),
                  w.desktop->linkOwners.size())
            << address;
    }
    HelpLinkRec = shipped;
}
