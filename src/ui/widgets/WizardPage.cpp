/*
 * Builds a page's widget tree once, in the constructor, in one of two arrangements chosen by the
 * layout. It keeps the pieces the wizard and the page's owner reach later: title and subtitle
 * labels in a header, an empty body, and, in the welcome arrangement, a picture label in a side
 * band. The text setters pass the change on to accessibility. The button-set setters store the set
 * and emit buttonsChanged, which is how the wizard learns to refresh its bar; page-level button
 * handlers sit in a map keyed by button kind.
 */
#include "ui/widgets/WizardPage.h"

#include "ui/widgets/WidgetAccessibility.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Sizes are set in pixels, not points, so the header texts do not scale with the screen's font
// resolution.
QFont pixelFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A child widget paints no background of its own unless auto-fill is on; without the last step the
// Window colour set here would not show.
void fillWith(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

WizardPage::WizardPage(Layout layout, QWidget *parent)
    : QWidget(parent)
    , m_layout(layout)
{
    InstallWidgetAccessibility();
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    // Plain text, so a title holding "<" or "&" shows as typed rather than being read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(pixelFont(19, true));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("pageSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(pixelFont(11, true));
    m_subtitle->setWordWrap(true);
    m_subtitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("pageHeader"));
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("pageBody"));
    m_body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *headerRow = new QHBoxLayout(m_header);
    m_headerTexts = new QVBoxLayout;
    m_headerTexts->setSpacing(4);
    m_headerTexts->addWidget(m_title);
    // Stretch 1 lets the wrapped subtitle take whatever header height the title leaves.
    m_headerTexts->addWidget(m_subtitle, 1);
    headerRow->addLayout(m_headerTexts, 1);

    // Interior: the header across the top at a fixed height, a sunken rule, then the body filling
    // the rest.
    if (layout == Layout::Interior) {
        headerRow->setContentsMargins(12, 8, 8, 4);
        m_subtitle->setContentsMargins(16, 0, 0, 0);
        m_header->setFixedHeight(InteriorHeaderHeight);
        fillWith(m_header, Qt::white);

        auto *rule = new QFrame(this);
        rule->setFrameShape(QFrame::HLine);
        rule->setFrameShadow(QFrame::Sunken);

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_header);
        column->addWidget(rule);
        column->addWidget(m_body, 1);
    } else {
        // Welcome: a fixed-width band down the left, with the picture held at its top by the
        // stretch below it, and beside it a white column holding header and body.
        headerRow->setContentsMargins(16, 12, 12, 8);
        auto *band = new QWidget(this);
        band->setObjectName(QStringLiteral("welcomeBand"));
        band->setFixedWidth(WelcomeBandWidth);
        fillWith(band, QColor(0, 0, 128));
        m_bandPicture = new QLabel(band);
        m_bandPicture->setObjectName(QStringLiteral("welcomeBandPicture"));
        m_bandPicture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        auto *bandColumn = new QVBoxLayout(band);
        bandColumn->setContentsMargins(0, 0, 0, 0);
        bandColumn->addWidget(m_bandPicture);
        bandColumn->addStretch(1);

        auto *content = new QWidget(this);
        fillWith(content, Qt::white);
        auto *contentColumn = new QVBoxLayout(content);
        contentColumn->setContentsMargins(0, 0, 0, 0);
        contentColumn->setSpacing(0);
        contentColumn->addWidget(m_header);
        contentColumn->addWidget(m_body, 1);

        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(band);
        row->addWidget(content, 1);
    }
}

QString WizardPage::title() const
{
    return m_title->text();
}

void WizardPage::setTitle(const QString &title)
{
    m_title->setText(title);
    // Reported against the page itself rather than against the label.
    NotifyAccessibility(this, QAccessible::NameChanged);
}

QString WizardPage::subtitle() const
{
    return m_subtitle->text();
}

void WizardPage::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    NotifyAccessibility(this, QAccessible::DescriptionChanged);
}

void WizardPage::setVisibleButtons(WizardButtons buttons)
{
    m_visibleButtons = buttons;
    // Emitted even when the new set equals the old one.
    emit buttonsChanged();
}

void WizardPage::setEnabledButtons(WizardButtons buttons)
{
    m_enabledButtons = buttons;
    emit buttonsChanged();
}

void WizardPage::setButtonHandler(WizardButtonKind kind, ButtonHandler handler)
{
    // An empty handler removes the kind's entry, so passing {} undoes an earlier setting.
    if (handler)
        m_handlers[kind] = std::move(handler);
    else
        m_handlers.erase(kind);
}

// Returns a pointer into the map, or null when no handler is set; the pointer stays usable until
// setButtonHandler erases that kind.
const WizardPage::ButtonHandler *WizardPage::buttonHandler(WizardButtonKind kind) const
{
    const auto it = m_handlers.find(kind);
    return it == m_handlers.end() ? nullptr : &it->second;
}

void WizardPage::setBandPicture(const QPixmap &picture)
{
    // m_bandPicture is only created for the welcome layout, so on an interior page this does
    // nothing.
    if (m_bandPicture)
        m_bandPicture->setPixmap(picture);
}

void WizardPage::setHeaderWidget(QWidget *widget)
{
    // The header's layout is always the QHBoxLayout made in the constructor, which is what lets
    // this cast hold. The widget lands after the text column, whose stretch of 1 pushes it to the
    // right edge, and adding it reparents it to the header.
    auto *row = static_cast<QHBoxLayout *>(m_header->layout());
    row->addWidget(widget, 0, Qt::AlignRight | Qt::AlignTop);
}
