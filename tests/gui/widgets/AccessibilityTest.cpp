/*
 * Checks what the custom widgets expose through Qt's QAccessible interfaces. LinkLabel is static
 * text whose links are children with the Link role. The caption panels and wizard pages are named
 * groupings and panes. The waiting bar is a progress bar that is busy while it runs. The wizard
 * bar's buttons are named buttons, and StatusLinesView is a list of lines. Tests check that child
 * handles stay the same across calls, report where they are drawn, and turn invalid when their
 * link or line goes away.
 */
#include "ui/widgets/CaptionPanel.h"
#include "ui/widgets/GradientHeaderPanel.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/StatusLinesView.h"
#include "ui/widgets/WaitingGradient.h"
#include "ui/widgets/WizardControl.h"
#include "ui/widgets/WizardPage.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// What assistive technology reads from the custom widgets, through the same interfaces a
// screen reader's bridge asks.

namespace {

QAccessibleInterface *accessible(QObject *object)
{
    // Qt caches and owns the returned interface, so the tests never delete what this returns.
    return QAccessible::queryAccessibleInterface(object);
}

QString nameOf(QAccessibleInterface *iface)
{
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<none>");
}

class LinkLabelAccessibilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        label.setMargins(QMargins(10, 10, 10, 10));
        label.resize(400, 200);
        // Link 0 has the parameter faq, link 1 has none and link 2 has v; link 1 starts the second
        // line after the <br>.
        label.setCaption("Read <link=faq>the FAQ</link>.<br><link>Visit us</link> or "
                         "<link=v>Program version</link>");
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
        iface = accessible(&label);
        ASSERT_NE(iface, nullptr);
    }

    LinkLabel label;
    QAccessibleInterface *iface = nullptr;
};

} // namespace

TEST_F(LinkLabelAccessibilityTest, EveryLinkIsAChildOfRoleLinkNamedByItsText)
{
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    // The label's name is its plain text, with the <br> read as a blank.
    EXPECT_EQ(nameOf(iface), "Read the FAQ. Visit us or Program version");
    ASSERT_EQ(iface->childCount(), 3);
    const QString names[] = {"the FAQ", "Visit us", "Program version"};
    for (int n = 0; n < 3; ++n) {
        QAccessibleInterface *link = iface->child(n);
        ASSERT_NE(link, nullptr) << n;
        EXPECT_TRUE(link->isValid());
        EXPECT_EQ(link->role(), QAccessible::Link);
        EXPECT_EQ(nameOf(link), names[n]);
        EXPECT_EQ(link->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(link), n);
        // The same interface every time: a screen reader's handle to it stays good.
        EXPECT_EQ(iface->child(n), link);
        // Looking up the unique id must give back the same pointer, which is how a bridge finds
        // the element again later.
        EXPECT_EQ(QAccessible::accessibleInterface(QAccessible::uniqueId(link)), link);
        // Where the link is drawn, on the screen, and found there again.
        const QRect drawn = link->rect();
        ASSERT_FALSE(drawn.isEmpty());
        // rect() is in screen coordinates, so the label's area is mapped to global coordinates
        // before the containment check; childAt also takes global coordinates.
        EXPECT_TRUE(QRect(label.mapToGlobal(QPoint(0, 0)), label.size()).contains(drawn));
        EXPECT_EQ(iface->childAt(drawn.center().x(), drawn.center().y()), link);
        const QAccessible::State state = link->state();
        EXPECT_TRUE(state.focusable);
        EXPECT_FALSE(state.invisible);
        EXPECT_FALSE(state.offscreen);
    }
    // Indexes outside 0 to 2 give null.
    EXPECT_EQ(iface->child(3), nullptr);
    EXPECT_EQ(iface->child(-1), nullptr);
    // Between the links is no link.
    const QPoint plain = label.mapToGlobal(QPoint(12, label.linkRects(0).first().center().y()));
    EXPECT_EQ(iface->childAt(plain.x(), plain.y()), nullptr);
    // An owner's name wins over the text.
    label.setAccessibleName("Help links");
    EXPECT_EQ(nameOf(iface), "Help links");
}

TEST_F(LinkLabelAccessibilityTest, PressActsOnTheLinkAsAClickDoesOnceTheAskerHasItsAnswer)
{
    QSignalSpy spy(&label, &LinkLabel::linkClicked);
    // A mouse click on link 2 records the arguments that the press action must reproduce.
    QTest::mouseClick(&label, Qt::LeftButton, Qt::NoModifier, label.linkRects(2).first().center());
    ASSERT_EQ(spy.count(), 1);
    const QList<QVariant> clicked = spy.takeFirst();

    QAccessibleActionInterface *actions = iface->child(2)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    // Not inside the request: the link may open a modal box that would hold the answer back.
    EXPECT_EQ(spy.count(), 0);
    // The signal comes later from the event loop, and wait runs the loop for up to a second.
    ASSERT_TRUE(spy.wait(1000));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst(), clicked);

    // A press that arrives after the label is gone does nothing.
    auto *doomed = new LinkLabel;
    doomed->setCaption("<link>gone</link>");
    QAccessibleInterface *doomedLink = accessible(doomed)->child(0);
    QSignalSpy doomedSpy(doomed, &LinkLabel::linkClicked);
    // The press is requested while the label exists, and the label is deleted before the event
    // loop runs; processing events afterwards must emit nothing.
    doomedLink->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    delete doomed;
    QApplication::processEvents();
    EXPECT_EQ(doomedSpy.count(), 0);
}

