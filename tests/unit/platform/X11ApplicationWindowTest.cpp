#include "guard/ApplicationWindow.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

TEST(ApplicationWindow, ExistsHiddenWithItsTitleWhileAlive)
{
    EXPECT_EQ(ApplicationWindow::instance(), nullptr);
    {
        ApplicationWindow window(QStringLiteral("Kelvaro"));
        EXPECT_EQ(ApplicationWindow::instance(), &window);
        EXPECT_EQ(window.title(), QStringLiteral("Kelvaro"));
        EXPECT_FALSE(window.isVisible());
        EXPECT_NE(window.handle(), nullptr);
    }
    EXPECT_EQ(ApplicationWindow::instance(), nullptr);
}

TEST(ApplicationWindow, ActivationRestoresAMinimisedMainWindow)
{
    ApplicationWindow application(QStringLiteral("Kelvaro"));
    QWindow mainWindow;
    mainWindow.showMinimized();
    ASSERT_TRUE(mainWindow.windowStates() & Qt::WindowMinimized);

    QSignalSpy requested(&application, &ApplicationWindow::activationRequested);
    application.activateCopy();
    EXPECT_EQ(requested.count(), 1);
    EXPECT_FALSE(mainWindow.windowStates() & Qt::WindowMinimized);
    EXPECT_TRUE(mainWindow.isVisible());
}

TEST(ApplicationWindow, ActivationBringsTheMainWindowOrItsOpenModalWindowForward)
{
    for (const bool aboutOpen : {false, true}) {
        SCOPED_TRACE(aboutOpen ? "about box open" : "main window alone");
        ApplicationWindow application(QStringLiteral("Kelvaro"));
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
