#include "ui/widgets/WaitingGradient.h"

#include <QLinearGradient>
#include <QPainter>

WaitingGradient::WaitingGradient(QWidget *parent)
    : QWidget(parent)
{
    m_timer.setInterval(DefaultInterval);
    connect(&m_timer, &QTimer::timeout, this, &WaitingGradient::advance);
}

void WaitingGradient::setGradientWidth(int width)
{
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
    m_timer.start();
}

void WaitingGradient::stop()
{
    m_timer.stop();
}

void WaitingGradient::restart()
{
    m_position = 0;
    update();
}

void WaitingGradient::advance()
{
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
    const int left = m_position - m_gradientWidth;
    QLinearGradient gradient(left, 0, m_position, 0);
    gradient.setColorAt(0, m_startColor);
    gradient.setColorAt(0.5, endColor());
    gradient.setColorAt(1, m_startColor);
    painter.fillRect(QRect(left, 0, m_gradientWidth, height()), gradient);
}
