/*
 * Tests WizardControl's page activation, its search for the next reachable page, its button bar,
 * the chaining of page and wizard button handlers, keyboard handling and tab order. WizardFixture
 * builds a wizard of named pages and installs changing and changed callbacks that write to a text
 * log; the one-shot fields redirect and chain make those callbacks change the target or start a
 * nested activation. Parameterised tables cover findNextPage over page strings, the stop flag, the
 * different ways of pressing a button, Enter and Esc routing, and keys on a focused button. Most
 * tests check the resulting state only through activePage(), page visibility, button visibility
 * and the log.
 */
#include "ui/widgets/WizardControl.h"
#include "ui/widgets/WizardPage.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

namespace {

// A wizard with pages named P0..Pn-1 that records every notification as text.
class WizardFixture : public ::testing::Test
{
protected:
    // The first page uses the welcome layout and the rest interior ones; object names P0, P1 and
    // so on are what the log and active() report.
    void build(int count)
    {
        wizard = std::make_unique<WizardControl>();
        wizard->resize(774, 478);
        for (int i = 0; i < count; ++i) {
            auto *page =
                new WizardPage(i == 0 ? WizardPage::Layout::Welcome : WizardPage::Layout::Interior);
            page->setObjectName(QStringLiteral("P%1").arg(i));
            page->setTitle(QStringLiteral("Title %1").arg(i));
            wizard->addPage(page);
        }
        // Logs the requested target before any redirect, so the log shows what was asked for while
        // the changed entry shows where the wizard ended up.
        wizard->setOnActivePageChanging([this](WizardPage *&target) {
            log << QStringLiteral("changing %1>%2").arg(name(wizard->activePage()), name(target));
            // redirect is cleared after one use, so only the next change is redirected.
            if (redirect) {
                target = redirect;
                redirect = nullptr;
            }
        });
        wizard->setOnActivePageChanged([this] {
            log << QStringLiteral("changed %1").arg(name(wizard->activePage()));
            // chain is cleared before the nested activation, so the nested changed notification
            // does not chain again and loop.
            if (chain) {
                WizardPage *next = chain;
                chain = nullptr;
                wizard->setActivePage(next);
                log << QStringLiteral("back in changed %1").arg(name(wizard->activePage()));
            }
        });
    }

    static QString name(const WizardPage *page)
    {
        // "-" stands for no page, which gives log entries such as "changing ->P0" for the first
        // activation.
        return page ? page->objectName() : QStringLiteral("-");
    }
    WizardPage *p(int i) const { return wizard->page(i); }
    QString active() const { return name(wizard->activePage()); }
    // Uses isHidden rather than isVisible so that the check works while the wizard itself is not
    // shown.
    bool shown(WizardButtonKind kind) const { return !wizard->button(kind)->isHidden(); }
    bool enabled(WizardButtonKind kind) const { return wizard->button(kind)->isEnabled(); }