TEST_F(LinkLabelAccessibilityTest, FocusActionAndKeyboardFocusMarkTheFocusedLink)
{
    // The set-focus action needs an active window before it can give the label focus.
    QApplication::setActiveWindow(&label);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&label));
    // The set-focus action on child 1 must give the label keyboard focus at link 1, and only that
    // child may report itself focused.
    iface->child(1)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    EXPECT_TRUE(label.hasFocus());
    EXPECT_EQ(label.focusedLink(), 1);
    for (int n = 0; n < 3; ++n)
        EXPECT_EQ(bool(iface->child(n)->state().focused), n == 1) << n;
    EXPECT_EQ(iface->focusChild(), iface->child(1));

    // Tab inside the label moves the focused child to link 2, and clearing focus leaves no child
    // focused.
    QTest::keyClick(&label, Qt::Key_Tab);
    EXPECT_EQ(iface->focusChild(), iface->child(2));
    label.clearFocus();
    EXPECT_FALSE(iface->child(2)->state().focused);
}

TEST_F(LinkLabelAccessibilityTest, ChildrenFollowANewCaption)
{
    // A handle kept from the old caption, for its link 2.
    QAccessibleInterface *third = iface->child(2);
    label.setCaption("<link>only one</link>");
    EXPECT_EQ(iface->childCount(), 1);
    EXPECT_EQ(nameOf(iface->child(0)), "only one");
    EXPECT_EQ(iface->child(2), nullptr);
    // A handle kept from before answers as gone, not with another link's text.
    EXPECT_FALSE(third->isValid());
    EXPECT_TRUE(third->state().invalid);
    EXPECT_EQ(iface->indexOfChild(third), -1);
    third->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The spy exists before the event loop runs, so any emission queued by the stale press would
    // still be counted.
    QSignalSpy spy(&label, &LinkLabel::linkClicked);
    QApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(LinkLabelAccessibilityTest, LinksCutOffOrHiddenAreNotShowing)
{
    // 30 pixels high, less the 10-pixel margins, leaves room only for the first line, so link 1 on
    // the second line is offscreen and link 0 is not.
    label.resize(400, 30); // room for the first line only
    EXPECT_FALSE(iface->child(0)->state().offscreen);
    EXPECT_TRUE(iface->child(1)->state().offscreen);
    // A hidden label makes its links invisible.
    label.hide();
    EXPECT_TRUE(iface->child(0)->state().invisible);
}

namespace {

// A subclass with its own meta-object; Q_OBJECT is why the moc output is included at the end of
// this file.
class OwnPage : public WizardPage
{
    Q_OBJECT
};

// what names the case in failure messages; make builds a fresh widget that the loop owns through
// unique_ptr.
struct CaptionCase
{
    const char *what;
    std::function<QWidget *()> make;
    QAccessible::Role role;
    QString name;
    QString description;
};

} // namespace

// The panels and the page band are named by the caption they show; the owner's name wins.
TEST(WidgetAccessibility, PanelsAndPagesExposeTheirCaptions)
{
    // Only the interior page has a subtitle, read as its description; the other cases expect an
    // empty description.
    const CaptionCase cases[] = {
        {"caption panel",
         [] {
             auto *panel = new CaptionPanel;
             panel->setCaption("Error message");
             return panel;
         },
         QAccessible::Grouping, "Error message", ""},
        {"header band",
         [] {
             auto *band = new GradientHeaderPanel;
             band->setCaption("Kelvaro - a notice");
             return band;
         },
         QAccessible::Grouping, "Kelvaro - a notice", ""},
        {"interior page",
         [] {
             auto *page = new WizardPage(WizardPage::Layout::Interior);
             page->setTitle("Help & Information");
             page->setSubtitle("All help is on-line.");
             return page;
         },
         QAccessible::Pane, "Help & Information", "All help is on-line."},
        {"welcome page",
         [] {
             auto *page = new WizardPage(WizardPage::Layout::Welcome);
             page->setTitle("Welcome");
             return page;
         },
         QAccessible::Pane, "Welcome", ""},
    };
    for (const CaptionCase &c : cases) {
        std::unique_ptr<QWidget> widget(c.make());
        QAccessibleInterface *iface = accessible(widget.get());
        ASSERT_NE(iface, nullptr) << c.what;
        EXPECT_EQ(iface->role(), c.role) << c.what;
        EXPECT_EQ(nameOf(iface), c.name) << c.what;
        EXPECT_EQ(iface->text(QAccessible::Description), c.description) << c.what;
        // A name and description set by the owner must override the caption and subtitle.
        widget->setAccessibleName("owner's name");
        widget->setAccessibleDescription("owner's description");
        EXPECT_EQ(nameOf(iface), "owner's name") << c.what;
        EXPECT_EQ(iface->text(QAccessible::Description), "owner's description") << c.what;
    }
    // A page class of its own is still read as a page.
    OwnPage own;
    own.setTitle("Own page");
    // The page role must hold for a subclass with its own meta-object, not only for WizardPage
    // itself.
    EXPECT_EQ(accessible(&own)->role(), QAccessible::Pane);
    EXPECT_EQ(nameOf(accessible(&own)), "Own page");
}

TEST(WidgetAccessibility, WaitingBarIsABusyProgressBarWhileItRuns)
{
    WaitingGradient bar;
    QAccessibleInterface *iface = accessible(&bar);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::ProgressBar);
    // busy follows the bar's running state: start and restart set it, stop clears it.
    EXPECT_FALSE(iface->state().busy);
    bar.start();
    EXPECT_TRUE(iface->state().busy);
    bar.restart();
    EXPECT_TRUE(iface->state().busy);
    bar.stop();
    EXPECT_FALSE(iface->state().busy);
}

