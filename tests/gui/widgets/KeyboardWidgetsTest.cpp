/*
 * Tests that MenuLabel and PictureButton can be reached and used from the keyboard and by
 * assistive technology, while a mouse user sees only a plain label or a bare picture. Most tests
 * build a Host window whose line edit holds focus first, press Tab to move into the widget under
 * test, then send keys, mouse clicks or accessible actions and count the widget's signals with
 * QSignalSpy. Grabbed images compare the unfocused widget with a plain QLabel or the raw test
 * picture, and a focus frame is detected only as a change in those pixels. Two parameterised
 * suites feed KeyCase tables of keys that should and should not act.
 */
#include "ui/widgets/MenuLabel.h"
#include "ui/widgets/PictureButton.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <ostream>

// The keyboard's way to the message line's menu and to a picture that acts, and that neither
// looks any different to the mouse.

namespace {

// A window with a line edit before the widget under test, so Tab has somewhere to come from.
template<class W>
struct Host
{
    // Parent of both child widgets, so Qt deletes them along with the window.
    QWidget window;
    // Created before the widget under test, so it comes first in the default focus chain and one
    // Tab from here reaches the widget.
    QLineEdit *before = new QLineEdit(&window);
    W *widget;

    // Forwards the test's arguments to W and adds the window as the last argument, so W must take
    // its parent last.
    template<class... Args>
    explicit Host(Args &&...args)
        : widget(new W(std::forward<Args>(args)..., &window))
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(widget);
        // The window must be shown and active before key clicks and focus changes take effect.
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        // Tests start with focus here, so a single Tab decides whether the widget accepts keyboard
        // focus.
        before->setFocus();
    }
};

QImage image(QWidget *widget)
{
    // Converts to one pixel format so that grabs from different widgets compare pixel by pixel.
    return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// One keystroke for a parameterised test, and whether the widget should respond to it.
struct KeyCase
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool acts;
    // Names each case in gtest output by its key sequence text, such as Shift+F10, instead of raw
    // bytes.
    friend void PrintTo(const KeyCase &c, std::ostream *os)
    {
        *os << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
};

class MenuLabelKeys : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(MenuLabelKeys, TheMenuKeyAndShiftF10AskForTheMenuAtTheLabel)
{
    Host<MenuLabel> host(QStringLiteral("Unable to connect to the DRM server"));
    QSignalSpy asked(host.widget, &MenuLabel::menuRequested);
    // Reaching the label by Tab shows that it accepts keyboard focus.
    QTest::keyClick(host.before, Qt::Key_Tab);
    ASSERT_TRUE(host.widget->hasFocus());
    QTest::keyClick(host.widget, GetParam().key, GetParam().modifiers);
    // ASSERT rather than EXPECT, so the lookup of the first emission below never runs on an empty
    // spy.
    ASSERT_EQ(asked.count(), GetParam().acts ? 1 : 0);
    if (GetParam().acts) {
        // The first argument of the first emission is a global point, checked against the label's
        // global rectangle.
        const QPoint at = asked.first().first().toPoint();
        EXPECT_TRUE(QRect(host.widget->mapToGlobal(QPoint(0, 0)), host.widget->size()).contains(at))
            << "the menu opens at the label, not at the pointer";
    }
}

// Only Menu on its own and exactly Shift+F10 request the menu; plain F10, F10 with Ctrl added,
// Alt+Menu and Return request nothing.
INSTANTIATE_TEST_SUITE_P(Keys, MenuLabelKeys,
                         ::testing::Values(KeyCase{Qt::Key_Menu, Qt::NoModifier, true},
                                           KeyCase{Qt::Key_F10, Qt::ShiftModifier, true},
                                           KeyCase{Qt::Key_F10, Qt::NoModifier, false},
                                           KeyCase{Qt::Key_F10,
                                                   Qt::ShiftModifier | Qt::ControlModifier, false},
                                           KeyCase{Qt::Key_Menu, Qt::AltModifier, false},
                                           KeyCase{Qt::Key_Return, Qt::NoModifier, false}));

TEST(MenuLabel, AClickTakesNoFocusAndTheContextMenuOpensWhereItWasAsked)
{
    Host<MenuLabel> host(QStringLiteral("Error message"));
    QSignalSpy asked(host.widget, &MenuLabel::menuRequested);
    // A left click must leave focus on the line edit, so the label never draws a focus frame for
    // mouse users.
    QTest::mouseClick(host.widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_TRUE(host.before->hasFocus());

    const QPoint pointer = host.widget->mapToGlobal(QPoint(40, 5));
    // A mouse request reports its global position unchanged, so the menu opens under the pointer.
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(40, 5), pointer);
    QApplication::sendEvent(host.widget, &byMouse);
    // The same positions sent as a keyboard request must report a different point, because the
    // label places the menu itself.
    QContextMenuEvent byKeyboard(QContextMenuEvent::Keyboard, QPoint(40, 5), pointer);
    QApplication::sendEvent(host.widget, &byKeyboard);
    ASSERT_EQ(asked.count(), 2);
    EXPECT_EQ(asked.at(0).first().toPoint(), pointer);
    EXPECT_NE(asked.at(1).first().toPoint(), pointer);
    // Nothing of the request reaches the window behind the label.
    EXPECT_TRUE(byMouse.isAccepted());
}

TEST(MenuLabel, LooksAsAPlainLabelUntilTheKeyboardBringsTheFocus)
{
    Host<MenuLabel> host(QStringLiteral("Error message"));
    // An unshown plain-text QLabel of the same size is the reference; grab renders it even though
    // it is not visible.
    QLabel plain(QStringLiteral("Error message"));
    plain.setTextFormat(Qt::PlainText);
    plain.resize(host.widget->size());
    const QImage unfocused = image(host.widget);
    EXPECT_EQ(unfocused, image(&plain));
    QTest::keyClick(host.before, Qt::Key_Tab);
    ASSERT_TRUE(host.widget->hasFocus());
    // After Tab, any pixel difference from the unfocused grab counts as the focus frame.
    EXPECT_NE(image(host.widget), unfocused) << "no focus frame";
}

TEST(MenuLabel, AssistiveTechnologyReadsItsTextAndOpensItsMenu)
{
    Host<MenuLabel> host(QStringLiteral("Unable to connect to the DRM server"));
    host.widget->setToolTip(QStringLiteral("Click on the error message for options"));
    QSignalSpy asked(host.widget, &MenuLabel::menuRequested);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(host.widget);
    ASSERT_NE(iface, nullptr);
    // Screen readers must see static text named by the label's text, with the tooltip as its
    // description, and still be able to focus it.
    EXPECT_EQ(iface->role(), QAccessible::StaticText);
    EXPECT_EQ(iface->text(QAccessible::Name), "Unable to connect to the DRM server");
    EXPECT_EQ(iface->text(QAccessible::Description), "Click on the error message for options");
    EXPECT_TRUE(iface->state().focusable);
    QAccessibleActionInterface *actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    // From the event loop, after the asker has its answer.
    EXPECT_EQ(asked.count(), 0);
    // Waits up to two seconds for the single queued request.
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked.count() == 1; }, 2000));
}