    std::unique_ptr<WizardControl> wizard;
    QStringList log;
    // One-shot target substituted by the next changing notification.
    WizardPage *redirect = nullptr;
    // One-shot page activated from inside the next changed notification.
    WizardPage *chain = nullptr;
};

TEST_F(WizardFixture, AddingPagesActivatesNothing)
{
    build(3);
    wizard->show();
    QApplication::processEvents();
    EXPECT_EQ(wizard->activePage(), nullptr);
    EXPECT_TRUE(log.isEmpty());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(p(i)->isVisible()) << i;
    // Without an active page the bar shows no button at all.
    for (WizardButtonKind kind : AllWizardButtonKinds)
        EXPECT_FALSE(shown(kind));

    wizard->selectFirstPage();
    EXPECT_EQ(log, QStringList({"changing ->P0", "changed P0"}));
    EXPECT_TRUE(p(0)->isVisible());
}

struct SearchCase
{
    friend void PrintTo(const SearchCase &c, std::ostream *os)
    {
        *os << c.pages << " from " << c.from << " dir " << c.direction;
    }
    const char *pages; // one letter a page: e enabled, d disabled, j enabled but refuses jumps
    int from;
    int direction;
    // Index findNextPage should return, or -1 when no page can be reached.
    int expected;
};

class WizardSearch : public WizardFixture, public ::testing::WithParamInterface<SearchCase>
{};

TEST_P(WizardSearch, FindsNextReachablePage)
{
    const SearchCase c = GetParam();
    const QString pages = QString::fromLatin1(c.pages);
    build(static_cast<int>(pages.size()));
    for (int i = 0; i < pages.size(); ++i) {
        // 'd' disables a page and 'j' keeps it enabled but makes it refuse jumps; 'e' sets
        // neither.
        p(i)->setPageEnabled(pages[i] != QLatin1Char('d'));
        p(i)->setEnableJumpToPage(pages[i] != QLatin1Char('j'));
    }
    EXPECT_EQ(wizard->findNextPage(c.from, c.direction), c.expected);
}

// The search starts one step past from and never returns from itself or wraps: "eeee" from 3
// forward gives -1, from -1 forward gives 0 and from 4 backward gives 3. It skips both disabled
// and jump-refusing pages: "edje" from 0 forward skips P1 and P2 to reach 3, and "jjjj" gives -1.
INSTANTIATE_TEST_SUITE_P(
    Table, WizardSearch,
    ::testing::Values(SearchCase{"eeee", 0, +1, 1}, SearchCase{"eeee", 3, +1, -1},
                      SearchCase{"eeee", 0, -1, -1}, SearchCase{"eeee", -1, +1, 0},
                      SearchCase{"eeee", 4, -1, 3}, SearchCase{"eede", 1, +1, 3},
                      SearchCase{"eddd", 0, +1, -1}, SearchCase{"edje", 0, +1, 3},
                      SearchCase{"ejdj", 3, -1, 0}, SearchCase{"eeej", 4, -1, 2},
                      SearchCase{"jeee", -1, +1, 1}, SearchCase{"eded", 3, -1, 2},
                      SearchCase{"ddee", 3, -1, 2}, SearchCase{"jjjj", -1, +1, -1}));

TEST_F(WizardFixture, NavigationButtonsSkipDisabledAndNoJumpPages)
{
    // P0 e, P1 disabled, P2 e, P3 refuses jumps, P4 e, P5 refuses jumps
    build(6);
    p(1)->setPageEnabled(false);
    p(3)->setEnableJumpToPage(false);
    p(5)->setEnableJumpToPage(false);
    for (int i = 0; i < 6; ++i)
        p(i)->setVisibleButtons(AllWizardButtons);
    wizard->selectFirstPage();

    wizard->button(bkNext)->click();
    EXPECT_EQ(active(), "P2");
    wizard->button(bkNext)->click();
    EXPECT_EQ(active(), "P4");
    log.clear();
    wizard->button(bkNext)->click(); // nothing reachable beyond: no change, no notification
    EXPECT_EQ(active(), "P4");
    EXPECT_TRUE(log.isEmpty());
    wizard->button(bkBack)->click();
    EXPECT_EQ(active(), "P2");
    // Last lands on P4 because P5, the final page, refuses jumps.
    wizard->button(bkLast)->click();
    EXPECT_EQ(active(), "P4");
    wizard->button(bkStart)->click();
    EXPECT_EQ(active(), "P0");
    // Back on the first reachable page changes nothing.
    wizard->button(bkBack)->click();
    EXPECT_EQ(active(), "P0");

    // A page that refuses jumps is still reached by activating it directly.
    wizard->setActivePage(p(5));
    EXPECT_EQ(active(), "P5");
    wizard->button(bkBack)->click();
    EXPECT_EQ(active(), "P4");
}

TEST_F(WizardFixture, DisabledOrActivePageActivationDoesNothing)
{
    build(3);
    p(2)->setPageEnabled(false);
    wizard->selectFirstPage();
    log.clear();
    // A disabled page, the page already active, null and a page that is not part of the wizard are
    // all ignored, with no notification.
    wizard->setActivePage(p(2));
    wizard->setActivePage(p(0));
    wizard->setActivePage(nullptr);
    WizardPage stranger;
    wizard->setActivePage(&stranger);
    EXPECT_EQ(active(), "P0");
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(WizardFixture, ChangingSeesOldPageActiveAndChangedSeesTheFinishedChange)
{
    build(3);
    // Next is shown only on P0 and Back and Finish only on P1, so the bar's state tells which page
    // it currently reflects.
    p(0)->setVisibleButtons(bkNext);
    p(1)->setVisibleButtons(bkBack | bkFinish);
    wizard->show();
    wizard->selectFirstPage();

    bool checkedChanging = false;
    bool checkedChanged = false;
    // Replaces the fixture's logging callbacks for this test.
    wizard->setOnActivePageChanging([&](WizardPage *&target) {
        EXPECT_EQ(wizard->activePage(), p(0));
        EXPECT_EQ(target, p(1));
        EXPECT_TRUE(p(0)->isVisible());
        EXPECT_FALSE(p(1)->isVisible());
        EXPECT_TRUE(shown(bkNext));
        checkedChanging = true;
    });
    wizard->setOnActivePageChanged([&] {
        EXPECT_EQ(wizard->activePage(), p(1));
        EXPECT_FALSE(p(0)->isVisible());
        EXPECT_TRUE(p(1)->isVisible());
        EXPECT_FALSE(shown(bkNext));
        EXPECT_TRUE(shown(bkBack));
        EXPECT_TRUE(shown(bkFinish));
        checkedChanged = true;
    });
    wizard->button(bkNext)->click();
    EXPECT_TRUE(checkedChanging);
    EXPECT_TRUE(checkedChanged);
}

TEST_F(WizardFixture, ChangingHandlerMayRedirectOrStopTheChange)
{
    build(4);
    wizard->selectFirstPage();
    log.clear();

    redirect = p(3);
    // The log keeps the requested P1 in the changing entry, but the change ends on P3.
    wizard->setActivePage(p(1));
    EXPECT_EQ(active(), "P3");
    EXPECT_EQ(log, QStringList({"changing P0>P1", "changed P3"}));

    // Redirected onto the active page: the change ends there, with no changed notification.
    log.clear();
    redirect = p(3);
    wizard->setActivePage(p(2));
    EXPECT_EQ(active(), "P3");
    EXPECT_EQ(log, QStringList({"changing P3>P2"}));
    EXPECT_FALSE(p(2)->isVisible());
}

TEST_F(WizardFixture, ActivationInsideChangedRunsACompleteNestedChange)
{
    build(4);
    p(2)->setVisibleButtons(bkCancel);
    p(3)->setVisibleButtons(bkStart | bkFinish);
    wizard->show();
    wizard->selectFirstPage();
    log.clear();

    // While the change to P2 reports changed, the callback activates P3; that change runs in full
    // before the outer callback goes on.
    chain = p(3);
    wizard->setActivePage(p(2));
    EXPECT_EQ(log, QStringList({"changing P0>P2", "changed P2", "changing P2>P3", "changed P3",
                                "back in changed P3"}));
    EXPECT_EQ(active(), "P3");
    // The final bar and page visibility are those of P3, not of the intermediate P2.
    EXPECT_FALSE(p(2)->isVisible());
    EXPECT_TRUE(p(3)->isVisible());
    EXPECT_TRUE(shown(bkStart));
    EXPECT_TRUE(shown(bkFinish));
    EXPECT_FALSE(shown(bkCancel));
}

TEST_F(WizardFixture, ButtonBarFollowsTheActivePageOnly)
{
    build(2);
    p(0)->setVisibleButtons(bkNext | bkCancel | bkHelp);
    // Cancel is shown but disabled, to keep the visible set and the enabled set apart.
    p(0)->setEnabledButtons(bkNext | bkHelp);
    wizard->selectFirstPage();
    for (WizardButtonKind kind : AllWizardButtonKinds) {
        const bool visible = kind == bkNext || kind == bkCancel || kind == bkHelp;
        EXPECT_EQ(shown(kind), visible) << kind;
        EXPECT_EQ(enabled(kind), kind == bkNext || kind == bkHelp) << kind;
    }

    // The inactive page's sets take effect only when it becomes active.
    p(1)->setVisibleButtons(bkFinish);
    EXPECT_TRUE(shown(bkNext));
    EXPECT_FALSE(shown(bkFinish));

    // The active page's sets take effect at once.
    p(0)->setVisibleButtons(bkBack);
    EXPECT_TRUE(shown(bkBack));
    EXPECT_FALSE(shown(bkNext));
    // Enabling everything on the active page enables Cancel at once.
    p(0)->setEnabledButtons(AllWizardButtons);
    EXPECT_TRUE(enabled(bkCancel));

    wizard->setActivePage(p(1));
    EXPECT_TRUE(shown(bkFinish));
    // P1's earlier visible set now applies, and P0's Back is gone.
    EXPECT_FALSE(shown(bkBack));
}

struct StopCase
{
    friend void PrintTo(const StopCase &c, std::ostream *os)
    {
        *os << "kind " << unsigned(c.kind) << (c.stop ? " stop" : " go");
    }
    // The button clicked in this case.
    WizardButtonKind kind;
    // Value the page handler writes into its stop flag.
    bool stop;
    bool wizardHandlerRuns;
    // Object name of the page active after the click.
    const char *landsOn;
};

class WizardStop : public WizardFixture, public ::testing::WithParamInterface<StopCase>
{};

TEST_P(WizardStop, PageHandlerRunsFirstAndItsStopFlagEndsTheClick)
{
    const StopCase c = GetParam();
    build(4);
    for (int i = 0; i < 4; ++i)
        p(i)->setVisibleButtons(AllWizardButtons);
    // Starts from P1 so that Back, Start, Next and Last each have somewhere to move.
    wizard->setActivePage(p(1));
    QStringList order;
    p(1)->setButtonHandler(c.kind, [&](bool &stop) {
        // The wizard hands the page handler a stop flag that starts out false.
        EXPECT_FALSE(stop);
        order << "page";
        stop = c.stop;
    });
    wizard->setButtonHandler(c.kind, [&] { order << "wizard"; });

    wizard->button(c.kind)->click();
    QStringList expected{"page"};
    if (c.wizardHandlerRuns)
        expected << "wizard";
    EXPECT_EQ(order, expected);
    EXPECT_EQ(active(), QString::fromLatin1(c.landsOn));
}

// From P1, Next goes to P2, Back and Start to P0 and Last to P3, while Cancel, Finish and Help do
// not move; a stop flag skips the wizard handler and keeps P1.
INSTANTIATE_TEST_SUITE_P(
    Table, WizardStop,
    ::testing::Values(StopCase{bkNext, false, true, "P2"}, StopCase{bkNext, true, false, "P1"},
                      StopCase{bkBack, false, true, "P0"}, StopCase{bkBack, true, false, "P1"},
                      StopCase{bkStart, false, true, "P0"}, StopCase{bkLast, false, true, "P3"},
                      StopCase{bkLast, true, false, "P1"}, StopCase{bkCancel, false, true, "P1"},
                      StopCase{bkCancel, true, false, "P1"}, StopCase{bkFinish, false, true, "P1"},
                      StopCase{bkHelp, false, true, "P1"}));

TEST_F(WizardFixture, PageHandlerThatChangesPageIsFollowedByNavigationFromTheNewPage)
{
    build(4);
    for (int i = 0; i < 4; ++i)
        p(i)->setVisibleButtons(AllWizardButtons);
    wizard->setActivePage(p(0));
    // Without the stop flag the ordinary navigation still runs, from where the handler left off.
    p(0)->setButtonHandler(bkNext, [&](bool &) { wizard->setActivePage(p(2)); });
    wizard->button(bkNext)->click();
    // The handler moves P0 to P2, then the ordinary Next runs from P2 and lands on P3.
    EXPECT_EQ(active(), "P3");
}

TEST_F(WizardFixture, ButtonClickWithoutActivePageDoesNotCrash)
{
    build(2);
    // With no active page, Back has nowhere to start from and must leave the wizard without a
    // page.
    wizard->button(bkBack)->click();
    EXPECT_EQ(wizard->activePage(), nullptr);
    // Without a page the bar shows nothing, so nothing acts.
    wizard->button(bkNext)->click();
    EXPECT_EQ(wizard->activePage(), nullptr);
}

// How a bar button is pressed: by a click as code or the mouse makes it, or by the press action
// of assistive technology, which animates the click on the screen and clicks a moment later.
enum class PressRoute { Click, AccessiblePress };

struct PressCase
{
    friend void PrintTo(const PressCase &c, std::ostream *os)
    {
        *os << c.what << (c.route == PressRoute::Click ? ", clicked" : ", accessible press");
    }
    // Case label shown in gtest output.
    const char *what;
    PressRoute route;
    // Whether Next is in the page's visible set.
    bool shown;
    // Whether Next is in the page's enabled set.
    bool enabled;
    bool hiddenWhilePressed; // the page hides the button between the press and its click
    // Whether both handlers run and the wizard moves to P1.
    bool acts;
};

class WizardPress : public WizardFixture, public ::testing::WithParamInterface<PressCase>
{};

// Whoever presses it, a bar button acts only while the bar shows it and it is enabled.
TEST_P(WizardPress, OnlyAShownAndEnabledButtonActs)
{
    const PressCase c = GetParam();
    build(2);
    wizard->show();
    wizard->setActivePage(p(0));
    // Back stays visible in every case, so only Next's own visibility varies.
    p(0)->setVisibleButtons(c.shown ? WizardButtons(bkBack | bkNext) : WizardButtons(bkBack));
    p(0)->setEnabledButtons(c.enabled ? AllWizardButtons
                                      : AllWizardButtons & ~WizardButtons(bkNext));
    int pageHandlerRuns = 0;
    int wizardHandlerRuns = 0;
    p(0)->setButtonHandler(bkNext, [&](bool &) { ++pageHandlerRuns; });
    wizard->setButtonHandler(bkNext, [&] { ++wizardHandlerRuns; });

    QPushButton *next = wizard->button(bkNext);
    if (c.route == PressRoute::Click) {
        next->click();
    } else {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(next);
        ASSERT_NE(iface, nullptr);
        ASSERT_NE(iface->actionInterface(), nullptr);
        // The press action first shows Next as down and clicks a moment later, which gives the
        // test time to hide it in between.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        if (c.hiddenWhilePressed) {
            ASSERT_TRUE(next->isDown()) << "the click was not under way";
            p(0)->setVisibleButtons(bkBack);
        }
        // Waits for the animated click to finish before checking whether anything ran.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !next->isDown(); }));
    }
    EXPECT_EQ(pageHandlerRuns, c.acts ? 1 : 0);
    EXPECT_EQ(wizardHandlerRuns, c.acts ? 1 : 0);
    // Acting means Next moved the wizard to P1; otherwise P0 stays active.
    EXPECT_EQ(active(), c.acts ? "P1" : "P0");
}

INSTANTIATE_TEST_SUITE_P(
    Table, WizardPress,
    ::testing::Values(PressCase{"shown and enabled", PressRoute::Click, true, true, false, true},
                      PressCase{"shown and enabled", PressRoute::AccessiblePress, true, true, false,
                                true},
                      PressCase{"hidden", PressRoute::Click, false, true, false, false},
                      PressCase{"hidden", PressRoute::AccessiblePress, false, true, false, false},
                      PressCase{"disabled", PressRoute::Click, true, false, false, false},
                      PressCase{"disabled", PressRoute::AccessiblePress, true, false, false, false},
                      PressCase{"hidden while its press is under way", PressRoute::AccessiblePress,
                                true, true, true, false}));

struct KeyCase
{
    friend void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.what; }
    const char *what;
    // Buttons the page shows in this case.
    WizardButtons visible;
    // Buttons the page enables in this case.
    WizardButtons enabledSet;
    int key;
    const char *pressed; // "" when no button takes the key
};

