/*
 * A header band that paints its own left-to-right gradient and re-emits mouse press, move and
 * release as signals, so its owner can drag the window. The caption label sits on top and lets the
 * mouse through to the band.
 */
#include "ui/widgets/GradientHeaderPanel.h"

#include "ui/widgets/WidgetAccessibility.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

GradientHeaderPanel::GradientHeaderPanel(QWidget *parent)
    : QWidget(parent)
    , m_caption(new QLabel(this))
{
    InstallWidgetAccessibility();
    m_caption->setObjectName(QStringLiteral("headerCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    // Presses on the caption belong to the band.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(palette);
    // The size is set in pixels rather than points.
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(13);
    font.setBold(true);
    m_caption->setFont(font);
}

QString GradientHeaderPanel::caption() const
{
    return m_caption->text();
}

void GradientHeaderPanel::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    // The label is resized to fit the new text because no layout manages it. It stays at the
    // band's top-left corner.
    m_caption->adjustSize();
    NotifyAccessibility(this, QAccessible::NameChanged);
}

void GradientHeaderPanel::setGradientColors(const QColor &start, const QColor &end)
{
    m_start = start;
    m_end = end;
    update();
}

void GradientHeaderPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The gradient is built from the current width at every paint, so it stretches on resize. At
    // 400 pixels wide, the point at x 200 is halfway between the two colours.
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    painter.fillRect(rect(), gradient);
}

void GradientHeaderPanel::mousePressEvent(QMouseEvent *event)
{
    emit mousePressed(event);
    // Accepting the event keeps the press from propagating to the parent widget.
    event->accept();
}

void GradientHeaderPanel::mouseMoveEvent(QMouseEvent *event)
{
    emit mouseMoved(event);
    event->accept();
}

void GradientHeaderPanel::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseReleased(event);
    event->accept();
}