QPixmap testPicture()
{
    // Its 32 by 30 size matches the fixed size given to the button below, so a grab of the button
    // can equal the picture exactly.
    QPixmap picture(32, 30);
    picture.fill(Qt::darkRed);
    return picture;
}

QImage testImage()
{
    // The picture in the same ARGB32 format that image() produces, for direct comparison.
    return testPicture().toImage().convertToFormat(QImage::Format_ARGB32);
}

class PictureButtonKeys : public ::testing::TestWithParam<KeyCase>
{};

TEST_P(PictureButtonKeys, SpaceEnterAndReturnClickIt)
{
    Host<PictureButton> host(testPicture());
    QSignalSpy clicked(host.widget, &QAbstractButton::clicked);
    QTest::keyClick(host.before, Qt::Key_Tab);
    ASSERT_TRUE(host.widget->hasFocus());
    QTest::keyClick(host.widget, GetParam().key, GetParam().modifiers);
    EXPECT_EQ(clicked.count(), GetParam().acts ? 1 : 0);
}

// Space, Return and keypad Enter click the button; Ctrl+Return and a letter key do not.
INSTANTIATE_TEST_SUITE_P(Keys, PictureButtonKeys,
                         ::testing::Values(KeyCase{Qt::Key_Space, Qt::NoModifier, true},
                                           KeyCase{Qt::Key_Return, Qt::NoModifier, true},
                                           KeyCase{Qt::Key_Enter, Qt::KeypadModifier, true},
                                           KeyCase{Qt::Key_Return, Qt::ControlModifier, false},
                                           KeyCase{Qt::Key_A, Qt::NoModifier, false}));

// Records the mouse presses that reach it.
class PressRecorder : public QWidget
{
public:
    // Counts presses that reach the parent, which happens only when a child leaves the event
    // unaccepted.
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

TEST(PictureButton, LooksAsItsPictureAndKeepsEveryMousePressToItself)
{
    PressRecorder parent;
    auto *edit = new QLineEdit(&parent);
    edit->move(40, 40);
    auto *button = new PictureButton(testPicture(), &parent);
    // Sized to the picture, so any border or padding would appear as a difference from
    // testImage().
    button->setFixedSize(32, 30);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    parent.resize(100, 100);
    parent.show();
    parent.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&parent));
    edit->setFocus();
    EXPECT_EQ(image(button), testImage());

    // Right and middle clicks must not emit clicked; only a left click counts.
    QTest::mouseClick(button, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(button, Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(clicked.count(), 1);
    // Zero means none of the three presses, including the non-left ones, reached the parent.
    EXPECT_EQ(parent.presses, 0);
    // A click takes no focus, so no frame shows.
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(image(button), testImage());
    // Nor does the window giving it back a focus it had before.
    button->setFocus(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(image(button), testImage());
    edit->setFocus();
    // Tab from the edit reaches the button because the button was created after the edit.
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(button->hasFocus());
    EXPECT_NE(image(button), testImage()) << "no focus frame";
}

TEST(PictureButton, AssistiveTechnologyReadsANamedButtonThatPresses)
{
    Host<PictureButton> host(testPicture());
    // A bare picture has no text, so the name comes only from setAccessibleName.
    host.widget->setAccessibleName(QStringLiteral("Terminate the application"));
    QSignalSpy clicked(host.widget, &QAbstractButton::clicked);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(host.widget);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), "Terminate the application");
    EXPECT_TRUE(iface->state().focusable);
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press action clicks later, so the test waits for the signal rather than checking at
    // once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicked.count() == 1; }, 2000));
}

} // namespace