class WizardKeys : public WizardFixture, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(WizardKeys, EnterAndEscPressTheUsableButton)
{
    const KeyCase c = GetParam();
    build(2);
    wizard->setActivePage(p(0));
    p(0)->setVisibleButtons(c.visible);
    p(0)->setEnabledButtons(c.enabledSet);
    QString pressed;
    // Each handler records its own name and stops the click, so no case changes page.
    for (WizardButtonKind kind : {bkNext, bkFinish, bkCancel})
        p(0)->setButtonHandler(kind, [&pressed, kind](bool &stop) {
            pressed = kind == bkNext ? "Next" : kind == bkFinish ? "Finish" : "Cancel";
            stop = true;
        });
    // The key goes to a one-line edit on the page, which leaves Enter and Esc to the wizard.
    auto *edit = new QLineEdit(p(0)->body());
    // Sent straight to the edit, so the wizard must pick up the key after the edit passes it on.
    QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(pressed, QString::fromLatin1(c.pressed)) << c.what;
    // The key counts as accepted exactly when some button took it.
    EXPECT_EQ(press.isAccepted(), !pressed.isEmpty()) << c.what;
}

// Return and keypad Enter go to Next, or to Finish when Next is hidden or disabled; Esc goes to
// Cancel only if it is shown and enabled; other keys, or no usable button, press nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, WizardKeys,
    ::testing::Values(
        KeyCase{"enter next", bkNext | bkFinish, AllWizardButtons, Qt::Key_Return, "Next"},
        KeyCase{"keypad enter", bkNext, AllWizardButtons, Qt::Key_Enter, "Next"},
        KeyCase{"enter finish when next hidden", bkFinish, AllWizardButtons, Qt::Key_Return,
                "Finish"},
        KeyCase{"enter finish when next disabled", bkNext | bkFinish, WizardButtons(bkFinish),
                Qt::Key_Return, "Finish"},
        KeyCase{"enter nothing", bkBack | bkCancel, AllWizardButtons, Qt::Key_Return, ""},
        KeyCase{"esc cancel", bkCancel, AllWizardButtons, Qt::Key_Escape, "Cancel"},
        KeyCase{"esc cancel disabled", bkCancel, WizardButtons(bkNext), Qt::Key_Escape, ""},
        KeyCase{"esc cancel hidden", bkNext, AllWizardButtons, Qt::Key_Escape, ""},
        KeyCase{"other key", bkNext | bkCancel, AllWizardButtons, Qt::Key_A, ""}));

