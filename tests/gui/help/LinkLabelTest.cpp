#include "ui/widgets/LinkLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class LinkLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFont f(QStringLiteral("Arial"));
        f.setPixelSize(13);
        label.setFont(f);
        label.setMargins(QMargins(10, 10, 10, 10));
        label.resize(400, 200);
        label.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    }

    QPoint centreOf(int link) const
    {
        const QList<QRect> rects = label.linkRects(link);
        return rects.isEmpty() ? QPoint(-1, -1) : rects.first().center();
    }

    void click(Qt::MouseButton button, QPoint press, QPoint release)
    {
        QTest::mousePress(&label, button, Qt::NoModifier, press);
        QTest::mouseRelease(&label, button, Qt::NoModifier, release);
    }

    // The cursor after the pointer moved to pos.
    Qt::CursorShape cursorAt(QPoint pos)
    {
        QMouseEvent move(QEvent::MouseMove, pos, label.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&label, &move);
        return label.cursor().shape();
    }

    LinkLabel label;
};

} // namespace

TEST_F(LinkLabelTest, LinksAreDrawnBoldItalicUnderlinedInsideTheMargins)
{
    label.setCaption("<link>Help</link> text");
    const QList<QRect> rects = label.linkRects(0);
    ASSERT_EQ(rects.size(), 1);
    EXPECT_EQ(rects.first().left(), 10);
    EXPECT_EQ(rects.first().top(), 10);

    QFont linkFont = label.font();
    linkFont.setBold(true);
    linkFont.setItalic(true);
    linkFont.setUnderline(true);
    EXPECT_EQ(rects.first().width(), QFontMetrics(linkFont).horizontalAdvance("Help"));
    EXPECT_NE(rects.first().width(), QFontMetrics(label.font()).horizontalAdvance("Help"));
}

TEST_F(LinkLabelTest, HitTestFindsTheLinkUnderThePoint)
{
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
    EXPECT_EQ(label.linkAt(QPoint(3, 3)), -1);
    EXPECT_EQ(label.linkAt(QPoint(390, label.linkRects(2).first().center().y())), -1);
    // The second line is below the first.
    EXPECT_GT(label.linkRects(2).first().top(), label.linkRects(0).first().bottom());
}

TEST_F(LinkLabelTest, ReleaseOfLeftOrRightButtonReportsTheLink)
{
    label.setCaption("x <link>zero</link> y <link=param one>one</link>");
    QSignalSpy spy(&label, &LinkLabel::linkClicked);

    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        spy.clear();
        QTest::mousePress(&label, button, Qt::NoModifier, centreOf(1));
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
    const QPoint plain(14, centreOf(0).y());

    click(Qt::LeftButton, centreOf(0), plain);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(label.pressedLink(), -1);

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
    EXPECT_EQ(cursorAt(centreOf(0)), Qt::PointingHandCursor);
    EXPECT_EQ(cursorAt(QPoint(14, centreOf(0).y())), Qt::ArrowCursor);
}

TEST_F(LinkLabelTest, NumberingStartsAfreshForEveryCaption)
{
    label.setCaption("<link>a</link><link>b</link><link>c</link>");
    ASSERT_EQ(label.linkCount(), 3);
    label.setCaption("text <link=x>only</link>");
    ASSERT_EQ(label.linkCount(), 1);
    EXPECT_EQ(label.linkText(0), "only");
    EXPECT_EQ(label.linkParam(0), "x");
    EXPECT_TRUE(label.linkRects(1).isEmpty());

    QSignalSpy spy(&label, &LinkLabel::linkClicked);
    click(Qt::LeftButton, centreOf(0), centreOf(0));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
}

TEST_F(LinkLabelTest, LongTextWrapsAndKeepsTheHeight)
{
    label.resize(160, 120);
    QString caption;
    for (int i = 0; i < 40; ++i)
        caption += "word ";
    caption += "<link>a link of several words that must wrap</link>";
    label.setCaption(caption);

    EXPECT_EQ(label.height(), 120);
    const QList<QRect> rects = label.linkRects(0);
    ASSERT_FALSE(rects.isEmpty());
    int lines = 0;
    int lastTop = -1;
    for (const QRect &r : rects) {
        EXPECT_LE(r.right(), 150);
        EXPECT_GE(r.left(), 10);
        if (r.top() != lastTop)
            ++lines;
        lastTop = r.top();
    }
    EXPECT_GE(lines, 2);
    // The link lies below the label's bottom: text is cut, not grown into.
    EXPECT_GT(rects.last().top(), 120);
}

TEST_F(LinkLabelTest, AWrappedLinkIsOneLinkOnEveryLine)
{
    label.resize(120, 200);
    label.setCaption("<link>alpha beta gamma delta epsilon zeta eta theta</link> after");
    const QList<QRect> rects = label.linkRects(0);
    ASSERT_GE(rects.size(), 2);
    QSignalSpy spy(&label, &LinkLabel::linkClicked);
    const QPoint lastPiece = rects.last().center();
    ASSERT_GT(lastPiece.y(), rects.first().center().y());
    click(Qt::RightButton, lastPiece, lastPiece);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
}

TEST_F(LinkLabelTest, ReceiverMayHideAndShowTheLabel)
{
    label.setCaption("<link>zero</link>");
    int clicks = 0;
    QObject::connect(&label, &LinkLabel::linkClicked, [&] {
        ++clicks;
        label.hide();
        label.show();
    });
    const QPoint p = centreOf(0);
    click(Qt::LeftButton, p, p);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    click(Qt::LeftButton, p, p);
    EXPECT_EQ(clicks, 2);
}

TEST_F(LinkLabelTest, MalformedCaptionsPaintWithoutHarm)
{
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
        for (int n = 0; n < label.linkCount(); ++n) {
            for (const QRect &r : label.linkRects(n))
                EXPECT_EQ(label.linkAt(r.center()), n);
        }
    }
}

TEST_F(LinkLabelTest, PressedLinkIsDrawnDifferently)
{
    label.setCaption("<link>pressed</link>");
    const QImage normal = label.grab().toImage();
    QTest::mousePress(&label, Qt::LeftButton, Qt::NoModifier, centreOf(0));
    const QImage pressed = label.grab().toImage();
    QTest::mouseRelease(&label, Qt::LeftButton, Qt::NoModifier, centreOf(0));
    const QImage after = label.grab().toImage();
    EXPECT_NE(normal, pressed);
    EXPECT_EQ(normal, after);
}
