/*
 * These tests check two start-up helpers against fakes. YieldToRunningCopy takes a lock in a given
 * state, a window list and a token, and answers whether this start should end. The fake lock
 * records each activation request it is asked to send, and the fake window system records each
 * call made on a window. ComeForwardWhenAsked ties a lock's activationRequested signal to an
 * application window, and the fake window records every token it is activated with.
 */
#include "guard/RunningCopy.h"

#include "fakes/FakeApplicationWindow.h"
#include "fakes/FakeInstanceLock.h"
#include "fakes/FakeWindowSystem.h"

#include <gtest/gtest.h>

namespace {
const QString AppClass = QStringLiteral("KelvaroApplication");
const QString AppTitle = QStringLiteral("Kelvaro");
} // namespace

// Whatever state the lock is in, the start ends only for another copy it has brought forward;
// without a lock the window search alone decides.
TEST(YieldToRunningCopy, LockDecidesAndTheWindowSearchStandsInWhereThereIsNone)
{
    using State = InstanceLock::State;
    // The running copy's application window (10) beside its main window.
    const QList<FakeWindowSystem::Window> runningCopy = {{1, QStringLiteral("Kelvaro"), AppTitle},
                                                         {10, AppClass, AppTitle}};
    // Only the title matches here; the class is not AppClass, so the window search finds no copy.
    const QList<FakeWindowSystem::Window> noCopy = {{1, QStringLiteral("XTerm"), AppTitle}};
    // The calls expected when the search finds window 10: it is raised first, then made
    // foreground.
    const QStringList activated = {"bringToTop 10", "makeForeground 10"};
    struct Case
    {
        const char *what;
        State state;
        QList<FakeWindowSystem::Window> windows;
        bool holderReachable;
        bool ends;
        QStringList calls;
        QStringList requests;
    };
    // Traced: Held never ends the start, so nothing is searched or sent. With HeldElsewhere, a
    // copy found by the search is brought forward and no request goes out; when none is found,
    // "tok" goes over the lock. With Unavailable, no request is ever sent, and the start ends only
    // if the search finds a copy.
    const Case cases[] = {
        {"held here, whatever the desktop shows", State::Held, runningCopy, true, false, {}, {}},
        {"held elsewhere, found by the search",
         State::HeldElsewhere,
         runningCopy,
         true,
         true,
         activated,
         {}},
        {"held elsewhere, asked over the lock",
         State::HeldElsewhere,
         noCopy,
         true,
         true,
         {},
         {"tok"}},
        {"held elsewhere, out of reach", State::HeldElsewhere, noCopy, false, true, {}, {"tok"}},
        {"no lock, the search finds a copy",
         State::Unavailable,
         runningCopy,
         true,
         true,
         activated,
         {}},
        {"no lock, the search finds none", State::Unavailable, noCopy, true, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeInstanceLock lock(c.state);
        // An unreachable holder still receives the recorded request, and the start still ends.
        lock.reachable = c.holderReachable;
        FakeWindowSystem desktop;
        desktop.windows = c.windows;
        EXPECT_EQ(YieldToRunningCopy(lock, desktop, AppTitle, QStringLiteral("tok")), c.ends);
        EXPECT_EQ(desktop.calls, c.calls);
        EXPECT_EQ(lock.requests, c.requests);
    }
}

// The copy that runs comes forward for every request its lock hears, with that start's token.
TEST(ComeForwardWhenAsked, EachRequestBringsTheCopyForwardWithItsToken)
{
    FakeInstanceLock lock(InstanceLock::State::Held);
    FakeApplicationWindow window;
    ComeForwardWhenAsked(lock, window);
    emit lock.activationRequested(QStringLiteral("tok-1"));
    // An empty token is passed on as it is, not dropped.
    emit lock.activationRequested(QString());
    EXPECT_EQ(window.activations, QStringList({QStringLiteral("tok-1"), QString()}));
}