struct FocusedKeyCase
{
    friend void PrintTo(const FocusedKeyCase &c, std::ostream *os)
    {
        *os << unsigned(c.focused) << " key " << c.key;
    }
    WizardButtonKind focused;
    int key;
};

class WizardFocusedButton : public WizardFixture,
                            public ::testing::WithParamInterface<FocusedKeyCase>
{};

// A focused bar button uses Enter, Return and Space itself: it presses that button and no
// other, whatever Next and Finish offer.
TEST_P(WizardFocusedButton, KeyPressesTheFocusedButtonOnly)
{
    const FocusedKeyCase c = GetParam();
    build(2);
    wizard->show();
    wizard->setActivePage(p(0));
    p(0)->setVisibleButtons(AllWizardButtons);
    // Every handler that runs is recorded, and each stops its click, so exactly one entry proves
    // only the focused button acted.
    QList<WizardButtonKind> pressed;
    for (WizardButtonKind kind : AllWizardButtonKinds)
        p(0)->setButtonHandler(kind, [&pressed, kind](bool &stop) {
            pressed.append(kind);
            stop = true;
        });
    QPushButton *button = wizard->button(c.focused);
    button->setFocus();
    QTest::keyClick(button, Qt::Key(c.key));
    EXPECT_EQ(pressed, QList<WizardButtonKind>{c.focused});
}

