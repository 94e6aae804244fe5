/*
 * Tests the hidden X11 application window that stands for the running program. Only one lives at a
 * time, and instance() finds it for as long as it lives. It answers activateCopy() by restoring
 * and activating the main window, or that window's open window-modal dialog. A handover function
 * given to the constructor receives each window with its activation token, in call order; an empty
 * token never reaches it. The tests compare environ before and after to show that activation
 * leaves the process environment alone.
 */
#include "platform/x11/X11ApplicationWindow.h"

#include "support/ScopedEnvironmentVariable.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>

TEST(X11ApplicationWindow, ExistsHiddenWithItsTitleWhileAlive)
{
    // Before the scope no window exists, so instance() must already be nullptr here.
    EXPECT_EQ(X11ApplicationWindow::instance(), nullptr);
    {
        X11ApplicationWindow window(QStringLiteral("Kelvaro"));
        EXPECT_EQ(X11ApplicationWindow::instance(), &window);
        EXPECT_EQ(window.title(), QStringLiteral("Kelvaro"));
        EXPECT_FALSE(window.isVisible());
        EXPECT_NE(window.handle(), nullptr);
    }
    // Leaving the scope destroys the window, and its destructor must clear instance() again.
    EXPECT_EQ(X11ApplicationWindow::instance(), nullptr);
}

TEST(X11ApplicationWindow, ActivationRestoresAMinimisedMainWindow)
{
    X11ApplicationWindow application(QStringLiteral("Kelvaro"));
    QWindow mainWindow;
    mainWindow.showMinimized();
    // ASSERT rather than EXPECT: without a minimised start, the restore checks below would prove
    // nothing.
    ASSERT_TRUE(mainWindow.windowStates() & Qt::WindowMinimized);

    QSignalSpy requested(&application, &X11ApplicationWindow::activationRequested);
    application.activateCopy();
    EXPECT_EQ(requested.count(), 1);
    // One activateCopy() both emits activationRequested once and clears the minimised state.
    EXPECT_FALSE(mainWindow.windowStates() & Qt::WindowMinimized);
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST(X11ApplicationWindow, ActivationBringsTheMainWindowOrItsOpenModalWindowForward)
{
    // Each pass builds fresh windows, so the expected target moves from the main window to the
    // shown modal dialog.
    for (const bool aboutOpen : {false, true}) {
        SCOPED_TRACE(aboutOpen ? "about box open" : "main window alone");
        X11ApplicationWindow application(QStringLiteral("Kelvaro"));
        QWindow mainWindow;
        mainWindow.show();
        QWindow about;
        about.setTransientParent(&mainWindow);
        about.setModality(Qt::WindowModal);
        about.setFlags(Qt::Dialog);
        if (aboutOpen)
            about.show();
        // Another program's window has the focus.
        QWindow other;
        other.show();
        other.requestActivate();
        // The other window must really hold the focus first; otherwise the wait below could pass
        // without activateCopy() doing anything.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

        application.activateCopy();
        EXPECT_TRUE(QTest::qWaitForWindowActive(aboutOpen ? &about : &mainWindow));
    }
}

// A later start's activation token goes to the desktop with the window that comes forward; the
// process's environment stays as it was, for workers may be reading it (a name lookup does).
TEST(X11ApplicationWindow, ActivationTokenIsHandedOverWithoutTouchingTheEnvironment)
{
    // The token stays unset for the whole test, so the check at the end sees whether activation
    // set one.
    ScopedEnvironmentVariable noToken("XDG_ACTIVATION_TOKEN", nullptr);
    QList<std::pair<QWindow *, QString>> handed;
    X11ApplicationWindow application(QStringLiteral("Kelvaro"),
                                     [&handed](QWindow *window, const QString &token) {
                                         handed.append({window, token});
                                         return true;
                                     });
    QWindow mainWindow;
    mainWindow.show();
    QWindow about;
    about.setTransientParent(&mainWindow);
    about.setModality(Qt::WindowModal);
    about.setFlags(Qt::Dialog);

    // Keeping the environ pointer lets the end see whether the variable array was rebuilt, which a
    // setenv could do.
    char **const environmentBefore = environ;
    application.activateCopy(QStringLiteral("kwin-1234"));
    application.activateCopy(QString());
    // Showing the modal dialog before the third call moves the handover's target from the main
    // window to the dialog.
    about.show();
    application.activateCopy(QStringLiteral("kwin-5678"));

    const QList<std::pair<QWindow *, QString>> expected = {
        {&mainWindow, QStringLiteral("kwin-1234")}, {&about, QStringLiteral("kwin-5678")}};
    EXPECT_EQ(handed, expected);
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    EXPECT_EQ(environ, environmentBefore);
}

// The platform's own hand-over, off Wayland: nothing is handed over, and nothing changes.
TEST(X11ApplicationWindow, PlatformHandOverOffWaylandTakesNoToken)
{
    ScopedEnvironmentVariable noToken("XDG_ACTIVATION_TOKEN", nullptr);
    X11ApplicationWindow application(QStringLiteral("Kelvaro"));
    QWindow mainWindow;
    mainWindow.show();
    char **const environmentBefore = environ;
    // With no handover function the platform's own path runs: the window stays shown, and neither
    // the variable nor environ changes.
    application.activateCopy(QStringLiteral("kwin-1234"));
    EXPECT_TRUE(mainWindow.isVisible());
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    EXPECT_EQ(environ, environmentBefore);
}
