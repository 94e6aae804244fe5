/*
 * Exercises LinkLabel, a widget that lays out a marked-up caption and reports clicks and key
 * presses on its links, through the mouse, the keyboard and painting. LinkLabelTest shows a 400 by
 * 200 label with 10-pixel margins and a 13-pixel font, so link rectangles can be checked against
 * known coordinates. Its helpers find a link's centre from linkRects, send press and release as
 * separate events, and read the cursor after a synthetic move. LinkLabelKeyboardTest places the
 * label between two buttons in a KeyRecordingWindow so Tab traversal and key routing can be
 * observed, with focus starting on the first button. Every test sets a caption before querying
 * links, because link numbering and geometry come from the current caption.
 */
#include "ui/widgets/LinkLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class LinkLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A pixel size, not a point size, keeps text metrics from depending on screen resolution,
        // and the width checks below measure with this same font.
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(13);
        label.setFont(f);
        label.setMargins(QMargins(10, 10, 10, 10));
        label.resize(400, 200);
        label.show();
        // Painting, grabbing and mouse events need a mapped window; without this wait they could
        // reach a widget that is not yet exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    }

    QPoint centreOf(int link) const
    {
        const QList<QRect> rects = label.linkRects(link);
        // A wrapped link has one rectangle per line, so only the first is used. A missing link
        // gives (-1,-1), outside the widget: a click there hits no link and the test fails on its
        // count instead of calling first() on an empty list.
        return rects.isEmpty() ? QPoint(-1, -1) : rects.first().center();
    }

    // Press and release are sent as separate events so they can land on different points, which
    // the tests need to show that the release position alone decides the reported link.
    void click(Qt::MouseButton button, QPoint press, QPoint release)
    {
        QTest::mousePress(&label, button, Qt::NoModifier, press);
        QTest::mouseRelease(&label, button, Qt::NoModifier, release);
    }

    // The cursor after the pointer moved to pos.
    Qt::CursorShape cursorAt(QPoint pos)
    {
        // A move with no buttons held is sent straight to the label, so it updates its cursor
        // without a real pointer; the global position is mapped from pos so both coordinates
        // agree.
        QMouseEvent move(QEvent::MouseMove, pos, label.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&label, &move);
        return label.cursor().shape();
    }

    // The fixture creates a fresh label for each test, so captions and pressed state never carry
    // over between tests.
    LinkLabel label;
};

} // namespace

TEST_F(LinkLabelTest, LinksAreDrawnBoldItalicUnderlinedInsideTheMargins)
{
    label.setCaption("<link>Help</link> text");
    const QList<QRect> rects = label.linkRects(0);
    ASSERT_EQ(rects.size(), 1);
    // With 10-pixel margins, the first link of the caption starts exactly at the top-left content
    // corner, (10,10).
    EXPECT_EQ(rects.first().left(), 10);
    EXPECT_EQ(rects.first().top(), 10);

    QFont linkFont = label.font();
    linkFont.setBold(true);
    linkFont.setItalic(true);
    linkFont.setUnderline(true);
    // The width must equal the advance of "Help" in the bold italic underlined font and differ
    // from the plain font's advance, which shows the link is measured in the style it is drawn in.
    EXPECT_EQ(rects.first().width(), QFontMetrics(linkFont).horizontalAdvance("Help"));
    EXPECT_NE(rects.first().width(), QFontMetrics(label.font()).horizontalAdvance("Help"));
}

TEST_F(LinkLabelTest, HitTestFindsTheLinkUnderThePoint)
{
    // The caption has three links: one after plain text, one with a parameter, and one after a
    // <br> on a second line. Corners are tested as well as centres, so a hit area one pixel off
    // the reported rectangle fails.
    label.setCaption("before <link>zero</link> middle <link=p>one</link><br><link>two</link>");
    ASSERT_EQ(label.linkCount(), 3);
    for (int n = 0; n < 3; ++n) {
        const QList<QRect> rects = label.linkRects(n);
        ASSERT_FALSE(rects.isEmpty()) << n;
        for (const QRect &r : rects) {
            EXPECT_EQ(label.linkAt(r.center()), n);
            EXPECT_EQ(label.linkAt(r.topLeft()), n);
            EXPECT_EQ(label.linkAt(r.bottomRight()), n);
        }
    }
    // Plain text, the margin, the empty end of a line: no link.
    EXPECT_EQ(label.linkAt(QPoint(12, label.linkRects(0).first().center().y())), -1);
    // (3,3) lies inside the top-left margin, before any text.
    EXPECT_EQ(label.linkAt(QPoint(3, 3)), -1);
    // x=390 is past the end of the short second line "two" but still inside the 400-pixel width.
    EXPECT_EQ(label.linkAt(QPoint(390, label.linkRects(2).first().center().y())), -1);
    // The second line is below the first.
    EXPECT_GT(label.linkRects(2).first().top(), label.linkRects(0).first().bottom());
}