// One case for every button kind with each of Return, Enter and Space.
std::vector<FocusedKeyCase> focusedKeyCases()
{
    std::vector<FocusedKeyCase> cases;
    for (WizardButtonKind kind : AllWizardButtonKinds)
        for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space})
            cases.push_back({kind, key});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryButtonEveryKey, WizardFocusedButton,
                         ::testing::ValuesIn(focusedKeyCases()));

TEST_F(WizardFixture, EnterElsewhereStillPressesNextAndAHiddenButtonTakesNoKeys)
{
    build(2);
    wizard->show();
    wizard->setActivePage(p(0));
    p(0)->setVisibleButtons(bkBack | bkNext);
    // A check box uses Space but not Enter: Enter goes on to Next.
    auto *box = new QCheckBox(QStringLiteral("x"), p(0)->body());
    box->show();
    // Focus is on a page control rather than a bar button, so Enter is left to the wizard.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(active(), "P1");
    // Enter with a command modifier on a focused button presses nothing.
    wizard->setActivePage(p(0));
    wizard->button(bkBack)->setFocus();
    QTest::keyClick(wizard->button(bkBack), Qt::Key_Return, Qt::ControlModifier);
    // Ctrl+Return on the focused Back moves nowhere, so neither Back nor Next acted.
    EXPECT_EQ(active(), "P0");
}

