#include "platform/x11/X11ApplicationWindow.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(X11ApplicationWindow, ExistsHiddenWithItsTitleWhileAlive)
{
    EXPECT_EQ(X11ApplicationWindow::instance(), nullptr);
    {
        X11ApplicationWindow window(QStringLiteral("Kelvaro"));
        EXPECT_EQ(X11ApplicationWindow::instance(), &window);
        EXPECT_EQ(window.title(), QStringLiteral("Kelvaro"));
        EXPECT_FALSE(window.isVisible());
        EXPECT_NE(window.handle(), nullptr);
    }
    EXPECT_EQ(X11ApplicationWindow::instance(), nullptr);
}

TEST(X11ApplicationWindow, ActivationRestoresAMinimisedMainWindow)
{
    X11ApplicationWindow application(QStringLiteral("Kelvaro"));
    QWindow mainWindow;
    mainWindow.showMinimized();
    ASSERT_TRUE(mainWindow.windowStates() & Qt::WindowMinimized);

    QSignalSpy requested(&application, &X11ApplicationWindow::activationRequested);
    application.activateCopy();
    EXPECT_EQ(requested.count(), 1);
    EXPECT_FALSE(mainWindow.windowStates() & Qt::WindowMinimized);
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST(X11ApplicationWindow, ActivationBringsTheMainWindowOrItsOpenModalWindowForward)
{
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
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));

        application.activateCopy();
        EXPECT_TRUE(QTest::qWaitForWindowActive(aboutOpen ? &about : &mainWindow));
    }
}