TEST_F(LinkLabelTest, ReleaseOfLeftOrRightButtonReportsTheLink)
{
    // The second link's parameter contains a space; the signal's three arguments are index, link
    // text and the whole parameter.
    label.setCaption("x <link>zero</link> y <link=param one>one</link>");
    QSignalSpy spy(&label, &LinkLabel::linkClicked);

    // All three buttons, the middle one included, must report the link.
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        spy.clear();
        QTest::mousePress(&label, button, Qt::NoModifier, centreOf(1));
        // pressedLink holds the link under the press until the release, then returns to -1.
        EXPECT_EQ(label.pressedLink(), 1);
        QTest::mouseRelease(&label, button, Qt::NoModifier, centreOf(1));
        EXPECT_EQ(label.pressedLink(), -1);
        ASSERT_EQ(spy.count(), 1) << button;
        EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
        EXPECT_EQ(spy.at(0).at(1).toString(), "one");
        EXPECT_EQ(spy.at(0).at(2).toString(), "param one");
    }
}

TEST_F(LinkLabelTest, ReleaseDecidesNotPress)
{
    label.setCaption("plain text <link>zero</link> more text <link>one</link>");
    QSignalSpy spy(&label, &LinkLabel::linkClicked);
    // x=14 is 4 pixels past the left margin, inside "plain text" at the same height as link 0.
    const QPoint plain(14, centreOf(0).y());

    // Pressing on a link and releasing off it reports nothing, and it still clears the pressed
    // link.
    click(Qt::LeftButton, centreOf(0), plain);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(label.pressedLink(), -1);

    // Pressing off a link and releasing on one does report that link, because the release point
    // alone picks it.
    click(Qt::LeftButton, plain, centreOf(1));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 1);

    spy.clear();
    click(Qt::LeftButton, plain, plain);
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(LinkLabelTest, PointerBecomesAHandOverLinks)
{
    label.setCaption("plain <link>link</link>");
    // The cursor must change both ways: a hand over the link, an arrow over plain text.
    EXPECT_EQ(cursorAt(centreOf(0)), Qt::PointingHandCursor);
    EXPECT_EQ(cursorAt(QPoint(14, centreOf(0).y())), Qt::ArrowCursor);
}

TEST_F(LinkLabelTest, NumberingStartsAfreshForEveryCaption)
{
    // The three adjacent links have no text between them. The second caption must drop them and
    // number its single link 0, so the old index 1 has no rectangles.
    label.setCaption("<link>a</link><link>b</link><link>c</link>");
    ASSERT_EQ(label.linkCount(), 3);
    label.setCaption("text <link=x>only</link>");
    ASSERT_EQ(label.linkCount(), 1);
    EXPECT_EQ(label.linkText(0), "only");
    EXPECT_EQ(label.linkParam(0), "x");
    EXPECT_TRUE(label.linkRects(1).isEmpty());

    QSignalSpy spy(&label, &LinkLabel::linkClicked);
    // A click on the new link reports index 0, not an index left over from the earlier caption.
    click(Qt::LeftButton, centreOf(0), centreOf(0));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
}

TEST_F(LinkLabelTest, LongTextWrapsAndKeepsTheHeight)
{
    // At 160 pixels wide, 140 are left for text between the margins, so 40 repeated words fill
    // many lines; 120 pixels high holds only a few of them.
    label.resize(160, 120);
    QString caption;
    for (int i = 0; i < 40; ++i)
        caption += "word ";
    caption += "<link>a link of several words that must wrap</link>";
    label.setCaption(caption);

    // Setting a long caption must not grow the widget.
    EXPECT_EQ(label.height(), 120);
    const QList<QRect> rects = label.linkRects(0);
    ASSERT_FALSE(rects.isEmpty());
    int lines = 0;
    int lastTop = -1;
    // Rectangles must stay between x 10 and 150, inside the margins. Rectangles on one line share
    // their top, so each new top counts one more line.
    for (const QRect &r : rects) {
        EXPECT_LE(r.right(), 150);
        EXPECT_GE(r.left(), 10);
        if (r.top() != lastTop)
            ++lines;
        lastTop = r.top();
    }
    // The link's own text must wrap onto at least two lines.
    EXPECT_GE(lines, 2);
    // The link lies below the label's bottom: text is cut, not grown into.
    EXPECT_GT(rects.last().top(), 120);
}