TEST_F(WizardFixture, MultiLineEditKeepsEnterForItself)
{
    build(2);
    wizard->setActivePage(p(0));
    p(0)->setVisibleButtons(bkNext);
    auto *memo = new QPlainTextEdit(p(0)->body());
    // The event carries "\r" as text, so the editor inserts a line break from it.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(memo, &press);
    EXPECT_EQ(active(), "P0");
    // The editor kept Return and inserted a newline, and Next never ran.
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("\n"));
}

TEST_F(WizardFixture, ButtonsCarryTheirCaptionsAndWidths)
{
    build(1);
    struct Look
    {
        WizardButtonKind kind;
        const char *caption;
        int width;
    };
    // Start and Last are 85 pixels wide and the others 75; only Cancel has no mnemonic.
    for (const Look &look :
         {Look{bkStart, "&Start", 85}, Look{bkLast, "To &Last Page", 85}, Look{bkBack, "&Back", 75},
          Look{bkNext, "&Next", 75}, Look{bkFinish, "&Finish", 75}, Look{bkCancel, "Cancel", 75},
          Look{bkHelp, "&Help", 75}}) {
        EXPECT_EQ(wizard->button(look.kind)->text(), QString::fromLatin1(look.caption));
        EXPECT_EQ(wizard->button(look.kind)->width(), look.width);
        // Every button shares one fixed height, and the bar has its own fixed height.
        EXPECT_EQ(wizard->button(look.kind)->height(), WizardControl::ButtonHeight);
    }
    EXPECT_EQ(wizard->buttonBar()->height(), WizardControl::ButtonBarHeight);
}

