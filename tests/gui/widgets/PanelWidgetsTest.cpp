/*
 * Renders three panel widgets with grab() and samples single pixels to check their painting, and
 * drives their signals and timers directly. GradientHeaderPanel must paint navy at its left edge
 * and near white at its right, and must report presses both on its caption and on the bare band.
 * CaptionPanel must start with a placeholder caption and draw a red bar. WaitingGradient's
 * defaults, timer-driven position, stop, restart and wrap-around are checked by polling
 * position().
 */
#include "ui/widgets/CaptionPanel.h"
#include "ui/widgets/GradientHeaderPanel.h"
#include "ui/widgets/WaitingGradient.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QImage grab(QWidget &widget)
{
    return widget.grab().toImage();
}

TEST(GradientHeaderPanel, PaintsNavyToWhiteAndReportsPressesOnItsCaption)
{
    GradientHeaderPanel panel;
    panel.resize(782, 49);
    panel.setCaption(QStringLiteral("Kelvaro"));
    panel.captionLabel()->move(50, 15);
    panel.show();
    QApplication::processEvents();

    const QImage image = grab(panel);
    // The leftmost column must be exactly navy at mid-height.
    EXPECT_EQ(image.pixelColor(0, 25).rgb(), QColor(0, 0, 128).rgb());
    const QColor right = image.pixelColor(image.width() - 1, 25);
    // Only red and green are checked at the right edge; above 245 they show the band has faded
    // close to white.
    EXPECT_GT(right.red(), 245);
    EXPECT_GT(right.green(), 245);

    QSignalSpy pressed(&panel, &GradientHeaderPanel::mousePressed);
    // A press on the caption text counts as a press on the band.
    const QPoint onCaption = panel.captionLabel()->geometry().center();
    // If the caption label had taken the press, it would go to that child; otherwise it goes to
    // the panel at the same point.
    QTest::mousePress(panel.childAt(onCaption) ? panel.childAt(onCaption) : &panel, Qt::LeftButton,
                      {}, onCaption);
    QTest::mousePress(&panel, Qt::RightButton, {}, QPoint(400, 30));
    EXPECT_EQ(pressed.count(), 2);
    // The caption lets the mouse through, so the first press above landed on the panel itself.
    EXPECT_EQ(panel.childAt(onCaption), nullptr);
}

TEST(CaptionPanel, ShowsItsCaptionOnARedBar)
{
    CaptionPanel panel;
    EXPECT_EQ(panel.caption(), QStringLiteral("..."));
    panel.setCaption(QStringLiteral("Error message"));
    panel.resize(300, 100);
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(panel.caption(), QStringLiteral("Error message"));
    const QImage image = grab(panel);
    // A point 250 pixels right and 3 down from the bar's top-left corner, inside the bar of a
    // panel 300 wide.
    const QPoint inBar = panel.captionBar()->geometry().topLeft() + QPoint(250, 3);
    EXPECT_EQ(image.pixelColor(inBar).rgb(), QColor(Qt::red).rgb());
}

TEST(WaitingGradient, RunsOnItsTimerAndRestartsFromTheBeginning)
{
    WaitingGradient bar;
    bar.resize(760, 20);
    EXPECT_EQ(bar.interval(), 100);
    // With no explicit setting, the gradient width follows the widget width of 760.
    EXPECT_EQ(bar.gradientWidth(), 760);
    EXPECT_EQ(bar.startColor(), QColor(240, 251, 255));
    EXPECT_EQ(bar.endColor(), bar.palette().color(QPalette::Active, QPalette::Highlight));
    EXPECT_FALSE(bar.isActive());

    bar.start();
    EXPECT_TRUE(bar.isActive());
    // Waits until the timer has moved the position at least two steps.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.position() >= 2 * WaitingGradient::Step; }, 5000));
    bar.stop();
    EXPECT_FALSE(bar.isActive());
    const int stoppedAt = bar.position();
    // 250 ms is two and a half default intervals, enough for a running timer to have moved.
    QTest::qWait(250);
    EXPECT_EQ(bar.position(), stoppedAt);

    // restart resets the position to 0 without starting the timer again.
    bar.restart();
    EXPECT_EQ(bar.position(), 0);
    EXPECT_FALSE(bar.isActive());
}

TEST(WaitingGradient, WrapsOnceTheGradientHasPassed)
{
    WaitingGradient bar;
    bar.resize(100, 10);
    // A 30-pixel gradient on a 100-pixel bar, stepping every millisecond so that a wrap happens
    // quickly.
    bar.setGradientWidth(30);
    bar.setInterval(1);
    bar.start();
    int highest = 0;
    // The gradient must come back to the left after passing width + gradient width.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            highest = std::max(highest, bar.position());
            // Done once the position has passed the bar width and then fallen back, i.e. it has
            // wrapped.
            return highest > 100 && bar.position() < highest;
        },
        5000));
    // The highest position may overshoot width plus gradient width, 130, by at most one step
    // before wrapping.
    EXPECT_LE(highest, 100 + 30 + WaitingGradient::Step);
}

} // namespace
