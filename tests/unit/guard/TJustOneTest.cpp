/*
 * These tests drive TJustOne over a fake window list. TJustOne reads the class and title of this
 * copy's own window (desktop.own) into MyClassName and MyAppName. It then walks every listed
 * window, counts each exact match in NumFound (its own window included), and keeps the last other
 * match in LastFound and that window's popup in MyPopup. It activates that copy with bringToTop,
 * then makeForeground, or restore when the popup is minimised. Each guard starts from reset
 * values.
 */
#include "guard/TJustOne.h"

#include "fakes/FakeWindowSystem.h"

#include <gtest/gtest.h>

namespace {
const QString AppClass = QStringLiteral("KelvaroApplication");
const QString AppTitle = QStringLiteral("Kelvaro");

using Window = FakeWindowSystem::Window;

// This copy's application window, handle 20, amid the windows every Qt program of ours has:
// the main window and the about box share the toolkit's class and may carry the same title.
FakeWindowSystem desktopWith(QList<Window> others)
{
    // Windows 1 and 2 have class "Kelvaro", not AppClass, so they never count. Only window 20
    // matches its own names, which gives a lone copy NumFound 1.
    FakeWindowSystem desktop;
    desktop.own = 20;
    desktop.windows = {{1, QStringLiteral("Kelvaro"), AppTitle},
                       {2, QStringLiteral("Kelvaro"), QStringLiteral("About Kelvaro")},
                       {20, AppClass, AppTitle}};
    for (const Window &w : others)
        desktop.windows.append(w);
    return desktop;
}
} // namespace

// visited equal to the window count shows that the walk covers the whole list even when it finds
// no match.
TEST(TJustOne, OnlyCopyCountsItsOwnApplicationWindowAndRuns)
{
    FakeWindowSystem desktop = desktopWith({{7, QStringLiteral("XTerm"), QStringLiteral("bash")}});
    TJustOne guard(nullptr, desktop);
    EXPECT_FALSE(guard.AnotherCopyRunning());
    EXPECT_EQ(NumFound, 1);
    EXPECT_EQ(LastFound, NoWindow);
    EXPECT_EQ(MyAppName, AppTitle);
    EXPECT_EQ(MyClassName, AppClass);
    EXPECT_TRUE(desktop.calls.isEmpty());
    EXPECT_EQ(desktop.visited, desktop.windows.size());
}

TEST(TJustOne, SecondCopyActivatesTheFirstCopysLastActivePopup)
{
    // The first copy's application window is 10; its about box, 11, was active last.
    FakeWindowSystem desktop = desktopWith({});
    // Prepending puts 10 before this copy's 20. Its fourth field, 11, becomes MyPopup, so
    // makeForeground targets 11 while bringToTop still targets 10.
    desktop.windows.prepend({10, AppClass, AppTitle, 11});
    desktop.windows.append({11, QStringLiteral("Kelvaro"), QStringLiteral("About Kelvaro")});
    TJustOne guard(nullptr, desktop);
    EXPECT_TRUE(guard.AnotherCopyRunning());
    EXPECT_EQ(NumFound, 2);
    EXPECT_EQ(LastFound, 10u);
    EXPECT_EQ(MyPopup, 11u);
    EXPECT_EQ(desktop.calls, QStringList({"bringToTop 10", "makeForeground 11"}));
}

TEST(TJustOne, PopuplessCopyIsActivatedThroughItsApplicationWindow)
{
    // With no popup given, MyPopup falls back to the application window itself, 10.
    FakeWindowSystem desktop = desktopWith({{10, AppClass, AppTitle}});
    TJustOne guard(nullptr, desktop);
    EXPECT_TRUE(guard.AnotherCopyRunning());
    EXPECT_EQ(MyPopup, 10u);
    EXPECT_EQ(desktop.calls, QStringList({"bringToTop 10", "makeForeground 10"}));
}

TEST(TJustOne, MinimisedWindowIsRestoredAndNotMadeForeground)
{
    FakeWindowSystem desktop = desktopWith({{10, AppClass, AppTitle, 11}});
    // The fifth field marks 11 as minimised, so it is restored instead of made foreground.
    desktop.windows.append({11, QStringLiteral("Kelvaro"), AppTitle, NoWindow, true});
    TJustOne guard(nullptr, desktop);
    EXPECT_TRUE(guard.AnotherCopyRunning());
    EXPECT_EQ(desktop.calls, QStringList({"bringToTop 10", "restore 11"}));
}

TEST(TJustOne, WithSeveralOtherCopiesTheLastMatchInEnumerationOrderIsActivated)
{
    struct Case
    {
        QList<WindowHandle> order; // 20 is this copy's
        WindowHandle expected;
    };
    // Window 20 is skipped as this copy's own, and the last other match wins. For example, {30,
    // 10, 20} gives 10, and {10, 20, 30} gives 30. NumFound is 3 in every case because the own
    // window counts.
    const Case cases[] = {
        {{10, 20, 30}, 30},
        {{30, 10, 20}, 10},
        {{20, 30, 10}, 10},
        {{10, 30, 20}, 30},
    };
    for (const Case &c : cases) {
        FakeWindowSystem desktop;
        desktop.own = 20;
        for (WindowHandle h : c.order)
            desktop.windows.append({h, AppClass, AppTitle});
        TJustOne guard(nullptr, desktop);
        SCOPED_TRACE(c.expected);
        EXPECT_TRUE(guard.AnotherCopyRunning());
        EXPECT_EQ(NumFound, 3);
        EXPECT_EQ(LastFound, c.expected);
        EXPECT_EQ(desktop.calls,
                  QStringList({QStringLiteral("bringToTop %1").arg(c.expected),
                               QStringLiteral("makeForeground %1").arg(c.expected)}));
    }
}