// The bar's buttons are named by their captions without the accelerator mark, and pressing one
// through assistive technology runs the wizard's handling of a click.
TEST(WidgetAccessibility, WizardBarButtonsAreNamedByTheirCaptionsAndPress)
{
    WizardControl wizard;
    auto *page = new WizardPage;
    // The page shows every button kind, so all seven are looked up below.
    page->setVisibleButtons(AllWizardButtons);
    wizard.addPage(page);
    wizard.selectFirstPage();
    wizard.show();

    // The expected names are the button captions with any accelerator mark removed.
    const std::pair<WizardButtonKind, QString> names[] = {
        {bkStart, "Start"},   {bkLast, "To Last Page"}, {bkBack, "Back"}, {bkNext, "Next"},
        {bkFinish, "Finish"}, {bkCancel, "Cancel"},     {bkHelp, "Help"},
    };
    for (const auto &[kind, name] : names) {
        QAccessibleInterface *iface = accessible(wizard.button(kind));
        ASSERT_NE(iface, nullptr) << name.toStdString();
        EXPECT_EQ(iface->role(), QAccessible::Button) << name.toStdString();
        EXPECT_EQ(nameOf(iface), name);
    }

    int helps = 0;
    // The handler counts help presses. qWaitFor runs the event loop for up to two seconds, since
    // the press may be acted on later.
    wizard.setButtonHandler(bkHelp, [&] { ++helps; });
    QAccessibleActionInterface *press = accessible(wizard.button(bkHelp))->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return helps == 1; }, 2000));
}

// The status lines read as a list of lines, and look exactly as the plain read-only text box.
TEST(WidgetAccessibility, StatusLinesAreAListOfLinesThatLooksLikeATextBox)
{
    StatusLinesView view;
    QPlainTextEdit plain;
    plain.setReadOnly(true);
    // Both boxes get the same size and the same lines, so their grabbed images can be compared
    // pixel for pixel.
    for (QPlainTextEdit *box : {static_cast<QPlainTextEdit *>(&view), &plain})
        box->resize(300, 120);
    QAccessibleInterface *iface = accessible(&view);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_TRUE(iface->state().readOnly);
    // An empty view has no line children.
    EXPECT_EQ(iface->childCount(), 0);

    // The empty middle line must still be a child of its own, with an empty name.
    const QStringList lines = {"Now processing document \"a.pdf\"", "", "Result: 6"};
    for (const QString &line : lines) {
        view.appendPlainText(line);
        plain.appendPlainText(line);
    }
    view.show();
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    EXPECT_EQ(view.grab().toImage(), plain.grab().toImage());

    ASSERT_EQ(iface->childCount(), 3);
    for (int n = 0; n < 3; ++n) {
        QAccessibleInterface *line = iface->child(n);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->role(), QAccessible::ListItem);
        EXPECT_EQ(nameOf(line), lines[n]);
        EXPECT_EQ(line->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(line), n);
        EXPECT_FALSE(line->state().offscreen);
        const QPoint centre = line->rect().center();
        // The centre of each line's rectangle must hit-test back to that line.
        EXPECT_EQ(iface->childAt(centre.x(), centre.y()), line) << n;
    }

    // Many lines: those scrolled out of the box are not showing.
    QAccessibleInterface *first = iface->child(0);
    for (int i = 0; i < 40; ++i)
        view.appendPlainText(QStringLiteral("line %1").arg(i));
    ASSERT_EQ(iface->childCount(), 43);
    EXPECT_TRUE(first->state().offscreen);
    EXPECT_FALSE(iface->child(42)->state().offscreen);
    EXPECT_EQ(nameOf(iface->child(42)), "line 39");

    // Clearing removes every child and invalidates the handle kept for the first line.
    view.clear();
    EXPECT_EQ(iface->childCount(), 0);
    EXPECT_FALSE(first->isValid());
    EXPECT_EQ(iface->indexOfChild(first), -1);
}

#include "AccessibilityTest.moc"
