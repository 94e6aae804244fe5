// Where the guard runs in the main window's construction: a copy that finds another one
// stops before reading a setting, testing the connection or checking for updates.
#include "ui/TfrmRelicorMain.h"

#include "app/guard/TJustOne.h"
#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeSettingsStore.h"
#include "fakes/FakeWindowSystem.h"
#include "ui/widgets/WizardControl.h"

#include <gtest/gtest.h>

namespace {
// The window list gives this class name to both the window's own entry and the other copy's, so
// the two differ only by handle.
const QString AppClass = QStringLiteral("KelvaroApplication");
const QString AppTitle = QStringLiteral("Kelvaro");

// The window asks its window system only while it is built and then lets it go, so the test
// keeps the fake and hands the window this stand-in for it.
class ForwardingWindowSystem : public WindowSystem
{
public:
    explicit ForwardingWindowSystem(WindowSystem &target)
        : m_target(target)
    {}
    void enumerateWindows(const std::function<bool(WindowHandle)> &visit) override
    {
        m_target.enumerateWindows(visit);
    }
    QString className(WindowHandle window) override { return m_target.className(window); }
    QString title(WindowHandle window) override { return m_target.title(window); }
    WindowHandle lastActivePopup(WindowHandle window) override
    {
        return m_target.lastActivePopup(window);
    }
    void bringToTop(WindowHandle window) override { m_target.bringToTop(window); }
    bool isMinimised(WindowHandle window) override { return m_target.isMinimised(window); }
    void restore(WindowHandle window) override { m_target.restore(window); }
    void makeForeground(WindowHandle window) override { m_target.makeForeground(window); }
    WindowHandle ownApplicationWindow() override { return m_target.ownApplicationWindow(); }

private:
    WindowSystem &m_target;
};

// What the test reads back after the window is built. windows points at this object's own
// windowSystem, so an Observed is used where it was made; a copy's pointer would still aim at the
// original's fake.
struct Observed
{
    FakeSettingsStore *settings = nullptr;
    FakeWindowSystem windowSystem;
    FakeWindowSystem *windows = &windowSystem;
    int connectionTests = 0;
    int updateChecks = 0;
};

// The lambdas capture seen by reference, so seen must outlive the returned window.
std::unique_ptr<TfrmRelicorMain> buildWindow(Observed &seen, bool otherCopyRunning)
{
    TfrmRelicorMain::Services services;
    auto settings = std::make_unique<FakeSettingsStore>();
    // The raw pointer is taken before the store is moved into services. The window then owns the
    // store, and the pointer stays good only while the window lives.
    seen.settings = settings.get();
    services.settingsStore = std::move(settings);
    services.desktopServices = std::make_unique<FakeDesktopServices>();
    services.connectionTest = [&seen] {
        ++seen.connectionTests;
        return true;
    };
    services.updateCheck = [&seen] { ++seen.updateChecks; };
    FakeWindowSystem *windows = seen.windows;
    // Handle 20 is the window's own. With another copy running, handle 10 is put first, so the
    // enumeration meets it before the own window.
    windows->own = 20;
    windows->windows = {{20, AppClass, AppTitle}};
    if (otherCopyRunning)
        windows->windows.prepend({10, AppClass, AppTitle});
    // The window gets a forwarder and the test keeps the fake, so calls made while building stay
    // readable through seen.windows.
    services.windowSystem = std::make_unique<ForwardingWindowSystem>(*windows);
    return std::make_unique<TfrmRelicorMain>(std::move(services));
}
} // namespace

TEST(GuardInMainWindow, SecondCopyStopsBeforeSettingsConnectionAndUpdateCheck)
{
    Observed seen;
    const std::unique_ptr<TfrmRelicorMain> window = buildWindow(seen, true);
    EXPECT_TRUE(window->AnotherCopyRunning());
    // The running copy, handle 10, is brought to the top and then made the foreground window, in
    // that order. No other window call is recorded.
    EXPECT_EQ(seen.windows->calls.join(u';').toStdString(), "bringToTop 10;makeForeground 10");
    EXPECT_EQ(seen.settings->valueNamesRead.join(u',').toStdString(), "");
    EXPECT_EQ(seen.settings->valueNamesWritten.join(u',').toStdString(), "");
    EXPECT_EQ(seen.connectionTests, 0);
    EXPECT_EQ(seen.updateChecks, 0);
    EXPECT_FALSE(window->isVisible());
    // Even the copy that stops early still has its guard child, named JustOne1.
    EXPECT_NE(window->findChild<TJustOne *>(QStringLiteral("JustOne1")), nullptr);
}

TEST(GuardInMainWindow, OnlyCopyBuildsTheWholeWindow)
{
    Observed seen;
    const std::unique_ptr<TfrmRelicorMain> window = buildWindow(seen, false);
    EXPECT_FALSE(window->AnotherCopyRunning());
    // Only the window's own handle is listed, so no other window is raised, and the connection is
    // tested exactly once.
    EXPECT_TRUE(seen.windows->calls.isEmpty());
    EXPECT_FALSE(seen.settings->valueNamesRead.isEmpty());
    EXPECT_EQ(seen.connectionTests, 1);
}
