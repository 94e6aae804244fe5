/*
 * On each timeout the timer calls advance, which moves the band Step pixels right and wraps it.
 * paintEvent fills the control with the start colour, then draws a band gradientWidth wide, ending
 * at position, that blends start, end, start. start and stop switch the timer and send a
 * busy-state event only when running really changes.
 */
#include "ui/widgets/WaitingGradient.h"

#include "ui/widgets/WidgetAccessibility.h"

#include <QLinearGradient>
#include <QPainter>

WaitingGradient::WaitingGradient(QWidget *parent)
    : QWidget(parent)
{
    InstallWidgetAccessibility();
    m_timer.setInterval(DefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &WaitingGradient::advance);
}

void WaitingGradient::setGradientWidth(int width)
{
    // Zero or negative widths become 1, so the gradient's two ends never coincide.
    m_gradientWidth = qMax(1, width);
    update();
}

QColor WaitingGradient::endColor() const
{
    return m_endColor.isValid() ? m_endColor
                                : palette().color(QPalette::Active, QPalette::Highlight);
}

void WaitingGradient::setColors(const QColor &start, const QColor &end)
{
    m_startColor = start;
    m_endColor = end;
    update();
}

void WaitingGradient::start()
{
    setRunning(true);
}

void WaitingGradient::stop()
{
    setRunning(false);
}

void WaitingGradient::setRunning(bool running)
{
    const bool wasRunning = m_timer.isActive();
    if (running)
        m_timer.start();
    else
        m_timer.stop();
    // Calling start twice sends one event, not two.
    if (running != wasRunning && QAccessible::isActive()) {
        QAccessible::State busy;
        busy.busy = true;
        QAccessibleStateChangeEvent event(this, busy);
        QAccessible::updateAccessibility(&event);
    }
}

void WaitingGradient::restart()
{
    m_position = 0;
    update();
}

void WaitingGradient::advance()
{
    // With a 200-pixel control and the default 760 width, position 960 stays (960 − 760 is not
    // past 200) and 970 wraps to 0.
    m_position += Step;
    // Once the whole gradient has slid past the right edge it comes in again from the left.
    if (m_position - m_gradientWidth > width())
        m_position = 0;
    update();
}

void WaitingGradient::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_startColor);
    // At position 0 the band lies wholly left of the control, so a restart begins with only the
    // start colour showing.
    const int left = m_position - m_gradientWidth;
    QLinearGradient gradient(left, 0, m_position, 0);
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(0.5, endColor());
    gradient.setColorAt(1, m_startColor);
    painter.fillRect(QRect(left, 0, m_gradientWidth, height()), gradient);
}
