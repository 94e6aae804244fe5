#include "ui/widgets/CaptionPanel.h"
#include "ui/widgets/LinkLabel.h"
#include "ui/widgets/StatusLinesView.h"
#include "ui/widgets/WaitingGradient.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// What the widgets tell a listening screen reader as things change. Qt tells only while
// accessibility is active, which takes a platform with an accessibility bridge: this runs on a
// real X server, with the notices caught before they reach the bridge.

namespace {

// What a listening screen reader is told: each notice as "event role name".
class NoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        notices().clear();
        // The bridge turns accessibility on once it has reached the bus.
        ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 20000));
        previous = QAccessible::installUpdateHandler(&record);
    }
    void TearDown() override { QAccessible::installUpdateHandler(previous); }

    static QStringList &notices()
    {
        static QStringList list;
        return list;
    }
    static void record(QAccessibleEvent *event)
    {
        QAccessibleInterface *iface = event->accessibleInterface();
        const QString what = iface ? QStringLiteral("%1 %2")
                                         .arg(int(iface->role()), 0, 16)
                                         .arg(iface->text(QAccessible::Name))
                                   : QStringLiteral("?");
        notices().append(QStringLiteral("%1 %2").arg(int(event->type()), 0, 16).arg(what));
    }
    static QString notice(QAccessible::Event event, QAccessible::Role role, const QString &name)
    {
        return QStringLiteral("%1 %2 %3").arg(int(event), 0, 16).arg(int(role), 0, 16).arg(name);
    }

    QAccessible::UpdateHandler previous = nullptr;
};

} // namespace

// Tabbing onto a link ends on the link itself, after the label's own focus notice; moving to the
// next link tells it too.
TEST_F(NoticeTest, KeyboardFocusOnALinkIsToldAsTheLinksFocus)
{
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *before = new QPushButton("before", &window);
    auto *label = new LinkLabel(&window);
    column->addWidget(before);
    column->addWidget(label);
    label->setCaption("<link>zero</link> <link>one</link>");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();

    QTest::keyClick(before, Qt::Key_Tab);
    QApplication::processEvents();
    const QString zero = notice(QAccessible::Focus, QAccessible::Link, "zero");
    ASSERT_TRUE(notices().contains(zero)) << notices().join(" | ").toStdString();
    EXPECT_EQ(notices().last(), zero) << notices().join(" | ").toStdString();

    QTest::keyClick(label, Qt::Key_Tab);
    EXPECT_EQ(notices().last(), notice(QAccessible::Focus, QAccessible::Link, "one"));
}

TEST_F(NoticeTest, NewStatusLinesCaptionsAndTheBusyBarAreTold)
{
    StatusLinesView view;
    view.appendPlainText("first");
    view.appendPlainText("second");
    EXPECT_TRUE(
        notices().contains(notice(QAccessible::ObjectCreated, QAccessible::ListItem, "first")));
    EXPECT_TRUE(
        notices().contains(notice(QAccessible::ObjectCreated, QAccessible::ListItem, "second")));

    CaptionPanel panel;
    panel.setCaption("Error message");
    EXPECT_TRUE(notices().contains(
        notice(QAccessible::NameChanged, QAccessible::Grouping, "Error message")));

    WaitingGradient bar;
    notices().clear();
    bar.start();
    bar.start(); // already running: nothing new to tell
    bar.stop();
    const QString changed = notice(QAccessible::StateChanged, QAccessible::ProgressBar, "");
    EXPECT_EQ(notices(), (QStringList{changed, changed}));
}