TEST_F(LinkLabelTest, AWrappedLinkIsOneLinkOnEveryLine)
{
    // At 120 pixels wide the eight words cannot fit on one line, so link 0 must get a rectangle on
    // each line it covers.
    label.resize(120, 200);
    label.setCaption("<link>alpha beta gamma delta epsilon zeta eta theta</link> after");
    const QList<QRect> rects = label.linkRects(0);
    ASSERT_GE(rects.size(), 2);
    QSignalSpy spy(&label, &LinkLabel::linkClicked);
    const QPoint lastPiece = rects.last().center();
    ASSERT_GT(lastPiece.y(), rects.first().center().y());
    // Right-clicking the last piece, on a lower line than the first piece, still reports link 0.
    click(Qt::RightButton, lastPiece, lastPiece);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
}

TEST_F(LinkLabelTest, ReceiverMayHideAndShowTheLabel)
{
    label.setCaption("<link>zero</link>");
    int clicks = 0;
    // The receiver hides and shows the label from inside the signal. The second click must still
    // be counted, so the label's release handling must survive what hiding and showing disturb.
    QObject::connect(&label, &LinkLabel::linkClicked, [&] {
        ++clicks;
        label.hide();
        label.show();
    });
    const QPoint p = centreOf(0);
    click(Qt::LeftButton, p, p);
    // Showing again leaves the window unexposed for a moment; this wait keeps the second click
    // from arriving before the window is mapped.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    click(Qt::LeftButton, p, p);
    EXPECT_EQ(clicks, 2);
}

TEST_F(LinkLabelTest, MalformedCaptionsPaintWithoutHarm)
{
    // The captions are unclosed, stray, unknown and empty tags, broken colour and link values,
    // very long runs of '<' and of link text, entities, and bare line ends.
    const QString captions[] = {
        "<b>unclosed <i>tags <link>and a link",
        "</b></i></link></color> stray closers",
        "<unknown attr=1>text</unknown><br/>",
        "a < b <",
        "<link=<>x</link>",
        "<color=>x</color><color=$>y",
        "<<<<>>>>",
        QString(5000, u'<'),
        "<link>" + QString(3000, u'x') + "</link>",
        "&lt;&gt;&&lt&gt",
        "\r\n\r\n\n\r",
    };
    for (const QString &caption : captions) {
        label.setCaption(caption);
        const QImage image = label.grab().toImage();
        EXPECT_FALSE(image.isNull());
        // Every rectangle that a link reports must hit-test back to that same link, whatever the
        // caption was.
        for (int n = 0; n < label.linkCount(); ++n) {
            for (const QRect &r : label.linkRects(n))
                EXPECT_EQ(label.linkAt(r.center()), n);
        }
    }
}

TEST_F(LinkLabelTest, PressedLinkIsDrawnDifferently)
{
    label.setCaption("<link>pressed</link>");
    // The image is grabbed before, during and after a press. The pressed look must differ, and a
    // release on the link must restore exactly the first image.
    const QImage normal = label.grab().toImage();
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, centreOf(0));
    const QImage pressed = label.grab().toImage();
    QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, centreOf(0));
    const QImage after = label.grab().toImage();
    EXPECT_NE(normal, pressed);
    EXPECT_EQ(normal, after);
}

namespace {

// The label between two buttons in a window that notes every key (but the modifier keys of
// their own) that reaches it: the keyboard road into, through and out of the label.
class KeyRecordingWindow : public QWidget
{
public:
    // Keys that reach the window, in order; a key the label handles must never appear here.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Shift and Control are left out so that Shift+Tab and Ctrl+Enter record only the main
        // key.
        if (event->key() != Qt::Key_Shift && event->key() != Qt::Key_Control)
            keys.append(event->key());
    }
};

class LinkLabelKeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The label gets stretch 1 so it takes the spare height. The buttons before and after it
        // give Tab somewhere to come from and somewhere to go.
        auto *column = new QVBoxLayout(&window);
        before = new QPushButton("before", &window);
        label = new LinkLabel(&window);
        after = new QPushButton("after", &window);
        column->addWidget(before);
        column->addWidget(label, 1);
        column->addWidget(after);
        label->setMargins(QMargins(10, 10, 10, 10));
        // Three links, the third after a <br>; links 1 and 2 carry the parameters p1 and p2.
        label->setCaption("text <link>zero</link> and <link=p1>one</link><br><link=p2>two</link>");
        window.resize(400, 240);
        window.show();
        // Focus and key events need an active window, so the wait confirms activation before focus
        // is set.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Every keyboard test starts with focus on the button before the label.
        before->setFocus(Qt::OtherFocusReason);
    }

    void key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Each key goes to whichever widget holds focus, as a real key press would, so the tests
        // see where the keyboard actually is.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
    }

    // Where the keyboard is: a widget, and the link when it is the label.
    std::pair<QWidget *, int> place() const
    {
        QWidget *focus = QApplication::focusWidget();
        // The link is -1 whenever focus is elsewhere, so one comparison checks the widget and the
        // link together.
        return {focus, focus == label ? label->focusedLink() : -1};
    }

    KeyRecordingWindow window;
    QPushButton *before = nullptr;
    LinkLabel *label = nullptr;
    QPushButton *after = nullptr;
};

} // namespace

TEST_F(LinkLabelKeyboardTest, TabAndShiftTabVisitEveryLinkThenLeave)
{
    struct Step
    {
        Qt::KeyboardModifiers modifiers;
        QWidget *widget;
        int link;
    };
    // Tab enters the label at link 0, moves link by link, then leaves to the button after.
    // Shift+Tab comes back in at the last link, walks back, then leaves to the button before. A
    // further Tab re-enters at link 0, not at the link last left.
    const Step road[] = {
        {Qt::NoModifier, label, 0},    {Qt::NoModifier, label, 1},
        {Qt::NoModifier, label, 2},    {Qt::NoModifier, after, -1},
        {Qt::ShiftModifier, label, 2}, {Qt::ShiftModifier, label, 1},
        {Qt::ShiftModifier, label, 0}, {Qt::ShiftModifier, before, -1},
        {Qt::NoModifier, label, 0},
    };
    int n = 0;
    for (const Step &step : road) {
        key(Qt::Key_Tab, step.modifiers);
        EXPECT_EQ(place(), std::make_pair(step.widget, step.link)) << "step " << n;
        ++n;
    }
    // Tab and Shift+Tab are consumed by focus handling and never reach the window.
    EXPECT_TRUE(window.keys.isEmpty());
}

TEST_F(LinkLabelKeyboardTest, EnterAndSpaceReportTheFocusedLinkAsAClickDoes)
{
    QSignalSpy spy(label, &LinkLabel::linkClicked);
    // What a click on link 1 reports.
    const QPoint onOne = label->linkRects(1).first().center();
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, onOne);
    ASSERT_EQ(spy.count(), 1);
    const QList<QVariant> clicked = spy.takeFirst();
    EXPECT_EQ(clicked, (QList<QVariant>{1, "one", "p1"}));
    // The click left the focus where it was.
    EXPECT_EQ(QApplication::focusWidget(), before);

    // The first Tab enters the label at link 0 and the second moves to link 1.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(place(), std::make_pair(static_cast<QWidget *>(label), 1));
    // Return, keypad Enter and Space must each emit exactly the arguments the click did.
    for (const int k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        key(k);
        ASSERT_EQ(spy.count(), 1) << k;
        EXPECT_EQ(spy.takeFirst(), clicked) << k;
    }
    // The keys are the label's: the window (where a wizard presses Next on Enter) sees none.
    EXPECT_TRUE(window.keys.isEmpty());
}