TEST(TJustOne, OnlyExactClassAndTitleCountAsACopy)
{
    struct Case
    {
        const char *what;
        QString className;
        QString title;
        bool counts;
    };
    // Matching is exact and case-sensitive, with no trimming, and an empty name never matches. The
    // first case shows that any window with both exact names counts, whoever owns it.
    const Case cases[] = {
        {"another program's window named like ours", AppClass, AppTitle, true},
        {"same title, other class", QStringLiteral("Kelvaro"), AppTitle, false},
        {"same class, other title", AppClass, QStringLiteral("Kelvaro 2"), false},
        {"class differs in letter case", QStringLiteral("kelvaroapplication"), AppTitle, false},
        {"title differs in letter case", AppClass, QStringLiteral("KELVARO"), false},
        {"title with trailing space", AppClass, QStringLiteral("Kelvaro "), false},
        {"no class", QString(), AppTitle, false},
        {"no title", AppClass, QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindowSystem desktop = desktopWith({{40, c.className, c.title}});
        TJustOne guard(nullptr, desktop);
        EXPECT_EQ(guard.AnotherCopyRunning(), c.counts);
        EXPECT_EQ(NumFound, c.counts ? 2 : 1);
        EXPECT_EQ(LastFound, c.counts ? 40u : NoWindow);
    }
}

TEST(TJustOne, UnreadableOwnNamesMatchNothingAndTheCopyRuns)
{
    // Windows without names must not pair up with a copy whose names could not be read.
    FakeWindowSystem desktop;
    desktop.own = 20;
    // NumFound 0 shows that even the own window is not counted when its names are empty.
    desktop.windows = {{10, QString(), QString()}, {20, QString(), QString()}};
    TJustOne guard(nullptr, desktop);
    EXPECT_FALSE(guard.AnotherCopyRunning());
    EXPECT_EQ(NumFound, 0);

    // No application window the desktop can see: nothing to compare with.
    FakeWindowSystem hidden;
    // Two matching windows are listed, yet nothing is counted or activated.
    hidden.windows = {{10, AppClass, AppTitle}, {30, AppClass, AppTitle}};
    TJustOne guard2(nullptr, hidden);
    EXPECT_FALSE(guard2.AnotherCopyRunning());
    EXPECT_EQ(NumFound, 0);
    EXPECT_TRUE(hidden.calls.isEmpty());
}

TEST(TJustOne, NamesAreComparedCutAt255Characters)
{
    const QString longTitle = QString(255, QLatin1Char('K'));
    const QString longClass = QString(255, QLatin1Char('C'));
    struct Case
    {
        const char *what;
        QString otherClass;
        QString otherTitle;
        bool counts;
    };
    // The own names are cut to 255 characters, dropping "yy" and "own tail". Case 1 cuts to the
    // same strings and counts. Case 3 has only 254 title characters and does not count. Case 4 has
    // 'k' in place of 'K' at position 255 and does not count.
    const Case cases[] = {
        {"both differ only after 255", longClass + "x", longTitle + "other tail", true},
        {"exactly the 255 kept", longClass, longTitle, true},
        {"one character short", longClass, longTitle.left(254), false},
        {"differs at 255th", longClass, longTitle.left(254) + "k" + "tail", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FakeWindowSystem desktop;
        desktop.own = 20;
        desktop.windows = {{20, longClass + "yy", longTitle + "own tail"},
                           {10, c.otherClass, c.otherTitle}};
        TJustOne guard(nullptr, desktop);
        EXPECT_EQ(MyAppName, longTitle);
        EXPECT_EQ(MyClassName, longClass);
        EXPECT_EQ(guard.AnotherCopyRunning(), c.counts);
    }
}

TEST(TJustOne, EachRunStartsFromFreshState)
{
    FakeWindowSystem two = desktopWith({{10, AppClass, AppTitle}});
    TJustOne first(nullptr, two);
    ASSERT_TRUE(first.AnotherCopyRunning());

    // The first guard left NumFound 2 and LastFound 10. The second must report 1 and NoWindow, so
    // those values are reset for each guard.
    FakeWindowSystem one = desktopWith({});
    TJustOne second(nullptr, one);
    EXPECT_FALSE(second.AnotherCopyRunning());
    EXPECT_EQ(NumFound, 1);
    EXPECT_EQ(LastFound, NoWindow);
    EXPECT_TRUE(one.calls.isEmpty());
}

TEST(TJustOne, DisplayWithoutWindowListSeesNoOtherCopy)
{
    // The tests run on the offscreen platform, which lists no windows of other programs.
    QObject owner;
    // Without a window system argument, the guard uses the platform's own. The owner, as its
    // QObject parent, deletes it.
    auto *guard = new TJustOne(&owner);
    EXPECT_FALSE(guard->AnotherCopyRunning());
    EXPECT_EQ(guard->parent(), &owner);
}