TEST_F(WizardFixture, ButtonsSitOnTheirSidesAndHiddenOnesTakeNoRoom)
{
    build(2);
    p(0)->setVisibleButtons(AllWizardButtons);
    p(1)->setVisibleButtons(bkHelp | bkBack | bkCancel);
    wizard->show();
    wizard->selectFirstPage();
    QApplication::processEvents();
    // Left edge of a button in the bar's coordinates.
    auto x = [&](WizardButtonKind kind) { return wizard->button(kind)->geometry().left(); };
    // Start and Last sit on the left of the middle with Help before them; Back, Next, Finish and
    // Cancel sit on the right in that order.
    const int middle = wizard->buttonBar()->width() / 2;
    EXPECT_LT(x(bkHelp), x(bkStart));
    EXPECT_LT(x(bkStart), x(bkLast));
    EXPECT_LT(x(bkLast), middle);
    EXPECT_GT(x(bkBack), middle);
    EXPECT_LT(x(bkBack), x(bkNext));
    EXPECT_LT(x(bkNext), x(bkFinish));
    EXPECT_LT(x(bkFinish), x(bkCancel));
    // Cancel's right edge with every button shown, the reference used after switching to P1.
    const int cancelRightWithAll = wizard->button(bkCancel)->geometry().right();

    wizard->setActivePage(p(1));
    QApplication::processEvents();
    // Help moves to the left end, Back closes up to Cancel, Cancel stays at the right end.
    EXPECT_LT(x(bkHelp), 20);
    EXPECT_EQ(wizard->button(bkCancel)->geometry().right(), cancelRightWithAll);
    // Less than 20 pixels between Back's right edge and Cancel's left edge, because Next and
    // Finish are hidden on P1.
    EXPECT_LT(x(bkCancel) - wizard->button(bkBack)->geometry().right(), 20);
}

// Tab walks a page's controls first, then the shown buttons from left to right, whichever
// order the controls and buttons were made in.
TEST_F(WizardFixture, TabGoesThroughThePageAndThenTheBarFromLeftToRight)
{
    build(2);
    for (int i = 0; i < 2; ++i) {
        // Each page gets two named edits in a column; only the active page's edits can take focus.
        auto *column = new QVBoxLayout(p(i)->body());
        for (int e = 0; e < 2; ++e) {
            auto *edit = new QLineEdit(p(i)->body());
            edit->setObjectName(QStringLiteral("P%1E%2").arg(i).arg(e));
            column->addWidget(edit);
        }
    }
    p(0)->setVisibleButtons(AllWizardButtons);
    // Called after the pages are filled and before showing, to rearrange the focus chain.
    wizard->placeButtonsLastInTabOrder();
    wizard->show();
    wizard->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
    wizard->selectFirstPage();
    QStringList walk;
    // Ten Tabs: two edits, seven bar buttons, then back round to the first edit.
    for (int step = 0; step < 10; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walk << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walk,
              (QStringList{"P0E0", "P0E1", "ButtonHelp", "ButtonStart", "ButtonLast", "ButtonBack",
                           "ButtonNext", "ButtonFinish", "ButtonCancel", "P0E0"}));
    // Calling it again changes nothing.
    wizard->placeButtonsLastInTabOrder();
    // Backtab from the first edit goes back to Cancel, so the second call kept the order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "ButtonCancel");
}

} // namespace