TEST_F(LinkLabelKeyboardTest, HeldOrModifiedKeysDoNotActOnTheLink)
{
    QSignalSpy spy(label, &LinkLabel::linkClicked);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), label);

    // The repeats of a held Enter: swallowed, not acted on.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
    // The last argument, true, marks the event as an auto-repeat. The label must swallow it,
    // neither emitting the signal nor letting it reach the window.
    QApplication::sendEvent(label, &repeat);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(window.keys.isEmpty());

    // Ctrl+Enter and other keys pass on to the window.
    key(Qt::Key_Return, Qt::ControlModifier);
    // The label does not take Ctrl+Return, so it reaches the window as Return; the unhandled A
    // passes too, in that order.
    key(Qt::Key_A);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(window.keys, (QList<int>{Qt::Key_Return, Qt::Key_A}));
}

TEST_F(LinkLabelKeyboardTest, ALabelWithoutLinksIsNoTabStop)
{
    // A caption with no links must take the label out of the Tab chain, so Tab from the button
    // before skips to the button after.
    label->setCaption("no links here<br>at all");
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Giving the label a link again must make it a tab stop once more, so Shift+Tab from the
    // button after enters at its only link, 0.
    label->setCaption("<link>back</link>");
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(place(), std::make_pair(static_cast<QWidget *>(label), 0));
}

TEST_F(LinkLabelKeyboardTest, AloneInItsWindowTabGoesRoundItsLinks)
{
    // With both buttons out of the chain, the label is the window's only tab stop.
    before->setFocusPolicy(Qt::NoFocus);
    after->setFocusPolicy(Qt::NoFocus);
    label->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(label->focusedLink(), 2);
    // Tab past the last link wraps to link 0 instead of leaving, and Shift+Tab from link 0 wraps
    // to the last link, 2.
    key(Qt::Key_Tab);
    EXPECT_EQ(place(), std::make_pair(static_cast<QWidget *>(label), 0));
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(place(), std::make_pair(static_cast<QWidget *>(label), 2));
}

// The frame shows only with the keyboard's focus, around the focused link alone; without the
// focus the label looks as it always did, whatever the keyboard did before.
TEST_F(LinkLabelKeyboardTest, FocusFrameMarksTheFocusedLinkOnly)
{
    const QImage untouched = label->grab().toImage();
    // Focus stays on the button before, so clicking link 2 with the mouse must leave the image
    // unchanged.
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, label->linkRects(2).first().center());
    EXPECT_EQ(label->grab().toImage(), untouched);

    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(label->focusedLink(), 1);
    const QImage framed = label->grab().toImage();
    ASSERT_EQ(framed.size(), untouched.size());
    // The bounding rectangle of every pixel that differs from the unfocused image.
    QRect changed;
    for (int y = 0; y < framed.height(); ++y) {
        for (int x = 0; x < framed.width(); ++x) {
            if (framed.pixel(x, y) != untouched.pixel(x, y))
                changed |= QRect(x, y, 1, 1);
        }
    }
    const QRect one = label->linkRects(1).first();
    ASSERT_FALSE(changed.isEmpty()) << "no frame drawn";
    // Around link 1, close to it, and not over link 0 or link 2.
    EXPECT_TRUE(changed.adjusted(-1, -1, 1, 1).contains(one));
    EXPECT_TRUE(one.adjusted(-4, -4, 4, 4).contains(changed));

    // From link 1, one Tab reaches link 2 and the next leaves to the button after; without focus
    // the frame must be gone.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), after);
    EXPECT_EQ(label->grab().toImage(), untouched);
}

// Only <br> and <p> break lines: a lone line end or tab kept in the text is laid out as a
// blank between the words it separates.
TEST_F(LinkLabelTest, LoneLineEndsAndTabsBreakNoLine)
{
    // Each of \n, \r and \t between two links must leave both on one line, separated by exactly
    // one space's advance in the plain font. right() is the last pixel inside the rectangle, hence
    // the minus 1.
    const QFontMetrics plain(label.font());
    for (const char *separator : {"\n", "\r", "\t"}) {
        label.setCaption(QStringLiteral("<link>one</link>%1<link>two</link>")
                             .arg(QString::fromLatin1(separator)));
        const QList<QRect> one = label.linkRects(0);
        const QList<QRect> two = label.linkRects(1);
        ASSERT_EQ(one.size(), 1) << separator;
        ASSERT_EQ(two.size(), 1) << separator;
        EXPECT_EQ(two.first().top(), one.first().top()) << separator;
        EXPECT_EQ(two.first().left() - one.first().right() - 1, plain.horizontalAdvance(u' '))
            << separator;
    }
}
