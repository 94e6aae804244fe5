#include "guard/RunningCopy.h"

#include "fakes/FakeWindowSystem.h"
#include "guard/TJustOne.h"
#include "platform/posix/PosixInstanceLock.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString AppClass = QStringLiteral("KelvaroApplication");
const QString AppTitle = QStringLiteral("Kelvaro");

// A holder of the lock and a later copy that found it held.
class RunningCopy : public ::testing::Test
{
protected:
    QTemporaryDir folder; // private, as a runtime folder is
    const QString name = QStringLiteral("kelvaro");
    PosixInstanceLock holder{folder.path(), name};
    QSignalSpy requests{&holder, &InstanceLock::activationRequested};
    PosixInstanceLock later{folder.path(), name};

    // The holder's requests up to a probe sent after everything else: the tokens of all
    // requests that came before it.
    QStringList requestsBeforeProbe()
    {
        PosixInstanceLock probe(folder.path(), name);
        EXPECT_TRUE(probe.requestActivation(QStringLiteral("probe")));
        QStringList tokens;
        while (tokens.isEmpty() || tokens.last() != QStringLiteral("probe")) {
            if (requests.isEmpty() && !requests.wait(5000))
                return tokens << QStringLiteral("<no probe>");
            tokens << requests.takeFirst().at(0).toString();
        }
        tokens.removeLast();
        return tokens;
    }
};
} // namespace

TEST_F(RunningCopy, WindowSearchBringsTheHolderForwardWhereTheDesktopListsWindows)
{
    ASSERT_TRUE(later.anotherCopyRuns());
    // The holder's application window (10) and its main window, which shares its title.
    FakeWindowSystem desktop;
    desktop.windows = {{1, QStringLiteral("Kelvaro"), AppTitle}, {10, AppClass, AppTitle}};
    EXPECT_TRUE(BringRunningCopyForward(later, desktop, AppTitle, QStringLiteral("token")));
    EXPECT_EQ(desktop.calls, QStringList({"bringToTop 10", "makeForeground 10"}));
    // This copy counted its own application window, which the desktop never saw, and the
    // holder's.
    EXPECT_EQ(NumFound, 2);
    EXPECT_EQ(LastFound, 10u);
    EXPECT_EQ(requestsBeforeProbe(), QStringList());
}

TEST_F(RunningCopy, HolderIsAskedOverTheLockWhereTheSearchFindsNoCopy)
{
    ASSERT_TRUE(later.anotherCopyRuns());
    struct Case
    {
        const char *what;
        QList<FakeWindowSystem::Window> windows;
    };
    const Case cases[] = {
        {"no window list (Wayland)", {}},
        {"only windows that are not an application window",
         {{1, QStringLiteral("Kelvaro"), AppTitle}, {2, AppClass, QStringLiteral("Other")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PosixInstanceLock copy(folder.path(), name);
        FakeWindowSystem desktop;
        desktop.windows = c.windows;
        EXPECT_TRUE(BringRunningCopyForward(copy, desktop, AppTitle, QStringLiteral("tok-1")));
        EXPECT_TRUE(desktop.calls.isEmpty());
        EXPECT_EQ(NumFound, 1);
        EXPECT_EQ(requestsBeforeProbe(), QStringList({QStringLiteral("tok-1")}));
    }
}
