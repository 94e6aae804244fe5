/*
 * Builds a raised panel with a fixed-height caption bar over a body widget that takes the
 * remaining height. The bar colour is kept in m_captionColor and copied into the bar's palette.
 * The caption text is set to white whatever the colour.
 */
#include "ui/widgets/CaptionPanel.h"

#include "ui/widgets/WidgetAccessibility.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CaptionPanel::CaptionPanel(QWidget *parent)
    : QFrame(parent)
    , m_bar(new QWidget(this))
    , m_caption(new QLabel(QStringLiteral("..."), m_bar))
    , m_body(new QWidget(this))
{
    InstallWidgetAccessibility();
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    m_bar->setObjectName(QStringLiteral("captionBar"));
    m_bar->setFixedHeight(CaptionBarHeight);
    // Without auto-fill the bar would not paint its palette's Window colour, and setCaptionColor
    // would have no visible effect.
    m_bar->setAutoFillBackground(true);
    m_caption->setObjectName(QStringLiteral("captionText"));
    m_caption->setTextFormat(Qt::PlainText);
    QFont font = m_caption->font();
    font.setBold(true);
    m_caption->setFont(font);
    m_body->setObjectName(QStringLiteral("captionPanelBody"));

    auto *barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(6, 0, 6, 0);
    barRow->addWidget(m_caption);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(m_body, 1);
    // Applies the default red to the palettes, since until this call the colour is stored only in
    // the member.
    setCaptionColor(m_captionColor);
}

QString CaptionPanel::caption() const
{
    return m_caption->text();
}

void CaptionPanel::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    // Tells accessibility clients that the panel's name changed, so screen readers pick up the new
    // caption.
    NotifyAccessibility(this, QAccessible::NameChanged);
}

void CaptionPanel::setCaptionColor(const QColor &colour)
{
    m_captionColor = colour;
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Window, colour);
    m_bar->setPalette(barPalette);
    QPalette textPalette = m_caption->palette();
    // The text colour is set to white again on every call, whatever colour the bar gets.
    textPalette.setColor(QPalette::WindowText, Qt::white);
    m_caption->setPalette(textPalette);
}
